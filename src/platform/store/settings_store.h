#pragma once
// The persistent key-value store: integer and string values, read with a default, write.
// No delete, no flush call for the game. Writes land in memory; only a value that differs
// marks its key dirty, so rewriting unchanged values every frame costs a comparison and no
// I/O. Dirty keys are committed together in one SQLite transaction (WAL, synchronous=FULL)
// by the store's own writer thread, off the frame loop, shortly after the change, and on
// close. A kill at any moment leaves the file as of one whole committed state.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mz {

class Log;
class StoreGuard;

// Another process holds the data folder.
struct StoreLockedError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Opens (or creates) DIR/settings.db. A corrupt file is moved aside, kept, and the store
  // starts empty; an unwritable folder keeps values in memory and says so once. A folder that
  // cannot be locked, or a settings.db that is a symbolic link, is read-only for the session:
  // values stay in memory, never written, and the log says so.
  // Throws StoreLockedError when another live process has the folder.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& dir, Log& log);
  // A store that never touches a disk (tests, benchmarks).
  static std::unique_ptr<SettingsStore> inMemory();

  virtual int getInt(std::string_view key, int defaultValue) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual std::string getString(std::string_view key, const std::string& defaultValue) const = 0;
  virtual void setString(std::string_view key, const std::string& value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  // Changes whenever a value does, and is never the same in two stores: a caller that saw
  // this number after its writes knows the values are still the ones it wrote. A store that
  // cannot tell gives a new number every time.
  virtual std::uint64_t revision() const;

  // End of a frame: hands changed values to the writer. Never blocks on I/O.
  virtual void endFrame() = 0;
  // Commits everything now and waits for it (quit, SIGTERM, tests).
  virtual void flush() = 0;

  // After flush(): the changed values that are not on disk and the file they were meant for.
  // A count above zero is what quitting now loses.
  struct Unsaved {
    std::size_t count = 0;
    std::filesystem::path file;
  };
  virtual Unsaved unsaved() const { return {}; }

  // Why progress is not being saved right now, for the player; empty when it is.
  virtual std::string savingProblem() const { return {}; }
  // What this store shares with the finished runs in its file; null for a store without one.
  virtual std::shared_ptr<StoreGuard> guard() const { return nullptr; }
};

// Where the store lives: $XDG_DATA_HOME/mazeroll, else ~/.local/share/mazeroll.
std::filesystem::path defaultDataDir();

}  // namespace mz
