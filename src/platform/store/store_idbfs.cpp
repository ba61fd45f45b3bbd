/*
 * Copies the in-memory folder to IndexedDB through FS.syncfs and reports its outcome. With threads
 * the caller sleeps until the callback wakes it; without them a heap record carries the caller's
 * function to the callback.
 */
#include "platform/store/store_idbfs.h"

#include <emscripten.h>

#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>

#include <cmath>
#endif

namespace mz {

#ifdef __EMSCRIPTEN_PTHREADS__
bool saveToIndexedDb(std::string& error) {
  // 0 while the copy runs, 1 when it is done, 2 when it failed. The writer waits on it here, so
  // its files stand still while IndexedDB takes them.
  alignas(4) int state = 0;
  // The callback writes into this stack frame, which stays valid because the function returns only
  // once state is set. The futex sleeps only while state is still 0, so a notify that comes before
  // the wait is not missed.
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        FS.syncfs(
            false, function(err) {
              if (err) console.error("mazeroll: saving to IndexedDB failed: " + err);
              Atomics.store(HEAP32, $0 >> 2, err ? 2 : 1);
              Atomics.notify(HEAP32, $0 >> 2);
            });
      },
      &state);
  while (__atomic_load_n(&state, __ATOMIC_SEQ_CST) == 0) emscripten_futex_wait(&state, 0, INFINITY);
  if (state == 1) return true;
  error = "the browser's storage (IndexedDB) refused the save";
  return false;
}
#else
namespace {
struct Waiting {
  void (*done)(void*, const char*);
  void* to;
};
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mazeroll_store_saved(Waiting* waiting, int ok) {
  // Copied and freed first, because done may start the next save before it returns.
  const Waiting w = *waiting;
  delete waiting;
  w.done(w.to, ok ? nullptr : "the browser's storage (IndexedDB) refused the save");
}

void startSavingToIndexedDb(void (*done)(void* to, const char* error), void* to) {
  EM_ASM(
      {
        FS.syncfs(
            false, function(err) {
              if (err) console.error("mazeroll: saving to IndexedDB failed: " + err);
              Module["_mazeroll_store_saved"]($0, err ? 0 : 1);
            });
      },
      new Waiting{done, to});
}
#endif

void saveToIndexedDbSoon() {
  MAIN_THREAD_ASYNC_EM_ASM({
    FS.syncfs(
        false, function(err) {
          if (err) console.error("mazeroll: saving to IndexedDB failed: " + err);
        });
  });
}

}  // namespace mz
