// The page around the program: its surfaces and input (desktop.js), its sound,
// downloads and the end of the program.
(function () {
  'use strict';
  var status = document.getElementById('status');
  var desktop = window.ZeltDesktop;

  var audio = null;
  var Module = window.Module = window.Module || {};
  var own = {
    zeltEvents: desktop.events,
    zeltVisible: desktop.visible,
    zeltLayout: desktop.layout,
    zeltShow: desktop.show,
    zeltShown: function () {
      if (!Module.zeltFirstShow) {
        Module.zeltFirstShow = performance.now();
        if (Module.zeltLoadingDone) Module.zeltLoadingDone();
        status.textContent = '';
        if (Module.zeltFetchLater) desktop.afterFirstPaint(Module.zeltFetchLater);
      }
      Module.zeltShows = (Module.zeltShows || 0) + 1;
    },
    zeltAnnounce: function (text) { if (window.ZeltMirror) ZeltMirror.announce(text); },
    zeltBeep: function () {
      try {
        audio = audio || new AudioContext();
        var o = audio.createOscillator(), g = audio.createGain();
        o.frequency.value = 880;
        g.gain.value = 0.1;
        o.connect(g);
        g.connect(audio.destination);
        o.start();
        o.stop(audio.currentTime + 0.08);
      } catch (err) {}
    },
    zeltEnded: function () {
      Module.zeltSync && Module.zeltSync();
      status.textContent = 'The program has ended. Reload the page to start it again.';
    },
    zeltDownload: function (path, name) {
      var data = Module.zeltReadFile(path);
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
      a.download = name;
      document.body.appendChild(a);
      a.click();
      setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  Object.keys(own).forEach(function (key) { Module[key] = own[key]; });
})();
