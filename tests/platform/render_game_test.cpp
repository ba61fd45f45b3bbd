// The game's own scenes on screen: the menus, the levels with their maze, ball, HUD, hint and
// map, and the ghost ball. Needs an offscreen GL context, as render_test.cpp does.

#include <filesystem>

#include "control/controls_panel.h"
#include "control/play_preferences.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "maze/hint_path.h"
#include "maze/hint_renderer.h"
#include "maze/maze_map.h"
#include "maze/maze_spawner.h"
#include "platform/physics/physics.h"
#include "platform/render/map_view.h"
#include "render_fixture.h"
#include "rules/ghost_path.h"
#include "rules/run_store.h"

namespace mz {
namespace {

class RenderTest : public RenderFixture {
 protected:
  using RenderFixture::RenderFixture;
  ~RenderTest() override { LevelFlags::reset(); }

  void loadLevel(int level) {
    LevelFlags::select(level);                              // as its level button does
    game->store().setInt(ControlsPanel::kShownOnceKey, 1);  // a player who has seen the controls
    game.load("level" + std::to_string(level));
    game.frames(3);
  }
};

// A phone held sideways at a pixel ratio of 3: the UI scale makes the main menu's title wider
// than a small text atlas, which then dropped it.
class WideRenderTest : public RenderTest {
 protected:
  static WindowOptions wide() {
    WindowOptions o = offscreenWindow();
    o.width = 2532;
    o.height = 1170;
    return o;
  }
  WideRenderTest() : RenderTest(wide()) {}
};

TEST_F(WideRenderTest, LargeTextsAreDrawn) {
  game.load("glav");
  game.frames(2);
  EXPECT_GT(pixelsDrawnBy(game.find("Canvas/Title"), rectOf("Canvas/Title")), 5000);
}

TEST_F(RenderTest, MainMenuShowsItsButtons) {
  game.load("glav");
  game.frames(3);
  EXPECT_GE(expectButtonsDrawn(), 2);
}

TEST_F(RenderTest, LevelSelectPageShowsItsButtonsAndTheCardsInItsStrip) {
  game.load("Menu");
  game.frames(3);
  for (const char* path : {"Canvas/Play", "Canvas/Back"})
    EXPECT_GT(shareDrawnBy(game.find(path), rectOf(path)), 0.5f) << path;
  const Rect viewport = rectOf("Canvas/Scroll");
  int cards = 0;
  for (const auto& card : game.find("Canvas/Scroll/Strip").children()) {
    const Rect r = card->getComponent<RectTransform>()->screenRect();
    if (!card->activeSelf() || !Rect(viewport.min, viewport.size).contains(r.center())) continue;
    EXPECT_GT(shareDrawnBy(*card, r), 0.5f) << card->path();
    ++cards;
  }
  EXPECT_GE(cards, 1);
}

class LevelRenderTest : public RenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRenderTest, ShowsMazeBallHealthBarAndCoins) {
  loadLevel(GetParam());
  expectWallsDrawn();
  expectBallDrawn();
  expectFillFromLeft("Canvas/HealthBar/Fill");
  EXPECT_GT(pixelsDrawnBy(game.find("Canvas/CoinText"), rectOf("Canvas/CoinText")), 50);
  EXPECT_GT(shareDrawnBy(game.find("Canvas/HealthBar"), rectOf("Canvas/HealthBar")), 0.5f);
  frame();
  EXPECT_LE(renderer.stats().sceneDrawCalls, 20);
  EXPECT_GT(renderer.stats().culled, 0) << "nothing culled from the follow camera";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRenderTest, ::testing::Values(1, 20));

// The first object a ray from the camera meets on its way to `p`, if any before it.
Object* blockerOf(Scene& scene, Vec3 from, Vec3 p) {
  const float d = glm::length(p - from);
  auto hit = raycast(scene, {from, (p - from) / d}, d - 0.05f);
  return hit ? hit->object : nullptr;
}

TEST_P(LevelRenderTest, TheBallBehindAWallStillShows) {
  loadLevel(GetParam());
  // An inner wall across the maze: the ball just north of it, the camera low behind it, so
  // the wall hides the whole ball.
  const MazeSpawner& spawner = *game.find("Maze").getComponent<MazeSpawner>();
  const Maze& maze = *spawner.maze;
  Vec3 wall{-1};
  for (int x = 0; x < maze.Width - 1 && wall.x < 0; ++x)
    for (int y = 2; y < maze.Height - 2 && wall.x < 0; ++y)
      if (maze.cell(x, y).WallBottom)
        wall = cellPosition(spawner.CellSize, x, y) - Vec3(0, 0, spawner.CellSize.z / 2);
  ASSERT_GE(wall.x, 0);
  for (const char* tag : {"coin", "fire"})  // nothing but the wall between the two
    for (Object* o : game.scene().findAllWithTag(tag)) o->setActive(false);
  Object& player = game.find("Player");
  player.setPosition(wall + Vec3(0, 0.5f, 0.7f));
  Object& cam = *game.scene().mainCamera();
  cam.setPosition(wall + Vec3(0, 0.9f, -1.6f));
  cam.lookAt(player.position(), kUp);
  Object* blocker = blockerOf(game.scene(), cam.position(), player.position() + Vec3(0, 0.45f, 0));
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->tag(), "wall");

  Object& visual = game.find("Player/Visual");
  EXPECT_GT(shareDrawnBy(visual, around(player.position(), 20)), 0.6f) << "no ball pixels behind the wall";
  visual.getComponent<MeshRenderer>()->showThroughWalls = false;
  EXPECT_LT(shareDrawnBy(visual, around(player.position(), 20)), 0.1f) << "the wall did not hide the ball";
}

TEST_P(LevelRenderTest, TheHintShowsOverWalls) {
  loadLevel(GetParam());
  Object& hint = game.find("Hint");
  hint.getComponent<HintRenderer>()->ToggleHint();
  const std::vector<Vec3>& path = hint.getComponent<LineRenderer>()->positions();
  ASSERT_GT(path.size(), 2u);
  // Low in the start cell, looking into the maze: walls stand between the eye and most of the path.
  Object& cam = *game.scene().mainCamera();
  cam.setPosition({0, 0.9f, -0.5f});
  cam.lookAt({6, 0.45f, 10}, kUp);
  const Vec3 eye = cam.position();
  const FrameImage shown = frame();
  hint.setActive(false);
  const FrameImage hidden = frame();
  hint.setActive(true);
  int behindWalls = 0, drawn = 0;
  const float lift = hint.getComponent<LineRenderer>()->lift;
  for (const Vec3& point : path) {
    const Vec3 p = point + Vec3(0, lift, 0);
    const Vec2 at = project(p);
    if (!Rect({0, 0}, screen()).contains(at) || at.y > screen().y * 0.6f)
      continue;  // off screen or under the HUD
    Object* blocker = blockerOf(game.scene(), eye, p);
    if (!blocker || blocker->tag() != "wall") continue;
    ++behindWalls;
    drawn += difference(shown.at(int(at.x), int(at.y)), hidden.at(int(at.x), int(at.y))) > 0.1f;
  }
  ASSERT_GT(behindWalls, 0) << "no part of the path behind a wall from this view";
  EXPECT_EQ(drawn, behindWalls);
  hint.getComponent<HintRenderer>()->ToggleHint();
  EXPECT_EQ(hint.getComponent<LineRenderer>()->positionCount(), 0) << "a second press hides the hint";
}

TEST_P(LevelRenderTest, TheMinimapAndTheFullMapShowTheExitWhereTheMazeHasIt) {
  loadLevel(GetParam());
  MapView* map = game.find("Map").getComponent<MapView>();
  const Maze& maze = *game.find("Maze").getComponent<MazeSpawner>()->maze;
  const Vec3 cellSize = game.find("Maze").getComponent<MazeSpawner>()->CellSize;
  const Vec3 exitCell = cellPosition(cellSize, maze.finishPosition.x, maze.finishPosition.y);
  for (MapView::Mode mode : {MapView::Mode::Corner, MapView::Mode::Full}) {
    SCOPED_TRACE(mode == MapView::Mode::Full ? "full map" : "minimap");
    if (mode == MapView::Mode::Full) game.find("Map").getComponent<MazeMap>()->ToggleMap();
    game.frames(1);
    ASSERT_EQ(map->mode, mode);
    const Vec4 rect = map->screenRect(screen());
    const auto [shownMin, shownMax] = map->shownArea();
    const float perMetre = rect.z / (shownMax.x - shownMin.x);
    const Vec2 expected = Vec2(rect.x, rect.y) + (Vec2(exitCell.x, exitCell.z) - shownMin) * perMetre;
    // Where the map changes without its exit mark (the first mark), and how far from the exit cell.
    const FrameImage withExit = frame();
    const std::vector<MapMark> marks = map->marks;
    map->marks.erase(map->marks.begin());
    const FrameImage without = frame();
    map->marks = marks;
    Vec2 sum{0};
    int changed = 0;
    for (int y = int(rect.y); y < int(rect.y + rect.w); ++y)
      for (int x = int(rect.x); x < int(rect.x + rect.z); ++x)
        if (difference(withExit.at(x, y), without.at(x, y)) > 0.1f) {
          sum += Vec2(x, y);
          ++changed;
        }
    ASSERT_GT(changed, 4);
    EXPECT_LT(glm::length(sum / float(changed) - expected), perMetre * cellSize.x)
        << "exit drawn away from its cell";
  }
}

// The ghost of the maze's best run is drawn where its way says, and goes with the setting.
TEST_F(RenderTest, TheGhostBallOfTheBestRunShows) {
  const MazeCode code = *MazeCode::parse("6T7S9DX2");
  MazeCodes::pin(1, code);
  loadLevel(1);
  const Vec3 start = game.find("Player").position();
  const Vec3 ahead = start + Vec3(1.1f, 0, 0);  // beside the ball, as far from the camera
  GhostPath way;
  way.sample(0, ahead);
  way.sample(GhostPath::kStepsPerSample, ahead + Vec3(1, 0, 0));
  runStore(*game).add({0, 1, code.text(), 400, 0, 0, "", "", way.text()});
  loadLevel(1);  // the same maze, now with a run on it
  Object& visual = game.find("Ghost/Visual");
  ASSERT_TRUE(visual.activeSelf());
  EXPECT_LT(glm::length(visual.position() - ahead), 0.02f);
  EXPECT_GT(shareDrawnBy(visual, around(ahead, 12)), 0.8f) << "no ghost pixels";
  writePng((std::filesystem::temp_directory_path() / "mazeroll-ghost.png").string(), frame());
  playPreferences(*game).ghost = false;
  game.frames(1);
  EXPECT_FALSE(visual.activeSelf()) << "switched off in the settings";
}

}  // namespace
}  // namespace mz
