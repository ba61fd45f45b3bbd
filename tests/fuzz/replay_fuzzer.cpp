// libFuzzer target: any bytes as a replay, read as given and once more with a check line that
// matches them, so mutations reach past the check into every line's reader. A file is either
// refused with a ReplayError or read into a replay that writes out and reads back the same.

#include <cstdint>
#include <cstdio>
#include <string>

#include "replay/replay_file.h"

namespace {

std::string sealed(std::string text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char check[40];
  std::snprintf(check, sizeof check, "check %016llx\n", static_cast<unsigned long long>(hash));
  return text + check;
}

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
  readBack(sealed(text));
  return 0;
}
