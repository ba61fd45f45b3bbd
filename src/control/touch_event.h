#pragma once
// A list of subscribers notified synchronously in subscription order.

#include <functional>
#include <utility>
#include <vector>

namespace mz {

template <class Arg>
class TouchEventList {
 public:
  using Handler = std::function<void(Arg)>;

  // Returns the id that removes this subscriber again.
  int add(Handler handler) {
    subscribers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
  }
  void remove(int id) {
    std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
  }
  bool empty() const { return subscribers_.empty(); }

  void notify(Arg value) const {
    // A copy, so a subscriber that adds or removes one mid-call cannot break the loop.
    const auto subscribers = subscribers_;
    for (const auto& s : subscribers) s.second(value);
  }

 private:
  std::vector<std::pair<int, Handler>> subscribers_;
  int nextId_ = 1;
};

}  // namespace mz
