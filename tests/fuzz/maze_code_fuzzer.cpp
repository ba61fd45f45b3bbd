// libFuzzer target: any text as a maze code, the way a player types it or gives --maze-code.
// A code that parses reads back as itself and starts its level on that maze; any other text is
// refused with a message. The bytes also pick a level and a date for today's maze. A crash, a
// leak, a hang or a code that does not read back is a finding.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/options.h"
#include "game/game_setup.h"
#include "level/daily_maze.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "maze code fuzz: %s\n", what);
    std::abort();
  }
}

// Dates far outside a calendar's use included: the daily maze must still be a level and a code.
void checkDailyMaze(const uint8_t* data, size_t size) {
  if (size < 4) return;
  const int year = static_cast<int16_t>(data[0] | data[1] << 8);
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(data[2] % 13),
                                         std::chrono::day(data[3] % 32)};
  if (!date.ok()) return;
  const mz::DailyMaze daily = mz::dailyMaze(date);
  check(daily.level >= 1 && daily.level <= 30, "today's maze is not a level");
  check(daily.code.value < mz::MazeCode::kCount, "today's maze code is out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkDailyMaze(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<mz::MazeCode> code = mz::MazeCode::parse(text, &error);
  const int level = 1 + static_cast<int>(std::hash<std::string>{}(text) % 30);
  const std::string scene = "level" + std::to_string(level);
  bool optionsTakeIt = true;
  try {
    mz::parseOptions({"--headless", "--scene", scene, "--maze-code", text});
  } catch (const std::invalid_argument& e) {
    optionsTakeIt = false;
    check(std::strlen(e.what()) > 0, "a refused --maze-code says nothing");
  }
  check(optionsTakeIt == code.has_value(), "--maze-code and the code box disagree");
  if (!code) {
    check(!error.empty(), "a refused code says nothing");
    return 0;
  }
  check(code->value < mz::MazeCode::kCount, "a code beyond the alphabet's range");
  const std::string shown = code->text();
  check(mz::MazeCode::parse(shown) == code, "a code does not read back as itself");
  check(shown.size() == text.size() && strcasecmp(shown.c_str(), text.c_str()) == 0,
        "a code reads back as another text");

  // Only every 16th code is played: a level start costs as much as thousands of parses.
  if (code->value % 16 != 0) return 0;
  mz::EngineConfig config;
  config.seed = 1;
  auto engine = mz::makeGameEngine(std::move(config));
  engine->log().setCapture(true);
  engine->log().setQuiet(true);
  engine->registry().resetStatics();
  mz::MazeCodes::pin(level, *code);
  engine->loadSceneNow(scene);
  for (int frame = 0; frame < 3; ++frame) engine->runFrame(1.0f / 60.0f);
  check(mz::currentMazeCodeText() == shown, "the level started on another maze");
  return 0;
}
