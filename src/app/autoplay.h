#pragma once
// A bot that plays the game as a person would: it looks at the screen's objects and the
// running maze, and acts only through injected input (taps, stick drags, keys).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace mz {

class Component;
class Engine;
class Object;
struct Maze;

class Autoplay {
 public:
  struct Settings {
    int levels = 0;         // stop after this many finished levels; 0 = play on
    double maxSeconds = 0;  // stop after this much game time; 0 = no limit
    std::function<void(const std::string&)> print;
    std::function<bool(const std::string& file)> screenshot;  // null without a renderer
    std::string screenshotDir;
  };
  struct LevelRun {
    int level = 0;
    bool finished = false;
    double seconds = 0;
    long frames = 0;
    int coins = 0;
    int deaths = 0;
  };

  explicit Autoplay(Settings settings);
  // The frame driver: called before every frame; false ends the run.
  bool operator()(Engine& engine);
  const std::vector<LevelRun>& runs() const { return runs_; }
  int finishedLevels() const { return finished_; }
  std::string summary() const;

 private:
  void onSceneChanged(Engine& engine);
  void playMainMenu(Engine& engine);
  void playPage(Engine& engine, int page);
  void playLevel(Engine& engine);
  void watchEvents(Engine& engine);
  void planRoute(Engine& engine, const Maze& maze, Vec3 cellSize);
  void steer(Engine& engine, Vec3 ballPosition, Vec3 ballVelocity);
  void releaseStick(Engine& engine);
  bool tap(Engine& engine, Object* target);
  bool bringIntoView(Engine& engine, Object* target);
  void say(const std::string& line);
  void shot(const std::string& name);

  Settings settings_;
  std::string scene_;
  int sceneLoads_ = -1;
  double sceneStart_ = 0;
  long sceneFrames_ = 0;
  double wait_ = 0;  // no action before this game time
  bool tapHeld_ = false;
  Vec2 tapAt_{0};

  // Level state; what the bot looks at, found once per scene.
  Handle<Component> stick_, builder_, controls_;
  Handle<Object> ball_, camera_;
  std::vector<Handle<Object>> hazards_;  // fire and monsters, to pass on the far side
  int level_ = 0;
  std::vector<Vec3> route_;  // world waypoints: coins on the way, then the exit and out
  size_t next_ = 0;
  bool stickHeld_ = false;
  Vec3 lastProgressPosition_{0};
  double lastProgressTime_ = 0;
  double backOffUntil_ = 0;
  int unstickTries_ = 0;
  bool dead_ = false;
  double deadSince_ = 0;
  int lastCoins_ = 0;
  float lastHp_ = 1;
  int deathsThisLevel_ = 0;
  int coinsThisLevel_ = 0;
  bool finishing_ = false;
  std::vector<int> lastBought_;

  std::vector<LevelRun> runs_;
  int finished_ = 0;
  int shots_ = 0;
};

}  // namespace mz
