// The command line: parsing, and what the program says about bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "support/run_game.h"

namespace mz {
namespace {

test::GameRun runGame(const std::string& args) { return test::runGame(MAZEROLL_BIN, args); }

TEST(Options, ParseWhatThePlayerTypes) {
  const Options o = parseOptions({"--headless", "--scene", "level7", "--frames", "30", "--seed", "4", "--size", "800x600"});
  EXPECT_EQ(o.mode, Options::Mode::Headless);
  EXPECT_EQ(o.scene, "level7");
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.seed, 4u);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
}

TEST(Options, RejectBadInputNamingTheOption) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--frobnicate"}, "--frobnicate"},
      {{"--frames"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "0"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--size", "big"}, "--size"},
      {{"--scene", "../../etc/passwd"}, "--scene"},
      {{"--scene", "level3", "--maze-code", "ABC"}, "--maze-code"},
      {{"--scene", "level3", "--maze-code", "OOOOOOOO"}, "--maze-code"},
      {{"--maze-code", "23456789"}, "--maze-code"},
  };
  for (const auto& [args, named] : cases) {
    try {
      parseOptions(args);
      ADD_FAILURE() << "accepted " << args.front();
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
  }
}

TEST(CommandLine, HelpBadFlagsAndUnknownScenes) {
  const test::GameRun help = runGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--autoplay"), std::string::npos);

  const test::GameRun bad = runGame("--headless --nonsense");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("unknown option '--nonsense'"), std::string::npos) << bad.output;

  const auto data = std::filesystem::temp_directory_path() / ("mazeroll-cli-" + std::to_string(::getpid()));
  const test::GameRun unknown = runGame("--headless --frames 2 --scene nowhere --data-dir " + data.string());
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.output.find("unknown scene 'nowhere'"), std::string::npos) << unknown.output;

  const test::GameRun runs = runGame("--headless --frames 5 --scene glav --data-dir " + data.string());
  EXPECT_EQ(runs.code, 0) << runs.output;
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

TEST(DeploymentSettings, ComeFromTheConfigFileAndABadPackageIdIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("mazeroll-deploy-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "config");
  auto write = [&](const std::string& text) { std::ofstream(dir / "config" / "deployment.json") << text; };

  write(R"({"packageId": "org.studio.maze", "rewardedUnit": "unit-7"})");
  EngineConfig good;
  good.assetDir = dir;
  auto engine = makeGameEngine(std::move(good));
  EXPECT_EQ(engine->ads().settings.packageId, "org.studio.maze");
  EXPECT_EQ(engine->ads().settings.rewardedUnit, "unit-7");

  for (const char* bad : {R"({"packageId": "org.studio; rm -rf ~"})", R"({"packageId": 7})", "{not json"}) {
    write(bad);
    EngineConfig config;
    config.assetDir = dir;
    EXPECT_THROW(makeGameEngine(std::move(config)), std::runtime_error) << bad;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mz
