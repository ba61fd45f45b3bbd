#include "control/controls_panel.h"

#include "control/controls.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"

namespace mz {

std::string controlsText() {
  auto line = [](Action a) {
    const Binding& b = Controls::binding(a);
    std::string inputs;
    for (Key k : b.keys) inputs += (inputs.empty() ? "" : ", ") + std::string(keyName(k));
    for (PadButton p : b.pads) inputs += (inputs.empty() ? "pad " : ", pad ") + std::string(padButtonName(p));
    return std::string(Controls::name(a)) + ":  " + (inputs.empty() ? "-" : inputs) + "\n";
  };
  std::string text;
  for (int i = 0; i < static_cast<int>(Action::Count); ++i)
    if (static_cast<Action>(i) != Action::Damage) text += line(static_cast<Action>(i));
  // Drawn line by line in the player's language: each line and each action's name is a text.
  for (const char* l : {N_("Roll: left stick or the on-screen stick"), N_("Turn view: swipe sideways"),
                        N_("Zoom: mouse wheel")})
    text += std::string(l) + "\n";
  // Not a way to play: a key to practise losing health with.
  text += "\n" + std::string(N_("Practice key:")) + "\n" + line(Action::Damage);
  text.pop_back();  // no line after the last
  return text;
}

namespace {

// Switches off what the list draws, and nothing it does: its box still takes the clicks and
// the focus a shown one would (a button, not an image, makes it a target).
void hideLooks(Object& o) {
  if (auto* image = o.getComponent<Image>()) image->setEnabled(false);
  if (auto* text = o.getComponent<Text>()) text->setEnabled(false);
  for (const auto& child : o.children()) hideLooks(*child);
}

}  // namespace

void ControlsPanel::start() {
  if (Body) Body->text = controlsText();
  if (Panel && playedBack_) hideLooks(*Panel);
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
