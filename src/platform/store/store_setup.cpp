#include "platform/store/store_setup.h"

#include "platform/core/engine.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_store.h"

namespace mz {

void installStore(Engine& engine, std::unique_ptr<SettingsStore> store) {
  SettingsStore& given = engine.parts().give<SettingsStore>(std::move(store));
  engine.parts().give<Preferences>(std::make_unique<Preferences>()).load(given, engine.log());
  // The store is looked up each time: a watched replay puts a scratch one in its place.
  engine.onFrameEnd([&engine] { engine.store().endFrame(); });
  engine.onClose([&engine] { engine.store().flush(); });
}

}  // namespace mz
