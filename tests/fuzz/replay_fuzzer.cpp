// libFuzzer target: any bytes as a replay, read as given and once more with a check line that
// matches them, so mutations reach past the check into every line's reader. A file is either
// refused with a ReplayError or read into a replay that writes out and reads back the same.

#include <cstdint>
#include <cstdio>
#include <string>

#include "replay/replay_file.h"

namespace {

void readBack(const std::string& text) {
  mz::Replay replay;
  try {
    replay = mz::parseReplay(text, "fuzz.replay");
  } catch (const mz::ReplayError&) {
    return;
  }
  const std::string again = mz::formatReplay(replay);
  if (mz::formatReplay(mz::parseReplay(again, "again.replay")) != again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  readBack(text);
  readBack(mz::sealReplayText(text));
  return 0;
}
