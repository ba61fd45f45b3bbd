/*
 * Two constant tables tie each store key to a Preferences member, and both load and save walk
 * them, so a key is spelled once and the two directions cannot drift apart. Loading checks each
 * stored value before assigning it, while saving writes the members unchecked as integers.
 */
#include "platform/store/settings_prefs.h"

#include <algorithm>
#include <climits>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

struct IntField {
  const char* key;
  int Preferences::*member;
  int min, max;
};
struct BoolField {
  const char* key;
  bool Preferences::*member;
};

// A preference without a row here or in kBools is neither loaded nor saved. Renaming a key orphans
// the value stored under the old one.
constexpr IntField kInts[] = {
    {"settings.musicVolume", &Preferences::musicVolume, 0, 100},
    {"settings.effectsVolume", &Preferences::effectsVolume, 0, 100},
    {"settings.frameCap", &Preferences::frameCap, 0, 1000},
    {"settings.cameraZoom", &Preferences::cameraZoom, 0, 100},
    {"settings.windowX", &Preferences::windowX, -100000, 100000},
    {"settings.windowY", &Preferences::windowY, -100000, 100000},
    {"settings.windowWidth", &Preferences::windowWidth, 0, 100000},
    {"settings.windowHeight", &Preferences::windowHeight, 0, 100000},
};
constexpr BoolField kBools[] = {
    {"settings.mute", &Preferences::mute},       {"settings.fullscreen", &Preferences::fullscreen},
    {"settings.vsync", &Preferences::vsync},     {"settings.showFps", &Preferences::showFps},
    {"settings.minimap", &Preferences::minimap}, {"settings.ghost", &Preferences::ghost},
    {"settings.shareRuns", &Preferences::shareRuns},
};

bool isFrameCap(int v) {
  return std::find(std::begin(Preferences::kFrameCaps), std::end(Preferences::kFrameCaps), v) !=
         std::end(Preferences::kFrameCaps);
}

}  // namespace

// A missing or rejected value leaves its member untouched, so the defaults hold only if the object
// still has them when this is called.
void Preferences::load(const SettingsStore& store, Log& log) {
  // A missing key is simply the default; a present one that does not read back is named.
  auto bad = [&](const char* key, const std::string& value) {
    log.error(std::string("settings: bad stored value for ") + key + " (" + value + "), using the default");
  };
  for (const IntField& f : kInts) {
    if (!store.hasKey(f.key)) continue;
    const int v = store.getInt(f.key, INT_MIN);  // INT_MIN: the key holds a string
    // INT_MIN lies below every min, so a string fails here too. The frame cap must also be listed:
    // 90 is within 0 to 1000 but is rejected.
    const bool ok = v >= f.min && v <= f.max && (f.member != &Preferences::frameCap || isFrameCap(v));
    if (ok)
      this->*f.member = v;
    else
      bad(f.key, v == INT_MIN ? store.getString(f.key, "") : std::to_string(v));
  }
  for (const BoolField& f : kBools) {
    if (!store.hasKey(f.key)) continue;
    const int v = store.getInt(f.key, INT_MIN);
    // Only 0 and 1 count; a stored 2 is reported, not taken as true.
    if (v == 0 || v == 1)
      this->*f.member = v == 1;
    else
      bad(f.key, v == INT_MIN ? store.getString(f.key, "") : std::to_string(v));
  }
}

void Preferences::save(SettingsStore& store) const {
  for (const IntField& f : kInts) store.setInt(f.key, this->*f.member);
  for (const BoolField& f : kBools) store.setInt(f.key, this->*f.member ? 1 : 0);
}

}  // namespace mz
