// The page around the program: the canvas scaled by whole factors, the mouse and
// keys queued for the program, its sound, downloads and the end of the program.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d');
  var status = document.getElementById('status');
  var scale = 1;
  var natural = { w: 633, h: 456 };

  function fit() {
    var f = Math.max(1, Math.floor(Math.min(innerWidth / natural.w, (innerHeight - 4) / natural.h)));
    scale = f;
    canvas.style.width = natural.w * f + 'px';
    canvas.style.height = natural.h * f + 'px';
  }
  addEventListener('resize', fit);

  var events = [];
  function at(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) / scale), Math.floor((e.clientY - r.top) / scale)];
  }
  function mouse(kind, e) {
    var p = at(e);
    events.push([kind, p[0], p[1], e.button, e.detail || 1, 0, e.altKey, e.ctrlKey, e.shiftKey]);
  }
  canvas.addEventListener('mousedown', function (e) { e.preventDefault(); canvas.focus(); mouse(1, e); });
  addEventListener('mouseup', function (e) { mouse(2, e); });
  addEventListener('mousemove', function (e) { mouse(3, e); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('wheel', function (e) {
    e.preventDefault();
    var p = at(e);
    events.push([5, p[0], p[1], e.deltaY > 0 ? 1 : -1, 1, 0, 0, 0, 0]);
  }, { passive: false });

  var keys = { Backspace: 0x108, Tab: 0x109, Enter: 0x10A, Escape: 0x10B, ArrowLeft: 0x10C, ArrowRight: 0x10D,
               ArrowUp: 0x10E, ArrowDown: 0x10F, Home: 0x110, End: 0x111, Delete: 0x112, F10: 0x113,
               PageUp: 0x114, PageDown: 0x115 };
  addEventListener('keydown', function (e) {
    var code = keys[e.key] || 0;
    if (!code && e.key.length === 1) {
      code = e.key.charCodeAt(0);
      if (code > 255) return;
      // With Alt the letter is the key's own, whatever the layout makes of it.
      if (e.altKey && /^Key[A-Z]$/.test(e.code)) code = e.code.charCodeAt(3) + 32;
    }
    if (!code) return;
    e.preventDefault();
    events.push([4, 0, 0, 0, 1, code, e.altKey, e.ctrlKey, e.shiftKey]);
  });

  var audio = null;
  window.Module = {
    zeltEvents: events,
    zeltCanvasSize: function (w, h) {
      natural = { w: w, h: h };
      canvas.width = w;
      canvas.height = h;
      fit();
    },
    zeltShow: function (bytes, w, h) {
      var copy = new Uint8ClampedArray(bytes.length);
      copy.set(bytes);
      context.putImageData(new ImageData(copy, w, h), 0, 0);
      if (!Module.zeltFirstShow) {
        Module.zeltFirstShow = performance.now();
        status.textContent = '';
      }
      Module.zeltShows = (Module.zeltShows || 0) + 1;
    },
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
  fit();
  canvas.focus();
})();
