#pragma once
// A level page's "Records": the selected level's fastest finished runs, one line each with the
// time, the maze code, coins taken, deaths and the date.

#include <string>

#include "platform/core/component.h"

namespace mz {

class RunStore;

// The lines the panel shows for `level`, fastest first.
std::string recordLines(const RunStore& runs, int level, int limit);

class RecordsPanel : public Component {
 public:
  static constexpr int kShown = 8;
  Object* panel = nullptr;  // the overlay, hidden until opened
  Object* title = nullptr;  // Text: "Records of level N"
  Object* list = nullptr;   // Text: the runs

  void start() override;
  void Open();
  void Close();
};

}  // namespace mz
