// The settings store's folder is mounted over IndexedDB and read back before the game starts;
// the store's writer saves it after every commit (store_idbfs.cpp). The page names the folder
// (Module.storeDir: the game's default data folder, or the one it passes as --data-dir); null
// keeps the store in memory only, a scratch store that nothing saves.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  const dir = Module["storeDir"] === undefined ? "/home/web_user/.local/share/mazeroll" : Module["storeDir"];
  if (!dir) return;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("mazeroll-store");
  FS.syncfs(true, function (err) {
    // Without its storage the game still runs; the store says what it cannot save.
    if (err) console.error("mazeroll: cannot read the saved progress from IndexedDB: " + err);
    removeRunDependency("mazeroll-store");
  });
});
