// The rate prompt's countdown over starts of its scene, online and offline, and its buttons.

#include <gtest/gtest.h>

#include "menus/rater.h"
#include "platform/ui/ui.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// The tests treat each call of start as one more launch: it reloads the scene, runs a frame and
// reports whether the prompt panel is showing. The store belongs to the test's engine and outlives
// those reloads, so the countdown carries on from one start to the next. Tests preset it with
// setCounter, press buttons through rater or a click, and read the result back with counter.
constexpr const char* kRaterScene = R"({ "objects": [
  { "name": "Canvas", "children": [ { "name": "Rater" } ] },
  { "name": "Prompt", "components": [ { "type": "Rater" } ] }
]})";

class RaterTest : public ::testing::Test {
 protected:
  // One start of the scene holding the prompt; true when the prompt shows.
  bool start(const char* scene = kRaterScene) {
    game.loadJson(scene);
    game.frames(1);
    // findPathAny is needed because the panel may be hidden. A scene without the panel gives null,
    // which counts as not showing.
    Object* panel = game.scene().findPathAny("Canvas/Rater");
    return panel && panel->activeSelf();
  }
  std::string counter() { return game->store().getString("CounterRater", "<absent>"); }
  // Marks the first start as already past, so the next start takes the given text instead of
  // beginning again at 5.
  void setCounter(const std::string& text) {
    game->store().setString("FirstTimeRater", "no");
    game->store().setString("CounterRater", text);
  }
  // Looked up afresh on each call, because every start replaces the scene's objects.
  Rater& rater() { return *game.find("Prompt").getComponent<Rater>(); }

  test::TestEngine game;
};

TEST_F(RaterTest, CountsDownFromFiveAndPromptsFromTheSixthStartOn) {
  EXPECT_FALSE(start());
  EXPECT_EQ(game->store().getString("FirstTimeRater", ""), "no");
  EXPECT_EQ(counter(), "5");
  for (const char* expected : {"4", "3", "2", "1"}) {
    EXPECT_FALSE(start());
    EXPECT_EQ(counter(), expected);
  }
  EXPECT_TRUE(start());
  EXPECT_TRUE(start());  // left without a button: due again
  EXPECT_EQ(counter(), "1");
}

TEST_F(RaterTest, OfflineStartShowsNothingAndTheNextOnlineStartDoes) {
  setCounter("1");
  game->app().reachability = Reachability::NotReachable;
  EXPECT_FALSE(start());
  // Being offline does not use up the due prompt: 1 stays 1, ready for the next start.
  EXPECT_EQ(counter(), "1");
  game->app().reachability = Reachability::ViaCarrier;
  EXPECT_TRUE(start());
}

TEST_F(RaterTest, RateNowOpensTheStorePageAndCountsFifty) {
  setCounter("1");
  ASSERT_TRUE(start());
  rater().btnRatingRateIt();
  EXPECT_EQ(counter(), "50");
  EXPECT_EQ(game.openedUrls,
            std::vector<std::string>{"market://details?id=" + game->ads().settings.packageId});
  EXPECT_FALSE(game.find("Canvas/Rater").activeSelf());
  // The new countdown runs from the very next start: 50 becomes 49.
  EXPECT_FALSE(start());
  EXPECT_EQ(counter(), "49");
}

TEST_F(RaterTest, RemindMeLaterCountsTen) {
  setCounter("1");
  ASSERT_TRUE(start());
  rater().btnRatingRemindMeLater();
  EXPECT_EQ(counter(), "10");
  EXPECT_FALSE(game.find("Canvas/Rater").activeSelf());
  EXPECT_TRUE(game.openedUrls.empty());
}

TEST_F(RaterTest, ZeroOrNegativeCountdownIsDueAndStaysAsItIs) {
  // Anything at or below 1 is due, and showing the prompt rewrites nothing.
  for (const char* text : {"0", "-4"}) {
    setCounter(text);
    EXPECT_TRUE(start()) << text;
    EXPECT_EQ(counter(), text);
  }
}

TEST_F(RaterTest, ACountdownThatIsNotAnIntegerShowsAndChangesNothing) {
  for (const char* text : {"", "abc", "3x"}) {
    setCounter(text);
    EXPECT_FALSE(start()) << text;
    // The second start shows that the first did not quietly repair the text. "3x" is refused
    // whole, not read as 3.
    EXPECT_FALSE(start()) << text;
    EXPECT_EQ(counter(), text);
  }
}

TEST_F(RaterTest, WithoutAShownPromptPanelNothingIsCounted) {
  EXPECT_FALSE(start(R"({ "objects": [ { "name": "Prompt", "components": [ { "type": "Rater" } ] } ]})"));
  EXPECT_FALSE(start(R"({ "objects": [
    { "name": "Canvas", "children": [ { "name": "Rater", "active": false } ] },
    { "name": "Prompt", "components": [ { "type": "Rater" } ] } ]})"));
  // The placeholder default tells a key never written from one holding an empty text.
  EXPECT_EQ(counter(), "<absent>");
  EXPECT_EQ(game->store().getString("FirstTimeRater", "<absent>"), "<absent>");
}

TEST_F(RaterTest, TheMainMenuHoldsThePromptWithItsTwoButtons) {
  setCounter("1");
  game.load("glav");
  game.frames(1);
  ASSERT_TRUE(game.find("Canvas/Rater").activeSelf());
  // Clicking the button itself also covers the scene's wiring to the handler, which a direct call
  // would miss.
  game.find("Canvas/Rater/Panel/Later").getComponent<Button>()->click();
  EXPECT_EQ(counter(), "10");
  EXPECT_FALSE(game.find("Canvas/Rater").activeSelf());
}

}  // namespace
}  // namespace mz
