#pragma once
// The command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mz {

struct Options {
  enum class Mode { Window, Offscreen, Headless };
  Mode mode = Mode::Window;
  std::string scene = "glav";
  std::optional<long> frames;  // stop after this many frames
  std::optional<uint64_t> seed;
  std::optional<std::string> mazeCode;  // with a level --scene: that maze and population
  std::optional<std::string> dataDir;   // default: $XDG_DATA_HOME/mazeroll
  std::optional<std::string> assetDir;
  std::optional<std::string> language;       // default: the one the locale names
  std::optional<std::string> screenshot;     // PNG written after the last frame
  std::optional<std::string> screenshotDir;  // autoplay: a few PNGs along the way
  bool fullscreen = false;
  bool mute = false;
  bool autoplay = false;
  std::optional<int> levels;              // autoplay: stop after this many finished levels
  std::vector<std::string> pushMessages;  // senders of simulated push messages
  std::optional<std::string> record;      // a level run's replay is written here
  std::optional<std::string> replay;      // plays this replay
  std::optional<std::string> pathOut;     // --replay: the finished run's way is written here
  std::optional<int> fps;                 // offscreen and headless: shown frames per second
  std::optional<std::string> submit;      // sends this replay to a board server and waits
  std::optional<std::string> server;      // the board server's address (playing: kept in the store)
  std::optional<std::string> name;        // the name shown on the boards (likewise)
  int width = 1280;
  int height = 720;
  bool sizeGiven = false;  // --size was given
  bool verbose = false;    // information lines are printed, not only errors
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument with a message naming the bad option.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

// One line of --help, and of the manual page's options.
struct OptionHelp {
  const char* flag;
  const char* value;  // "" for a flag without one
  const char* text;
};
const std::vector<OptionHelp>& optionHelp();

// Every exit status the game ends with, for --help and the manual page.
struct ExitStatus {
  int code;
  const char* meaning;
};
const std::vector<ExitStatus>& exitStatuses();

}  // namespace mz
