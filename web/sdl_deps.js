// SDL's own JavaScript calls these runtime functions; Emscripten's SDL port would ask for them
// itself, a library built from its own sources has to.
mergeInto(LibraryManager.library, {
  mazeroll_sdl_runtime__deps: ["$autoResumeAudioContext", "$dynCall"],
  mazeroll_sdl_runtime: function () {},
});
