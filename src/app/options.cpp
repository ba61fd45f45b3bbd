/*
 * Turns the argument list into an Options and prints the help from two tables. The parse has two
 * stages: a loop reads the arguments in order, checking single values as it goes, and the checks
 * after it compare options with each other, so their order on the command line does not matter
 * there. A refused argument ends the parse with std::invalid_argument. The help table and the
 * parser's chain of comparisons are separate lists, so a new flag has to be added to both.
 */
#include "app/options.h"

#include "level/level_scene.h"
#include "level/maze_code.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace mz {
namespace {

// Window and offscreen sizes beyond this fail to allocate on the GL drivers we run on (a
// 8192x8192 colour and depth buffer is already 512 MiB on llvmpipe).
constexpr int kMaxWindowSide = 8192;

// The whole text has to be the number: "12x", " 12", "+12" and an empty text are refused, and so
// is a value too large for T. For an unsigned T a minus sign does not parse, so "-1" as a seed
// fails instead of wrapping round.
template <class T>
T number(const std::string& flag, const std::string& text, T min) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min)
    throw std::invalid_argument(flag + " needs a whole number of at least " + std::to_string(min) +
                                ", got '" + text + "'");
  return value;
}

// Takes one side of WxH, so the message quotes that half and not the whole argument.
int windowSide(const std::string& text) {
  const int side = number<int>("--size", text, 64);
  if (side > kMaxWindowSide)
    throw std::invalid_argument("--size allows at most " + std::to_string(kMaxWindowSide) +
                                " pixels a side, got '" + text + "'");
  return side;
}

// A folder that does not exist yet is accepted here; only an empty name or an existing path that
// is not a folder is refused. The error_code overloads keep a failed lookup from throwing a
// filesystem error.
const std::string& dataDir(const std::string& dir) {
  if (dir.empty()) throw std::invalid_argument("--data-dir needs a folder, got an empty name");
  std::error_code ec;
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
    throw std::invalid_argument("--data-dir '" + dir + "' is a file, not a folder");
  return dir;
}

}  // namespace

const std::vector<OptionHelp>& optionHelp() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<OptionHelp> table = {
      {"--scene", "NAME", "start in scene NAME (default glav, the main menu)"},
      {"--headless", "", "no window, no GL: the frame loop at full speed"},
      {"--offscreen", "", "real GL rendering without a display"},
      {"--frames", "N", "stop after N frames"},
      {"--screenshot", "FILE", "write a PNG of the last frame (window or offscreen)"},
      {"--screenshot-dir", "DIR", "autoplay: save a few screenshots into DIR"},
      {"--autoplay", "", "a bot plays the game through injected input"},
      {"--levels", "N", "autoplay: stop after N finished levels"},
      {"--seed", "N", "make the run reproducible"},
      {"--maze-code", "CODE", "with --scene levelN: play the maze of that code"},
      {"--record", "FILE", "write the replay of a finished level run to FILE"},
      {"--replay", "FILE", "play the run in FILE and print how it finished"},
      {"--path-out", "FILE", "with --replay: write the ball's way in the run to FILE (for a ghost)"},
      {"--fps", "N", "offscreen, headless and a web page's bot: shown frames per second (default 60)"},
      {"--submit", "FILE",
       "send the replay in FILE to --server URL under --name NAME with the data folder's player key "
       "(made if missing); prints 'accepted: rank R of N' or 'refused: REASON'"},
      {"--server", "URL", "the board server (playing: kept in the data folder for later starts)"},
      {"--name", "NAME", "the name shown on the boards, 1 to 16 characters (playing: kept likewise)"},
      {"--data-dir", "DIR",
       "where progress is saved (default $XDG_DATA_HOME/mazeroll, else ~/.local/share/mazeroll)"},
      {"--assets", "DIR", "scene, template and shader folder"},
      {"--size", "WxH", "window size in pixels, 64 to 8192 a side (default 1280x720)"},
      {"--language", "CODE", "en, de or ru (default: the locale's language)"},
      {"--fullscreen", "", "fill the screen"},
      {"--mute", "", "no sound"},
      {"--push-message", "FROM", "deliver a simulated push message from FROM"},
      {"--verbose", "", "print the game's information lines, not only its errors"},
      {"--version", "", "print the version"},
      {"--help", "", "list the options and exit statuses"},
  };
  return table;
}

const std::vector<ExitStatus>& exitStatuses() {
  // The last three follow the shell's rule of 128 plus the signal number: SIGHUP is 1, SIGINT 2
  // and SIGTERM 15.
  static const std::vector<ExitStatus> table = {
      {0, "the game ended normally"},
      {1, "an error stopped the game, or --submit was refused"},
      {2, "a bad option, an unknown scene, or a replay file that cannot be played"},
      {3, "another game already uses the data folder"},
      {4, "the window could not be opened"},
      {5, "changed settings could not be saved (the last line says how many and where to)"},
      {6, "a replay ended otherwise than recorded"},
      {7, "--submit: the board server did not answer"},
      {129, "ended by SIGHUP, after saving"},
      {130, "ended by SIGINT (Ctrl+C), after saving"},
      {143, "ended by SIGTERM, after saving"},
  };
  return table;
}

std::string usage() {
  std::string text = "usage: mazeroll [options]\n";
  for (const OptionHelp& o : optionHelp()) {
    std::string left = std::string(o.flag) + (*o.value ? std::string(" ") + o.value : "");
    // Pads to 21 characters, or to one more than a longer text needs, so a long flag cannot run
    // into its description. "--seed N" has 8 characters and gets 13 spaces.
    left.resize(std::max<size_t>(left.size() + 1, 21), ' ');
    text += "  " + left + " " + o.text + "\n";
  }
  text += "exit status:\n";
  for (const ExitStatus& e : exitStatuses()) {
    std::string code = std::to_string(e.code);
    // Right-aligns the code in three places: "0" gets two spaces, "129" none. The min keeps the
    // unsigned subtraction from wrapping if a code is longer.
    code.insert(0, 3 - std::min<size_t>(code.size(), 3), ' ');
    text += "  " + code + "  " + e.meaning + "\n";
  }
  return text;
}

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value, so the loop does not read it as an option. Whatever follows is
    // taken, even a text that begins with dashes: "--name --mute" sets the name to "--mute". The
    // reference a was bound before the step and still names the flag in messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    // Help and version only set a flag, and the parse goes on, so a bad option after them is still
    // refused. An option given twice keeps its last value, except --push-message, which collects
    // them.
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--headless")
      o.mode = Options::Mode::Headless;
    else if (a == "--offscreen")
      o.mode = Options::Mode::Offscreen;
    else if (a == "--scene")
      o.scene = value();
    else if (a == "--frames")
      o.frames = number<long>(a, value(), 1);
    else if (a == "--seed")
      o.seed = number<uint64_t>(a, value(), 0);
    else if (a == "--maze-code")
      o.mazeCode = value();
    else if (a == "--record")
      o.record = value();
    else if (a == "--replay")
      o.replay = value();
    else if (a == "--path-out")
      o.pathOut = value();
    else if (a == "--submit")
      o.submit = value();
    else if (a == "--server")
      o.server = value();
    else if (a == "--name")
      o.name = value();
    else if (a == "--fps")
      o.fps = number<int>(a, value(), 1);
    else if (a == "--data-dir")
      o.dataDir = dataDir(value());
    else if (a == "--assets")
      o.assetDir = value();
    else if (a == "--language")
      o.language = value();
    else if (a == "--screenshot")
      o.screenshot = value();
    else if (a == "--screenshot-dir")
      o.screenshotDir = value();
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--mute")
      o.mute = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--levels")
      o.levels = number<int>(a, value(), 1);
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--push-message")
      o.pushMessages.push_back(value());
    else if (a == "--size") {
      const std::string& v = value();
      // Splits at the first x: "800x600" gives 800 and 600. In "800x600x2" the second half is
      // "600x2", which windowSide refuses, as it does an empty half.
      const size_t x = v.find('x');
      if (x == std::string::npos) throw std::invalid_argument("--size needs WxH, got '" + v + "'");
      o.width = windowSide(v.substr(0, x));
      o.height = windowSide(v.substr(x + 1));
      // Tells a typed 1280x720 apart from the same default.
      o.sizeGiven = true;
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  // A scene is a bare name: a slash or two dots in a row are refused.
  if (o.scene.empty() || o.scene.find('/') != std::string::npos || o.scene.find("..") != std::string::npos)
    throw std::invalid_argument("--scene needs a scene name, got '" + o.scene + "'");
  if (o.pathOut && !o.replay) throw std::invalid_argument("--path-out goes with --replay");
  // A replay file carries its own maze code and input, so these options would contradict it.
  if (o.replay && (o.record || o.autoplay || o.mazeCode))
    throw std::invalid_argument(
        "--replay plays a recorded run: it takes no --record, --autoplay or --maze-code");
  // Both must be on the command line; values kept from an earlier start are not looked up here.
  if (o.submit && (!o.server || !o.name))
    throw std::invalid_argument("--submit needs --server URL and --name NAME");
  if (o.server && !o.server->starts_with("http://") && !o.server->starts_with("https://"))
    throw std::invalid_argument("--server needs an http:// or https:// address, got '" + *o.server + "'");
  if (o.mazeCode) {
    std::string error;
    if (!MazeCode::parse(*o.mazeCode, &error)) throw std::invalid_argument("--maze-code: " + error);
    // A level of 0 means the scene is no level. The code is parsed first, so a malformed one is
    // reported before an unsuitable scene.
    if (levelOfScene(o.scene) == 0)
      throw std::invalid_argument("--maze-code needs a level scene (--scene levelN), got '" + o.scene + "'");
  }
  return o;
}

}  // namespace mz
