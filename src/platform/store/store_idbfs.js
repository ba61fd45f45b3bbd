// The settings store's folder (the game's default data folder) is mounted over IndexedDB and
// read back before the game starts; the store's writer saves it after every commit
// (store_idbfs.cpp).
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  const dir = "/home/web_user/.local/share/mazeroll";
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("mazeroll-store");
  FS.syncfs(true, function (err) {
    // Without its storage the game still runs; the store says what it cannot save.
    if (err) console.error("mazeroll: cannot read the saved progress from IndexedDB: " + err);
    removeRunDependency("mazeroll-store");
  });
});
