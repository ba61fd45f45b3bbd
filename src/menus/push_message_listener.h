#pragma once
// Registers with the push messaging service and logs what it hears.

#include "platform/core/component.h"
#include "platform/services/push.h"

namespace mz {

class PushMessageListener : public Component {
 public:
  void start() override;
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const PushMessage& e);

 private:
  // Held for the component's life, so the service never calls a destroyed listener.
  PushService::Token tokenSubscription_, messageSubscription_;
};

}  // namespace mz
