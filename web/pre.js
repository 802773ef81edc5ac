// Runs inside the program's module before main(): the working folder /work lives in
// the browser's storage (IndexedDB), so the options, their backup and the session
// file stay on this machine; the demo data come with the page on every visit.
Module['arguments'] = ['--dir', '/work'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/work');
  FS.mount(IDBFS, {}, '/work');
  addRunDependency('zelt-storage');
  FS.syncfs(true, function () {
    var copy = function (from, to) {
      FS.readdir(from).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var src = from + '/' + name, dst = to + '/' + name;
        if (FS.isDir(FS.stat(src).mode)) {
          try { FS.mkdir(dst); } catch (e) {}
          copy(src, dst);
        } else {
          FS.writeFile(dst, FS.readFile(src));
        }
      });
    };
    copy('/data', '/work');
    removeRunDependency('zelt-storage');
  });
});

// Writes what changed in /work to the browser's storage; resolves when done.
var zeltSyncing = null;
Module['zeltSync'] = function () {
  if (zeltSyncing) return zeltSyncing.then(function () { return Module['zeltSync'](); });
  zeltSyncing = new Promise(function (resolve) {
    FS.syncfs(false, function (err) { zeltSyncing = null; resolve(!err); });
  });
  return zeltSyncing;
};
Module['postRun'] = Module['postRun'] || [];
setInterval(function () { if (!zeltSyncing && typeof FS !== 'undefined') Module['zeltSync'](); }, 1000);
addEventListener('pagehide', function () { Module['zeltSync'](); });

Module['zeltReadFile'] = function (path) { return FS.readFile(path); };
