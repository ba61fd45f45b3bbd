// Scene files as players edit and mod them: whatever a file holds, the loader answers with a
// SceneError naming the file, the object and the field, or loads it; it never crashes or hangs.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "fuzz/scene_input.h"
#include "fuzz/scene_play.h"
#include "platform/scene/scene_loader.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// The shipped assets with one more scene file beside them.
class SceneFileTest : public ::testing::Test {
 protected:
  // Copies the whole asset tree into the temporary folder, so a test may overwrite scenes,
  // templates or materials without touching the shipped ones. Members are initialised before the
  // constructor body runs, so dir_ is already bound here although it is declared further down.
  SceneFileTest() { fs::copy(MAZEROLL_ASSET_DIR, dir_, fs::copy_options::recursive); }

  // Returns the message of the SceneError that loading the text raises, or an empty string when it
  // loads. Each call overwrites mod.json and starts a fresh engine on the folder, so one test can
  // try many texts in turn. Another kind of exception is not caught here and fails the test.
  std::string loadError(const std::string& text) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // engine reads the folder.
    std::ofstream(dir_ / "scenes" / "mod.json") << text;
    test::TestEngine game(1, nullptr, dir_);
    try {
      game->loadSceneNow("mod");
    } catch (const SceneError& e) {
      return e.what();
    }
    return "";
  }

  // Must stay above dir_, which is a reference to this object's path; members are initialised in
  // the order they are declared.
  test::TempDir folder_{"mazeroll-scene-file"};
  const fs::path& dir_ = folder_.path;
};

// One row of the table below. The fault labels the case in a failure report, and each entry of
// named is looked for in the message on its own, so the wording between the entries is free to
// change.
struct BadFile {
  const char* fault;
  std::string text;
  std::vector<std::string> named;  // what the message must say
};

// Runs the table through loadError, one engine per row. To cover a new fault, add a row with the
// smallest scene that shows it and the parts of the message a player needs to find the place.
TEST_F(SceneFileTest, EveryBadFileIsASceneErrorNamingThePlace) {
  // 300 arrays inside one another, past the limit of 256 that the message quotes. The brackets
  // balance, so depth is the fault to report and not bad syntax.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // Builds 2000 objects, each the child of the one before, with an empty object in the middle.
  // Every level opens an object and an array and is closed by one "]}", and the last "]}" closes
  // the outer list and the scene, so the text is well-formed and fails for its depth.
  std::string nested = "{\"objects\": [";
  for (int i = 0; i < 2000; ++i) nested += "{\"name\": \"L\", \"children\": [";
  nested += "{}" + std::string(2000 * 2, ' ');
  for (int i = 0; i < 2000; ++i) nested += "]}";
  nested += "]}";
  // Numbers fail at two stages. 1e300 fits a double, so it parses and is refused as out of range
  // when the field takes it; 2e330 is beyond the largest double, about 1.8e308, so the parser
  // refuses it and the message says the JSON is not valid.
  const std::vector<BadFile> cases{
      {"DeepValue",
       "{\"objects\": [{\"name\": \"A\", \"position\": " + deep + "}]}",
       {"mod.json", "deeper than 256"}},
      {"DeepChildren", nested, {"mod.json", "deeper than 256"}},
      {"BaseOfWrongType", R"({"base": 7})", {"mod.json", "'base'", "7"}},
      {"IncludeOfWrongType", R"({"include": {"hud": 1}})", {"mod.json", "'include'", "list"}},
      {"IncludeEntryOfWrongType", R"({"include": [3]})", {"mod.json", "'include'", "3"}},
      {"VarsOfWrongType", R"({"vars": [1], "objects": []})", {"mod.json", "'vars'"}},
      {"ObjectsOfWrongType", R"({"objects": {"a": 1}})", {"mod.json", "'objects'"}},
      {"ChildrenOfWrongType",
       R"({"objects": [{"name": "A", "children": 4}]})",
       {"mod.json", "'A'", "'children'"}},
      {"NameOfWrongType", R"({"objects": [{"name": ["x"]}]})", {"mod.json", "'name'"}},
      {"ComponentOfWrongType",
       R"({"objects": [{"name": "A", "components": [7]}]})",
       {"mod.json", "'A'", "component"}},
      {"IntegerOverflow",
       R"({"objects": [{"name": "A", "components": [{"type": "Motor", "moveJostick": "A", "movespeed": 1e300}]}]})",
       {"mod.json", "'A'", "movespeed", "out of range"}},
      {"FloatOverflow",
       R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})",
       {"mod.json", "'A'", "position", "out of range"}},
      {"NumberBeyondADouble",
       R"({"objects": [{"name": "A", "position": [2e330, 0, 0]}]})",
       {"mod.json", "not valid JSON", "2e330"}},
      {"MissingTemplate",
       R"({"objects": [{"name": "M", "components": [{"type": "MazeSpawner", "CellTemplate": "nosuch"}]}]})",
       {"mod.json", "'M'", "CellTemplate", "no template 'nosuch'"}},
      {"EmptyCellTemplate",
       R"({"objects": [{"name": "M", "components": [{"type": "MazeSpawner"}]}]})",
       {"mod.json", "'M'", "'CellTemplate' is needed"}},
      {"EmptyKnob",
       R"({"objects": [{"name": "B", "components": [{"type": "jos", "rb": "B"}]}]})",
       {"mod.json", "'B'", "'thumbPad' is needed"}},
      {"EmptyMotorStick",
       R"({"objects": [{"name": "Ball", "components": [{"type": "Motor"}]}]})",
       {"mod.json", "'Ball'", "'moveJostick' is needed"}},
      {"ReferenceToNothing",
       R"({"objects": [{"name": "Ball", "components": [{"type": "Motor", "moveJostick": "Nowhere"}]}]})",
       {"mod.json", "'Ball'", "component 'Motor': field 'moveJostick'", "no object at path 'Nowhere'"}},
      {"MotorWithoutBody",
       R"({"objects": [{"name": "Ball", "components": [{"type": "VirtualJostick"}, {"type": "Motor", "moveJostick": "Ball"}],
                        "children": [{"name": "Knob"}]}]})",
       {"mod.json", "'Ball'", "needs a Rigidbody"}},
      {"EmptyMenuObjects",
       R"({"objects": [{"name": "G", "components": [{"type": "glav", "me1": "G"}]}]})",
       {"mod.json", "'G'", "'Perehod' is needed"}},
      // What a component needs and the file leaves out: once crashes at the first frame.
      {"CameraWithoutTarget",
       R"({"objects": [{"name": "Cam", "components": [{"type": "Cameramotor"}]}]})",
       {"mod.json", "'Cam'", "component 'Cameramotor': field 'lookAt' is needed"}},
      {"ShapeLayoutFieldMisspelt",
       R"({"objects": [{"name": "B", "components": [{"type": "RectTransform"},
                                                     {"type": "ShapeLayout", "phone": {"sizeDelt": [80, 80]}}]}]})",
       {"mod.json", "'B'", "component 'ShapeLayout'", "unknown rectangle field 'sizeDelt'"}},
      {"StickWithoutKnob",
       R"({"objects": [{"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                         {"type": "VirtualJostick"}]}]})",
       {"mod.json", "'Stick'", "component 'VirtualJostick' needs its knob"}},
      {"CellTemplateWithoutCell",
       R"({"objects": [{"name": "M", "components": [{"type": "MazeSpawner", "CellTemplate": "coin"}]}]})",
       {"mod.json", "'M'", "field 'CellTemplate'", "template 'coin' has no Cell component"}},
      {"BodyOfTheWrongKind",
       R"({"objects": [{"name": "P", "components": [{"type": "Rigidbody"}, {"type": "PlayerControls"}]}]})",
       {"mod.json", "'P'", "component 'PlayerControls' needs a Rigidbody2D"}},
      {"PageWithoutALock",
       R"({"objects": [{"name": "Page", "components": [{"type": "play1", "Perehod": "Page", "sen": "Page"}]}]})",
       {"mod.json", "'Page'", "component 'play1': field 'b22' is needed"}},
      {"SpawnerWithoutItsSixth",
       R"({"objects": [{"name": "S", "components": [{"type": "Spownfire", "kub": "fire1", "kub2": "fire2",
           "kub3": "fire3", "kub4": "fire4", "kub5": "fire5"}]}]})",
       {"mod.json", "'S'", "field 'kub6' is needed"}},
      // Messages that once named nothing, or stopped short.
      {"EnabledOfWrongType",
       R"({"objects": [{"name": "A", "components": [{"type": "Image", "enabled": 1}]}]})",
       {"mod.json", "'A'", "component 'Image': field 'enabled'", "expected true or false, got 1"}},
      {"NulInAPartName", R"({"include": ["hud\u0000x"]})", {"mod.json", "bad part name 'hud\\x00x'"}},
      {"UnknownMesh",
       R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})",
       {"mod.json", "'A'", "unknown mesh 'teapot'", "sphere"}},
      {"UnknownMaterial",
       R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "gold"}]}]})",
       {"mod.json", "'A'", "unknown material 'gold'"}},
      {"UnknownSprite",
       R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "smiley"}]}]})",
       {"mod.json", "'A'", "unknown sprite 'smiley'"}},
      {"UnknownEffect",
       R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "effect": "snow"}]}]})",
       {"mod.json", "'A'", "unknown effect 'snow'"}},
      {"UnknownClip",
       R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "moo"}]}]})",
       {"mod.json", "'A'", "unknown clip 'moo'"}},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string error = loadError(c.text);
    // An assertion and not an expectation: with no message there is nothing to search, so the test
    // stops at the first bad file that loads.
    ASSERT_FALSE(error.empty()) << "loaded";
    for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

// A template a scene names is checked with the scene: its own fields, and every object path in
// it, found among its objects, relative ones from the object that names them.
TEST_F(SceneFileTest, ATemplateIsCheckedWhenTheSceneThatNamesItLoads) {
  // The scene stays the same throughout and names the template "mine". Only the template file
  // changes between loads, so a differing result comes from the template.
  const std::string scene =
      R"({"objects": [{"name": "M", "components": [{"type": "MazeSpawner", "CellTemplate": "mine"}]}]})";
  // Writes the template anew with the given floor path and child object. The walls refer to "." so
  // that they resolve in each variant and the floor stays the one reference under test.
  const auto cell = [&](const std::string& floor, const std::string& child) {
    std::ofstream(dir_ / "templates" / "mine.json")
        << R"({"name": "cell", "components": [{"type": "Cell", "floor": ")" + floor +
               R"(", "WallLeft": ".", "WallBottom": "."}], "children": [)" + child + "]}";
  };
  // Both spellings must load: the path may start with the child's name or with "./", and either
  // way it leads from the cell through Tiles to floor.
  cell("Tiles/floor", R"({"name": "Tiles", "children": [{"name": "floor"}]})");
  EXPECT_EQ(loadError(scene), "");
  cell("./Tiles/floor", R"({"name": "Tiles", "children": [{"name": "floor"}]})");
  EXPECT_EQ(loadError(scene), "");
  // Three ways to miss. The first and third leave out Tiles, and floor is not a direct child of
  // the cell; the second has the right path, but its Tiles has no child.
  const std::pair<std::string, std::string> bad[] = {
      {"floor", R"({"name": "Tiles", "children": [{"name": "floor"}]})"},
      {"Tiles/floor", R"({"name": "Tiles"})"},
      {"./floor", R"({"name": "Tiles", "children": [{"name": "floor"}]})"},
  };
  for (const auto& [floor, child] : bad) {
    SCOPED_TRACE(floor);
    cell(floor, child);
    const std::string error = loadError(scene);
    // The message has to name mine.json, where the mistake is, and not mod.json, which only refers
    // to it. It also quotes the path as written, "./" included.
    EXPECT_NE(error.find("mine.json: object 'cell': component 'Cell': field 'floor': no object at path '" +
                         floor + "'"),
              std::string::npos)
        << error;
  }
  // The floor path "Tiles" resolves here, so the remaining fault is the text given for enabled. It
  // sits in a child, and the message must give that child's path from the template's root,
  // cell/Tiles.
  cell("Tiles", R"({"name": "Tiles", "components": [{"type": "Image", "enabled": "yes"}]})");
  EXPECT_NE(loadError(scene).find("mine.json: object 'cell/Tiles': component 'Image': field 'enabled'"),
            std::string::npos);
}

TEST_F(SceneFileTest, AnUnknownTextureInTheMaterialsIsAnError) {
  // Replaces the whole materials file, leaving one material whose texture does not exist.
  std::ofstream(dir_ / "materials.json") << R"({"gold": {"texture": "glitter"}})";
  try {
    // Materials are read while the engine starts, so the constructor has to throw and no scene is
    // loaded. Reaching the next line means the bad texture went unnoticed.
    test::TestEngine game(1, nullptr, dir_);
    ADD_FAILURE() << "started with an unknown texture";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("material 'gold': unknown texture 'glitter'"), std::string::npos)
        << e.what();
  }
}

TEST_F(SceneFileTest, SubstitutionCannotLoopOrGrowWithoutBound) {
  // The variable's value contains its own name. Substituting until nothing is left to replace
  // would never end, so a load that returns at all, and without an error, is the point of this
  // case.
  EXPECT_EQ(loadError(R"({"vars": {"a": "x${a}"}, "objects": [{"name": "${a}"}]})"),
            "");  // one pass: "xx${a}"
  // A value of 40000 letters used twice in one name would make 80000. The value itself is short
  // enough to be accepted; it is the result of the substitution that must be refused.
  std::string grows =
      R"({"vars": {"a": ")" + std::string(40000, 'a') + R"("}, "objects": [{"name": "${a}${a}"}]})";
  EXPECT_NE(loadError(grows).find("longer than"), std::string::npos);
}

TEST_F(SceneFileTest, APartListedTwiceIsLoadedOnce) {
  std::ofstream(dir_ / "scenes" / "parts" / "one.json") << R"({"objects": [{"name": "Once"}]})";
  // The scene's own object list is empty, so the roots counted below can come from the part alone:
  // one if it is loaded once, two if the repeated entry is loaded again.
  std::ofstream(dir_ / "scenes" / "mod.json") << R"({"include": ["one", "one"], "objects": []})";
  test::TestEngine game(1, nullptr, dir_);
  game->loadSceneNow("mod");
  EXPECT_EQ(game.scene().roots().size(), 1u);
}

// Inputs the fuzzers found, and the faults they were built to find, kept as regression cases:
// each replaces its scene, part or template, and the scene that reads it starts and plays.
TEST_F(SceneFileTest, FuzzRegressionInputsLoadOrFailCleanly) {
  // Built once for the folder and used for all the inputs; it puts each one in place and takes it
  // out again.
  fuzz::SceneInputs inputs(dir_);
  // The adjacent literals are joined by the compiler, so the macro must expand to a string
  // literal. New inputs are picked up by being put in the folder, and the trace names the one that
  // failed.
  for (const auto& entry : fs::directory_iterator(MAZEROLL_FUZZ_REGRESSIONS "/scene")) {
    SCOPED_TRACE(entry.path().filename().string());
    // Binary mode hands over the bytes as they were found, whatever they are.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string scene = inputs.apply(std::string{std::istreambuf_iterator<char>(in), {}});
    // Nothing is compared afterwards: an input passes when starting and playing returns without a
    // crash, a hang or an escaping exception.
    fuzz::startAndPlay(dir_, scene);
    // Without this the next input would run beside the last one's changed file, and a failure
    // could not be traced to a single input.
    inputs.restore();
  }
}

}  // namespace
}  // namespace mz
