#pragma once
// The progress record: page progress, coins and the coin-bought levels, as process-wide
// statics every scene shares. A Score component reads the record from the store when its
// scene starts and writes all of it back, and shows it, every frame (skipping what already
// holds the values).

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/component.h"

namespace mz {

class SettingsStore;
class Text;

class Score : public Component {
 public:
  static inline int Score_Level = 0;   // first page (levels 1–20): highest level opened
  static inline int Score_Level1 = 0;  // second page (levels 21–30): by position on the page
  static inline int coin = 0;
  // b[N] is 1 when level N was bought with coins: N = 2 … 20 and 22 … 30. Level 21 cannot be
  // bought, so b[0], b[1] and b[21] are never stored.
  static inline std::array<int, 31> b{};

  Text* txt = nullptr;   // "Score: " and Score_Level
  Text* txt2 = nullptr;  // the coin count
  bool onDeath = false;
  float timer = 0;

  // The 31 reads, in key-table order; an absent key leaves its field as it is.
  static void loadRecord(const SettingsStore& store);
  static void resetRecord();

  void start() override;
  void update() override;

 private:
  // What the last update wrote and showed, and the store's revision right after the writes.
  std::uint64_t storeRevision_ = 0;
  std::array<int, 31> written_{};
  struct Shown {
    const Text* in = nullptr;
    int value = 0;
    std::string text;
  };
  Shown level_, coins_;
  static void show(Text* text, const char* prefix, int value, Shown& shown);
};

// Coin counts come from the store and from replay files, so any int can be there: sums stop at
// the ends of the range instead of wrapping.
inline int addCoins(int count, long long more) {
  return static_cast<int>(
      std::clamp<long long>(count + more, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct RecordKey {
  const char* key;
  int* field;
};

// Every stored integer of the record. The names do not follow the fields: "Score01" holds the
// second page's progress, "Score1" the coin count, and "ScoreN" the bought flag of level N.
inline constexpr std::array<RecordKey, 31> kRecordKeys{{
    {"Score", &Score::Score_Level}, {"Score01", &Score::Score_Level1}, {"Score1", &Score::coin},
    {"Score2", &Score::b[2]},       {"Score3", &Score::b[3]},          {"Score4", &Score::b[4]},
    {"Score5", &Score::b[5]},       {"Score6", &Score::b[6]},          {"Score7", &Score::b[7]},
    {"Score8", &Score::b[8]},       {"Score9", &Score::b[9]},          {"Score10", &Score::b[10]},
    {"Score11", &Score::b[11]},     {"Score12", &Score::b[12]},        {"Score13", &Score::b[13]},
    {"Score14", &Score::b[14]},     {"Score15", &Score::b[15]},        {"Score16", &Score::b[16]},
    {"Score17", &Score::b[17]},     {"Score18", &Score::b[18]},        {"Score19", &Score::b[19]},
    {"Score20", &Score::b[20]},     {"Score22", &Score::b[22]},        {"Score23", &Score::b[23]},
    {"Score24", &Score::b[24]},     {"Score25", &Score::b[25]},        {"Score26", &Score::b[26]},
    {"Score27", &Score::b[27]},     {"Score28", &Score::b[28]},        {"Score29", &Score::b[29]},
    {"Score30", &Score::b[30]},
}};

}  // namespace mz
