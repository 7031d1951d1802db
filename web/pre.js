// pre.js -- runs inside the game's module before main(). The player's folder, where the save file
// lives, is kept in the browser's IndexedDB and read back before the first Frame.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/libsdl/zorbathex';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('player-folder');
  FS.syncfs(true, function (error) {
    if (error) {
      console.error('zorbathex: the saved best score could not be read (' + error + ')');
    }
    removeRunDependency('player-folder');
  });
});
