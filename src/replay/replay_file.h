#pragma once
// A replay: the level, its maze code and the player's input, kept only on the frames where it
// changed. Frames are the game's fixed frames of 1/60 s, so the file plays back the same at
// any display rate. Text, line by line (documented in the README):
//
//   mazeroll-replay 3               format version (2 is still read: it lacks the platform)
//   simulation 1                    the game's rules version; another one is refused
//   platform linux-x86_64           the build that recorded it (web-wasm32 in a browser)
//   level 7
//   code 6T7S9DX2
//   coins 12                        coins owned at the level start
//   start 103.33333333333333 6200   game time and frame count at the level start
//   screen 1280 720                 the screen the pointer positions belong to
//   state controls 1 zoom 0         the controls list opened by itself; the camera zoom setting
//   ads 1 0.35 0                    rewarded video (0 idle, 1 loading to fill, 2 loaded,
//                                   3 failed, 4 loading to fail), seconds until that load
//                                   completes, the fill's running count
//   finish 1404 1002 5 0            frames played, clock steps, coins taken, deaths
//   f 0 ax 0 1 p 640 360 b 1 ...    a frame and the fields that changed on it
//   check 0123456789abcdef          FNV-1a of every byte before this line
//
// Field names of a frame line: ax (axes), p (pointer), dp / up (where it went down / up),
// pz (1 while the game is paused, for a pause of any cause, the window losing focus included),
// b / bd / bu (pointer buttons held / pressed / released, bits), w (wheel), k / kd / ku (keys
// held / pressed / released) and g / gd / gu (game-pad buttons), each a list of names: "Up,W",
// or "-" for none.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/services/ads.h"

namespace mz {

struct ReplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The platform this build records as: the simulation's arithmetic is the same wherever the
// compiler and the maths library are (see the README on verifying runs).
const char* thisPlatform();

struct Replay {
  // 2: the state line and the ads line, what the level start depends on besides the code.
  // 3: the platform line, so a board server knows whose build to verify a run with.
  static constexpr int kFormat = 3;
  static constexpr int kOldestFormat = 2;
  // Raise whenever a change to the game makes old runs play out differently.
  // 2: walls merged into long boxes (no seams to catch on); a key tapped between two frames
  // steers for one.
  // 3: musl's maths on every platform (cmake/simulation_math.cmake), as a browser's build has it.
  // 4: a dead ball stands still until it is continued, and never finishes; four solver
  // iterations instead of six; boxes lying on a floor's top and triggers against boxes
  // tested by their own shortcuts.
  static constexpr int kSimulation = 4;
  // Bounds of what a file may claim: an hour of play at 60 frames a second, and a size that an
  // hour of input changing on every frame stays well under.
  static constexpr long kMaxFrames = 60L * 60 * 60;
  static constexpr size_t kMaxFileBytes = 32u << 20;

  struct Change {
    long frame = 0;  // frames since the level start, from 0
    InputState input;
    bool paused = false;  // the frame ran paused (time stood still), whatever paused it
  };

  int format = kFormat;  // of the file read; a new recording is always of this build's format
  std::string platform = thisPlatform();  // "" for a file of format 2
  int level = 0;
  std::string code;
  int coins = 0;
  double startTime = 0;
  long startFrame = 0;
  Vec2 screen{1280, 720};
  bool controlsShown = false;  // the controls list opened by itself at the start (a first level)
  int zoom = 0;                // the camera zoom setting the level began with
  int assists = 0;             // the assists that change a run's play, as in the runs table
  AdsState ads;
  long frames = 0;
  long steps = 0;
  int coinsTaken = 0;
  int deaths = 0;
  std::vector<Change> changes;
};

std::string formatReplay(const Replay& replay);
// TEXT, without a check line, with the check line that makes it whole: for a file edited by hand
// or by a tool (a check line of its own is dropped first).
std::string sealReplayText(std::string text);
// `name` names the source in errors; a ReplayError names it and the line.
Replay parseReplay(const std::string& text, const std::string& name);

void saveReplay(const std::filesystem::path& file, const Replay& replay);
Replay loadReplay(const std::filesystem::path& file);

}  // namespace mz
