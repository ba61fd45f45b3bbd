#pragma once
// A level page's "Boards": the online board of the maze last played (or of today's maze): the
// top runs with "Watch" beside each, the player's own rank, and what became of the player's
// last run shared there. Read each frame from what the game knows, never waiting for the
// network; says so plainly when sharing is off or the server does not answer.

#include <optional>
#include <string>
#include <vector>

#include "level/online_boards.h"
#include "platform/core/component.h"

namespace mz {

class Text;

// One row of a board: "1.  Ada   0:41.2".
std::string boardLine(const OnlineEntry& entry);
// What the page says of the player's last run shared on a maze.
std::string sharedRunLine(const SharedRun& run);
// What a board shows in place of its rows when it has none to show ("" when it has).
std::string boardStateLine(const OnlineBoard& board);

class BoardsPanel : public Component {
 public:
  Object* panel = nullptr;  // the overlay, hidden until opened
  Text* title = nullptr;
  Text* status = nullptr;  // why no rows show
  Object* rows = nullptr;  // Row1 … Row10: a Text each, with a "Watch" button child
  Text* own = nullptr;     // the player's rank
  Text* shared = nullptr;  // the player's last shared run here
  Text* toggleLabel = nullptr;

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;
  void Open();
  void Close();
  // Between the maze last played and today's maze.
  void Toggle();
  void watch(size_t index);
  // The board's fastest run races as the ghost on its maze.
  void Race();

 private:
  struct Maze {
    int level = 0;
    std::string code;
  };
  std::optional<Maze> shownMaze() const;
  bool daily_ = false;
  std::vector<OnlineEntry> shown_;
  std::optional<Maze> maze_;
};

}  // namespace mz
