/*
 * Sets up the engine by calling each area's install function in a fixed order, scenes first and
 * rendering last.
 */
#include "platform/platform_setup.h"

#include "platform/audio/audio_setup.h"
#include "platform/physics/physics_setup.h"
#include "platform/render/render_setup.h"
#include "platform/scene/asset_scenes.h"
#include "platform/services/services_setup.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_setup.h"
#include "platform/ui/ui_setup.h"

namespace mz {

void installPlatform(Engine& engine, std::unique_ptr<SettingsStore> store) {
  installScenes(engine);
  // Ownership of the store passes on here, so `store` must not be used below.
  installStore(engine, std::move(store));
  installServices(engine);
  installPhysics(engine);
  installUi(engine);
  installAudio(engine);
  installRendering(engine);
}

}  // namespace mz
