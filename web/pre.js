// Runs inside the program's module before main(): the working folder /work is filled
// from the browser's storage by the page's storage script (storage.js), which keeps
// it there; the demo data come with the page on every visit.
Module['arguments'] = ['--dir', '/work'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/work');
  addRunDependency('zelt-storage');
  var done = function () { removeRunDependency('zelt-storage'); };
  if (Module['zeltStorage']) Module['zeltStorage'].start(FS, done);
  else done();
});
// Every file of the page's data is there once the runtime is up, just before main().
Module['onRuntimeInitialized'] = function () {
  if (Module['zeltStorage']) Module['zeltStorage'].demoData();
};
Module['zeltReadFile'] = function (path) { return FS.readFile(path); };
