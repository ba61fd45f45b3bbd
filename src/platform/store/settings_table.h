#pragma once
// The settings store's values in memory, shaped by the game's habit of rewriting every key
// every frame: a write of an unchanged value costs one short hash, one probe and one
// comparison, and allocates nothing. Only a real change marks its key dirty.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/settings_file.h"

namespace mz {

class SettingsTable {
 public:
  struct Entry {
    std::string key;
    SettingValue value;
    bool dirty = false;
  };

  SettingsTable();

  // Null when the key is absent.
  const SettingValue* find(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, const std::string& value);
  // A value read from the file: present, not dirty.
  void load(std::string_view key, SettingValue value);

  bool hasDirty() const { return !dirty_.empty(); }
  // Changes whenever a value does; no two tables, nor two moments, share a number.
  std::uint64_t revision() const { return revision_; }
  // One count for every table, so a revision never repeats, not even in another table.
  static std::uint64_t nextRevision();
  // Calls visit(entry) for each dirty entry in the order they changed, and clears the marks.
  template <class Visit>
  void takeDirty(Visit&& visit) {
    for (std::uint32_t index : dirty_) {
      entries_[index].dirty = false;
      visit(const_cast<const Entry&>(entries_[index]));
    }
    dirty_.clear();
  }

 private:
  template <class T>
  void put(std::string_view key, const T& value);
  // The slot that holds the key, or the empty slot where it belongs.
  std::size_t locate(std::string_view key) const;
  void insert(std::size_t slot, std::string_view key, SettingValue value);

  std::vector<Entry> entries_;        // never shrinks: keys are not deleted
  std::vector<std::uint32_t> slots_;  // open addressing, power-of-two size; entry index + 1, 0 = empty
  int shift_;                         // 64 - log2(slots_.size())
  std::vector<std::uint32_t> dirty_;
  std::uint64_t revision_;
};

}  // namespace mz
