#pragma once
// The push messaging service, simulated: a registration token at start-up, and messages
// injected by tests or from the command line, delivered on the main thread between frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mz {

struct PushMessage {
  std::string from;
  std::string body;
};

class PushService {
 public:
  using Token = std::shared_ptr<void>;
  [[nodiscard]] Token onTokenReceived(std::function<void(const std::string& token)> handler);
  [[nodiscard]] Token onMessageReceived(std::function<void(const PushMessage&)> handler);

  void queueToken(std::string token) { tokens_.push_back(std::move(token)); }
  void queueMessage(PushMessage m) { messages_.push_back(std::move(m)); }
  // Delivers what is queued. Main thread, between frames. Events queued before anyone
  // listens wait for the first listener, as a real service's registration does.
  void pump();

 private:
  template <class Arg>
  struct Handlers {
    std::vector<std::pair<std::weak_ptr<void>, std::function<void(const Arg&)>>> list;
    bool any() const;
    void call(const Arg& a);
  };
  Handlers<std::string> tokenHandlers_;
  Handlers<PushMessage> messageHandlers_;
  std::vector<std::string> tokens_;
  std::vector<PushMessage> messages_;
};

}  // namespace mz
