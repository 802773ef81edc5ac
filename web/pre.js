// Runs inside the program's module before main(): the working folder /work is filled
// from the browser's storage by the page's storage script (storage.js), which keeps
// it there; the demo data come with the page on every visit.
Module['arguments'] = ['--dir', '/work'];
Module['preRun'] = Module['preRun'] || [];
var zeltPreRan = false;
Module['preRun'].push(function () {
  zeltPreRan = true;
  FS.mkdir('/work');
  addRunDependency('zelt-storage');
  var done = function () { removeRunDependency('zelt-storage'); };
  if (Module['zeltStorage']) Module['zeltStorage'].start(FS, done);
  else done();
});
// When the storage and the data package are there (the package notes itself in
// preloadResults when it starts waiting for its data), main() runs at once. A page
// that shows the loading's progress (Module.setStatus) would otherwise have the
// runtime wait two timer turns after saying "Running...", behind whatever else the
// page does.
Module['monitorRunDependencies'] = function (left) {
  if (left === 0 && zeltPreRan && Module['preloadResults']) delete Module['setStatus'];
};
Module['zeltReadFile'] = function (path) { return FS.readFile(path); };
