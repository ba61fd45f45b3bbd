#include "replay/replay_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "level/maze_code.h"
#include "platform/core/float_text.h"
#include "platform/store/private_files.h"

// How the format changes (read this before changing it): a new line or field raises
// Replay::kFormat, and the reader keeps reading every format from Replay::kOldestFormat on, with
// what an older file lacks set as that version's game had it. An old line never changes its
// meaning. A line or field the reader does not know is refused, never skipped: a start it cannot
// set up would play out differently. Separately, Replay::kSimulation names the game's rules; a
// run is played only by the rules that recorded it.
//
// Nothing read is trusted: every count and number is bounded (frames by an hour of play, each
// frame line by the frames claimed), NaN and the infinities are refused, and memory grows with
// the lines read, never with a number a line claims.

namespace mz {
namespace {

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
  return out.empty() ? "-" : out;
}

// Reads one line's words. Every failure names the file and the line.
class Reader {
 public:
  Reader(const std::string& name, int line, std::string_view text) : name_(name), line_(line), text_(text) {}
  [[noreturn]] void fail(const std::string& why) const {
    throw ReplayError(name_ + ":" + std::to_string(line_) + ": " + why);
  }
  bool more() {
    skipSpaces();
    return at_ < text_.size();
  }
  std::string word() {
    if (!more()) fail("line ends too early");
    const size_t from = at_;
    while (at_ < text_.size() && !isSpace(text_[at_])) ++at_;
    return std::string(text_.substr(from, at_ - from));
  }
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
  // A number within [low, high]; NaN and the infinities are never within.
  template <class T>
  T within(T low, T high, const char* what) {
    const T value = get<T>();
    if (!(value >= low && value <= high)) {
      std::ostringstream why;
      why.precision(17);
      why << what << " " << value << " is out of " << low << " … " << high;
      fail(why.str());
    }
    return value;
  }
  Vec2 vec2(float limit, const char* what) {
    const float x = within<float>(-limit, limit, what);
    return {x, within<float>(-limit, limit, what)};
  }
  void end() {
    if (more()) fail("unexpected '" + word() + "'");
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void skipSpaces() {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
  }
  const std::string& name_;
  int line_;
  std::string_view text_;
  size_t at_ = 0;
};

template <size_t N, class FromName>
void setFlags(std::array<uint8_t, N>& flags, uint8_t flag, const std::string& list, FromName fromName,
              Reader& in) {
  for (uint8_t& f : flags) f = static_cast<uint8_t>(f & ~flag);
  if (list == "-") return;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    const std::string name = list.substr(at, comma - at);
    const auto found = fromName(name);
    if (!found) in.fail("unknown key or button '" + name + "'");
    flags[static_cast<size_t>(*found)] |= flag;
    at = comma + 1;
  }
}

// What a pointer position or a wheel may be: well off any screen still counts, a runaway
// number does not.
constexpr float kMaxPosition = 1e6f;
constexpr float kMaxWheel = 1e4f;
constexpr float kMaxScreen = 16384;

// The text before the check line, once the check matches it.
std::string_view checkedBody(const std::string& text, const std::string& name) {
  const size_t checkAt = text.rfind("check ");
  if (checkAt == std::string::npos || (checkAt > 0 && text[checkAt - 1] != '\n'))
    throw ReplayError(name + ": not a mazeroll replay (no check line)");
  char expected[40];
  std::snprintf(expected, sizeof expected, "check %016llx",
                static_cast<unsigned long long>(fnv1a(std::string_view(text).substr(0, checkAt))));
  std::string_view got = std::string_view(text).substr(checkAt);
  while (!got.empty() && (got.back() == '\n' || got.back() == '\r')) got.remove_suffix(1);
  if (got != expected) throw ReplayError(name + ": damaged replay (its check does not match its content)");
  return std::string_view(text).substr(0, checkAt);
}

void readFormatLine(Reader& in, Replay& r) {
  if (in.word() != "mazeroll-replay") in.fail("not a mazeroll replay");
  r.format = in.get<int>();
  if (r.format < Replay::kOldestFormat || r.format > Replay::kFormat)
    in.fail("replay format " + std::to_string(r.format) + " is not this version's (" +
            std::to_string(Replay::kOldestFormat) + " … " + std::to_string(Replay::kFormat) + ")");
  // Format 2 was written before the platform line: who recorded it is not known.
  r.platform.clear();
}

bool isPlatformName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Which header lines a file had; each is needed once.
struct Seen {
  bool simulation = false, platform = false, level = false, code = false, state = false, ads = false,
       finish = false;
};

// A line before the frames. False when `head` names no such line.
bool readHeaderLine(const std::string& head, Reader& in, Replay& r, Seen& seen) {
  if (head == "simulation") {
    const int simulation = in.get<int>();
    if (simulation != Replay::kSimulation)
      in.fail("recorded by another version of the game (rules " + std::to_string(simulation) +
              ", this one plays " + std::to_string(Replay::kSimulation) + ")");
    seen.simulation = true;
  } else if (head == "platform" && r.format >= 3) {
    r.platform = in.word();
    if (!isPlatformName(r.platform)) in.fail("'" + r.platform + "' is not a platform name");
    seen.platform = true;
  } else if (head == "level") {
    r.level = in.get<int>();
    if (r.level < 1 || r.level > 30) in.fail("no level " + std::to_string(r.level));
    seen.level = true;
  } else if (head == "code") {
    r.code = in.word();
    std::string error;
    if (!MazeCode::parse(r.code, &error)) in.fail(error);
    seen.code = true;
  } else if (head == "coins") {
    r.coins = in.within<int>(0, 1'000'000'000, "coins");
  } else if (head == "start") {
    r.startTime = in.within<double>(0, 1e9, "start time");
    r.startFrame = in.within<long>(0, 1'000'000'000'000L, "start frame");
  } else if (head == "screen") {
    const float x = in.within<float>(1, kMaxScreen, "screen width");
    r.screen = {x, in.within<float>(1, kMaxScreen, "screen height")};
  } else if (head == "state") {
    if (in.word() != "controls") in.fail("the state line names controls and zoom");
    r.controlsShown = in.within<int>(0, 1, "controls") != 0;
    if (in.word() != "zoom") in.fail("the state line names controls and zoom");
    r.zoom = in.within<int>(0, 100, "zoom");
    if (in.more()) {  // a run without assists names none
      if (in.word() != "assists") in.fail("the state line names controls, zoom and assists");
      r.assists = in.within<int>(0, 255, "assists");
    }
    seen.state = true;
  } else if (head == "ads") {
    r.ads.rewarded = in.get<int>();
    if (r.ads.rewarded < 0 || r.ads.rewarded > 4)
      in.fail("no rewarded video state " + std::to_string(r.ads.rewarded));
    r.ads.rewardedDueIn = in.within<double>(-1, 3600, "rewarded video due in");
    r.ads.fill = in.within<double>(0, 1, "fill");
    seen.ads = true;
  } else if (head == "finish") {
    r.frames = in.within<long>(1, Replay::kMaxFrames, "frames");
    r.steps = in.within<long>(0, r.frames, "clock steps");
    r.coinsTaken = static_cast<int>(in.within<long>(0, r.frames, "coins taken"));
    r.deaths = static_cast<int>(in.within<long>(0, r.frames, "deaths"));
    seen.finish = true;
  } else {
    return false;
  }
  in.end();
  return true;
}

// The input as it stands after the frame lines read so far.
struct FrameState {
  InputState input;
  bool paused = false;
  long lastFrame = -1;
};

void readFrameLine(Reader& in, const Replay& r, FrameState& now) {
  const long frame = in.get<long>();
  if (frame <= now.lastFrame || frame >= r.frames)
    in.fail("frame " + std::to_string(frame) + " out of order");
  now.lastFrame = frame;
  InputState& state = now.input;
  while (in.more()) {
    const std::string field = in.word();
    if (field == "pz")
      now.paused = in.within<int>(0, 1, "pz") != 0;
    else if (field == "ax")
      state.axes = in.vec2(1, "axis");
    else if (field == "p")
      state.pointer = in.vec2(kMaxPosition, "pointer");
    else if (field == "dp")
      state.downPosition = in.vec2(kMaxPosition, "pointer");
    else if (field == "up")
      state.upPosition = in.vec2(kMaxPosition, "pointer");
    else if (field == "b")
      state.pointerHeld = in.get<uint8_t>();
    else if (field == "bd")
      state.pointerDown = in.get<uint8_t>();
    else if (field == "bu")
      state.pointerUp = in.get<uint8_t>();
    else if (field == "w")
      state.wheel = in.within<float>(-kMaxWheel, kMaxWheel, "wheel");
    else if (field.size() <= 2 && (field[0] == 'k' || field[0] == 'g')) {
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
}

void checkComplete(const Seen& seen, const Replay& r, const std::string& name) {
  if (!seen.simulation || !seen.level || !seen.code || !seen.finish || !seen.state || !seen.ads ||
      (r.format >= 3 && !seen.platform))
    throw ReplayError(name +
                      ": replay lacks its simulation, platform, level, code, state, ads or finish line");
}

}  // namespace

const char* thisPlatform() {
#if defined(__EMSCRIPTEN__)
  return "web-wasm32";
#elif defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "other";
#endif
}

std::string formatReplay(const Replay& r) {
  std::ostringstream out;
  out.precision(17);
  out << "mazeroll-replay " << Replay::kFormat << "\n"
      << "simulation " << Replay::kSimulation << "\n"
      << "platform " << (r.platform.empty() ? "unknown" : r.platform) << "\n"
      << "level " << r.level << "\n"
      << "code " << r.code << "\n"
      << "coins " << r.coins << "\n"
      << "start " << r.startTime << " " << r.startFrame << "\n"
      << "screen " << shortestText(r.screen.x) << " " << shortestText(r.screen.y) << "\n"
      << "state controls " << int(r.controlsShown) << " zoom " << r.zoom
      << (r.assists ? " assists " + std::to_string(r.assists) : "") << "\n"
      << "ads " << r.ads.rewarded << " " << r.ads.rewardedDueIn << " " << r.ads.fill << "\n"
      << "finish " << r.frames << " " << r.steps << " " << r.coinsTaken << " " << r.deaths << "\n";
  InputState last;
  bool lastPaused = false;
  for (const Replay::Change& c : r.changes) {
    const InputState& s = c.input;
    out << "f " << c.frame;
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
  return sealReplayText(out.str());
}

std::string sealReplayText(std::string text) {
  if (const size_t check = text.rfind("check ");
      check != std::string::npos && (check == 0 || text[check - 1] == '\n'))
    text.erase(check);
  char check[40];
  std::snprintf(check, sizeof check, "check %016llx\n", static_cast<unsigned long long>(fnv1a(text)));
  return text + check;
}

Replay parseReplay(const std::string& text, const std::string& name) {
  if (text.size() > Replay::kMaxFileBytes)
    throw ReplayError(name + ": " + std::to_string(text.size()) + " bytes is larger than any replay (" +
                      std::to_string(Replay::kMaxFileBytes) + ")");
  const std::string_view body = checkedBody(text, name);
  Replay r;
  Seen seen;
  FrameState now;
  int number = 0;
  for (size_t at = 0; at < body.size();) {
    const size_t newline = std::min(body.find('\n', at), body.size());
    Reader in(name, ++number, body.substr(at, newline - at));
    at = newline + 1;
    if (number == 1) {
      readFormatLine(in, r);
      in.end();
      continue;
    }
    const std::string head = in.word();
    if (head == "f") {
      if (!seen.finish) in.fail("a frame line before the finish line");
      readFrameLine(in, r, now);
      r.changes.push_back({now.lastFrame, now.input, now.paused});
    } else if (!readHeaderLine(head, in, r, seen)) {
      in.fail("unknown line '" + head + "'");
    }
  }
  if (number == 0) throw ReplayError(name + ": not a mazeroll replay");
  checkComplete(seen, r, name);
  return r;
}

void saveReplay(const std::filesystem::path& file, const Replay& replay) {
  // Written beside the target and renamed, so a crash never leaves half a replay.
  if (std::string why = replaceFile(file, formatReplay(replay)); !why.empty()) throw ReplayError(why);
}

Replay loadReplay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ReplayError("cannot read replay " + file.string());
  // Read no more than a replay can be, so a huge file costs no more than that.
  std::string text;
  char block[1 << 16];
  while (text.size() <= Replay::kMaxFileBytes && in.read(block, sizeof block).gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  return parseReplay(text, file.string());
}

}  // namespace mz
