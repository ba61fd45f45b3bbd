/*
 * Keeps push tokens and messages queued until a live handler exists, then hands them over in
 * pump(), tokens before messages. Subscribers hold a token that the service references only
 * weakly, so dropping it ends the subscription.
 */
#include "platform/services/push.h"

namespace mz {

template <class Arg>
bool PushService::Handlers<Arg>::any() const {
  for (const auto& [alive, fn] : list)
    if (!alive.expired()) return true;
  return false;
}

template <class Arg>
void PushService::Handlers<Arg>::call(const Arg& a) {
  // A handler may subscribe while being called, which would invalidate iteration over the list
  // itself.
  const auto copy = list;
  for (const auto& [alive, fn] : copy)
    if (!alive.expired()) fn(a);
}

PushService::Token PushService::onTokenReceived(std::function<void(const std::string&)> handler) {
  auto token = std::make_shared<char>(0);
  tokenHandlers_.list.push_back({token, std::move(handler)});
  return token;
}

PushService::Token PushService::onMessageReceived(std::function<void(const PushMessage&)> handler) {
  auto token = std::make_shared<char>(0);
  messageHandlers_.list.push_back({token, std::move(handler)});
  return token;
}

void PushService::pump() {
  if (tokenHandlers_.any()) {
    // The queue is emptied before the calls, so anything a handler causes to be queued waits for
    // the next pump.
    auto tokens = std::move(tokens_);
    tokens_.clear();
    for (const auto& t : tokens) tokenHandlers_.call(t);
  }
  if (messageHandlers_.any()) {
    auto messages = std::move(messages_);
    messages_.clear();
    for (const auto& m : messages) messageHandlers_.call(m);
  }
}

}  // namespace mz
