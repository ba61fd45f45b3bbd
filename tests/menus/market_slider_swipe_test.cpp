// The card slider's sizing and its four log lines.

#include <gtest/gtest.h>

#include "menus/market_slider_swipe.h"
#include "platform/ui/ui.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Checks the panel width that ContentUIHandler() sets, first in a generated scene with five cards
// or none, then through a button of the main menu scene. The scene is built as JSON, with the
// slider wired by path to the content panel and to a separate model card. Where log lines are
// compared, the log is cleared after the first frame so that start-up output stays out.
nlohmann::json strip(int cards) {
  // An explicit array, so that zero cards give an empty list and not null.
  nlohmann::json children = nlohmann::json::array();
  for (int i = 1; i <= cards; ++i)
    children.push_back({{"name", "Card" + std::to_string(i)},
                        {"components", {{{"type", "RectTransform"}, {"sizeDelta", {200, 150}}}}}});
  // A braced list made only of pairs that begin with a string becomes a JSON object, and other
  // lists become arrays; the extra braces around the components therefore matter.
  nlohmann::json content = {{"name", "Content"},
                            {"children", children},
                            {"components",
                             {{{"type", "RectTransform"}, {"sizeDelta", {1100, 170}}},
                              {{"type", "HorizontalLayoutGroup"}, {"spacing", 20}}}}};
  nlohmann::json model = {{"name", "Model"},
                          {"components", {{{"type", "RectTransform"}, {"sizeDelta", {200, 150}}}}}};
  return {{"objects",
           {{{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}}},
             {"children", {content, model}}},
            {{"name", "Slider"},
             {"components",
              {{{"type", "MarketSliderSwipe"},
                {"contentPanel", "Canvas/Content"},
                {"cardPanelRect", "Canvas/Model"}}}}}}}};
}

std::vector<std::string> infoLines(test::TestEngine& game) {
  std::vector<std::string> out;
  for (const auto& line : game->log().lines())
    if (line.level == Log::Level::Info) out.push_back(line.text);
  return out;
}

TEST(MarketSliderSwipeTest, FiveCardsOf200WithGapsOf20Make800AndFourLogLines) {
  test::TestEngine game;
  game.loadJson(strip(5));
  game.frames(1);
  auto& slider = *game.find("Slider").getComponent<MarketSliderSwipe>();
  EXPECT_EQ(game.find("Canvas/Content").getComponent<RectTransform>()->layoutSize().x,
            1100);  // nothing at start
  game->log().clear();
  slider.ContentUIHandler();
  EXPECT_EQ(infoLines(game), (std::vector<std::string>{"Content child 5", "cardPanelWidth200",
                                                       "cardPanelSpacingValue20", "800"}));
  // The result fits cards x (width + gap) - 300: 5 x 220 - 300 = 800.
  EXPECT_EQ(game.find("Canvas/Content").getComponent<RectTransform>()->layoutSize(), Vec2(800, 170));
  // A second call must give 800 again, so the width may not build on the previous one.
  slider.ContentUIHandler();
  EXPECT_EQ(slider.contentUIWidth, 800);
  EXPECT_EQ(game.find("Canvas/Content").getComponent<RectTransform>()->layoutSize(), Vec2(800, 170));
}

TEST(MarketSliderSwipeTest, AnEmptyPanelGetsMinus300) {
  test::TestEngine game;
  game.loadJson(strip(0));
  game.frames(1);
  game->log().clear();
  game.find("Slider").getComponent<MarketSliderSwipe>()->ContentUIHandler();
  // The total is the last line logged. With no cards only the -300 remains, and it is not clamped
  // to zero.
  EXPECT_EQ(infoLines(game).back(), "-300");
  EXPECT_EQ(game.find("Canvas/Content").getComponent<RectTransform>()->layoutSize().x, -300);
}

TEST(MarketSliderSwipeTest, TheMainMenusTipsButtonSizesItsCardStrip) {
  test::TestEngine game;
  game.load("glav");
  game.frames(1);
  game.find("Canvas/Tips").getComponent<Button>()->click();
  // Searches the whole log, which here still holds the lines from loading.
  EXPECT_TRUE(game->log().contains("cardPanelWidth200"));
  EXPECT_EQ(game.find("Canvas/Cards/Content").getComponent<RectTransform>()->layoutSize().x, 800);
}

}  // namespace
}  // namespace mz
