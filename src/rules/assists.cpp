/*
 * Turns the assist settings into a bit mask and back by walking kAssists, so a new row in that
 * table needs no change here.
 */
#include "rules/assists.h"

#include <string>

#include "platform/store/settings_store.h"

namespace mz {
namespace {

std::string keyOf(const Assist& a) { return std::string("settings.") + a.setting; }

}  // namespace

int assistsOn(const SettingsStore& store) {
  int bits = 0;
  // Only a stored 1 counts as on; a missing key reads as 0.
  for (const Assist& a : kAssists)
    if (store.getInt(keyOf(a), 0) == 1) bits |= a.bit;
  return bits;
}

void setAssists(SettingsStore& store, int bits) {
  // Writes every row: an assist whose bit is not in bits is switched off, not left as it was.
  for (const Assist& a : kAssists) store.setInt(keyOf(a), (bits & a.bit) ? 1 : 0);
}

int assistsChangingPlay(const SettingsStore& store) {
  int bits = 0;
  for (const Assist& a : kAssists)
    if (a.changesPlay) bits |= assistsOn(store) & a.bit;
  return bits;
}

const Assist* assistNamed(const std::string& setting) {
  for (const Assist& a : kAssists)
    if (setting == a.setting) return &a;
  return nullptr;
}

}  // namespace mz
