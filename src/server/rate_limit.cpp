/*
 * Limits requests with one token bucket per key, refilled from the time passed at each call, under
 * a single mutex that also covers the sweep of idle buckets.
 */
#include "server/rate_limit.h"

#include <algorithm>

namespace mz::server {

bool RateLimit::allow(const std::string& key, Clock::time_point now) {
  if (perMinute_ <= 0) return true;
  std::lock_guard lock(mutex_);
  forgetIdle(now);
  auto [it, added] = buckets_.try_emplace(key, Bucket{perMinute_, now});
  Bucket& b = it->second;
  const double minutes = std::chrono::duration<double>(now - b.last).count() / 60;
  // At 10 a minute, an empty bucket holds 5 tokens after 30 seconds and never more than 10.
  b.tokens = std::min(perMinute_, b.tokens + minutes * perMinute_);
  b.last = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void RateLimit::forgetIdle(Clock::time_point now) {
  if (now - lastSweep_ < std::chrono::minutes(1)) return;
  lastSweep_ = now;
  // A bucket idle this long is full again: forgetting it changes nothing.
  std::erase_if(buckets_, [&](const auto& kv) { return now - kv.second.last > std::chrono::minutes(2); });
}

}  // namespace mz::server
