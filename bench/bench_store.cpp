// The settings store under the game's traffic: every frame the progress record rewrites its
// 31 keys and the coins add 20 writes of "Score1", then the frame ends. Measured on a real
// file store; the writer thread commits in the background. And the store's part of the game's
// start with 1,000 and 10,000 finished runs in it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/packed_text.h"
#include "platform/store/settings_store.h"
#include "rules/run_store.h"

namespace {

constexpr const char* kRecordKeys[] = {
    "Score",   "Score01", "Score1",  "Score2",  "Score3",  "Score4",  "Score5",  "Score6",
    "Score7",  "Score8",  "Score9",  "Score10", "Score11", "Score12", "Score13", "Score14",
    "Score15", "Score16", "Score17", "Score18", "Score19", "Score20", "Score22", "Score23",
    "Score24", "Score25", "Score26", "Score27", "Score28", "Score29", "Score30"};
constexpr int kCoinWrites = 20;

struct FileStore {
  std::filesystem::path dir;
  mz::Log log;
  std::unique_ptr<mz::SettingsStore> store;
  FileStore() {
    char name[] = "/tmp/mazeroll-bench-XXXXXX";
    dir = mkdtemp(name);
    store = mz::SettingsStore::open(dir, log);
  }
  ~FileStore() {
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

// Keys held as std::string constants, as a component keeping its key table would.
const std::vector<std::string>& recordKeys() {
  static const std::vector<std::string> keys(std::begin(kRecordKeys), std::end(kRecordKeys));
  return keys;
}

void frame(mz::SettingsStore& store, int coins) {
  const std::vector<std::string>& keys = recordKeys();
  for (const std::string& key : keys) store.setInt(key, &key == &keys[2] ? coins : 0);
  for (int i = 0; i < kCoinWrites; ++i) store.setInt(keys[2], coins);
  store.endFrame();
}

void BM_UnchangedFrame(benchmark::State& state) {
  FileStore f;
  frame(*f.store, 5);
  f.store->flush();
  for (auto _ : state) frame(*f.store, 5);
}
BENCHMARK(BM_UnchangedFrame);

// The same frame with string literals at the call sites: each call builds a std::string
// temporary before the store sees the key.
void BM_UnchangedFrameLiteralKeys(benchmark::State& state) {
  FileStore f;
  frame(*f.store, 5);
  f.store->flush();
  for (auto _ : state) {
    for (const char* key : kRecordKeys) f.store->setInt(key, key == kRecordKeys[2] ? 5 : 0);
    for (int i = 0; i < kCoinWrites; ++i) f.store->setInt("Score1", 5);
    f.store->endFrame();
  }
}
BENCHMARK(BM_UnchangedFrameLiteralKeys);

// The cost on the frame loop when the coin count changed: the hand-over, not the commit.
void BM_FrameWithOneChange(benchmark::State& state) {
  FileStore f;
  int coins = 0;
  frame(*f.store, coins);
  f.store->flush();
  for (auto _ : state) frame(*f.store, ++coins);
}
BENCHMARK(BM_FrameWithOneChange);

// A change committed and waited for: what the writer thread spends per commit.
void BM_CommitOneChange(benchmark::State& state) {
  FileStore f;
  int coins = 0;
  frame(*f.store, coins);
  for (auto _ : state) {
    f.store->setInt("Score1", ++coins);
    f.store->flush();
  }
}
BENCHMARK(BM_CommitOneChange)->Unit(benchmark::kMicrosecond);

// A finished level as the game stores it: a replay of about 200 KB (a frame line whenever the
// input changed) and the ball's way of about 60 KB, each of their own numbers.
mz::RunRecord finishedRun(std::mt19937& random, int n) {
  std::uniform_int_distribution<int> axis(-1000, 1000), step(-40, 40);
  mz::RunRecord run;
  run.level = 1 + n % 28;
  static constexpr char kAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  for (int i = 0; i < 8; ++i) run.code += kAlphabet[random() % 31];
  run.steps = 1000 + static_cast<long>(random() % 5000);
  run.coins = static_cast<int>(random() % 20);
  run.replay =
      "mazeroll-replay 2\nsimulation 1\nlevel " + std::to_string(run.level) + "\ncode " + run.code + "\n";
  for (int frame = 0; run.replay.size() < 200000; frame += 1 + static_cast<int>(random() % 4))
    run.replay += "f " + std::to_string(frame) + " ax " + std::to_string(axis(random) / 1000.0).substr(0, 6) +
                  " " + std::to_string(axis(random) / 1000.0).substr(0, 6) + "\n";
  int x = 0, y = 50, z = 0;
  while (run.path.size() < 60000) {
    x += step(random);
    z += step(random);
    run.path += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + " ";
  }
  return run;
}

struct RunsFolder {
  std::filesystem::path dir;
  ~RunsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void sql(sqlite3* db, const std::string& statement) {
  char* error = nullptr;
  if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    throw std::runtime_error(std::string(error ? error : "sqlite") + ": " + statement.substr(0, 200));
}

// A data folder as N finished runs leave it, made once per N. A store that keeps every replay
// (schema 2) is filled run by run, as the game does; one that keeps only what a player uses
// (schema 3) gets the rows in bulk with the replays and ways it would have kept packed in, and
// its last 28 runs (one per level) through the store, which trims them as after every run.
const std::filesystem::path& folderWithRuns(int n) {
  static std::map<int, RunsFolder> made;
  auto& dir = made[n].dir;
  if (!dir.empty()) return dir;
  char name[] = "/tmp/mazeroll-bench-runs-XXXXXX";
  dir = mkdtemp(name);
  mz::Log log;
  std::mt19937 random(n);
  int first = 0;
  if (mz::RunStore::kSchemaVersion >= 3) {
    {
      auto settings = mz::SettingsStore::open(dir, log);
      mz::RunStore::open(dir, log);  // makes the tables
    }
    std::vector<std::pair<std::string, std::string>> pool;  // packed replay and way
    for (int i = 0; i < 28; ++i) {
      const mz::RunRecord run = finishedRun(random, i);
      pool.emplace_back(mz::packText(run.replay), mz::packText(run.path));
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir / "settings.db").c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    sql(db, "BEGIN");
    first = std::max(0, n - 28);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO runs(level, code, steps, coins, deaths, date, replay, path) "
                       "VALUES(?, ?, ?, ?, 0, '2027-01-01 12:00:00', '', '')",
                       -1, &insert, nullptr);
    for (int i = 0; i < first; ++i) {
      const mz::RunRecord run = finishedRun(random, i);
      sqlite3_bind_int(insert, 1, run.level);
      sqlite3_bind_text(insert, 2, run.code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, run.steps);
      sqlite3_bind_int(insert, 4, run.coins);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // What the store keeps of them: each level's 8 fastest and 3 latest replays, the way of the
    // fastest run of the 100 latest mazes.
    sqlite3_stmt* keep = nullptr;
    sqlite3_prepare_v2(
        db,
        "UPDATE runs SET replay = ?2 WHERE level = ?1 AND (id IN (SELECT id FROM runs WHERE level = ?1 "
        "ORDER BY steps, id LIMIT 8) OR id IN (SELECT id FROM runs WHERE level = ?1 ORDER BY id DESC "
        "LIMIT 3))",
        -1, &keep, nullptr);
    for (int level = 1; level <= 28; ++level) {
      sqlite3_bind_int(keep, 1, level);
      sqlite3_bind_blob(keep, 2, pool[level - 1].first.data(), static_cast<int>(pool[level - 1].first.size()),
                        SQLITE_STATIC);
      sqlite3_step(keep);
      sqlite3_reset(keep);
    }
    sqlite3_finalize(keep);
    sqlite3_prepare_v2(db,
                       "UPDATE runs SET path = ?1 WHERE id IN (SELECT MAX(id) FROM runs GROUP BY level, code "
                       "ORDER BY MAX(id) DESC LIMIT 100)",
                       -1, &keep, nullptr);
    sqlite3_bind_blob(keep, 1, pool[0].second.data(), static_cast<int>(pool[0].second.size()), SQLITE_STATIC);
    sqlite3_step(keep);
    sqlite3_finalize(keep);
    sql(db, "COMMIT");
    sqlite3_close(db);
  }
  auto settings = mz::SettingsStore::open(dir, log);
  auto runs = mz::RunStore::open(dir, log);
  for (int i = first; i < n; ++i) {
    const mz::RunRecord run = finishedRun(random, i);
    mz::RunRecord row = run;
    row.replay.clear();
    // As the game does: the row when the level ends, its replay once the recording closes.
    runs->setReplay(runs->add(row), run.replay);
  }
  return dir;
}

// What the game's start asks of the store before the first menu frame: both parts opened, each
// level button's best and medal, today's maze's best; and the store closed again.
void BM_StartWithRuns(benchmark::State& state) {
  const std::filesystem::path& dir = folderWithRuns(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    mz::Log log;
    auto settings = mz::SettingsStore::open(dir, log);
    auto runs = mz::RunStore::open(dir, log);
    for (int level = 1; level <= 28; ++level) {
      benchmark::DoNotOptimize(runs->best(level));
      benchmark::DoNotOptimize(runs->medal(level));
    }
    benchmark::DoNotOptimize(runs->best(7, "6T7S9DX2"));
  }
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) bytes += entry.file_size();
  state.counters["store_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_StartWithRuns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
