/*
 * Writes a recorded run as lines of text and reads it back. Header lines describe the run, then
 * each frame line holds the input fields that differ from the change before it, and a last line
 * carries a hash of the text above. The parser rebuilds the full input by carrying its state from
 * one frame line to the next, so both directions must start from the same default InputState and
 * use the same field names. Bad content is reported as a ReplayError that begins with the file's
 * name.
 */
#include "app/replay_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "level/maze_code.h"
#include "platform/core/float_text.h"

namespace mz {
namespace {

// Each byte is mixed in by xor and a multiplication that wraps at 64 bits. The unsigned char
// matters: bytes above 127 would otherwise hash differently where char is signed. Changing a
// constant would make replays already saved fail their check.
uint64_t fnv1a(std::string_view text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Keys and pad buttons by name, so a file does not depend on the order of their lists:
// "Up,W", or "-" for none.
template <class E, size_t N>
std::string names(const std::array<uint8_t, N>& flags, uint8_t flag, const char* (*nameOf)(E)) {
  std::string out;
  for (size_t i = 0; i < N; ++i)
    if (flags[i] & flag) out += (out.empty() ? "" : ",") + std::string(nameOf(static_cast<E>(i)));
  // The dash gives the field a word even when nothing is set, because the reader expects one after
  // each field name.
  return out.empty() ? "-" : out;
}

// Takes the words of one line in turn and puts the file name and line number before each
// complaint. It shares the stream with parseReplay, which also takes words from it directly, and
// keeps references to the name and the stream, so it must not outlive either.
class Reader {
 public:
  Reader(const std::string& name, int line, std::istringstream& words)
      : name_(name), line_(line), words_(words) {}
  [[noreturn]] void fail(const std::string& why) const {
    throw ReplayError(name_ + ":" + std::to_string(line_) + ": " + why);
  }
  std::string word() {
    std::string w;
    if (!(words_ >> w)) fail("line ends too early");
    return w;
  }
  // The word must be a number from end to end: "12x" fails. The range is that of T, so 256 is
  // refused for a uint8_t field.
  template <class T>
  T get() {
    const std::string w = word();
    T value{};
    bool whole = false;
    if constexpr (std::is_floating_point_v<T>) {
      whole = parseFloat(w, value);
    } else {
      auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
      whole = ec == std::errc() && end == w.data() + w.size();
    }
    if (!whole) fail("'" + w + "' is not a number");
    return value;
  }
  Vec2 vec2() {
    const float x = get<float>();
    return {x, get<float>()};
  }
  // Called after a header line, so that extra words are an error and not silently dropped.
  void end() {
    std::string rest;
    if (words_ >> rest) fail("unexpected '" + rest + "'");
  }

 private:
  const std::string& name_;
  int line_;
  std::istringstream& words_;
};

// The list is the complete new set for one flag, not a difference. That flag is therefore cleared
// in each entry first, while the other flags in the same bytes stay as they were.
template <size_t N, class FromName>
void setFlags(std::array<uint8_t, N>& flags, uint8_t flag, const std::string& list, FromName fromName,
              Reader& in) {
  for (uint8_t& f : flags) f = static_cast<uint8_t>(f & ~flag);
  if (list == "-") return;
  size_t at = 0;
  // For "Up,W" the first round takes "Up" and moves to 3, the second finds no comma, takes "W" up
  // to the end at 4 and moves to 5, which ends the loop. After a trailing comma an empty name is
  // looked up too.
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    const std::string name = list.substr(at, comma - at);
    const auto found = fromName(name);
    if (!found) in.fail("unknown key or button '" + name + "'");
    flags[static_cast<size_t>(*found)] |= flag;
    at = comma + 1;
  }
}

}  // namespace

std::string formatReplay(const Replay& r) {
  std::ostringstream out;
  // Seventeen significant digits bring a double back to exactly the same value; the float fields
  // go through shortestText instead.
  out.precision(17);
  out << "mazeroll-replay " << Replay::kFormat << "\n"
      << "simulation " << Replay::kSimulation << "\n"
      << "level " << r.level << "\n"
      << "code " << r.code << "\n"
      << "coins " << r.coins << "\n"
      << "start " << r.startTime << " " << r.startFrame << "\n"
      << "screen " << shortestText(r.screen.x) << " " << shortestText(r.screen.y) << "\n"
      << "state controls " << int(r.controlsShown) << " zoom " << r.zoom
      << (r.assists ? " assists " + std::to_string(r.assists) : "") << "\n"
      << "ads " << r.ads.rewarded << " " << r.ads.rewardedDueIn << " " << r.ads.fill << "\n"
      << "finish " << r.frames << " " << r.steps << " " << r.coinsTaken << " " << r.deaths << "\n";
  // Has to match the state parseReplay begins with, since a field equal to it is left out of the
  // first frame line.
  InputState last;
  bool lastPaused = false;
  for (const Replay::Change& c : r.changes) {
    const InputState& s = c.input;
    out << "f " << c.frame;
    // Writes up to three fields for a list: "k" for held keys, "kd" for those going down and "ku"
    // for those going up. If Up was held and W joins it, the line gets "k Up,W"; when both are let
    // go, it gets "k -".
    auto flags = [&](const char* field, const auto& now, const auto& before, auto nameOf) {
      for (const auto& [suffix, flag] :
           {std::pair{"", InputState::kHeld}, {"d", InputState::kDown}, {"u", InputState::kUp}}) {
        const std::string a = names(now, flag, nameOf), b = names(before, flag, nameOf);
        if (a != b) out << " " << field << suffix << " " << a;
      }
    };
    if (c.paused != lastPaused) out << " pz " << int(c.paused);
    lastPaused = c.paused;
    if (s.axes != last.axes) out << " ax " << shortestText(s.axes.x) << " " << shortestText(s.axes.y);
    if (s.pointer != last.pointer)
      out << " p " << shortestText(s.pointer.x) << " " << shortestText(s.pointer.y);
    if (s.downPosition != last.downPosition)
      out << " dp " << shortestText(s.downPosition.x) << " " << shortestText(s.downPosition.y);
    if (s.upPosition != last.upPosition)
      out << " up " << shortestText(s.upPosition.x) << " " << shortestText(s.upPosition.y);
    if (s.pointerHeld != last.pointerHeld) out << " b " << int(s.pointerHeld);
    if (s.pointerDown != last.pointerDown) out << " bd " << int(s.pointerDown);
    if (s.pointerUp != last.pointerUp) out << " bu " << int(s.pointerUp);
    if (s.wheel != last.wheel) out << " w " << shortestText(s.wheel);
    flags("k", s.keys, last.keys, keyName);
    flags("g", s.pads, last.pads, padButtonName);
    out << "\n";
    last = s;
  }
  // The hash covers the text so far, including the newline before the check line. Anything added
  // to the format must be written above this point.
  std::string text = out.str();
  char check[40];
  std::snprintf(check, sizeof check, "check %016llx\n", static_cast<unsigned long long>(fnv1a(text)));
  return text + check;
}

Replay parseReplay(const std::string& text, const std::string& name) {
  // The last "check " is the one that counts, and it has to begin a line.
  const size_t checkAt = text.rfind("check ");
  if (checkAt == std::string::npos || (checkAt > 0 && text[checkAt - 1] != '\n'))
    throw ReplayError(name + ": not a mazeroll replay (no check line)");
  {
    char expected[40];
    std::snprintf(expected, sizeof expected, "check %016llx",
                  static_cast<unsigned long long>(fnv1a(std::string_view(text).substr(0, checkAt))));
    // Only line ends after the check are forgiven. Any other text behind it stays in the
    // comparison and makes it fail, and so does a changed line end further up, since that alters
    // the hash.
    std::string got = text.substr(checkAt);
    while (!got.empty() && (got.back() == '\n' || got.back() == '\r')) got.pop_back();
    if (got != expected) throw ReplayError(name + ": damaged replay (its check does not match its content)");
  }
  Replay r;
  // The check line is left out, so the loop below need not know it.
  std::istringstream lines(text.substr(0, checkAt));
  std::string line;
  int number = 0;
  InputState state;
  bool paused = false;
  bool sawFormat = false, sawSimulation = false, sawFinish = false, sawState = false, sawAds = false;
  long lastFrame = -1;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    Reader in(name, number, words);
    // An empty line has no first word and is refused here.
    const std::string head = in.word();
    // The format is tested before any other line is read, because the meaning of the rest depends
    // on it.
    if (number == 1) {
      if (head != "mazeroll-replay") in.fail("not a mazeroll replay");
      const int format = in.get<int>();
      if (format != Replay::kFormat)
        in.fail("replay format " + std::to_string(format) + " is not this version's (" +
                std::to_string(Replay::kFormat) + ")");
      sawFormat = true;
    } else if (head == "simulation") {
      const int simulation = in.get<int>();
      // Only an exact match is played: under other rules the same input could lead to a different
      // run.
      if (simulation != Replay::kSimulation)
        in.fail("recorded by another version of the game (rules " + std::to_string(simulation) +
                ", this one plays " + std::to_string(Replay::kSimulation) + ")");
      sawSimulation = true;
    } else if (head == "level") {
      r.level = in.get<int>();
      if (r.level < 1 || r.level > 30) in.fail("no level " + std::to_string(r.level));
    } else if (head == "code") {
      r.code = in.word();
      std::string error;
      if (!MazeCode::parse(r.code, &error)) in.fail(error);
    } else if (head == "coins") {
      r.coins = in.get<int>();
    } else if (head == "start") {
      r.startTime = in.get<double>();
      r.startFrame = in.get<long>();
    } else if (head == "screen") {
      r.screen = in.vec2();
      // Put as a negated test, so that a value that is not a number would be refused as well.
      if (!(r.screen.x >= 1 && r.screen.y >= 1)) in.fail("bad screen size");
    } else if (head == "state") {
      if (in.word() != "controls") in.fail("the state line names controls and zoom");
      r.controlsShown = in.get<int>() != 0;
      if (in.word() != "zoom") in.fail("the state line names controls and zoom");
      r.zoom = in.get<int>();
      if (r.zoom < 0 || r.zoom > 100) in.fail("zoom " + std::to_string(r.zoom) + " is out of 0 … 100");
      // Matches the writer, which names assists only when they are not 0.
      if (std::string more; words >> more) {  // a run without assists names none
        if (more != "assists") in.fail("the state line names controls, zoom and assists");
        r.assists = in.get<int>();
        if (r.assists < 0 || r.assists > 255)
          in.fail("assists " + std::to_string(r.assists) + " are not assists");
      }
      sawState = true;
    } else if (head == "ads") {
      r.ads.rewarded = in.get<int>();
      if (r.ads.rewarded < 0 || r.ads.rewarded > 4)
        in.fail("no rewarded video state " + std::to_string(r.ads.rewarded));
      r.ads.rewardedDueIn = in.get<double>();
      r.ads.fill = in.get<double>();
      sawAds = true;
    } else if (head == "finish") {
      r.frames = in.get<long>();
      r.steps = in.get<long>();
      r.coinsTaken = in.get<int>();
      r.deaths = in.get<int>();
      sawFinish = true;
    } else if (head == "f") {
      // The finish line gives the frame count against which each frame number is checked, so it
      // has to come first.
      if (!sawFinish) in.fail("a frame line before the finish line");
      const long frame = in.get<long>();
      // Frame numbers must rise strictly and stay below the count: with 100 frames, 0 to 99 are
      // possible, and a repeated number is refused. Starting lastFrame at -1 lets frame 0 through.
      if (frame <= lastFrame || frame >= r.frames)
        in.fail("frame " + std::to_string(frame) + " out of order");
      lastFrame = frame;
      std::string field;
      // A field the line does not name keeps its value from the frame line before.
      while (words >> field) {
        if (field == "pz")
          paused = in.get<int>() != 0;
        else if (field == "ax")
          state.axes = in.vec2();
        else if (field == "p")
          state.pointer = in.vec2();
        else if (field == "dp")
          state.downPosition = in.vec2();
        else if (field == "up")
          state.upPosition = in.vec2();
        else if (field == "b")
          state.pointerHeld = in.get<uint8_t>();
        else if (field == "bd")
          state.pointerDown = in.get<uint8_t>();
        else if (field == "bu")
          state.pointerUp = in.get<uint8_t>();
        else if (field == "w")
          state.wheel = in.get<float>();
        else if (field.size() <= 2 && (field[0] == 'k' || field[0] == 'g')) {
          // A bare "k" or "g" means the held set; d and u choose the down and up sets. Another
          // second letter gives flag 0 and is refused.
          const char suffix = field.size() == 2 ? field[1] : 'h';
          const uint8_t flag = suffix == 'h'   ? InputState::kHeld
                               : suffix == 'd' ? InputState::kDown
                               : suffix == 'u' ? InputState::kUp
                                               : 0;
          if (!flag) in.fail("unknown field '" + field + "'");
          const std::string list = in.word();
          if (field[0] == 'k')
            setFlags(state.keys, flag, list, keyFromName, in);
          else
            setFlags(state.pads, flag, list, padButtonFromName, in);
        } else
          in.fail("unknown field '" + field + "'");
      }
      // Each change stores the whole input and not just the difference, so it can be used without
      // the ones before it.
      r.changes.push_back({frame, state, paused});
      continue;
    } else {
      in.fail("unknown line '" + head + "'");
    }
    in.end();
  }
  if (!sawFormat) throw ReplayError(name + ": not a mazeroll replay");
  // Level 0 and an empty code stand for a line that never came, since neither could pass its own
  // check above. The coins, start and screen lines are not required; without them the Replay keeps
  // its defaults.
  if (!sawSimulation || r.level == 0 || r.code.empty() || !sawFinish || !sawState || !sawAds)
    throw ReplayError(name + ": replay lacks its simulation, level, code, state, ads or finish line");
  return r;
}

void saveReplay(const std::filesystem::path& file, const Replay& replay) {
  // Written beside the target and renamed, so a crash never leaves half a replay.
  const std::filesystem::path part = file.string() + ".part";
  {
    // Binary mode keeps line ends as they were hashed. The inner block closes the stream before
    // the rename.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << formatReplay(replay);
    // The flush brings out write errors, such as a full disk, while the old replay is still in
    // place.
    if (!out.flush()) throw ReplayError("cannot write " + part.string());
  }
  std::error_code error;
  std::filesystem::rename(part, file, error);
  if (error) throw ReplayError("cannot write " + file.string() + ": " + error.message());
}

Replay loadReplay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ReplayError("cannot read replay " + file.string());
  // Reads the file whole, because the check at its end has to be compared before any line is
  // trusted.
  std::ostringstream text;
  text << in.rdbuf();
  return parseReplay(text.str(), file.string());
}

}  // namespace mz
