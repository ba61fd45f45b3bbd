// The web build's HTTP client: the browser's fetch (http_fetch.js), which runs on the page's
// main thread; the asking thread waits for its answer. So the calls block as on the desktop,
// and must come from a thread of the game's own (an upload queue's), never the page's main
// thread, which cannot wait. Emscripten's synchronous fetch was the other way: it is a
// synchronous XMLHttpRequest, which has no time limit.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/net/http_client.h"

extern "C" void mazeroll_http_fetch(void* state, const char* url, const char* body, int bodyBytes,
                                    int timeoutMs, int maxBytes);

namespace mz {
namespace {

constexpr int kMaxAnswer = 4 << 20;
// Beyond the page's own time limit: the page always answers by then, unless it is gone.
constexpr double kWaitBeyond = 5000;

struct alignas(4) FetchState {
  std::atomic<int32_t> done{0};
  int32_t status = 0;
  uint8_t* body = nullptr;
  int32_t bodyBytes = 0;
  char* error = nullptr;
};
static_assert(sizeof(FetchState) == 5 * 4, "the page writes the state as five 32-bit words");

HttpResponse request(const std::string& url, const std::string* postBody, long timeoutSeconds) {
  HttpResponse out;
  if (emscripten_is_main_browser_thread()) {
    out.error = "the page's main thread cannot wait for an answer";
    return out;
  }
  auto* state = new FetchState;
  const int timeoutMs = static_cast<int>(timeoutSeconds * 1000);
  mazeroll_http_fetch(state, url.c_str(), postBody ? postBody->data() : nullptr,
                      postBody ? static_cast<int>(postBody->size()) : 0, timeoutMs, kMaxAnswer);
  const double deadline = emscripten_get_now() + timeoutMs + kWaitBeyond;
  while (state->done.load() == 0) {
    const double left = deadline - emscripten_get_now();
    if (left <= 0) {
      // The page may still write into the state: it is left to it, not freed.
      out.error = "no answer from the page within " + std::to_string(timeoutSeconds) + " s";
      return out;
    }
    emscripten_futex_wait(&state->done, 0, left);
  }
  out.status = state->status;
  if (state->body)
    out.body.assign(reinterpret_cast<const char*>(state->body), static_cast<size_t>(state->bodyBytes));
  if (state->error) out.error = state->error;
  std::free(state->body);
  std::free(state->error);
  delete state;
  return out;
}

}  // namespace

HttpResponse httpGet(const std::string& url, long timeoutSeconds) {
  return request(url, nullptr, timeoutSeconds);
}

HttpResponse httpPostJson(const std::string& url, const std::string& body, long timeoutSeconds) {
  return request(url, &body, timeoutSeconds);
}

}  // namespace mz
