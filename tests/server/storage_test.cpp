// The boards' storage, the same cases on SQLite and on PostgreSQL: best first by clock steps,
// then frames, then who was first; each player's best kept; a hash known once; the queue taken
// once; hidden names and entries; a player's own deletion.

#include <gtest/gtest.h>

#include <functional>

#include "postgres_for_test.h"
#include "server/storage.h"
#include "support/temp_dir.h"

namespace mz::server {
namespace {

const std::string kCode = "6T7S9DX2";

// Repeats one letter to the 64 characters of a player's key, so a case can tell players apart by
// letter alone.
std::string player(char c) { return std::string(64, c); }
// Pads the number with zeros on the left to 64 characters: hash(12) is 62 zeros and then "12", so
// different numbers never share a hash.
std::string hash(int n) {
  std::string h = std::to_string(n);
  return std::string(64 - h.size(), '0') + h;
}

// Submits and verifies a run with that outcome; returns its submission id.
long long ranked(Storage& s, int n, char who, long steps, long frames, int level = 3) {
  s.setName(player(who), std::string("player ") + who);
  // The number n serves as hash, replay text and time at once, so a larger n is a later run. Using
  // an n twice in one case would hand back the earlier submission.
  const Submission sub = s.submit(hash(n), player(who), level, kCode, "replay " + std::to_string(n), n);
  // The job taken must be the one just submitted, so the queue has to be empty when this helper is
  // called.
  const auto job = s.takeJob(n);
  EXPECT_TRUE(job && job->id == sub.id);
  Verdict v;
  v.accepted = true;
  v.level = level;
  v.code = kCode;
  v.steps = steps;
  v.frames = frames;
  s.finishJob(sub.id, v);
  return sub.id;
}

// Joins name and rank, as in "player b@1", so one comparison checks the order, the names and the
// ranks.
std::vector<std::string> names(const Board& b) {
  std::vector<std::string> out;
  for (const auto& e : b.top) out.push_back(e.name + "@" + std::to_string(e.rank));
  return out;
}

using Case = std::function<void(Storage&)>;
const std::pair<const char*, Case> kCases[] = {
    {"best first by steps, then frames, then first",
     [](Storage& s) {
       ranked(s, 1, 'a', 500, 700);
       ranked(s, 2, 'b', 400, 800);
       ranked(s, 3, 'c', 500, 650);
       ranked(s, 4, 'd', 500, 650);  // the same as c, later
       // b leads with 400 steps. The other three tie at 500, where 650 frames beat a's 700, and c
       // precedes d by its earlier time, 3 against 4.
       EXPECT_EQ(names(s.board(3, kCode, 100, "", 0)),
                 (std::vector<std::string>{"player b@1", "player c@2", "player d@3", "player a@4"}));
     }},
    {"a player's best is kept, a worse run changes nothing",
     [](Storage& s) {
       ranked(s, 1, 'a', 500, 700);
       // Fewer frames do not help here: 600 steps lose to 500. The next run wins with 450 steps in
       // spite of its 900 frames.
       ranked(s, 2, 'a', 600, 600);
       ranked(s, 3, 'a', 450, 900);
       const Board b = s.board(3, kCode, 100, player('a'), 2);
       ASSERT_EQ(b.top.size(), 1u);
       EXPECT_EQ(b.top[0].steps, 450);
       EXPECT_EQ(b.count, 1);
       ASSERT_TRUE(b.own);
       EXPECT_EQ(b.own->rank, 1);
     }},
    {"another level or code is another board",
     [](Storage& s) {
       ranked(s, 1, 'a', 500, 700, 3);
       ranked(s, 2, 'b', 500, 700, 4);
       EXPECT_EQ(s.board(3, kCode, 100, "", 0).count, 1);
       EXPECT_EQ(s.board(3, "22222222", 100, "", 0).count, 0);
     }},
    {"one hash is one submission, queued once",
     [](Storage& s) {
       const Submission a = s.submit(hash(1), player('a'), 3, kCode, "x", 1);
       // The second sender gets the first one's submission back: same id, still a's, and nothing
       // more in the queue.
       const Submission b = s.submit(hash(1), player('b'), 3, kCode, "y", 2);
       EXPECT_EQ(a.id, b.id);
       EXPECT_EQ(b.player, player('a'));
       EXPECT_EQ(s.pendingCount(), 1);
       EXPECT_TRUE(s.takeJob(3));
       EXPECT_FALSE(s.takeJob(3));
       EXPECT_EQ(s.submit(hash(1), player('a'), 3, kCode, "x", 4).status, SubmissionStatus::Running);
     }},
    {"a refused run is kept with its reason and ranks nowhere",
     [](Storage& s) {
       s.setName(player('a'), "a");
       const Submission sub = s.submit(hash(1), player('a'), 3, kCode, "x", 1);
       s.takeJob(1);
       // The verdict's accepted flag is left at its default, and the case relies on that meaning
       // refused.
       Verdict v;
       v.reason = "the run does not finish as it claims";
       s.finishJob(sub.id, v);
       EXPECT_EQ(s.submission(hash(1))->status, SubmissionStatus::Refused);
       EXPECT_EQ(s.submission(hash(1))->reason, v.reason);
       EXPECT_EQ(s.board(3, kCode, 100, "", 0).count, 0);
     }},
    {"a run a dead worker left goes back to the queue",
     [](Storage& s) {
       s.submit(hash(1), player('a'), 3, kCode, "x", 1);
       EXPECT_TRUE(s.takeJob(10));
       // The job was taken at 10, so a limit of 5 leaves it with its worker and a limit of 11
       // frees it.
       EXPECT_EQ(s.requeueStale(5), 0);
       EXPECT_EQ(s.requeueStale(11), 1);
       EXPECT_TRUE(s.takeJob(12));
     }},
    {"own rank and the entries around it",
     [](Storage& s) {
       // Players a to j get 100 to 109 steps, so f, the sixth letter, ranks sixth. Two neighbours
       // on each side give ranks 4 to 8, which reach past the three entries of the top.
       for (int i = 0; i < 10; ++i) ranked(s, i + 1, static_cast<char>('a' + i), 100 + i, 100);
       const Board b = s.board(3, kCode, 3, player('f'), 2);
       EXPECT_EQ(b.top.size(), 3u);
       ASSERT_TRUE(b.own);
       EXPECT_EQ(b.own->rank, 6);
       ASSERT_EQ(b.around.size(), 5u);
       EXPECT_EQ(b.around.front().rank, 4);
       EXPECT_EQ(b.around.back().rank, 8);
     }},
    {"hidden names and entries, and a player's deletion",
     [](Storage& s) {
       ranked(s, 1, 'a', 100, 100);
       const long long second = ranked(s, 2, 'b', 200, 100);
       ranked(s, 3, 'c', 300, 100);
       EXPECT_TRUE(s.hideName(player('a')));
       s.setName(player('a'), "renamed");  // a hidden name stays hidden
       EXPECT_TRUE(s.hideEntry(second));
       // Hiding b's entry closes the gap, so c moves from rank 3 to 2, while a keeps its place
       // under a substitute name made from its key.
       EXPECT_EQ(names(s.board(3, kCode, 100, "", 0)),
                 (std::vector<std::string>{"player-aaaaaaaa@1", "player c@2"}));
       EXPECT_EQ(s.deletePlayer(player('c')), 1);
       EXPECT_FALSE(s.submission(hash(3)));
       // Only a is left to count, as b's entry is hidden and c's is deleted.
       EXPECT_EQ(s.board(3, kCode, 100, "", 0).count, 1);
       EXPECT_FALSE(s.hideName(player('z')));
     }},
};

// Each case gets a storage of its own, so cases can reuse the same hashes and players. A failed
// ASSERT leaves only that case's lambda, and the next case still runs.
void runCases(const std::function<std::unique_ptr<Storage>()>& fresh) {
  for (const auto& [what, check] : kCases) {
    SCOPED_TRACE(what);
    auto storage = fresh();
    check(*storage);
  }
}

TEST(SqliteStorage, PassesEveryCase) {
  test::TempDir dir("mazeroll-boards");
  int n = 0;
  // The counter gives every case a new file, boards1.db, boards2.db and so on, within one folder.
  runCases([&] { return openStorage((dir.path / ("boards" + std::to_string(++n) + ".db")).string()); });
}

TEST(SqliteStorage, RefusesASymlinkedFile) {
  test::TempDir dir("mazeroll-boards");
  // The link's target is never created, so the refusal must come even when the link leads nowhere.
  std::filesystem::create_symlink(dir.path / "elsewhere.db", dir.path / "boards.db");
  EXPECT_THROW(openStorage((dir.path / "boards.db").string()), StorageError);
}

TEST(PostgresStorage, PassesEveryCase) {
  test::PostgresForTest cluster;
  if (cluster.notInstalled()) GTEST_SKIP() << "no PostgreSQL server installed";
  runCases([&] {
    const auto address = cluster.newDatabase();
    // With a server installed, a database that cannot be made fails the test instead of skipping
    // it.
    if (!address) throw std::runtime_error("no PostgreSQL database: " + cluster.error());
    return openStorage(*address);
  });
}

}  // namespace
}  // namespace mz::server
