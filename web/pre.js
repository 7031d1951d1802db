// pre.js -- runs inside the game's module before main(). The player's folder, where the save file,
// the settings and the screenshots live, is kept in the browser's IndexedDB and read back before
// the first Frame.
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
// main() returns only when the game could not start (a bad option, no data): the browser owns the
// loop of a game that runs, and main() leaves through it without returning a status. The page
// says why (Module.onStartFailed) instead of a black canvas.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function () {
  if (EXITSTATUS && Module['onStartFailed']) {
    Module['onStartFailed'](EXITSTATUS);
  }
});
