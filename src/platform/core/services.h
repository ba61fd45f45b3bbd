#pragma once
// Application queries and the sound output, as the game sees them.

#include <functional>
#include <string>
#include <vector>

namespace mz {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class App {
 public:
  // "Linux", "Android", …; settable so tests can play other platforms.
  std::string platform = "Linux";
  bool isAndroid() const { return platform == "Android"; }

  Reachability reachability = Reachability::ViaLocalArea;

  // The window's state, kept by its event pump: a level pauses when either changes.
  bool windowFocused = true;
  bool windowMinimised = false;
  // Fixed 1/60 s game frames run per 1/60 s of real time: below 1 the game runs slower, above 1
  // faster, always in whole frames, so every run plays out the same at any speed.
  float gameSpeed = 1;

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Opens an address with the operating system (xdg-open, run from an argument vector,
  // never through a shell). Only http(s) and market: addresses of safe characters pass.
  // With a recorder set (tests, headless runs) the address is recorded instead.
  bool openUrl(const std::string& url);
  std::function<void(const std::string&)> urlRecorder;
  static bool isSafeUrl(const std::string& url);

 private:
  bool quitRequested_ = false;
};

// Plays synthesised clips by name ("coin", "damage", …). The null output counts plays.
class Audio {
 public:
  virtual ~Audio() = default;
  virtual void playOnce(const std::string& clip) { played.push_back(clip); }
  std::vector<std::string> played;
};

}  // namespace mz
