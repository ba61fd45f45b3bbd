#pragma once
// Settings as rows of a table: one row per setting holds its key, its default, what it may be,
// its line on a settings screen and what it does. The values live in a plain struct of the
// owner's; the row points at its member, so code reads `prefs.vsync` while loading, saving,
// resetting, showing and stepping all go through the table. A setting is one member and one row.

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace mz {

class Log;
class SettingsStore;

template <class Values>
struct SettingRow {
  const char* name;                // stored under "settings." + name
  int Values::*number = nullptr;   // the member: a number …
  bool Values::*toggle = nullptr;  // … or a toggle, shown On or Off
  int fallback = 0;                // the default (a toggle's: 0 or 1)
  int min = 0, max = 1;            // what a stored number may be
  int step = 1;                    // one press of < or > on the settings screen
  std::span<const int> choices{};  // when given, only these, stepped round in turn; 0 shows Off
  const char* unit = "";           // shown after the number ("%")
  const char* label = "";          // its line on the settings screen; "" when it has none
  const char* doc = "";            // what it does, for the README's table of settings

  int get(const Values& v) const { return number ? v.*number : (v.*toggle ? 1 : 0); }
  void set(Values& v, int value) const {
    if (number)
      v.*number = value;
    else
      v.*toggle = value != 0;
  }
  bool allows(int value) const {
    if (!choices.empty()) return std::find(choices.begin(), choices.end(), value) != choices.end();
    return number ? value >= min && value <= max : value == 0 || value == 1;
  }
  // What the settings screen shows.
  std::string text(const Values& v) const {
    const int value = get(v);
    if (toggle) return value ? "On" : "Off";
    if (!choices.empty() && value == 0) return "Off";
    return std::to_string(value) + unit;
  }
  // One notch down (-1) or up (+1): a toggle flips, choices go round, a number stays in range.
  void stepBy(Values& v, int direction) const {
    const int value = get(v);
    if (toggle) {
      set(v, !value);
    } else if (!choices.empty()) {
      const int n = static_cast<int>(choices.size());
      const int at = static_cast<int>(std::find(choices.begin(), choices.end(), value) - choices.begin());
      set(v, choices[static_cast<size_t>(((at < n ? at : 0) + direction + n) % n)]);
    } else {
      set(v, std::clamp(value + direction * step, min, max));
    }
  }
};

// The number stored for a setting; none when it is absent, or (with one log line naming it)
// when what is stored is not a number.
std::optional<int> storedSetting(const SettingsStore& store, Log& log, const char* name);
// One log line naming a stored value that a setting does not allow; the default stays.
void badSetting(Log& log, const char* name, int value);

// A missing key is simply the default; a stored value the row does not allow is named.
template <class Values>
void loadSettings(std::span<const SettingRow<Values>> rows, Values& v, const SettingsStore& store, Log& log) {
  for (const SettingRow<Values>& row : rows) {
    const std::optional<int> value = storedSetting(store, log, row.name);
    if (!value) continue;
    if (row.allows(*value))
      row.set(v, *value);
    else
      badSetting(log, row.name, *value);
  }
}

// Writes every value: unchanged ones cost the store nothing.
void writeSetting(SettingsStore& store, const char* name, int value);

template <class Values>
void saveSettings(std::span<const SettingRow<Values>> rows, const Values& v, SettingsStore& store) {
  for (const SettingRow<Values>& row : rows) writeSetting(store, row.name, row.get(v));
}

template <class Values>
void resetSettings(std::span<const SettingRow<Values>> rows, Values& v) {
  for (const SettingRow<Values>& row : rows) row.set(v, row.fallback);
}

template <class Values>
const SettingRow<Values>* findSetting(std::span<const SettingRow<Values>> rows, const std::string& name) {
  for (const SettingRow<Values>& row : rows)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace mz
