/*
 * Hands both services to the engine's parts and pumps them from one frame-start callback, ads
 * before push.
 */
#include "platform/services/services_setup.h"

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/services/push.h"

namespace mz {

void installServices(Engine& engine) {
  Ads& ads = engine.parts().give<Ads>(std::make_unique<Ads>());
  PushService& push = engine.parts().give<PushService>(std::make_unique<PushService>());
  // Captures references, so both services must outlive this callback.
  engine.onFrameStart([&ads, &push](double now) {
    ads.pump(now);
    push.pump();
  });
}

}  // namespace mz
