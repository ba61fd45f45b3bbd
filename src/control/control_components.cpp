/*
 * Ties the control components to the names scene files use for them, and sets up the player's
 * controls for an engine. Each registration pairs a type with the fields a scene can fill and the
 * methods it can call by name, and lists what the component can't do without. The components then
 * use those pointers and sibling bodies largely unchecked, so dropping an entry from required or
 * needs moves the failure from loading to play. The install function adds the stored preferences
 * and bindings, and ends by pointing the input axes at the bindings it has loaded.
 */
#include "control/control_components.h"
#include "control/bindings_store.h"
#include "control/cam.h"
#include "control/camera_move.h"
#include "control/cameramotor.h"
#include "control/camjos.h"
#include "control/camtransform.h"
#include "control/controls.h"
#include "control/controls_panel.h"
#include "control/freecamera.h"
#include "control/info_touches.h"
#include "control/jos.h"
#include "control/jos_lp.h"
#include "control/motor.h"
#include "control/play_preferences.h"
#include "control/player_controls.h"
#include "control/player_controls_3d.h"
#include "control/player_move_controller.h"
#include "control/simple_touch_controller.h"
#include "control/virtual_jostick.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"

namespace mz {

void registerControlComponents(Registry& registry) {
  registry.add<VirtualJostick>("VirtualJostick")
      .needs("its knob as its first child", &VirtualJostick::hasKnob);
  // Neither pointer is required: the panel's methods test Panel and Body before each use, so a
  // scene may leave out either.
  registry.add<ControlsPanel>("ControlsPanel")
      .field("Panel", &ControlsPanel::Panel)
      .field("Body", &ControlsPanel::Body)
      .method("Toggle", &ControlsPanel::Toggle);
  // Motor::start hands drag and trspeed to the body once, while movespeed is read again on every
  // push. Changing the first two after the start has no effect on the body.
  registry.add<Motor>("Motor")
      .field("movespeed", &Motor::movespeed)
      .field("drag", &Motor::drag)
      .field("trspeed", &Motor::trspeed)
      .field("moveJostick", &Motor::moveJostick)
      .required({"moveJostick"})
      .needs<Rigidbody>("a Rigidbody on its object");

  // A scene that leaves speed out gets 0, which moves nothing.
  registry.add<jos>("jos")
      .field("thumbPad", &jos::thumbPad)
      .field("rb", &jos::rb)
      .field("speed", &jos::speed)
      .required({"thumbPad", "rb"});
  registry.add<JosLP>("JosLP")
      .field("josL", &JosLP::josL)
      .field("josP", &JosLP::josP)
      .field("cam", &JosLP::cam)
      .field("dvij", &JosLP::dvij)
      .method("Josl", &JosLP::Josl)
      .method("Josp", &JosLP::Josp)
      .required({"josL", "josP", "cam", "dvij"});
  registry.add<PlayerControls>("PlayerControls")
      .field("Speed", &PlayerControls::Speed)
      .needs<Rigidbody2D>("a Rigidbody2D on its object");
  registry.add<PlayerControls3D>("PlayerControls3D")
      .field("Speed", &PlayerControls3D::Speed)
      .needs<Rigidbody>("a Rigidbody on its object");
  // With the default speedMovements of 1000, a stick x of 1 gives a force of 1 * 1000 * 2 / 3,
  // about 667, along world x.
  registry.add<PlayerMoveController>("PlayerMoveController")
      .field("leftController", &PlayerMoveController::leftController)
      .field("speedMovements", &PlayerMoveController::speedMovements)
      .required({"leftController"})
      .needs<Rigidbody>("a Rigidbody on its object");
  // OnValueChanged takes a Vec2 and has no entry here; created() listens to the scrollable area
  // instead.
  registry.add<SimpleTouchController>("SimpleTouchController")
      .field("joystickArea", &SimpleTouchController::joystickArea)
      .method("BeginDrag", &SimpleTouchController::BeginDrag)
      .method("EndDrag", &SimpleTouchController::EndDrag)
      .required({"joystickArea"});
  registry.add<InfoTouches>("InfoTouches")
      .field("leftText", &InfoTouches::leftText)
      .field("rightText", &InfoTouches::rightText)
      .field("leftController", &InfoTouches::leftController)
      .field("rightController", &InfoTouches::rightController);

  registry.add<Cameramotor>("Cameramotor").field("lookAt", &Cameramotor::lookAt).required({"lookAt"});
  registry.add<cam>("cam")
      .field("followObject", &cam::followObject)
      .field("followSpeed", &cam::followSpeed)
      .field("followOffset", &cam::followOffset)
      .required({"followObject"});
  registry.add<camjos>("camjos")
      .field("thumbPad", &camjos::thumbPad)
      .field("sensitivityHor", &camjos::sensitivityHor)
      .field("sensitivityVert", &camjos::sensitivityVert)
      .field("minimumVert", &camjos::minimumVert)
      .field("maximumVert", &camjos::maximumVert)
      .field("minimumHor", &camjos::minimumHor)
      .field("maximumHor", &camjos::maximumHor)
      .required({"thumbPad"});
  registry.add<camtransform>("camtransform")
      .field("speedMultiplier", &camtransform::speedMultiplier)
      .needs<Skybox>("a Skybox on its object");
  // The cam field is an Object pointer, unrelated to the cam component registered above.
  registry.add<freecamera>("freecamera")
      .field("cameraJostick", &freecamera::cameraJostick)
      .field("lookAt", &freecamera::lookAt)
      .field("cam", &freecamera::cam)
      .required({"cameraJostick", "lookAt", "cam"});
  registry.add<CameraMove>("CameraMove")
      .field("moveSpeed", &CameraMove::moveSpeed)
      .field("mainCamera", &CameraMove::mainCamera)
      .required({"mainCamera"});

  // Bindings, like the two values below, are static and outlive any one engine, so without a reset
  // they would carry over.
  registry.addStaticReset([] { Controls::resetToDefaults(); });
  // False is also the initial value; JosLP::start then applies the left layout.
  registry.addStaticReset([] { JosLP::Jos = false; });
  registry.addStaticReset([] { camjos::_rotationY = 1; });
}

void installControl(Engine& engine) {
  installPlayPreferences(engine);
  registerControlComponents(engine.registry());
  loadBindings(engine.store(), engine.log());
  // Must follow loadBindings, or the axes would keep following the bindings from before the load.
  Controls::apply(engine.input());
}

}  // namespace mz
