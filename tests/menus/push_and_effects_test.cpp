// The push listener's log lines, the scrolling texture and the particle bursts.

#include <gtest/gtest.h>

#include "menus/effects.h"
#include "platform/render/render_components.h"
#include "platform/services/push.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Loads small scenes from JSON text, advances the engine by frames or seconds, and checks what
// comes out: log lines, a material's texture offset and the objects at the scene's root. In the
// push cases the log is cleared before anything is queued, so the one line found a frame later
// belongs to that token or message. The token's line must leave the token out, while the message's
// line carries the sender and not the body. The effect tests share two counting helpers, one for
// live roots by name and one for a single exact error text.
TEST(PushMessageListenerTest, LogsTokensWithoutTheTokenAndMessagesWithTheirSender) {
  test::TestEngine game;
  game.loadJson(
      R"({ "objects": [ { "name": "Push", "components": [ { "type": "PushMessageListener" } ] } ]})");
  game.frames(1);
  game->log().clear();
  game->push().queueToken("tok-8f3a91");
  game.frames(1);
  ASSERT_EQ(game->log().lines().size(), 1u);
  EXPECT_EQ(game->log().lines()[0].text.find("tok-8f3a91"), std::string::npos);

  game->log().clear();
  game->push().queueMessage({"sender-42", "hello"});
  game.frames(1);
  ASSERT_EQ(game->log().lines().size(), 1u);
  EXPECT_EQ(game->log().lines()[0].text, "Receive a new message from : sender-42");
}

TEST(ScrollingUVsTest, OffsetGrowsWithTimeAndJumpsWhenTheRendererComesBack) {
  test::TestEngine game;
  Material& material = materials().get("scroll_test");  // a material of its own, made before a scene names it
  game.loadJson(R"({ "objects": [ { "name": "Quad", "components": [
    { "type": "MeshRenderer", "mesh": "quad", "material": "scroll_test" }, { "type": "ScrollingUVs_Layers" } ] } ]})");
  game.frames(150);  // 2.5 s
  EXPECT_NEAR(material.textureOffset("_MainTex").x, 2.5f, 1e-3f);
  EXPECT_FLOAT_EQ(material.textureOffset("_MainTex").y, 0);

  auto* renderer = game.find("Quad").getComponent<MeshRenderer>();
  renderer->setEnabled(false);
  // While the renderer is disabled the offset stays at 2.5, though another second of game time
  // passes.
  game.frames(60);
  EXPECT_NEAR(material.textureOffset("_MainTex").x, 2.5f, 1e-3f);
  renderer->setEnabled(true);
  game.frames(1);
  // The offset follows the total time, not the time spent scrolling: 150 + 60 + 1 frames make 3.5
  // s plus one frame, so it skips the hidden second instead of resuming from 2.5.
  EXPECT_NEAR(material.textureOffset("_MainTex").x, 3.5f + 1 / 60.0f, 1e-3f);
}

// An object already marked as destroyed can still stand among the roots until its frame ends, so
// it is not counted.
int countNamed(test::TestEngine& game, const std::string& name) {
  int n = 0;
  for (const auto& o : game.scene().roots()) n += o->name() == name && !o->destroyed();
  return n;
}

int errors(test::TestEngine& game) {
  int n = 0;
  for (const auto& l : game->log().lines())
    n += l.level == Log::Level::Error && l.text == "Multiple instances of InstanceExample script!";
  return n;
}

// The instances name different effects, so the names of the spawned objects show whose fields were
// used.
constexpr const char* kTwoInstances = R"({ "objects": [
  { "name": "First", "components": [ { "type": "InstanceExample", "effectA": "effect_smoke", "effectB": "effect_smoke" } ] },
  { "name": "Second", "components": [ { "type": "InstanceExample", "effectA": "effect_sparks", "effectB": "effect_sparks" } ] }
]})";

TEST(InstanceExampleTest, ASecondInstanceLogsOnceAndBothSpawnItsEffects) {
  test::TestEngine game;
  game.loadJson(kTwoInstances);
  EXPECT_EQ(errors(game), 1);
  game.frames(1);
  // Two instances each spawn two effects, and both take the second one's fields: four sparks and
  // no smoke.
  EXPECT_EQ(countNamed(game, "effect_sparks"), 4);
  EXPECT_EQ(countNamed(game, "effect_smoke"), 0);
  for (const auto& o : game.scene().roots())
    if (o->name() == "effect_sparks") {
      const Vec3 p = o->position();
      // The largest absolute coordinate is at most 5, so every burst lies in a cube of side 10
      // around the origin.
      EXPECT_LE(glm::max(glm::abs(p.x), glm::max(glm::abs(p.y), glm::abs(p.z))), 5.0f);
    }

  game->log().clear();
  game.loadJson(R"({ "objects": [ { "name": "Only", "components": [
    { "type": "InstanceExample", "effectA": "effect_sparks", "effectB": "effect_smoke" } ] } ]})");
  EXPECT_EQ(errors(game), 0);  // the old ones went with their scene
}

TEST(InstanceExampleTest, EachEffectIsGoneAfterItsStartLifetime) {
  test::TestEngine game;
  game.loadJson(R"({ "objects": [ { "name": "Only", "components": [
    { "type": "InstanceExample", "effectA": "effect_sparks", "effectB": "effect_smoke" } ] } ]})");
  game.frames(1);
  // Handles rather than pointers, because the objects may be gone when they are looked at again;
  // get() is then null.
  std::vector<Handle<Object>> first;
  for (const auto& o : game.scene().roots())
    if (o->name().rfind("effect_", 0) == 0) first.push_back(o->handle());
  ASSERT_EQ(first.size(), 2u);
  game.seconds(0.9f);
  for (auto& h : first) EXPECT_TRUE(h.get() && !h->destroyed());
  // The effects live at 0.9 s and are gone at 1.1 s, which puts their lifetime between the two.
  game.seconds(0.2f);
  for (auto& h : first) EXPECT_TRUE(!h.get() || h->destroyed());
  EXPECT_EQ(countNamed(game, "effect_sparks"), countNamed(game, "effect_smoke"));
}

}  // namespace
}  // namespace mz
