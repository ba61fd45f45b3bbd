// libFuzzer target: any bytes as the body of a submission, a rename and a delete, and as a
// query's values, answered by the board service over an in-memory SQLite store. Whatever
// arrives, the answer is a status with JSON, never a crash; nothing is queued unsigned.

#include <cstdint>
#include <string>

#include "server/board_service.h"
#include "server/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto storage = mz::server::openStorage(":memory:");
  static mz::server::BoardService service(*storage, {.platforms = {"linux-x86_64"},
                                                     .submitsPerMinutePerKey = 0,
                                                     .submitsPerMinutePerAddress = 0,
                                                     .readsPerMinutePerAddress = 0});
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string half = text.substr(0, size / 2), rest = text.substr(size / 2);
  for (const auto& answer :
       {service.submit(text, "fuzz"), service.rename(text, "fuzz"), service.remove(text, "fuzz"),
        service.board({{"level", half}, {"code", rest}, {"key", rest}}, "fuzz"),
        service.daily({{"date", text}}, "fuzz"), service.submission({{"id", text}}, "fuzz"),
        service.page(text, "fuzz")})
    if (answer.status < 200 || answer.status > 599 || answer.body.empty()) __builtin_trap();
  if (storage->pendingCount() != 0) __builtin_trap();  // nothing unsigned is ever queued
  return 0;
}
