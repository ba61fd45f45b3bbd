#pragma once
// Requests allowed per minute for each key (a player's key or a network address), as a bucket
// that refills evenly. Keys not seen for a few minutes are forgotten, so an address is kept no
// longer than limiting it needs.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mz::server {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // 0 per minute: no limit.
  explicit RateLimit(double perMinute) : perMinute_(perMinute) {}
  // Takes one request from `key`'s bucket; false when it is empty.
  bool allow(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  void forgetIdle(Clock::time_point now);

  double perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_{};
};

}  // namespace mz::server
