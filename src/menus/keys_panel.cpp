/*
 * Rebinds actions through two states: listening_ is empty while the page is browsed and holds an
 * action while a press is awaited. A row's Change finds the panel above it and calls listenFor,
 * update catches the next key or pad button, and bound applies the bindings to the input, saves
 * them and names the action that lost the key. Frame numbers keep one press from counting twice.
 */
#include "menus/keys_panel.h"

#include "control/bindings_store.h"
#include "menus/menu_keys.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

std::optional<Action> actionFromId(const std::string& id) {
  for (const ActionDefault& d : kActionDefaults)
    if (id == d.id) return d.action;
  return std::nullopt;
}

void KeysPanel::start() { panel->setActive(false); }

namespace {

// A paused game draws the next frame only when something happens: the rows show their keys
// at once rather than on their first update.
void showBindings(Object& o) {
  if (auto* row = o.getComponent<KeyBindingRow>()) row->update();
  for (const auto& child : o.children()) showBindings(*child);
}

}  // namespace

void KeysPanel::Open() {
  panel->setActive(true);
  listening_.reset();
  message->text = "Choose an action to change its key";
  showBindings(*panel);
}

void KeysPanel::Close() {
  panel->setActive(false);
  listening_.reset();
}

void KeysPanel::ResetDefaults() {
  Controls::resetToDefaults();
  Controls::apply(engine().input());
  saveBindings(engine().store());
  listening_.reset();
  message->text = "Every key is back to its default";
}

void KeysPanel::listenFor(Action a) {
  listening_ = a;
  listenFrame_ = engine().time().frameCount;
  message->text = std::string("Press a key or pad button for \"") + Controls::name(a) + "\" (Esc cancels)";
}

bool KeysPanel::holdsEscape() const {
  // Stays true for the rest of the frame in which Escape closed the page, so a component that asks
  // later in that frame can tell the press is already used.
  return panel->activeSelf() || escapeFrame_ == engine().time().frameCount;
}

void KeysPanel::update() {
  if (!panel->activeSelf()) return;
  const Input& in = engine().input();
  const long frame = engine().time().frameCount;
  if (!listening_) {
    if (backPressed(in)) {
      Close();
      escapeFrame_ = frame;
    }
    return;
  }
  if (frame == listenFrame_) return;  // the press that asked is not the answer
  // Tested before the loop below, which would otherwise bind Escape like other keys.
  if (in.keyDown(Key::Escape)) {
    listening_.reset();
    escapeFrame_ = frame;
    message->text = "Nothing changed";
    return;
  }
  // The first match wins: of two keys pressed in one frame the lower enum value is bound, and a
  // key goes before a pad button.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (in.keyDown(static_cast<Key>(k)))
      return bound(bindKey(*listening_, static_cast<Key>(k)), keyName(static_cast<Key>(k)));
  for (int p = 0; p < static_cast<int>(PadButton::Count); ++p)
    if (in.padDown(static_cast<PadButton>(p)))
      return bound(bindPad(*listening_, static_cast<PadButton>(p)),
                   std::string("Pad ") + padButtonName(static_cast<PadButton>(p)));
}

void KeysPanel::bound(std::optional<Action> lost, const std::string& what) {
  // Copied out before the reset, because the message still needs the action. The binding itself
  // has already changed by now.
  const Action a = *listening_;
  listening_.reset();
  Controls::apply(engine().input());
  saveBindings(engine().store());
  message->text = lost ? what + " now does \"" + Controls::name(a) + "\"; it no longer does \"" +
                             Controls::name(*lost) + "\""
                       : what + " now does \"" + Controls::name(a) + "\"";
}

void KeyBindingRow::update() {
  if (const auto a = actionFromId(action)) value->text = bindingLabel(Controls::binding(*a));
}

void KeyBindingRow::Change() {
  const auto a = actionFromId(action);
  // Starts at the row's own object and climbs to the nearest KeysPanel; an unknown id ends the
  // loop before its first step.
  for (Object* o = &object(); o && a; o = o->parent())
    if (auto* keys = o->getComponent<KeysPanel>()) return keys->listenFor(*a);
}

}  // namespace mz
