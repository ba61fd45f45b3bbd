#pragma once
// The player's bindings in the settings store, one key per action: "settings.keys.<id>" holds
// the keys and then the pad buttons by their stable names, "W,Up|DpadUp". Rebinding gives an
// action one key (or one pad button) and takes it from any other action that had it.

#include <optional>
#include <string>
#include <string_view>

#include "control/controls.h"

namespace mz {

class Log;
class SettingsStore;

std::string bindingText(const Binding& b);
std::optional<Binding> bindingFromText(std::string_view text);
// What the keys page shows: "W, Up / D-pad up"-like, keys and pads by name.
std::string bindingLabel(const Binding& b);

// A stored binding that does not read back keeps the default, with one log line naming it.
void loadBindings(const SettingsStore& store, Log& log);
void saveBindings(SettingsStore& store);

// The action that lost the key or button to `a`, if one did.
std::optional<Action> bindKey(Action a, Key k);
std::optional<Action> bindPad(Action a, PadButton p);

}  // namespace mz
