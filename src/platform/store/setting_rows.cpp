/*
 * Maps a setting's name to its key in the store and reads, writes or reports the value under it.
 * An absent key yields nothing silently, while a value that is not a number is logged first;
 * either way the caller keeps its default.
 */
#include "platform/store/setting_rows.h"

#include <climits>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

std::string keyOf(const char* name) { return std::string("settings.") + name; }

void bad(Log& log, const std::string& key, const std::string& value) {
  log.error("settings: bad stored value for " + key + " (" + value + "), using the default");
}

}  // namespace

std::optional<int> storedSetting(const SettingsStore& store, Log& log, const char* name) {
  const std::string key = keyOf(name);
  if (!store.hasKey(key)) return std::nullopt;
  const int v = store.getInt(key, INT_MIN);  // INT_MIN: the key holds a string
  if (v != INT_MIN) return v;
  bad(log, key, store.getString(key, ""));
  return std::nullopt;
}

void badSetting(Log& log, const char* name, int value) { bad(log, keyOf(name), std::to_string(value)); }

void writeSetting(SettingsStore& store, const char* name, int value) { store.setInt(keyOf(name), value); }

}  // namespace mz
