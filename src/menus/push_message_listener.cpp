#include "menus/push_message_listener.h"

#include "platform/core/engine.h"

namespace mz {

void PushMessageListener::start() {
  PushService& push = engine().push();
  tokenSubscription_ = push.onTokenReceived([this](const std::string& token) { OnTokenReceived(token); });
  messageSubscription_ = push.onMessageReceived([this](const PushMessage& e) { OnMessageReceived(e); });
}

// The token is a credential of the device: it is never written to the log.
void PushMessageListener::OnTokenReceived(const std::string& /*token*/) {
  engine().log().info("Received a push registration token");
}

void PushMessageListener::OnMessageReceived(const PushMessage& e) {
  engine().log().info("Receive a new message from : " + e.from);
}

}  // namespace mz
