#pragma once
// The level's map: the whole maze (every corridor, seen or not), the ball and where the view
// faces, coins, hazards and the exit. A minimap in the corner by default; the Map action or
// button opens it across the screen with the way out drawn in. Also stands the exit gate in
// the maze's opening.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

class HintRenderer;
class MapView;
class MazeSpawner;

class MazeMap : public Component {
 public:
  mz::MazeSpawner* MazeSpawner = nullptr;
  Object* Player = nullptr;
  mz::HintRenderer* HintRenderer = nullptr;  // the corner map draws the path while it shows
  Object* ExitGate = nullptr;                // moved into the maze's opening

  void start() override;
  void update() override;
  void ToggleMap();
  void ToggleMinimap();

 private:
  void build();
  void refreshMarks();
  void findMarked();

  // The shown coins and hazards, in tree order, as of the scene's structure version.
  struct Marked {
    const Object* object;
    bool coin;
  };
  std::vector<Marked> marked_;
  unsigned markedVersion_ = 0;
  bool markedFound_ = false;

  MapView* view_ = nullptr;
  bool built_ = false;
  bool minimap_ = true;
  float nextScan_ = 0;
  std::vector<Vec2> coins_, hazards_;
  std::vector<Vec2> fullPath_;
  Vec2 exitAt_{0};
};

}  // namespace mz
