// The settings store under the game's traffic: every frame the progress record rewrites its
// 31 keys and the coins add 20 writes of "Score1", then the frame ends. Measured on a real
// file store; the writer thread commits in the background.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"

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

}  // namespace
