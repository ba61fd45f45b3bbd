// libFuzzer target: any bytes as settings.db, opened by the store as a game start would, then
// one frame written and the store closed. Whatever the file holds, the store opens, keeps a
// damaged file aside and never crashes.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In memory where there is a tmpfs: every commit is an fsync.
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("mazeroll-fuzz-store-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "settings.db", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  mz::Log log;
  log.setCapture(true);
  log.setQuiet(true);
  {
    auto store = mz::SettingsStore::open(dir, log);
    store->getInt("Score", 0);
    store->setInt("Score", store->getInt("Score", 0) + 1);
    store->setString("CounterRater", store->getString("CounterRater", "") + "1");
    store->flush();
  }
  return 0;
}
