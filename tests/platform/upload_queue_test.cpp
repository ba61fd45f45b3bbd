// The queue of runs to share: what survives a restart, the order runs are sent in, and a file
// that cannot be used.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/store/upload_queue.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

// These tests drive UploadQueue through its calls: add puts a run in, due hands back one whose
// time has come, update writes back what was learned, and latest and nextDue look without sending.
// Times are plain numbers the tests choose, so no clock or waiting is involved. The helper builds
// each run from its hash, which also goes into the replay text, so a result can be traced to the
// run it came from.
QueuedRun run(const std::string& hash, int level = 1, long long nextTry = 0) {
  QueuedRun r;
  r.hash = hash;
  r.level = level;
  r.code = "6T7S9DX2";
  r.replay = "replay of " + hash;
  r.nextTry = nextTry;
  return r;
}

TEST(UploadQueue, QueuedRunsSurviveARestartAndOneHashIsQueuedOnce) {
  test::TempDir dir("mazeroll-uploads");
  Log log;
  {
    auto q = UploadQueue::open(dir.path, log);
    q->add(run("a"));
    q->add(run("b", 2));
    auto again = run("a", 5);
    again.replay = "another text";
    q->add(again);  // a retry of the same file is the same run
  }
  // The block above has ended, so the first queue is destroyed before this one opens the same
  // directory. What is listed now can only have come from the file.
  auto q = UploadQueue::open(dir.path, log);
  const auto listed = q->latest();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].hash, "b");  // latest first
  EXPECT_EQ(listed[1].hash, "a");
  EXPECT_EQ(listed[1].level, 1);
  EXPECT_TRUE(listed[1].replay.empty());  // listings carry no replay
  // Both runs have nextTry 0, so both are due. The one queued first comes out, the reverse of the
  // listing order, and unlike a listing it carries its replay.
  const auto first = q->due(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->hash, "a");
  EXPECT_EQ(first->replay, "replay of a");
}

TEST(UploadQueue, ARunWaitsForItsTurnAndLeavesTheQueueWhenAnswered) {
  auto q = UploadQueue::inMemory();
  q->add(run("later", 1, 100));
  q->add(run("now", 1, 10));
  EXPECT_EQ(q->nextDue(), 10);
  EXPECT_FALSE(q->due(9));
  auto r = q->due(50);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->hash, "now");
  // No answer: tried again later.
  r->tries = 1;
  r->nextTry = 200;
  q->update(*r);
  EXPECT_EQ(q->nextDue(), 100);
  // At 150 the run "now" is put off until 200, while "later" has been due since 100.
  EXPECT_EQ(q->due(150)->hash, "later");
  // Sent: asked about until the server has played it.
  r->state = QueuedRun::State::Pending;
  r->nextTry = 0;
  q->update(*r);
  // With nextTry back at 0, the pending run comes before "later", which waits until 100.
  EXPECT_EQ(q->due(1)->state, QueuedRun::State::Pending);
  r->state = QueuedRun::State::Accepted;
  r->rank = 3;
  r->of = 9;
  q->update(*r);
  auto l = q->due(150);
  ASSERT_TRUE(l);
  l->state = QueuedRun::State::Refused;
  l->reason = "the run does not finish as it claims";
  q->update(*l);
  // Accepted and refused runs are finished: their times, 0 and 100, have both passed by 1000, yet
  // neither is due. They remain in the listing below.
  EXPECT_FALSE(q->due(1000));
  EXPECT_FALSE(q->nextDue());
  const auto listed = q->latest();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].hash, "now");  // latest queued first
  EXPECT_EQ(listed[0].state, QueuedRun::State::Accepted);
  EXPECT_EQ(listed[0].rank, 3);
  EXPECT_EQ(listed[0].of, 9);
  EXPECT_EQ(listed[0].tries, 1);
  EXPECT_EQ(listed[1].state, QueuedRun::State::Refused);
  EXPECT_EQ(listed[1].reason, "the run does not finish as it claims");
}

TEST(UploadQueue, ADamagedFileIsMovedAsideAndALinkIsNotFollowed) {
  test::TempDir dir("mazeroll-uploads");
  {
    std::ofstream out(dir.path / UploadQueue::kFileName);
    out << "this is not a database, not even close, but it is long enough to look like a header...";
  }
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  auto q = UploadQueue::open(dir.path, log);
  q->add(run("a"));
  EXPECT_TRUE(q->due(0));
  bool aside = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    aside |= e.path().filename().string().starts_with("uploads.db.corrupt-");
  EXPECT_TRUE(aside);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().text.find("moved to"), std::string::npos);
  q.reset();

  test::TempDir other("mazeroll-uploads");
  const auto target = other.path / "elsewhere.db";
  { std::ofstream(target) << ""; }
  std::filesystem::create_symlink(target, other.path / UploadQueue::kFileName);
  Log linkLog;
  linkLog.setCapture(true);
  linkLog.setQuiet(true);
  auto linked = UploadQueue::open(other.path, linkLog);
  linked->add(run("b"));
  EXPECT_TRUE(linked->due(0));  // kept in memory
  // A size of zero shows that adding the run wrote nothing through the link.
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
  ASSERT_FALSE(linkLog.lines().empty());
  EXPECT_NE(linkLog.lines().back().text.find("is a link"), std::string::npos);
}

}  // namespace
}  // namespace mz
