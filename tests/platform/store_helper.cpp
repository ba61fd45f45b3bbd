// A second process for the settings store tests: a game that writes and gets killed, a game
// started on a folder already in use, a game on a folder it may not write.
//
//   store_helper write DIR       frames of equal counters in "a", "b", "c" and "s"; after each
//                                flush finishes a run (level 1, steps = the counter) and prints
//                                the counter now on disk; runs until killed, or
//                                until the game's stop signals (SIGHUP…) end it: then prints
//                                "final N", N the last frame written, and closes the store
//   store_helper one-frame DIR   writes "a" = 42 in one frame, says "ended" and waits to be killed
//   store_helper try-open DIR    exit 3 and the message when the folder is refused
//   store_helper unwritable DIR  prints what it loaded and its log, waits for a line on stdin,
//                                then saves again and prints its log
//   store_helper read DIR        prints "a s" as loaded, tries to save a = 99, prints its log

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/runner.h"
#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "rules/run_store.h"

namespace {

void printLog(mz::Log& log) {
  for (const mz::Log::Line& line : log.lines())
    std::printf("%s %s\n", line.level == mz::Log::Level::Error ? "error" : "info", line.text.c_str());
  log.clear();
  std::fflush(stdout);
}

int writeUntilKilled(const std::string& dir) {
  mz::Log log;
  log.setCapture(true);
  log.setQuiet(true);
  mz::installStopSignals();
  auto store = mz::SettingsStore::open(dir, log);
  auto runs = mz::RunStore::open(*store, log);
  for (int n = store->getInt("a", 0) + 1;; ++n) {
    if (mz::stopRequested()) {
      runs.reset();
      store.reset();
      std::printf("final %d\n", n - 1);
      return log.lines().empty() ? 0 : 1;
    }
    for (const char* key : {"a", "b", "c"}) store->setInt(key, n);
    store->setString("s", std::to_string(n));
    store->endFrame();
    if (n % 8 == 0) {
      store->flush();
      runs->add({0, 1, "22222222", n, 0, 0, "", "a replay", "0,0,0"});
      if (!log.lines().empty()) {
        printLog(log);
        return 1;
      }
      std::printf("%d\n", n);
      std::fflush(stdout);
    }
  }
}

int oneFrame(const std::string& dir) {
  mz::Log log;
  auto store = mz::SettingsStore::open(dir, log);
  store->setInt("a", 42);
  store->endFrame();
  std::printf("ended\n");
  std::fflush(stdout);
  for (;;) pause();
}

int tryOpen(const std::string& dir) {
  mz::Log log;
  try {
    auto store = mz::SettingsStore::open(dir, log);
  } catch (const mz::StoreLockedError& e) {
    std::printf("%s\n", e.what());
    return 3;
  }
  return 0;
}

int unwritable(const std::string& dir) {
  mz::Log log;
  log.setCapture(true);
  log.setQuiet(true);
  auto store = mz::SettingsStore::open(dir, log);
  std::printf("loaded %d %s\n", store->getInt("a", -1), store->getString("s", "(none)").c_str());
  for (int frame = 0; frame < 100; ++frame) {
    store->setInt("a", 2 + frame % 2);
    store->endFrame();
  }
  store->flush();
  std::printf("holds %d\n", store->getInt("a", -1));
  printLog(log);
  std::printf("waiting\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  store->setInt("a", 4);
  store->flush();
  printLog(log);
  return 0;
}

int read(const std::string& dir) {
  mz::Log log;
  log.setCapture(true);
  log.setQuiet(true);
  auto store = mz::SettingsStore::open(dir, log);
  std::printf("%d %s\n", store->getInt("a", -1), store->getString("s", "(none)").c_str());
  store->setInt("a", 99);
  store->flush();
  printLog(log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  if (mode == "write") return writeUntilKilled(argv[2]);
  if (mode == "one-frame") return oneFrame(argv[2]);
  if (mode == "try-open") return tryOpen(argv[2]);
  if (mode == "unwritable") return unwritable(argv[2]);
  if (mode == "read") return read(argv[2]);
  return 2;
}
