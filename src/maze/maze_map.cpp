/*
 * Turns the generated maze into data for a MapView and keeps its marks current while the map is
 * visible. The first update that finds a maze runs build(), which sets the walls, bounds, exit
 * point and way out once; later updates handle the toggles and then refreshMarks(). Coins and
 * hazards pass through two caches: findMarked() keeps object pointers until the scene's structure
 * version changes, and refreshMarks() turns them into positions at most four times a second.
 */
#include "maze/maze_map.h"

#include "control/controls.h"
#include "control/play_preferences.h"
#include "maze/cell.h"
#include "maze/hint_path.h"
#include "maze/hint_renderer.h"
#include "maze/maze_spawner.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/map_view.h"
#include "platform/render/render_components.h"
#include "rules/coin.h"
#include "rules/enemy_ai.h"
#include "rules/lava.h"
#include "rules/mon1.h"
#include "rules/zver.h"

namespace mz {
namespace {

constexpr float kScanEvery = 0.25f;  // seconds between looks for coins and hazards
constexpr Vec4 kBall{1, 1, 1, 1};
constexpr Vec4 kCoin{1.0f, 0.8f, 0.15f, 1};
constexpr Vec4 kHazard{1.0f, 0.25f, 0.2f, 1};
constexpr Vec4 kExit{0.25f, 1.0f, 0.45f, 1};

Vec2 ground(Vec3 p) { return {p.x, p.z}; }

bool isHazard(const Object& o) {
  return o.tag() == "fire" || o.getComponent<lava>() || o.getComponent<mon1>() || o.getComponent<zver>() ||
         o.getComponent<EnemyAI>();
}

}  // namespace

void MazeMap::start() {
  view_ = object().getComponent<MapView>();
  minimap_ = playPreferences(engine()).minimap;
  if (view_) view_->mode = minimap_ ? MapView::Mode::Corner : MapView::Mode::Hidden;
}

void MazeMap::ToggleMap() {
  if (!view_) return;
  const bool full = view_->mode == MapView::Mode::Full;
  view_->mode = full ? (minimap_ ? MapView::Mode::Corner : MapView::Mode::Hidden) : MapView::Mode::Full;
}

void MazeMap::ToggleMinimap() {
  minimap_ = !minimap_;
  playPreferences(engine()).minimap = minimap_;  // the settings screen's choice too
  playPreferences(engine()).save(engine().store());
  if (view_ && view_->mode != MapView::Mode::Full)
    view_->mode = minimap_ ? MapView::Mode::Corner : MapView::Mode::Hidden;
}

void MazeMap::build() {
  const Maze& maze = *MazeSpawner->maze;
  const Vec2 cell{MazeSpawner->CellSize.x, MazeSpawner->CellSize.z};
  const Vec2 half = cell * 0.5f;
  // Cells are centred on multiples of the cell size. With 10-unit cells, cell (2, 0) has its
  // centre at (20, 0), its corner at (15, -5) and its left wall from there to (15, 5).
  auto centre = [&](int x, int y) { return Vec2(cell.x * x, cell.y * y); };
  view_->walls.clear();
  for (int x = 0; x < maze.Width; ++x)
    for (int y = 0; y < maze.Height; ++y) {
      const MazeGeneratorCell& c = maze.cell(x, y);
      const Vec2 corner = centre(x, y) - half;
      if (c.WallLeft) view_->walls.push_back({corner, corner + Vec2(0, cell.y)});
      if (c.WallBottom) view_->walls.push_back({corner, corner + Vec2(cell.x, 0)});
    }
  // One cell of margin around the playable area, so the exit's opening shows on the map.
  view_->areaMin = -half - cell;
  // The last column and row are frame cells, so the playable area ends at index Width - 2: 11
  // columns of 10 units give 90 + 5 + 10 = 105.
  view_->areaMax = centre(maze.Width - 2, maze.Height - 2) + half + cell;
  view_->wallWidth = 0.15f * cell.x;

  // The opening is in the outer wall beside the exit cell; a corner cell has two candidates.
  const IntPos f = maze.finishPosition;
  const MazeGeneratorCell& fc = maze.cell(f.x, f.y);
  // Right and top walls are stored in the neighbouring frame cell, hence the lookups at f.x + 1
  // and f.y + 1. The first missing wall wins, in the order left, bottom, right, top.
  Vec2 side{0, -1};
  if (f.x == 0 && !fc.WallLeft)
    side = {-1, 0};
  else if (f.y == 0 && !fc.WallBottom)
    side = {0, -1};
  else if (f.x == maze.Width - 2 && !maze.cell(f.x + 1, f.y).WallLeft)
    side = {1, 0};
  else if (f.y == maze.Height - 2 && !maze.cell(f.x, f.y + 1).WallBottom)
    side = {0, 1};
  // The middle of the open wall: with 10-unit cells, exit cell (0, 3) and side (-1, 0) give (0,
  // 30) + (-5, 0) = (-5, 30).
  exitAt_ = centre(f.x, f.y) + side * half;
  if (ExitGate) {
    ExitGate->setPosition({exitAt_.x, 0, exitAt_.y});
    ExitGate->setLocalEulerAngles({0, side.x != 0 ? 90.0f : 0.0f, 0});
  }
  for (const Vec3& p : hintPath(maze, MazeSpawner->CellSize)) fullPath_.push_back(ground(p));
  fullPath_.insert(fullPath_.begin(), exitAt_ + side * cell);  // out through the opening
  built_ = true;
}

// Which objects are coins and hazards changes only with the tree; where they are, every scan.
void MazeMap::findMarked() {
  marked_.clear();
  const auto visit = [&](const Object& o, const auto& self) -> void {
    // Maze cells are skipped with everything under them. A match also ends the descent, so nothing
    // inside a coin or hazard is marked a second time.
    if (!o.activeSelf() || o.getComponent<Cell>()) return;
    if (o.getComponent<coin>()) {
      marked_.push_back({&o, true});
    } else if (isHazard(o)) {
      marked_.push_back({&o, false});
    } else {
      for (const auto& child : o.children()) self(*child, self);
    }
  };
  for (const auto& root : scene().roots()) visit(*root, visit);
  markedVersion_ = scene().structureVersion();
  markedFound_ = true;
}

void MazeMap::refreshMarks() {
  const float now = static_cast<float>(engine().time().time);
  if (now >= nextScan_) {
    nextScan_ = now + kScanEvery;
    // markedFound_ forces the first search, when the initial version 0 could match by chance. The
    // version is compared before the loop below reads the stored pointers.
    if (!markedFound_ || markedVersion_ != scene().structureVersion()) findMarked();
    coins_.clear();
    hazards_.clear();
    for (const Marked& m : marked_) {
      const Vec2 at = ground(m.object->position());
      // Spawners may leave some of their population outside the maze, where no one goes.
      const bool onMap = glm::all(glm::greaterThanEqual(at, view_->areaMin)) &&
                         glm::all(glm::lessThanEqual(at, view_->areaMax));
      if (onMap) (m.coin ? coins_ : hazards_).push_back(at);
    }
  }
  std::vector<MapMark>& marks = view_->marks;
  // The list is rebuilt on each call, so the player's arrow follows every frame while coins and
  // hazards keep their last scanned places.
  marks.clear();
  const float cell = MazeSpawner->CellSize.x;
  marks.push_back({exitAt_, kExit, cell * 1.1f, MapMark::Shape::Square});
  for (Vec2 p : coins_) marks.push_back({p, kCoin, cell * 0.35f});
  for (Vec2 p : hazards_) marks.push_back({p, kHazard, cell * 0.45f, MapMark::Shape::Square});
  if (Player && Player->activeInHierarchy()) {
    view_->focus = ground(Player->position());
    Vec2 heading{0, 1};
    if (const Object* camera = scene().mainCamera()) heading = ground(camera->rotation() * kForward);
    marks.push_back({ground(Player->position()), kBall, cell * 0.7f, MapMark::Shape::Arrow, heading});
  }
  const bool full = view_->mode == MapView::Mode::Full;
  if (full)
    view_->path = fullPath_;
  else if (HintRenderer && HintRenderer->shown())
    view_->path = fullPath_;
  else
    view_->path.clear();
}

void MazeMap::update() {
  // The spawner fills its maze in its own start(), so building waits here until it exists. build()
  // and refreshMarks() use view_ unchecked and rely on this test.
  if (!view_ || !MazeSpawner || !MazeSpawner->maze) return;
  if (!built_) build();
  const Input& input = engine().input();
  if (Controls::pressed(input, Action::Map)) ToggleMap();
  if (Controls::pressed(input, Action::Minimap)) ToggleMinimap();
  // ToggleMinimap() writes both copies, so they differ only after a change made elsewhere, and a
  // single flip makes them agree.
  if (minimap_ != playPreferences(engine()).minimap) ToggleMinimap();  // changed in the settings
  if (view_->mode != MapView::Mode::Hidden) refreshMarks();
}

}  // namespace mz
