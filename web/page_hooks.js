// The page's view of the game's start. When the game refuses what the address asked for (a
// scene that does not exist, a seed out of range), main returns before the frame loop starts;
// the page then shows the game's own message (Module.onRefused) instead of a dark canvas.
Module["postRun"] = Module["postRun"] || [];
Module["postRun"].push(function () {
  if (EXITSTATUS && Module["onRefused"]) Module["onRefused"](EXITSTATUS);
});

// The replay ?record=1 wrote of the last finished run, as its text, or null before one finished.
Module["recordedRun"] = function () {
  try {
    return FS.readFile("/tmp/mazeroll-run.replay", {encoding: "utf8"});
  } catch (e) {
    return null;
  }
};

// For the page's tests: the text the game shows at PATH ("BoardsCanvas/Panel/Box/Own"), or null.
Module["uiText"] = function (path) {
  ccall("mazeroll_ui_text", null, ["string"], [path]);
  return Module["mazerollUiText"];
};
