// The game's data folder in a browser: memory, loaded from the page's IndexedDB
// before the game starts and written back after every commit of the settings
// store and when the page is hidden (Module.tcPersist, PersistWeb.cpp). It is
// where SDL puts an app's data on the web, so Settings::defaultDataDir() finds it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/libsdl';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('persist');
  FS.syncfs(true, function (error) {
    if (error) console.warn('settings: cannot read the browser storage (' + error + '); starting fresh');
    removeRunDependency('persist');
  });
});

// One write at a time; commits made meanwhile are written by one more.
var persistBusy = false;
var persistAgain = false;
Module['tcPersist'] = function () {
  if (persistBusy) {
    persistAgain = true;
    return;
  }
  persistBusy = true;
  FS.syncfs(false, function (error) {
    persistBusy = false;
    if (error) console.warn('settings: cannot write to the browser storage (' + error + ')');
    if (persistAgain) {
      persistAgain = false;
      Module['tcPersist']();
    }
  });
};
