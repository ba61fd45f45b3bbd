#include "control/controls_panel.h"

#include "control/controls.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"

namespace mz {

std::string controlsText() {
  std::string text;
  for (int i = 0; i < static_cast<int>(Action::Count); ++i) {
    const Action a = static_cast<Action>(i);
    const Binding& b = Controls::binding(a);
    std::string inputs;
    for (Key k : b.keys) inputs += (inputs.empty() ? "" : ", ") + std::string(keyName(k));
    for (PadButton p : b.pads) inputs += (inputs.empty() ? "pad " : ", pad ") + std::string(padButtonName(p));
    text += std::string(Controls::name(a)) + ":  " + (inputs.empty() ? "-" : inputs) + "\n";
  }
  text += "Roll: left stick or the on-screen stick\nTurn view: swipe sideways\nZoom: mouse wheel";
  return text;
}

void ControlsPanel::start() {
  if (Body) Body->text = controlsText();
  SettingsStore& store = engine().store();
  const bool first = !store.hasKey(kShownOnceKey);
  if (first) store.setInt(kShownOnceKey, 1);
  if (Panel) Panel->setActive(first);
}

bool ControlsPanel::shown() const { return Panel && Panel->activeSelf(); }

void ControlsPanel::Toggle() {
  if (!Panel) return;
  if (Body && !shown()) Body->text = controlsText();  // bindings may have changed
  Panel->setActive(!shown());
}

void ControlsPanel::Close() {
  if (Panel) Panel->setActive(false);
}

void ControlsPanel::update() {
  if (Controls::pressed(engine().input(), Action::Controls)) Toggle();
}

}  // namespace mz
