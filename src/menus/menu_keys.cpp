/*
 * Turns a back press into the action of the current screen: EscapeBack plays a full press on a
 * control, and QuitConfirm opens or closes its question unless the settings screen claims the
 * press.
 */
#include "menus/menu_keys.h"

#include "menus/settings_panel.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace mz {

bool backPressed(const Input& input) { return input.keyDown(Key::Escape) || input.padDown(PadButton::B); }

void EscapeBack::update() {
  // Each component gets its pointer-down before the first gets its pointer-up, and the click comes
  // last.
  if (!backPressed(engine().input()) || !back) return;
  // The same as a press released over the control.
  for (const auto& c : back->components()) c->onPointerDown();
  for (const auto& c : back->components()) c->onPointerUp();
  if (auto* button = back->getComponent<Button>()) button->click();
}

void QuitConfirm::start() { panel->setActive(false); }

void QuitConfirm::update() {
  // A press in the frame that opened the question is ignored, so it cannot close it again.
  if (!backPressed(engine().input()) || engine().time().frameCount == askedFrame_) return;
  if (auto* screen = settings ? settings->getComponent<SettingsPanel>() : nullptr;
      screen && screen->holdsEscape())
    return;
  if (panel->activeSelf())
    No();
  else
    Ask();
}

void QuitConfirm::Ask() {
  panel->setActive(true);
  askedFrame_ = engine().time().frameCount;
}

void QuitConfirm::Yes() { engine().app().quit(); }

void QuitConfirm::No() { panel->setActive(false); }

}  // namespace mz
