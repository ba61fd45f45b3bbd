// A ball pushed along walls made of many boxes, as the maze builds them: it slides along them
// as along one surface, with no bump where two boxes meet and no stop at a wall end it only
// grazes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/physics/physics.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

constexpr float kStep = 0.02f;
constexpr float kPush = 15;  // the ball motor's full push

struct Box {
  Vec3 position;
  Vec3 scale;
};

// A maze wall piece: 2 long, 0.2 thick, 1 high, along x or along z.
Box alongX(float x0, float z) { return {{x0 + 1, 0.5f, z}, {2, 1, 0.2f}}; }
Box alongZ(float x, float z0) { return {{x, 0.5f, z0 + 1}, {0.2f, 1, 2}}; }

struct Sample {
  Vec3 position;
  float speed;  // on the floor
};

class WallSlide : public ::testing::Test {
 protected:
  // The ball as the level has it, on a floor, among `walls`, pushed by `push` every step.
  std::vector<Sample> run(const std::vector<Box>& walls, Vec3 start, Vec3 push, int steps) {
    std::ostringstream json;
    json << R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [200, 1, 200],
                "components": [{"type": "BoxCollider"}]})";
    for (size_t i = 0; i < walls.size(); ++i) {
      const Box& w = walls[i];
      json << R"(, {"name": "Wall)" << i << R"(", "tag": "wall", "position": [)" << w.position.x << ", "
           << w.position.y << ", " << w.position.z << R"(], "scale": [)" << w.scale.x << ", " << w.scale.y
           << ", " << w.scale.z << R"(], "components": [{"type": "BoxCollider"}]})";
    }
    json << R"(, {"name": "Ball", "position": [)" << start.x << ", 0.5, " << start.z << R"(], "components": [
                {"type": "Rigidbody", "mass": 1, "angularDrag": 1, "drag": 3, "maxAngularVelocity": 25},
                {"type": "SphereCollider", "radius": 0.5, "friction": 0.6}]}]})";
    game.loadJson(json.str());
    auto& ball = *game.find("Ball").getComponent<Rigidbody>();
    std::vector<Sample> trace;
    for (int i = 0; i < steps; ++i) {
      ball.addForce(push * kPush);
      game.frames(1, kStep);
      const Vec3 v = ball.velocity();
      trace.push_back({game.find("Ball").position(), std::hypot(v.x, v.z)});
    }
    return trace;
  }

  test::TempDir noAssets;
  test::TestEngine game{test::engineLayerOnly(noAssets.path)};
};

// Pressed against the wall a little and along it in full: past every seam the speed holds.
TEST_F(WallSlide, AlongAStraightWallOfTenBoxesNoSeamSlowsTheBall) {
  struct Case {
    const char* name;
    bool alongZAxis;
    float side;   // which face the ball rolls on
    float press;  // push into the wall against the push along it
  };
  for (const Case& c : {Case{"x, north face", false, 1, 0.2f}, Case{"x, south face", false, -1, 0.2f},
                        Case{"z, east face", true, 1, 0.2f}, Case{"z, west face", true, -1, 0.2f},
                        Case{"x, north face, hard", false, 1, 1}, Case{"z, west face, hard", true, -1, 1}}) {
    std::vector<Box> walls;
    for (int i = 0; i < 10; ++i) walls.push_back(c.alongZAxis ? alongZ(0, 2.0f * i) : alongX(2.0f * i, 0));
    const float off = c.side * 0.6f;  // touching the face
    const Vec3 start = c.alongZAxis ? Vec3(off, 0, 0.5f) : Vec3(0.5f, 0, off);
    const Vec3 along = c.alongZAxis ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    const Vec3 into = c.alongZAxis ? Vec3(-c.side, 0, 0) : Vec3(0, 0, -c.side);
    const auto trace = run(walls, start, glm::normalize(along + c.press * into), 400);
    auto at = [&](const Sample& s) { return glm::dot(s.position, along); };
    for (int seam = 2; seam <= 18; seam += 2) {
      // The speed a little before the seam against the slowest from there to a little after it.
      auto before =
          std::find_if(trace.begin(), trace.end(), [&](const Sample& s) { return at(s) >= seam - 0.3f; });
      auto after =
          std::find_if(trace.begin(), trace.end(), [&](const Sample& s) { return at(s) >= seam + 0.3f; });
      ASSERT_NE(after, trace.end()) << c.name << ": never reached " << seam;
      const float slowest =
          std::min_element(before, after, [](auto& a, auto& b) { return a.speed < b.speed; })->speed;
      EXPECT_GE(slowest, 0.95f * before->speed) << c.name << ", seam at " << seam;
      EXPECT_NEAR(glm::dot(after->position, -into), glm::dot(start, -into), 0.05f)
          << c.name << ": left the wall";
    }
  }
}

// Rolling past the end of a wall that overlaps the ball's path by a little: it is turned
// aside and keeps rolling.
TEST_F(WallSlide, GrazingAWallEndDeflectsWithoutStopping) {
  struct Case {
    const char* name;
    float overlap;  // how much of the ball's width the wall end reaches into
  };
  for (const Case& c : {Case{"a touch", 0.02f}, Case{"a twentieth", 0.05f}, Case{"a tenth", 0.1f}}) {
    // A wall of three boxes along x ending at x = 0; the ball comes up along +z beside its end.
    const std::vector<Box> walls{alongX(-6, 0), alongX(-4, 0), alongX(-2, 0)};
    const Vec3 start{0.5f - c.overlap, 0, -4};
    const auto trace = run(walls, start, {0, 0, 1}, 150);
    const auto hit =
        std::find_if(trace.begin(), trace.end(), [](const Sample& s) { return s.position.z > -0.7f; });
    ASSERT_NE(hit, trace.end()) << c.name;
    const float approach = (hit - 1)->speed;
    for (auto s = hit; s != trace.end(); ++s)
      EXPECT_GT(s->speed, 0.5f * approach) << c.name << " at z " << s->position.z;
    EXPECT_GT(trace.back().position.z, 3) << c.name << ": held at the wall end";
    EXPECT_GE(trace.back().position.x, start.x - 0.01f) << c.name << ": turned towards the wall";
  }
}

// An L of five boxes each way, the ball rolling along the outside of one arm, pushed along it
// and against it: round the corner it turns away with the push, never held at the joint.
TEST_F(WallSlide, RoundAnOuterCornerTheBallKeepsRolling) {
  std::vector<Box> walls;
  for (int i = 0; i < 5; ++i) walls.push_back(alongX(2.0f * i - 10, 0));  // x from -10 to 0 at z = 0
  for (int i = 0; i < 5; ++i) walls.push_back(alongZ(0, -2.0f * i - 2));  // z from -10 to 0 at x = 0
  struct Case {
    const char* name;
    Vec3 start, push;
    Vec3 along;  // the arm's direction of travel
  };
  for (const Case& c : {Case{"east on the north face", {-9, 0, 0.6f}, {1, 0, -0.5f}, {1, 0, 0}},
                        Case{"north on the east face", {0.6f, 0, -9}, {-0.5f, 0, 1}, {0, 0, 1}}}) {
    const auto trace = run(walls, c.start, glm::normalize(c.push), 300);
    // The arm ends 0.1 past the corner's centre on its own side.
    const auto corner = std::find_if(trace.begin(), trace.end(),
                                     [&](const Sample& s) { return glm::dot(s.position, c.along) > -0.6f; });
    ASSERT_NE(corner, trace.end()) << c.name;
    const float approach = corner->speed;
    const auto beyond = std::find_if(corner, trace.end(),
                                     [&](const Sample& s) { return glm::dot(s.position, c.along) > 1.5f; });
    ASSERT_NE(beyond, trace.end()) << c.name << ": held at the corner";
    const float slowest =
        std::min_element(corner, beyond, [](auto& a, auto& b) { return a.speed < b.speed; })->speed;
    EXPECT_GE(slowest, 0.95f * approach) << c.name;
  }
}

}  // namespace
}  // namespace mz
