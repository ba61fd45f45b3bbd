// The command line: parsing, and what the program says about bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "game/game_setup.h"
#include "platform/services/ads.h"
#include "support/run_game.h"

namespace mz {
namespace {

using test::runGame;

TEST(Options, ParseWhatThePlayerTypes) {
  const Options o = parseOptions({"--headless", "--scene", "level7", "--frames", "30", "--seed", "4",
                                  "--size", "800x600", "--language", "de"});
  EXPECT_EQ(o.mode, Options::Mode::Headless);
  EXPECT_EQ(o.scene, "level7");
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.seed, 4u);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.language, "de");
}

TEST(Options, RejectBadInputNamingTheOption) {
  // Each case pairs the arguments with text the error must contain. Some are wrong only in
  // combination, such as --maze-code without a scene or --path-out without --replay. 8193 is one
  // past the size limit. The /etc/hostname case needs that file on the machine running the test.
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
      {{"--size", "100000x100000"}, "at most 8192"},
      {{"--size", "8193x600"}, "at most 8192"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir", "/etc/hostname"}, "'/etc/hostname' is a file"},
      {{"--path-out", "way.txt"}, "--path-out goes with --replay"},
      {{"--server", "ftp://boards.example"}, "--server needs an http:// or https:// address"},
  };
  for (const auto& [args, named] : cases) {
    // Only invalid_argument counts as a refusal; another exception type escapes the loop and fails
    // the whole test.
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

  // The process id keeps test processes running side by side out of each other's folder.
  const auto data = std::filesystem::temp_directory_path() / ("mazeroll-cli-" + std::to_string(::getpid()));
  const test::GameRun unknown = runGame("--headless --frames 2 --scene nowhere --data-dir " + data.string());
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.output.find("unknown scene 'nowhere'"), std::string::npos) << unknown.output;

  const test::GameRun runs = runGame("--headless --frames 5 --scene glav --data-dir " + data.string());
  EXPECT_EQ(runs.code, 0) << runs.output;
  std::filesystem::remove_all(data);
}

// Progress that cannot reach the disk is not a quiet success: the last line says what is lost.
TEST(CommandLine, ChangesThatCouldNotBeSavedEndWithAnErrorCode) {
  const auto data = std::filesystem::temp_directory_path() / ("mazeroll-lost-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  // Whatever is written through this link is discarded, so the settings cannot be kept. The folder
  // has to exist first, and remove_all later deletes the link, not its target.
  std::filesystem::create_symlink("/dev/null", data / "settings.db");
  const test::GameRun run = runGame("--headless --frames 5 --scene Menu --data-dir " + data.string());
  EXPECT_EQ(run.code, 5) << run.output;
  // Drops the final newline, then keeps what follows the last one left: "a\nb\n" becomes "b". With
  // a single line rfind returns npos, and npos + 1 wraps to 0, which keeps the whole line.
  std::string last = run.output.substr(0, run.output.size() - 1);
  last = last.substr(last.rfind('\n') + 1);
  EXPECT_TRUE(last.starts_with("mazeroll: ")) << last;
  EXPECT_NE(last.find("could not be saved to " + (data / "settings.db").string()), std::string::npos) << last;
  std::filesystem::remove_all(data);
}

// A stop signal saves the last frame's progress, then ends with 128 + the signal's number, as
// shells expect of an interrupted program (closing the terminal is SIGHUP).
TEST(CommandLine, StopSignalsCommitTheLastChangesAndExitWith128PlusTheSignal) {
  // HUP is signal 1, INT 2 and TERM 15, which gives 129, 130 and 143.
  for (const auto& [name, code] : {std::pair{"HUP", 129}, {"INT", 130}, {"TERM", 143}}) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("mazeroll-signal-" + std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // The game runs in the background so that the shell can signal it by pid; the three seconds
    // give it time to start and open its store. wait hands back the game's own exit status.
    // Without job control bash starts background commands with SIGINT ignored, so the INT case
    // also needs the game to install its handler regardless.
    const std::string command = std::string(MAZEROLL_BIN) +
                                " --headless --scene level1 --autoplay --seed 3 --data-dir " + data.string() +
                                " >/dev/null 2>&1 & pid=$!; sleep 3; kill -" + name + " $pid; wait $pid";
    // The single quotes keep the outer shell from expanding $! and $pid, so the command itself may
    // not contain one. bash exits with the status of wait, which WEXITSTATUS unpacks from what
    // system returns.
    EXPECT_EQ(WEXITSTATUS(std::system(("bash -c '" + command + "'").c_str())), code) << name;
    EXPECT_TRUE(std::filesystem::exists(data / "settings.db")) << name;
    EXPECT_FALSE(std::filesystem::exists(data / "settings.db-wal")) << name;  // closed cleanly, not killed
    std::filesystem::remove_all(data);
  }
}

// The game's information lines (the push token among them) stay off a player's terminal unless
// asked for; --help and the README list every option of the table --help is printed from.
TEST(CommandLine, InformationLinesOnlyWhenVerbose) {
  const auto data =
      std::filesystem::temp_directory_path() / ("mazeroll-verbose-" + std::to_string(::getpid()));
  const std::string args = "--headless --frames 120 --scene glav --data-dir " + data.string();
  const test::GameRun quiet = runGame(args);
  EXPECT_EQ(quiet.code, 0) << quiet.output;
  // Searches for less of the line than the verbose check does, so a reworded start would still be
  // caught. The verbose run shows that these arguments do produce the line.
  EXPECT_EQ(quiet.output.find("push registration token"), std::string::npos) << quiet.output;
  const test::GameRun verbose = runGame(args + " --verbose");
  EXPECT_EQ(verbose.code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("Received a push registration token"), std::string::npos) << verbose.output;
  std::filesystem::remove_all(data);
}

// Finished runs that could not be saved (a runs table of a newer game) end with the same code.
TEST(CommandLine, RunsThatCouldNotBeSavedEndWithAnErrorCode) {
  const auto data =
      std::filesystem::temp_directory_path() / ("mazeroll-runs-lost-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  ASSERT_EQ(runGame("--headless --frames 2 --scene Menu --data-dir " + data.string()).code, 0);
  // Edits the database the run above created. It needs the sqlite3 command line tool; without it
  // the shell returns a non-zero status and the test stops here. Version 9 has to stay above the
  // one the game writes.
  ASSERT_EQ(std::system(("sqlite3 " + (data / "settings.db").string() +
                         " \"UPDATE schema_versions SET version = 9 WHERE name = 'runs'\"")
                            .c_str()),
            0);
  const test::GameRun run =
      runGame("--headless --scene level1 --autoplay --levels 1 --seed 3 --data-dir " + data.string());
  EXPECT_EQ(run.code, 5) << run.output;
  // The newlines at both ends demand a whole line of its own. The count of 1 comes from --levels
  // 1.
  EXPECT_NE(run.output.find("\nmazeroll: 1 finished runs could not be saved to " +
                            (data / "settings.db").string() + " and are lost\n"),
            std::string::npos)
      << run.output;
  std::filesystem::remove_all(data);
}

TEST(CommandLine, HelpAndReadmeListEveryOption) {
  const std::string help = usage();
  std::ifstream readme(MAZEROLL_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme) << MAZEROLL_SOURCE_DIR "/README.md";
  std::string table;  // the README's option table: its rows start with a flag
  for (std::string line; std::getline(readme, line);)
    if (line.starts_with("| `--")) table += line + "\n";
  ASSERT_FALSE(table.empty());
  for (const OptionHelp& o : optionHelp()) {
    // The spaces on both sides stop a flag from matching inside a longer one that begins the same
    // way.
    EXPECT_NE(help.find(std::string("  ") + o.flag + " "), std::string::npos) << o.flag;
    EXPECT_NE(table.find(std::string("`") + o.flag), std::string::npos) << o.flag << " is not in the README";
    std::vector<std::string> args{o.flag};
    // An option that takes no value has an empty value text. The others get 1 unless a line below
    // gives them another form or the companion options they need, and a new option of that kind
    // needs such a line too.
    if (*o.value) args.push_back(std::string(o.flag) == "--scene" ? "level3" : "1");
    if (std::string(o.flag) == "--size") args.back() = "640x480";
    // A maze code is refused without a scene, so the whole argument list is replaced.
    if (std::string(o.flag) == "--maze-code") args = {"--scene", "level3", o.flag, "6T7S9DX2"};
    // The three go together.
    if (std::string(o.flag) == "--submit" || std::string(o.flag) == "--server" ||
        std::string(o.flag) == "--name")
      args = {"--submit", "run.replay", "--server", "http://127.0.0.1:1", "--name", "Ada"};
    if (std::string(o.flag) == "--path-out") args = {"--replay", "run.replay", o.flag, "way.txt"};
    EXPECT_NO_THROW(parseOptions(args)) << o.flag << " is listed but not understood";
  }
  // The other direction: each -- in the table starts a flag that runs to the next space, backtick,
  // comma or bracket, so "--frames N" yields --frames. Descriptions are scanned too, so a flag
  // mentioned in one must also be in the help.
  for (size_t at = table.find("--"); at != std::string::npos; at = table.find("--", at + 2)) {
    const std::string flag = table.substr(at, table.find_first_of(" `,]", at) - at);
    EXPECT_NE(help.find("  " + flag + " "), std::string::npos) << "the README lists " << flag;
  }
  for (const ExitStatus& e : exitStatuses()) EXPECT_NE(help.find(e.meaning), std::string::npos) << e.code;
}

TEST(CommandLine, VersionAndLanguage) {
  const test::GameRun version = runGame("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.output, "mazeroll " MAZEROLL_VERSION "\n");

  const auto data =
      std::filesystem::temp_directory_path() / ("mazeroll-language-" + std::to_string(::getpid()));
  const test::GameRun unknown = runGame("--headless --frames 2 --language xx --data-dir " + data.string());
  EXPECT_EQ(unknown.code, 2);
  // The message lists the languages, so adding one changes this text and belongs in the loop below
  // too.
  EXPECT_NE(unknown.output.find("no translation for --language 'xx' (there are: en, de, ru)"),
            std::string::npos)
      << unknown.output;
  for (const char* code : {"en", "de", "ru"}) {
    const test::GameRun runs =
        runGame("--headless --frames 2 --language " + std::string(code) + " --data-dir " + data.string());
    EXPECT_EQ(runs.code, 0) << code << ": " << runs.output;
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

TEST(DeploymentSettings, ComeFromTheConfigFileAndABadPackageIdIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("mazeroll-deploy-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "config");
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the engine reads it. Each call replaces the previous text.
  auto write = [&](const std::string& text) { std::ofstream(dir / "config" / "deployment.json") << text; };

  write(R"({"packageId": "org.studio.maze", "rewardedUnit": "unit-7"})");
  EngineConfig good;
  good.assetDir = dir;
  auto engine = makeGameEngine(std::move(good));
  EXPECT_EQ(engine->ads().settings.packageId, "org.studio.maze");
  EXPECT_EQ(engine->ads().settings.rewardedUnit, "unit-7");

  // Shell characters in the id, a number in place of a string, and text that is not JSON. Each
  // must surface as runtime_error; another exception type fails the check.
  for (const char* bad : {R"({"packageId": "org.studio; rm -rf ~"})", R"({"packageId": 7})", "{not json"}) {
    write(bad);
    // The config is moved into makeGameEngine, so each pass builds a new one.
    EngineConfig config;
    config.assetDir = dir;
    EXPECT_THROW(makeGameEngine(std::move(config)), std::runtime_error) << bad;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mz
