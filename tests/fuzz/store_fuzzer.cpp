// libFuzzer target: any bytes as settings.db, opened as a game start opens it (the settings,
// then the runs and pars tables), read as the menus read it, one level finished and its par
// set, then closed. Whatever the file holds, the store opens, keeps a damaged file aside and
// never crashes.

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz_scratch.h"
#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "rules/run_store.h"

namespace fs = std::filesystem;

namespace {

// What the level pages, the records view and a ghost read of the levels a store holds.
void readRuns(const mz::RunStore& runs) {
  for (int level = 1; level <= 3; ++level) {
    runs.best(level);
    runs.medal(level);
    for (const mz::RunRecord& run : runs.fastest(level, 8)) {
      runs.best(level, run.code);
      runs.par(level, run.code);
      runs.bestPath(level, run.code);
      runs.replay(run.id);
    }
  }
  runs.count();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = mz::fuzz::scratchDir("store");
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  std::ofstream(dir / "settings.db", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  mz::Log log;
  log.setCapture(true);
  log.setQuiet(true);
  {
    auto store = mz::SettingsStore::open(dir, log);
    auto runs = mz::RunStore::open(dir, log);
    store->setInt("Score", store->getInt("Score", 0) + 1);
    store->setString("CounterRater", store->getString("CounterRater", "") + "1");
    readRuns(*runs);
    const long long id = runs->add({0, 2, "6T7S9DX2", 1002, 5, 0, {}, {}, "0,50,0 10,50,0"});
    runs->setReplay(id, "mazeroll-replay 2\n");
    runs->setPar(2, "6T7S9DX2", 990);
    readRuns(*runs);
    store->flush();
  }
  return 0;
}
