#include "platform/store/settings_table.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace mz {

namespace {

std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint64_t load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Keys are short ("Score17"): whole words are mixed instead of bytes and the tail is read as
// two overlapping loads. The slot comes from the top bits of a last multiplication
// (Fibonacci hashing), which depend on every bit of the key.
std::uint64_t hashKey(std::string_view key) {
  const char* p = key.data();
  std::size_t n = key.size();
  std::uint64_t h = n;
  for (; n > 8; p += 8, n -= 8) h = std::rotl((h ^ load64(p)) * 0xFF51AFD7ED558CCDull, 31);
  std::uint64_t tail = 0;
  if (n >= 4) {
    tail = load32(p) | load32(p + n - 4) << 32;
  } else if (n > 0) {
    tail = std::uint64_t(std::uint8_t(p[0])) << 16 | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
           std::uint8_t(p[n - 1]);
  }
  return (h ^ tail) * 0x9E3779B97F4A7C15ull;
}

// Most keys fit a word or two, where a library memcmp call costs more than the comparison.
bool sameKey(const std::string& a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8 && n <= 16) return load64(p) == load64(q) && load64(p + n - 8) == load64(q + n - 8);
  if (n >= 4 && n < 8) return load32(p) == load32(q) && load32(p + n - 4) == load32(q + n - 4);
  return std::memcmp(p, q, n) == 0;
}

constexpr int kFirstShift = 64 - 6;  // 64 slots

}  // namespace

std::uint64_t SettingsTable::nextRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

SettingsTable::SettingsTable()
    : slots_(std::size_t{1} << (64 - kFirstShift), 0), shift_(kFirstShift), revision_(nextRevision()) {}

std::size_t SettingsTable::locate(std::string_view key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashKey(key) >> shift_;; i = (i + 1) & mask) {
    const std::uint32_t s = slots_[i];
    if (s == 0 || sameKey(entries_[s - 1].key, key)) return i;
  }
}

const SettingValue* SettingsTable::find(std::string_view key) const {
  const std::uint32_t s = slots_[locate(key)];
  return s ? &entries_[s - 1].value : nullptr;
}

template <class T>
void SettingsTable::put(std::string_view key, const T& value) {
  const std::size_t slot = locate(key);
  if (slots_[slot] == 0) {
    insert(slot, key, value);
    revision_ = nextRevision();
    dirty_.push_back(static_cast<std::uint32_t>(entries_.size() - 1));
    entries_.back().dirty = true;
    return;
  }
  const std::uint32_t index = slots_[slot] - 1;
  Entry& e = entries_[index];
  const T* held = std::get_if<T>(&e.value);
  if (held && *held == value) return;
  e.value = value;
  revision_ = nextRevision();
  if (!e.dirty) {
    e.dirty = true;
    dirty_.push_back(index);
  }
}

void SettingsTable::setInt(std::string_view key, int value) { put(key, value); }
void SettingsTable::setString(std::string_view key, const std::string& value) { put(key, value); }

void SettingsTable::load(std::string_view key, SettingValue value) {
  const std::size_t slot = locate(key);
  revision_ = nextRevision();
  if (slots_[slot])
    entries_[slots_[slot] - 1].value = std::move(value);
  else
    insert(slot, key, std::move(value));
}

void SettingsTable::insert(std::size_t slot, std::string_view key, SettingValue value) {
  entries_.push_back({std::string(key), std::move(value)});
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  if (entries_.size() * 2 <= slots_.size()) return;
  // Half full: double, so probes stay short.
  slots_.assign(slots_.size() * 2, 0);
  --shift_;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) slots_[locate(entries_[i].key)] = i + 1;
}

}  // namespace mz
