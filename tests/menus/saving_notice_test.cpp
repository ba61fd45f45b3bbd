// The line that tells the player their progress is not being saved, on the main menu and in a
// level's HUD, for as long as the store cannot save.

#include "menus/saving_notice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "level/level_flags.h"
#include "platform/core/engine.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

TEST(SavingNotice, SaysWhyOnTheMenuAndInTheHudUntilSavingWorks) {
  test::TempDir dir{"mazeroll-saving"}, elsewhere{"mazeroll-target"};
  std::ofstream(elsewhere.path / "target").close();
  fs::create_symlink(elsewhere.path / "target", dir.path / "settings.db");
  test::TestEngine t;
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  auto working = t->exchange<SettingsStore>(SettingsStore::open(dir.path, log));
  LevelFlags::select(1);
  for (const char* scene : {"glav", "level1"}) {
    t.load(scene);
    t.frames(2);
    const std::string shown = t.find("Canvas/Saving").getComponent<Text>()->text;
    EXPECT_TRUE(shown.starts_with("Progress is not being saved: ")) << scene << ": " << shown;
    EXPECT_NE(shown.find("symbolic link"), std::string::npos) << scene << ": " << shown;
  }
  t->exchange<SettingsStore>(std::move(working));
  t.frames(1);
  EXPECT_EQ(t.find("Canvas/Saving").getComponent<Text>()->text, "");
}

}  // namespace
}  // namespace mz
