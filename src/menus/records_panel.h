#pragma once
// A level page's "Records": the selected level's fastest finished runs, one row each with the
// time, the maze code, coins taken, deaths and the date, and "Watch" for a run with a replay.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "rules/run_store.h"

namespace mz {

// One row of the panel, `place` counting from 1.
std::string recordLine(int place, const RunRecord& run);

class RecordsPanel : public Component {
 public:
  static constexpr int kShown = 8;
  Object* panel = nullptr;  // the overlay, hidden until opened
  Object* title = nullptr;  // Text: "Records of level N"
  Object* list = nullptr;   // Text: shown when there is no run yet
  Object* rows = nullptr;   // Row1 … Row8: a Text each, with a "Watch" button child

  void start() override;
  void Open();
  void Close();
  // Plays the run of row `index` (from 0) in the game.
  void watch(size_t index);

 private:
  std::vector<RunRecord> shown_;
};

}  // namespace mz
