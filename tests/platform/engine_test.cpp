// The frame, lifecycle, routines, destroys, scene loads and lookups the game relies on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/scene_memory.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ads.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Checks the engine mainly through a small component that writes each moment it is called in to a
// journal. The fixture points this pointer at its own list and sets it back to null when it ends.
// A test loads a scene from JSON text or from a file in a temporary folder, runs frames of a
// chosen length, then takes the list and compares it with the expected order. Frame lengths
// matter: a frame of 0.005 s is used where physics steps would only clutter the list. Memory
// blocks, Euler angles, web addresses and rewarded video are tested without the journal.
std::vector<std::string>* journal = nullptr;

// Records every moment it is called in, prefixed with its object's name.
struct Probe : Component {
  // Static, so it belongs to no scene; the fixture registers a reset for it, which lets a test
  // tell a scene load from a reset of statics.
  static inline int sharedCounter = 0;
  TemplateRef spawn;
  bool spawnOnUpdate = false;
  // Writes nothing while no journal is set, so a probe can be called outside the fixture's life.
  void note(const std::string& m) {
    if (journal) journal->push_back(object().name() + ":" + m);
  }
  void created() override { note("created"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override {
    note("update");
    if (spawnOnUpdate && !spawn.empty()) {
      // Cleared before the copy is made, so one probe makes one copy and not one every frame.
      spawnOnUpdate = false;
      scene().instantiate(spawn, {1, 2, 3});
    }
  }
  void lateUpdate() override { note("late"); }
  void onTriggerEnter(Object& other) override { note("trigger " + other.name()); }
};

// A scene and template folder of the test's own.
struct AssetDir : test::TempDir {
  // The base creates the folder first; scene files and templates are then looked up in these two
  // subfolders.
  AssetDir() : TempDir("mazeroll-assets") {
    std::filesystem::create_directories(path / "scenes");
    std::filesystem::create_directories(path / "templates");
  }
};

class EngineTest : public ::testing::Test {
 protected:
  // The engine is built from the path of assets, which works because members are constructed in
  // the order they are declared, whatever the order here.
  EngineTest() : game(test::engineLayerOnly(assets.path)) {
    journal = &moments;
    game->registry()
        .add<Probe>("Probe")
        .field("spawn", &Probe::spawn)
        .field("spawnOnUpdate", &Probe::spawnOnUpdate);
    game->registry().addStaticReset([] { Probe::sharedCounter = 0; });
    // The rotation and scale are there to be told apart later: a copy drops the first and keeps
    // the second. "Part" shows what the scale does to a child.
    assets.write(
        "templates/copy.json",
        R"({"name": "Copy", "rotation": [0, 45, 0], "scale": [2, 2, 2], "components": [{"type": "Probe"}],
                     "children": [{"name": "Part", "position": [0, 1, 0]}]})");
  }
  ~EngineTest() override { journal = nullptr; }

  // Hands over the list and leaves an empty one, so each comparison sees only what happened since
  // the last.
  std::vector<std::string> take() { return std::exchange(moments, {}); }

  // The order of these members is needed: the engine comes last, so it is built after the folder
  // and the list and destroyed before them.
  AssetDir assets;
  std::vector<std::string> moments;
  test::TestEngine game;
};

using Moments = std::vector<std::string>;

TEST_F(EngineTest, OneFrameRunsTheMomentsInOrder) {
  game.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  // Creation happens during the load itself, before any frame has run.
  EXPECT_EQ(take(), Moments{"A:created"});
  game.frames(1, 0.02f);
  EXPECT_EQ(take(), (Moments{"A:start", "A:fixed", "A:update", "A:late"}));
  // A short frame has no physics step; a long one has several, capped.
  game.frames(1, 0.01f);
  EXPECT_EQ(take(), (Moments{"A:update", "A:late"}));
  // Unused time is carried over: at 0.02 s a step, the 0.01 s from the last frame and this 0.05 s
  // make 0.06 s, three steps, where 0.05 s alone would give two.
  game.frames(1, 0.05f);
  EXPECT_EQ(take(), (Moments{"A:fixed", "A:fixed", "A:fixed", "A:update", "A:late"}));
  // Five seconds would need far more steps than the cap allows; the count must be exactly the cap.
  game.frames(1, 5.0f);
  EXPECT_EQ(std::count(moments.begin(), moments.end(), "A:fixed"), Time::kMaxStepsPerFrame);
}

// Trigger events come after the step's per-step components, delayed routines between the
// per-frame and the end-of-frame steps.
TEST_F(EngineTest, TriggerEventsAndRoutinesHaveTheirPlaceInTheFrame) {
  game.loadJson(R"({"objects": [
      {"name": "T", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Probe"}]},
      {"name": "Ball", "position": [5, 0, 0], "components": [
        {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]}]})");
  // The first frame gets the starts out of the way while the ball is still at x = 5, outside the
  // trigger.
  game.frames(1, 0.02f);
  take();
  auto* probe = game.find("T").getComponent<Probe>();
  // A wait of 0 does not run the routine on the spot; it runs in the next frame, after the updates
  // and before the late updates.
  probe->after(0, [probe] { probe->note("routine"); });
  // Moving the ball by its position is enough: the next physics step finds the overlap and reports
  // it.
  game.find("Ball").setPosition({0.2f, 0, 0});
  game.frames(1, 0.02f);
  EXPECT_EQ(take(), (Moments{"T:fixed", "T:trigger Ball", "T:update", "T:routine", "T:late"}));
}

// Scene order goes depth first, so the child C comes before the next root A. Each moment is
// finished for all components before the next one begins.
TEST_F(EngineTest, ComponentsRunInSceneOrder) {
  game.loadJson(R"({"objects": [{"name": "B", "components": [{"type": "Probe"}],
                                 "children": [{"name": "C", "components": [{"type": "Probe"}]}]},
                                {"name": "A", "components": [{"type": "Probe"}]}]})");
  game.frames(1, 0.005f);
  EXPECT_EQ(take(), (Moments{"B:created", "C:created", "A:created", "B:start", "C:start", "A:start",
                             "B:update", "C:update", "A:update", "B:late", "C:late", "A:late"}));
}

TEST_F(EngineTest, ACopyIsCreatedAtOnceAndStartsBeforeItsFirstFrame) {
  game.loadJson(
      R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "copy", "spawnOnUpdate": true}]}]})");
  game.frames(1, 0.005f);
  // The copy is made in the middle of A's update: its creation is noted there, but it neither
  // starts nor gets a late update in this frame.
  EXPECT_EQ(take(), (Moments{"A:created", "A:start", "A:update", "Copy:created", "A:late"}));
  game.frames(1, 0.005f);
  // The copy's start comes ahead of all updates, and it then runs after A, as it was added last.
  EXPECT_EQ(take(), (Moments{"Copy:start", "A:update", "Copy:update", "A:late", "Copy:late"}));

  Object& copy = game.find("Copy");
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.position(), Vec3(1, 2, 3));
  EXPECT_NEAR(glm::length(copy.forward() - kForward), 0, 1e-6);  // no rotation
  EXPECT_EQ(copy.localScale(), Vec3(2));
  // Part stands 1 above its parent; the scale of 2 makes that 2, so with the copy at (1, 2, 3) it
  // is at (1, 4, 3).
  EXPECT_NEAR(glm::length(copy.findChild("Part")->position() - Vec3(1, 4, 3)), 0, 1e-5);
}

TEST_F(EngineTest, RoutinesResumeOnTheFirstFrameAfterTheWaitAndDieWithTheirComponent) {
  game.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                {"name": "B", "components": [{"type": "Probe"}]}]})");
  game.frames(1);
  auto* a = game.find("A").getComponent<Probe>();
  auto* b = game.find("B").getComponent<Probe>();
  const double started = game->time().time;
  double ranAt = -1;
  bool bRan = false;
  a->after(0.5f, [&] { ranAt = game->time().time; });
  b->after(0.5f, [&] { bRan = true; });
  // B goes before its half second is over, and its waiting routine must go with it.
  game.scene().destroy(game.find("B"));
  game.seconds(1.0f);
  EXPECT_GE(ranAt, started + 0.5 - 1e-6);
  // The routine runs on the first frame at or after 0.5 s, so it can be late by less than one
  // frame of 1/60 s.
  EXPECT_LT(ranAt, started + 0.5 + 1.0 / 60.0);
  EXPECT_FALSE(bRan);
}

TEST_F(EngineTest, DestroyAndSceneLoadTakeEffectAtTheEndOfTheFrame) {
  game.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                {"name": "B"}]})");
  game.frames(1);
  game.scene().destroy(game.find("B"));
  // Right after destroy the object is still found; it leaves at the end of the next frame. A, with
  // its delay of one second, outlives that frame.
  EXPECT_NE(game.scene().find("B"), nullptr);
  game.scene().destroy(game.find("A"), 1.0f);
  game.frames(1);
  EXPECT_EQ(game.scene().find("B"), nullptr);
  EXPECT_NE(game.scene().find("A"), nullptr);
  game.seconds(1.0f);
  EXPECT_EQ(game.scene().find("A"), nullptr);

  assets.write("scenes/next.json", R"({"objects": [{"name": "N", "components": [{"type": "Probe"}]}]})");
  game.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})", "first");
  game.frames(1, 0.005f);
  take();
  Probe::sharedCounter = 7;
  game->loadScene("next");
  // loadScene only asks for the scene; the old one stays current until the frame ends.
  EXPECT_EQ(game->sceneName(), "first");
  game.frames(1, 0.005f);
  // The old scene finishes its frame, late update included, before the new one is created. N does
  // not start in this frame.
  EXPECT_EQ(take(), (Moments{"A:update", "A:late", "N:created"}));
  EXPECT_EQ(game->sceneName(), "next");
  EXPECT_EQ(Probe::sharedCounter, 7);  // statics outlive scenes
  game->registry().resetStatics();
  EXPECT_EQ(Probe::sharedCounter, 0);
}

TEST_F(EngineTest, HiddenObjectsRunNothingAndAreNotFound) {
  game.loadJson(R"({"objects": [{"name": "Canvas", "children": [
                                   {"name": "Rater", "active": false, "components": [{"type": "Probe"}]}]},
                                {"name": "Ghost", "tag": "coin", "active": false}]})");
  game.frames(2);
  // A hidden object's components are created with the scene but get no start and no update until
  // it is shown.
  EXPECT_EQ(take(), Moments{"Rater:created"});
  EXPECT_EQ(game.scene().findPath("Canvas/Rater"), nullptr);
  EXPECT_EQ(game.scene().find("Ghost"), nullptr);
  EXPECT_TRUE(game.scene().findAllWithTag("coin").empty());
  // The lookups ending in Any also see hidden objects, which makes them the way to reach one in
  // order to show it.
  ASSERT_NE(game.scene().findPathAny("Canvas/Rater"), nullptr);
  game.scene().findPathAny("Canvas/Rater")->setActive(true);
  EXPECT_NE(game.scene().findPath("Canvas/Rater"), nullptr);
  game.frames(1, 0.005f);
  EXPECT_EQ(take(), (Moments{"Rater:start", "Rater:update", "Rater:late"}));
}

// Shows the hidden object "Early" when it starts.
struct Revealer : Component {
  // Uses the result without a check, so a scene with this component needs a root named "Early".
  void start() override { scene().findPathAny("Early")->setActive(true); }
};

// The hidden and the disabled wait unstarted, frame after frame, until they are shown or
// enabled; one shown by a start in the same pass that passed over it starts the next frame.
TEST_F(EngineTest, WhatWaitsUnstartedStartsOnceShownOrEnabled) {
  game->registry().add<Revealer>("Revealer");
  game.loadJson(R"({"objects": [{"name": "Early", "active": false, "components": [{"type": "Probe"}]},
                                {"name": "Switched", "components": [{"type": "Probe", "enabled": false}]},
                                {"name": "Later", "components": [{"type": "Revealer"}]}]})");
  EXPECT_EQ(take(), (Moments{"Early:created", "Switched:created"}));
  game.frames(1, 0.005f);
  // The pass had already gone by Early when Later's start showed it, so Early must get no update
  // either: nothing updates before it has started.
  EXPECT_EQ(take(), Moments{});
  game.frames(1, 0.005f);
  EXPECT_EQ(take(), (Moments{"Early:start", "Early:update", "Early:late"}));
  // Three more frames with Switched still disabled show that waiting does not wear off; taking the
  // list drops Early's moments.
  game.frames(3, 0.005f);
  take();
  game.scene().find("Switched")->getComponent<Probe>()->setEnabled(true);
  game.frames(1, 0.005f);
  // Start passes come before updates, so Switched starts first; in the update pass Early leads
  // again, as it does in the scene.
  EXPECT_EQ(take(),
            (Moments{"Switched:start", "Early:update", "Switched:update", "Early:late", "Switched:late"}));
}

// Objects and components live in blocks taken from lists kept by size: whatever the order of
// taking and giving back, live blocks never share a byte and each is aligned for any member.
TEST(SceneMemory, LiveBlocksAreAlignedAndApart) {
  struct Live {
    unsigned char* bytes;
    size_t size;
    unsigned char mark;
  };
  std::vector<Live> live;
  // Fills the whole block with its mark, so two blocks sharing a byte would show as a wrong mark
  // in one of them at the end.
  const auto take = [&](size_t size) {
    auto* bytes = static_cast<unsigned char*>(scene_memory::allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % alignof(std::max_align_t), 0u) << size;
    // Blocks taken one after another get different marks: 1, 8, 15 and so on, wrapping past 255,
    // so that the 38th gets 260 - 256 = 4.
    const auto mark = static_cast<unsigned char>(live.size() * 7 + 1);
    std::fill_n(bytes, size, mark);
    live.push_back({bytes, size, mark});
  };
  // Sizes just below, at and just above 16 and 1024, where rounding to a list's size is most
  // likely to go wrong, with some in between and one much larger.
  const size_t sizes[] = {1, 15, 16, 17, 48, 100, 256, 1023, 1024, 1025, 5000};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) take(sizes[i % std::size(sizes)]);
    // Give back every other block, so the next round reuses them among live neighbours.
    std::vector<Live> kept;
    // The odd places are kept, so every other block becomes a gap. The count goes 200 to 100, 300
    // to 150 and 350 to 175, which leaves 175 blocks for the final check.
    for (size_t i = 0; i < live.size(); ++i)
      if (i % 2)
        kept.push_back(live[i]);
      else
        scene_memory::deallocate(live[i].bytes, live[i].size);
    live = std::move(kept);
  }
  // Checked after all the taking and giving back, so a write from a later block into an older one
  // is found too.
  for (const Live& l : live)
    EXPECT_EQ(std::count(l.bytes, l.bytes + l.size, l.mark), static_cast<long>(l.size)) << l.size;
  // A block goes back with the size it was taken with, because the size decides which list it
  // belongs to.
  for (const Live& l : live) scene_memory::deallocate(l.bytes, l.size);
}

TEST_F(EngineTest, APathNamesOneObjectPerPart) {
  game.loadJson(
      R"({"objects": [{"name": "Canvas", "children": [{"name": "Panel", "children": [{"name": "Ok"}]}]}]})");
  const Object* ok = game.scene().findPathAny("Canvas/Panel/Ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->name(), "Ok");
  // Each case compares the object itself and not its name, so another object called Ok would not
  // pass.
  const std::vector<std::pair<const char*, const Object*>> cases{
      {"Canvas/Panel/Ok/", ok},  // a trailing '/' names the same object
      {"", nullptr},
      {"Canvas//Ok", nullptr},  // an empty part names no object
      {"Canvas/Ok", nullptr},   // parts are children, not descendants
      {"Panel/Ok", nullptr},    // the first part is a root
      {"Canvas/Panel/Ok/More", nullptr}};
  for (const auto& [path, found] : cases) EXPECT_EQ(game.scene().findPathAny(path), found) << path;
}

// A template's hidden part is copied hidden, as the same description in a scene file is.
TEST_F(EngineTest, ACopyKeepsTheHiddenPartsOfItsTemplate) {
  assets.write("templates/chest.json",
               R"({"name": "Chest", "components": [{"type": "Probe"}],
                   "children": [{"name": "Lid", "active": false, "components": [{"type": "Probe"}]}]})");
  game.loadJson(R"({"objects": []})");
  // The copy is made outside any frame, and both it and its hidden lid are created on the spot.
  Object& chest = game.scene().instantiate(TemplateRef{"chest"}, {0, 0, 0});
  game.frames(1, 0.005f);
  EXPECT_EQ(take(), (Moments{"Chest:created", "Lid:created", "Chest:start", "Chest:update", "Chest:late"}));
  // The plain lookup passes over the hidden lid although its parent is shown.
  EXPECT_EQ(game.scene().findPath("Chest/Lid"), nullptr);
  Object* lid = game.scene().findPathAny("Chest/Lid");
  ASSERT_NE(lid, nullptr);
  EXPECT_FALSE(lid->activeSelf());
  EXPECT_TRUE(chest.activeSelf());
  lid->setActive(true);
  game.frames(1, 0.005f);
  // Once shown, the lid starts in the next frame and from then on runs after its parent.
  EXPECT_EQ(take(), (Moments{"Lid:start", "Chest:update", "Lid:update", "Chest:late", "Lid:late"}));
}

// Angles are in degrees, as pitch, yaw and roll. A yaw of 90 turns forward to +x, and a positive
// pitch looks down: 30 degrees gives y = -sin 30 = -0.5 and z = cos 30.
TEST(EulerAngles, FollowTheGameConvention) {
  const Vec3 yawed = eulerToQuat({0, 90, 0}) * kForward;
  EXPECT_NEAR(glm::length(yawed - Vec3(1, 0, 0)), 0, 1e-6);
  const Vec3 pitched = eulerToQuat({30, 0, 0}) * kForward;
  EXPECT_NEAR(pitched.y, -0.5f, 1e-6);
  EXPECT_NEAR(pitched.z, std::sqrt(3.0f) / 2, 1e-6);
  // Roll first, then pitch, then yaw, about fixed axes; and back again.
  const Vec3 e{20, 135, 10};
  const Quat q = eulerToQuat(e);
  // A product of quaternions applies its rightmost factor first, so the roll stands last here.
  const Quat manual = glm::angleAxis(glm::radians(135.0f), kUp) *
                      glm::angleAxis(glm::radians(20.0f), kRight) *
                      glm::angleAxis(glm::radians(10.0f), kForward);
  // The sign of the dot product is ignored, since q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1, 1e-6);
  EXPECT_NEAR(glm::length(quatToEuler(q) - e), 0, 1e-3);
}

TEST(LookAt, KeepsTheWorldUp) {
  test::TempDir noAssets;
  test::TestEngine game{test::engineLayerOnly(noAssets.path)};
  game.loadJson(R"({"objects": [{"name": "Cam", "position": [0, 3.5, -5]}]})");
  Object& cam = game.find("Cam");
  cam.lookAt({0, 1, 0});
  // From (0, 3.5, -5) to (0, 1, 0) the direction is (0, -2.5, 5), which is then brought to length
  // 1.
  EXPECT_NEAR(glm::length(cam.forward() - glm::normalize(Vec3(0, -2.5, 5))), 0, 1e-6);
  // The camera looks down without rolling: its right side stays level, so it has no height.
  EXPECT_NEAR(cam.transformDirection(kRight).y, 0, 1e-6);
}

// The field takes a bool and is given 3. The message has to name the nested object by its whole
// path, Root/Kid, so that the place can be found in a large file. A field the component does not
// have and a file that does not exist must throw as well.
TEST_F(EngineTest, ABadSceneFileNamesTheFileTheObjectAndTheField) {
  assets.write(
      "scenes/broken.json",
      R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Probe", "spawnOnUpdate": 3}]}]}]})");
  try {
    game.load("broken");
    FAIL() << "loaded a broken scene";
  } catch (const SceneError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Root/Kid"), std::string::npos) << what;
    EXPECT_NE(what.find("spawnOnUpdate"), std::string::npos) << what;
  }
  assets.write("scenes/dangling.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nosuch": 1}]}]})");
  EXPECT_THROW(game.load("dangling"), SceneError);
  EXPECT_THROW(game.load("no-such-scene"), SceneError);
}

TEST_F(EngineTest, ALoadThatFailsIsLoggedAndTheGameGoesOnWhereItWas) {
  assets.write("scenes/home.json", R"({"objects": [{"name": "Home", "components": [{"type": "Probe"}]}]})");
  assets.write("scenes/broken.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": 5}]}]})");
  game.load("home");
  // Unlike the direct load in the test above, a load asked for this way does not throw: the error
  // ends up in the log when the frame carries it out, and the current scene stays.
  game->loadScene("broken");
  game.frames(2);
  EXPECT_EQ(game->sceneName(), "home");
  EXPECT_NE(game.scene().find("Home"), nullptr);
  ASSERT_FALSE(game->log().lines().empty());
  EXPECT_NE(game->log().lines().back().text.find("broken.json"), std::string::npos);
}

// The level's variables win over the base's, so the tag is l7 and not l1, and they supply "where",
// which the base uses but does not define. A string that is just a variable takes its value whole,
// here an array of three numbers; inside a longer string the braces mark the name. The level's own
// objects are added to the base's.
TEST_F(EngineTest, SceneVariablesFillTheBase) {
  assets.write(
      "scenes/base.json",
      R"({"vars": {"tag": "l1"}, "objects": [{"name": "Player", "tag": "$tag", "position": "$where"}]})");
  assets.write("scenes/level7.json", R"({"base": "base", "vars": {"tag": "l7", "where": [1, 2, 3]},
                                         "objects": [{"name": "Label ${tag}"}]})");
  game.load("level7");
  EXPECT_EQ(game.find("Player").tag(), "l7");
  EXPECT_EQ(game.find("Player").position(), Vec3(1, 2, 3));
  EXPECT_NE(game.scene().find("Label l7"), nullptr);
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

// An address passes on both its scheme and its characters: file and javascript are refused
// outright, and a market address is refused once it holds a space, a quote or a semicolon.
TEST(OpenUrl, OnlyPlainStoreAndWebAddressesReachTheSystem) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"market://details?id=com.example.mazeroll", true},
      {"https://example.com/mazeroll?x=1&y=2", true},
      {"file:///etc/passwd", false},
      {"market://details?id=a b", false},
      {"market://details?id=a\";touch /tmp/x;\"", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& [url, safe] : cases) EXPECT_EQ(App::isSafeUrl(url), safe) << url;

  App app;
  std::vector<std::string> opened;
  // The recorder is handed each address that openUrl lets through, so the refused one must be
  // absent from the list.
  app.urlRecorder = [&](const std::string& u) { opened.push_back(u); };
  EXPECT_FALSE(app.openUrl("market://details?id=x`reboot`"));
  EXPECT_TRUE(app.openUrl("market://details?id=com.example.mazeroll"));
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.mazeroll"});
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

TEST(RewardedVideo, ALoadWhileLoadedIsReportedAgainForNewListeners) {
  Ads ads;
  ads.behaviour.loadLatency = 1;
  RewardBasedVideoAd& video = ads.rewardBasedVideo();
  int heardByFirst = 0, heardBySecond = 0;
  // The subscription lasts as long as the object returned here, so it has to be kept in a
  // variable.
  auto first = video.OnAdLoaded.subscribe([&] { ++heardByFirst; });
  video.loadAd(AdRequest{}, "unit");
  // Half a second is less than the latency of 1 s, so the video is not ready; the next pump brings
  // the total to 1.5 s.
  ads.pump(0.5);
  EXPECT_FALSE(video.isLoaded());
  ads.pump(1.0);
  EXPECT_TRUE(video.isLoaded());
  EXPECT_EQ(heardByFirst, 1);

  // The first scene goes, its listener with it; the next scene's loader asks again.
  first.reset();
  auto second = video.OnAdLoaded.subscribe([&] { ++heardBySecond; });
  // The video is still loaded from before, yet asking again must raise the event once more.
  // Otherwise a listener that subscribed after the first load would wait for good.
  video.loadAd(AdRequest{}, "unit");
  ads.pump(2.0);
  EXPECT_EQ(heardByFirst, 1);
  EXPECT_EQ(heardBySecond, 1);
  EXPECT_TRUE(video.isLoaded());
}

}  // namespace
}  // namespace mz
