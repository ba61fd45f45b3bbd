// Files under shared folders: a name planted by someone else is never written through.

#include "platform/store/private_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string contents(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PrivateFiles, AReplacedFileNeverWritesThroughAPlantedPart) {
  test::TempDir dir{"mazeroll-private"};
  dir.write("victim", "mine\n");
  const struct {
    const char* what;
    void (*plant)(const fs::path& part, const fs::path& victim);
  } cases[] = {
      {"nothing there", [](const fs::path&, const fs::path&) {}},
      {"a symbolic link",
       [](const fs::path& part, const fs::path& victim) { fs::create_symlink(victim, part); }},
      {"a hard link",
       [](const fs::path& part, const fs::path& victim) { fs::create_hard_link(victim, part); }},
      {"a dangling link", [](const fs::path& part,
                             const fs::path& victim) { fs::create_symlink(victim.string() + "-new", part); }},
      {"a crashed run's part", [](const fs::path& part, const fs::path&) { std::ofstream(part) << "half"; }},
  };
  for (const auto& c : cases) {
    const fs::path file = dir.path / "run.replay";
    // Without this, a replay left by the previous case could satisfy the contents check below.
    fs::remove(file);
    // The plant takes the name run.replay.part before replaceFile runs; creating a link throws if
    // a part from the case before is still there.
    c.plant(file.string() + ".part", dir.path / "victim");
    EXPECT_EQ(replaceFile(file, "a replay\n"), "") << c.what;
    EXPECT_EQ(contents(file), "a replay\n") << c.what;
    // Both the symbolic and the hard link lead to this file, so a write through either would
    // replace "mine".
    EXPECT_EQ(contents(dir.path / "victim"), "mine\n") << c.what;
    // Opening the dangling link for writing could create its target, which this catches.
    EXPECT_FALSE(fs::exists(dir.path / "victim-new")) << c.what;
    // symlink_status looks at the name itself; a plain exists follows links and would report a
    // leftover dangling one as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".part"))) << c.what;
  }
}

TEST(PrivateFiles, AFolderIsNewAndOnlyOurs) {
  std::string why;
  const fs::path a = makePrivateFolder("mazeroll-private", why),
                 b = makePrivateFolder("mazeroll-private", why);
  ASSERT_FALSE(a.empty()) << why;
  EXPECT_NE(a, b);
  struct stat st {};
  // lstat does not follow a link, so mode and owner are those of the name itself.
  ASSERT_EQ(::lstat(a.c_str(), &st), 0);
  // The mask drops the file type bits, leaving owner-only permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  const int fd = createNewFile(a / "f");
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Closing the descriptor left the file in place, so the same name must now be refused.
  EXPECT_LT(createNewFile(a / "f"), 0) << "a file that is there is not new";
  fs::remove_all(a);
  fs::remove_all(b);
}

}  // namespace
}  // namespace mz
