#pragma once
// In a browser the store's folder is an in-memory file system mounted over IndexedDB (the page
// mounts it and reads it back before the game starts). A commit is only kept across page loads
// once the folder has been copied to IndexedDB.

#include <string>

namespace mz {

#ifdef __EMSCRIPTEN_PTHREADS__
// Copies the changed files to IndexedDB and returns when that is done; false with `error`
// set when the browser refused. Call it off the main thread: the copy itself runs on the
// main thread's event loop, which a wait there would stall for good.
bool saveToIndexedDb(std::string& error);
#else
// Without threads: starts the copy and returns. DONE is called later from the page's event
// loop with TO and the browser's error, null when the files are saved. The files must stand
// still until then.
void startSavingToIndexedDb(void (*done)(void* to, const char* error), void* to);
#endif
// Starts a copy and returns at once, from any thread; a refusal is only logged to the console.
void saveToIndexedDbSoon();

}  // namespace mz
