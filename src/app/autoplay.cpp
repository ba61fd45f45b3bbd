/*
 * Plays the game through injected pointer input, one call per frame. Each call first compares the
 * engine's scene counter with the last one seen; a new scene closes the record of the level just
 * left and resets the per-scene state. Then changes in the shared Score and HP values are logged,
 * and unless a tap is still down or a pause is running, the handler of the current scene acts.
 * Handlers tap buttons or drag the stick, and set wait_ to hold back the next action. In a level,
 * a planned route is followed waypoint by waypoint, and planned anew when the ball stays stuck.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "control/controls_panel.h"
#include "control/virtual_jostick.h"
#include "level/level_flags.h"
#include "maze/maze_route.h"
#include "maze/maze_spawner.h"
#include "menus/level_button.h"
#include "menus/level_select_page.h"
#include "menus/unlock_button.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "rules/dhp.h"
#include "rules/hp.h"
#include "rules/score.h"

namespace mz {
namespace {

constexpr double kTapPause = 0.4;  // a person's pause between taps

// Depth-first walk over shown objects.
template <class F>
void eachObject(const ObjectList& list, F&& f) {
  for (const auto& o : list) {
    // A hidden or destroyed object is left out together with everything below it.
    if (!o->activeSelf() || o->destroyed()) continue;
    f(*o);
    eachObject(o->children(), f);
  }
}

template <class T>
T* findComponent(Scene& scene) {
  // The first match in walk order wins. The walk has no early exit, so it goes on over the rest of
  // the tree, which is why repeated lookups go through cached().
  T* found = nullptr;
  eachObject(scene.roots(), [&](Object& o) {
    if (!found) found = o.getComponent<T>();
  });
  return found;
}

// A component found once per scene and then kept, since walking the tree every frame costs
// more than the frame itself.
template <class T>
T* cached(Handle<Component>& slot, Scene& scene) {
  // The cast relies on each slot being used with one type only. A miss is not stored, so a
  // component that appears later is still found by a later call.
  if (Component* c = slot.get()) return static_cast<T*>(c);
  T* found = findComponent<T>(scene);
  if (found) slot = found->handle();
  return found;
}

// The shown button whose click calls `method`.
Object* findButton(Scene& scene, const std::string& method) {
  // Gives null when no shown button has the binding; callers may hand that straight to tap(),
  // which then does nothing.
  Object* found = nullptr;
  eachObject(scene.roots(), [&](Object& o) {
    if (found) return;
    if (auto* b = o.getComponent<Button>())
      for (const auto& binding : b->onClick)
        if (binding.method == method) found = &o;
  });
  return found;
}

Object* findLevelButton(Scene& scene, int level) {
  Object* found = nullptr;
  eachObject(scene.roots(), [&](Object& o) {
    if (auto* b = o.getComponent<LevelButton>(); b && b->level() == level) found = &o;
  });
  return found;
}

Object* findUnlockButton(Scene& scene, int level) {
  Object* found = nullptr;
  eachObject(scene.roots(), [&](Object& o) {
    if (auto* b = o.getComponent<UnlockButton>(); b && b->level() == level) found = &o;
  });
  return found;
}

bool levelScene(const std::string& name, int& level) {
  // "level7" gives 7, while "level" alone makes stoi throw and "level31" fails the range check. In
  // that last case the number has already been written, so it counts only when the result is true.
  if (name.rfind("level", 0) != 0) return false;
  try {
    level = std::stoi(name.substr(5));
  } catch (const std::exception&) {
    return false;
  }
  return level >= 1 && level <= 30;
}

}  // namespace

Autoplay::Autoplay(Settings settings) : settings_(std::move(settings)) {}

void Autoplay::say(const std::string& line) {
  if (settings_.print) settings_.print(line);
}

void Autoplay::shot(const std::string& name) {
  // At most 12 pictures per run. The number goes up even when the screenshot fails, and the menu
  // handlers read it to avoid taking the same picture again.
  if (!settings_.screenshot || settings_.screenshotDir.empty() || shots_ >= 12) return;
  char file[64];
  std::snprintf(file, sizeof file, "/%02d-%s.png", ++shots_, name.c_str());
  if (settings_.screenshot(settings_.screenshotDir + file))
    say("screenshot " + settings_.screenshotDir + file);
}

bool Autoplay::operator()(Engine& engine) {
  // The level limit is checked only here because finished_ grows only in onSceneChanged.
  if (engine.sceneLoads() != sceneLoads_) {
    onSceneChanged(engine);
    if (settings_.levels > 0 && finished_ >= settings_.levels) return false;
    // Progress 11 on the second page is one past its ten levels, 21 to 30.
    if (level_ == 0 && scene_ == "Menu2" && Score::Score_Level1 >= 11 && settings_.levels == 0) {
      say("every level finished");
      return false;
    }
  }
  if (settings_.maxSeconds > 0 && engine.time().time > settings_.maxSeconds) {
    say("time is up");
    return false;
  }
  ++sceneFrames_;
  // Runs ahead of the returns below, so coins, damage and deaths are noticed during pauses too.
  watchEvents(engine);
  // A tap spans two calls: pressed in one, released in the next, so the game sees a frame with the
  // pointer down. The release comes before the wait_ check, otherwise the button would stay
  // pressed for the whole pause.
  if (tapHeld_) {
    engine.input().releasePointer(tapAt_);
    tapHeld_ = false;
    return true;
  }
  if (engine.time().time < wait_) return true;
  if (level_ > 0)
    playLevel(engine);
  else if (scene_ == "glav")
    playMainMenu(engine);
  else if (scene_ == "Menu")
    playPage(engine, 1);
  else if (scene_ == "Menu2")
    playPage(engine, 2);
  return true;
}

void Autoplay::onSceneChanged(Engine& engine) {
  // The record is taken before the resets below wipe its values. A level counts as finished only
  // if playLevel saw the ball leave the maze; a restart or any other exit is recorded as left.
  if (level_ > 0) {
    LevelRun run{level_,       finishing_,      engine.time().time - sceneStart_,
                 sceneFrames_, coinsThisLevel_, deathsThisLevel_};
    runs_.push_back(run);
    if (finishing_) {
      ++finished_;
      char line[128];
      std::snprintf(line, sizeof line, "finish: level %d in %.1f s (%ld frames), %d coins", level_,
                    run.seconds, run.frames, run.coins);
      say(line);
    }
  }
  sceneLoads_ = engine.sceneLoads();
  scene_ = engine.sceneName();
  sceneStart_ = engine.time().time;
  sceneFrames_ = 0;
  wait_ = engine.time().time + 0.5;
  stickHeld_ = false;
  route_.clear();
  next_ = 0;
  dead_ = false;
  finishing_ = false;
  coinsThisLevel_ = 0;
  deathsThisLevel_ = 0;
  lastCoins_ = Score::coin;
  lastHp_ = 1;
  // Zero means a menu or another scene without a maze; operator() chooses its handler by it.
  level_ = 0;
  int n = 0;
  if (levelScene(scene_, n)) {
    level_ = n;
    say("level " + std::to_string(n) + " started");
  }
}

void Autoplay::watchEvents(Engine& engine) {
  for (int n = 2; n <= 30; ++n) {
    // Level 21 opens the second page and, like level 1, is played without being bought.
    if (n == 21) continue;
    if (lastBought_.size() < 31) lastBought_.assign(31, 0);
    if (Score::b[n] == 1 && lastBought_[n] != 1) {
      // In a scene's first frame the purchases are taken over silently, so those made earlier are
      // not announced as new.
      if (sceneFrames_ > 1)
        say("unlock: level " + std::to_string(n) + ", " + std::to_string(Score::coin) + " coins left");
    }
    lastBought_[n] = Score::b[n];
  }
  if (level_ == 0) return;
  if (sceneFrames_ <= 2) {  // the level's own start resets health
    lastHp_ = HP::hp;
    lastCoins_ = Score::coin;
    return;
  }
  if (Score::coin > lastCoins_) {
    // The subtraction is done in long long, so the difference of two int balances cannot overflow.
    coinsThisLevel_ = addCoins(coinsThisLevel_, static_cast<long long>(Score::coin) - lastCoins_);
    say("coin: " + std::to_string(Score::coin));
    if (coinsThisLevel_ == 1) shot("level" + std::to_string(level_) + "-coin");
  }
  // Also follows the balance down: after paying, 5 coins become 2, and the next coin is seen as 3
  // against 2.
  lastCoins_ = Score::coin;
  // Every loss, the last one from nearly empty to empty too; enough digits to tell them apart
  // (five hits from full leave 1.49e-08, alive: the sixth empties the bar).
  if (HP::hp < lastHp_) {
    char line[64];
    std::snprintf(line, sizeof line, "damage: health %.3g", HP::hp);
    say(line);
  }
  lastHp_ = HP::hp;
  // The presence of this object is taken as the death, and dead_ makes it count once for as long
  // as it stays. When it is gone, the level goes on.
  Object* pole = engine.scene()->findPath("Canvas/Pole");
  if (pole && !dead_) {
    dead_ = true;
    deadSince_ = engine.time().time;
    ++deathsThisLevel_;
    say("death");
    shot("death");
  } else if (!pole && dead_) {
    dead_ = false;
    say("continue");
  }
}

// Only presses; operator() releases in its next call. It also sets wait_, so a caller that needs a
// longer pause must set it after this call.
bool Autoplay::tap(Engine& engine, Object* target) {
  if (!target) return false;
  auto* rect = target->getComponent<RectTransform>();
  if (!rect) return false;
  Rect r = rect->screenRect();
  // Inside a scrolling strip only the part within its window can be pressed.
  for (Object* o = target->parent(); o; o = o->parent())
    if (o->getComponent<ScrollRect>()) {
      const Rect view = o->getComponent<RectTransform>()->screenRect();
      // A button from x 700 to 900 in a window ending at 800 is pressed at 750, the middle of its
      // visible part. With no overlap the full rectangle is kept.
      const Vec2 lo = glm::max(r.min, view.min), hi = glm::min(r.max(), view.max());
      if (hi.x > lo.x && hi.y > lo.y) r = {lo, hi - lo};
      break;
    }
  tapAt_ = r.center();
  engine.input().pressPointer(tapAt_);
  tapHeld_ = true;
  wait_ = engine.time().time + kTapPause;
  return true;
}

// True means the target can be tapped now. False means there is no target or the strip was just
// moved one step, and the caller should try again in a later call.
bool Autoplay::bringIntoView(Engine& engine, Object* target) {
  auto* rect = target ? target->getComponent<RectTransform>() : nullptr;
  if (!rect) return false;
  const Rect r = rect->screenRect();
  const Vec2 screen = engine.screenSize();
  // On a screen 1000 wide the target must lie between 100 and 900.
  const float margin = screen.x * 0.1f;
  if (r.min.x >= margin && r.max().x <= screen.x - margin) return true;
  auto* scroll = findComponent<ScrollRect>(*engine.scene());
  if (!scroll) return true;
  // A person turns the wheel over the strip; a step up moves it right, towards its start.
  const Rect area = scroll->object().getComponent<RectTransform>()->screenRect();
  engine.input().movePointer(area.center());
  engine.input().scroll(r.center().x < screen.x * 0.5f ? 1.0f : -1.0f);
  wait_ = engine.time().time + 0.1;
  return false;
}

void Autoplay::playMainMenu(Engine& engine) {
  Scene& scene = *engine.scene();
  if (Object* later = findButton(scene, "btnRatingRemindMeLater")) {
    tap(engine, later);
    return;
  }
  // Progress 21 is one past the 20 levels of the first page.
  const bool firstPageDone = Score::Score_Level >= 21;
  if (sceneFrames_ > 3 && shots_ == 0) shot("main-menu");
  tap(engine, findButton(scene, firstPageDone ? "Menu2" : "Menu"));
}

void Autoplay::playPage(Engine& engine, int page) {
  Scene& scene = *engine.scene();
  const int first = page == 1 ? 1 : 21;
  const int progress = page == 1 ? Score::Score_Level : Score::Score_Level1;
  if ((page == 1 && progress >= 21) || (page == 2 && progress >= 11 && settings_.levels > 0)) {
    if (page == 1) tap(engine, findButton(scene, "Glav"));
    return;
  }
  // The highest level reached by progress; buy it when the coins allow.
  const int reached = page == 1 ? std::min(progress, 20) : 20 + std::min(progress, 10);
  // With too few coins this is passed over, and the bot plays the highest level it already owns.
  if (reached > first && Score::b[reached] != 1 && Score::coin >= kUnlockPrices[reached].needed) {
    Object* buy = findUnlockButton(scene, reached);
    if (buy && bringIntoView(engine, buy)) {
      tap(engine, buy);
      wait_ = engine.time().time + 1.0;  // the unlock completes after half a second
    }
    return;
  }
  // If level 6 is reached but only 2 to 4 are bought, this gives 4; with nothing bought, the
  // page's first level.
  int best = first;
  for (int n = first + 1; n <= reached; ++n)
    if (Score::b[n] == 1) best = n;
  // The level must be selected before play is pressed, so its button is tapped first and play
  // follows in a later call.
  if (!LevelFlags::l[best]) {
    Object* button = findLevelButton(scene, best);
    if (button && bringIntoView(engine, button)) tap(engine, button);
    return;
  }
  if (sceneFrames_ > 3 && shots_ < 2) shot("page" + std::to_string(page));
  Object* playButton = nullptr;
  eachObject(scene.roots(), [&](Object& o) {
    if (o.getComponent<LevelSelectPage>()) playButton = &o;
  });
  if (tap(engine, playButton)) wait_ = engine.time().time + 3.0;  // the level loads 2 s later
}

void Autoplay::planRoute(Engine& engine, const Maze& maze, Vec3 cellSize) {
  std::vector<Vec3> coins;
  for (Object* coin : engine.scene()->findAllWithTag("coin"))
    if (coin->position().y < 3) coins.push_back(coin->position());  // taken coins rise to 5
  Object* ball = engine.scene()->find("Player");
  route_ = routeThrough(maze, cellSize, ball ? ball->position() : Vec3(0), coins);
  next_ = 0;
}

void Autoplay::releaseStick(Engine& engine) {
  if (!stickHeld_) return;
  // Stick and taps share one pointer, so the stick has to be let go before a button is tapped.
  engine.input().releasePointer(engine.input().pointerPosition());
  stickHeld_ = false;
}

// Works out a wanted velocity from the route, corrects it sideways within the corridor, takes the
// difference from the real velocity as a push, and turns that into a point on the stick's area.
void Autoplay::steer(Engine& engine, Vec3 position, Vec3 velocity) {
  Scene& scene = *engine.scene();
  auto* stick = cached<VirtualJostick>(stick_, scene);
  if (!camera_) {
    if (Object* found = scene.mainCamera()) camera_ = found->handle();
  }
  Object* camera = camera_.get();
  if (!stick || !camera || next_ >= route_.size()) return;
  // Skip waypoints that are reached; a straight run needs no stop at every cell.
  while (next_ + 1 < route_.size()) {
    const Vec3 d = route_[next_] - position;
    if (std::hypot(d.x, d.z) < 0.45f) {
      ++next_;
      continue;
    }
    break;
  }
  const Vec3 target = route_[next_];
  // While backing off, the ball heads for the previous waypoint, which exists only from the second
  // one on.
  const bool backingOff = engine.time().time < backOffUntil_ && next_ > 0;
  const Vec3 goal = backingOff ? route_[next_ - 1] : target;
  const Vec3 from = next_ > 0 ? route_[next_ - 1] : position;
  Vec3 toTarget = goal - position;
  toTarget.y = 0;
  const float distance = glm::length(toTarget);
  // Slow down before a turn; run on along a straight corridor.
  bool turns = true;
  // The last waypoint and a segment without length keep the slow approach. A right-angled corner
  // has a dot product of 0, a straight run 1; below 0.9, about 26 degrees, it counts as a turn.
  if (!backingOff && next_ + 1 < route_.size()) {
    Vec3 a = target - from;
    Vec3 b = route_[next_ + 1] - target;
    a.y = b.y = 0;
    if (glm::length(a) > 1e-3f && glm::length(b) > 1e-3f)
      turns = glm::dot(glm::normalize(a), glm::normalize(b)) < 0.9f;
  }
  // Before a turn, 0.5 away gives 2.0, and from 1.75 away the full 4.5 is reached.
  const float speed = backingOff ? 2.0f : turns ? std::min(4.5f, 1.0f + 2.0f * distance) : 4.5f;
  Vec3 desired = distance > 1e-3f ? toTarget / distance * speed : Vec3(0);
  // Keep to the middle of the corridor, away from wall ends, or to the side away from a fire
  // or a monster just ahead, as far as the corridor allows.
  Vec3 along = target - from;
  along.y = 0;
  if (!backingOff && glm::length(along) > 1e-3f) {
    along = glm::normalize(along);
    const Vec3 side{along.z, 0, -along.x};
    Vec3 off = position - from;
    off.y = 0;
    // Removing the part along the corridor leaves only the sideways offset from its middle line.
    off -= along * glm::dot(off, along);
    float keepTo = 0;
    float nearest = 2.5f;
    for (const auto& h : hazards_) {
      const Object* hazard = h.get();
      if (!hazard || !hazard->activeInHierarchy()) continue;
      Vec3 d = hazard->position() - position;
      d.y = 0;
      const float ahead = glm::dot(d, along);
      const float across = glm::dot(d, side);
      // The limit shrinks with each hit, so the nearest hazard decides the side. One up to 0.3
      // behind still counts, so the ball does not swing back while beside it.
      if (ahead > -0.3f && ahead < nearest && std::abs(across) < 1.2f) {
        nearest = ahead;
        keepTo = across > 0 ? -0.38f : 0.38f;
      }
    }
    // With the ball 0.2 off towards side and a hazard there too, keepTo is -0.38 and the
    // correction is 0.58 * 3 = 1.74 the other way.
    desired -= (off - side * keepTo) * 3.0f;
  }
  Vec3 flat{velocity.x, 0, velocity.z};
  // A ball rolling at 4.5 where 2 is wanted gets a push of -1.5, so the stick brakes as well.
  Vec3 push = (desired - flat) * 0.6f;
  // The stick is turned by the camera: solve for the stick that pushes along `push`.
  const Vec3 right = camera->transformDirection(kRight);
  const Vec3 forward = camera->transformDirection(kForward);
  const float a = right.x, b = forward.x, c = right.z, d = forward.z;
  // Solves right * s.x + forward * s.y = push on the floor plane by Cramer's rule. Near zero, as
  // when the camera looks straight down, there is no usable answer and the stick stays as it was.
  const float det = a * d - b * c;
  if (std::abs(det) < 1e-4f) return;
  Vec2 s{(push.x * d - b * push.z) / det, (a * push.z - c * push.x) / det};
  if (glm::length(s) > 1) s = glm::normalize(s);
  const Rect area = stick->object().getComponent<RectTransform>()->screenRect();
  // Maps -1..1 onto the stick's rectangle; a zero push is its centre.
  const Vec2 pointer = area.min + (s + Vec2(1)) * 0.5f * area.size;
  if (!stickHeld_) {
    engine.input().pressPointer(pointer);
    stickHeld_ = true;
  } else {
    engine.input().movePointer(pointer);
  }
}

void Autoplay::playLevel(Engine& engine) {
  Scene& scene = *engine.scene();
  // Death comes first, then the controls list, and only then the driving, because each of the
  // first two needs the pointer for taps.
  if (dead_) {
    releaseStick(engine);
    Object* pay = findButton(scene, "addmaneu");
    Object* video = findButton(scene, "Playreklama");
    if (Score::coin >= 3 && pay) {
      tap(engine, pay);
    } else if (video) {
      tap(engine, video);
      wait_ = engine.time().time + 5.0;
    } else if (engine.time().time - deadSince_ > 8.0) {
      // No coins and no video: start the level over, as a person would.
      tap(engine, findButton(scene, "PlayPressed"));
      wait_ = engine.time().time + 3.0;
    }
    return;
  }
  // A player's first level opens the controls list over the maze; a click on it closes it.
  if (auto* list = cached<ControlsPanel>(controls_, scene); list && list->shown()) {
    releaseStick(engine);
    for (const auto& box : list->Panel->children())
      if (box->getComponent<Button>()) tap(engine, box.get());
    return;
  }
  auto* builder = cached<MazeSpawner>(builder_, scene);
  if (!ball_) {
    if (Object* found = scene.find("Player")) ball_ = found->handle();
  }
  Object* ball = ball_.get();
  if (!builder || !builder->maze || !ball) return;
  // An empty route asks for a new plan, at the level's start and after the unstick tries are used
  // up.
  if (route_.empty()) {
    planRoute(engine, *builder->maze, builder->CellSize);
    hazards_.clear();
    eachObject(scene.roots(), [&](Object& o) {
      if (o.getComponent<dhp>()) hazards_.push_back(o.handle());
    });
    lastProgressPosition_ = ball->position();
    lastProgressTime_ = engine.time().time;
    shot("level" + std::to_string(level_));
  }
  const Vec3 position = ball->position();
  auto* body = ball->getComponent<Rigidbody>();
  steer(engine, position, body ? body->velocity() : Vec3(0));
  const Maze& m = *builder->maze;
  const Vec3 cs = builder->CellSize;
  // Cells are centred on multiples of the cell size, and the last row and column count as outside.
  // With Width 11 and cells of 4, x runs from -2.3 to 38.3.
  const bool outside = position.x < -cs.x * 0.5f - 0.3f || position.z < -cs.z * 0.5f - 0.3f ||
                       position.x > cs.x * (m.Width - 1.5f) + 0.3f ||
                       position.z > cs.z * (m.Height - 1.5f) + 0.3f;
  if (outside && !finishing_) {
    finishing_ = true;
    releaseStick(engine);
  }
  if (finishing_) return;
  // Measured from the last noted position, not from the previous frame, so slow rolling adds up
  // while rocking on the spot does not.
  if (glm::length(position - lastProgressPosition_) > 0.5f) {
    lastProgressPosition_ = position;
    lastProgressTime_ = engine.time().time;
  } else if (engine.time().time - lastProgressTime_ > 2.0) {
    // Stuck against a block or a corner: back off a little and try again; after a few tries
    // plan again from here.
    lastProgressTime_ = engine.time().time;
    // The first three tries back off for 0.8 s each; the fourth drops the route. The stick is
    // released then because no call steers during the pause.
    if (++unstickTries_ > 3) {
      unstickTries_ = 0;
      releaseStick(engine);
      route_.clear();
      wait_ = engine.time().time + 0.3;
    } else {
      backOffUntil_ = engine.time().time + 0.8;
    }
  }
}

std::string Autoplay::summary() const {
  std::ostringstream out;
  out << "autoplay summary: " << finished_ << " level(s) finished, " << Score::coin << " coins, progress "
      << Score::Score_Level << " / " << Score::Score_Level1 << "\n";
  // Lists levels already left; the one still being played is not in runs_ yet.
  for (const auto& r : runs_) {
    char line[160];
    std::snprintf(line, sizeof line, "  level %2d  %-8s  %7.1f s  %7ld frames  %3d coins  %d deaths\n",
                  r.level, r.finished ? "finished" : "left", r.seconds, r.frames, r.coins, r.deaths);
    out << line;
  }
  return out.str();
}

}  // namespace mz
