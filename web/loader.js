// Loads the program with a progress bar of the bytes that have arrived, says so when
// loading fails, and keeps the page for offline use through its service worker,
// which replaces the files when a new build is served.
(function () {
  'use strict';
  var sizes = /*@SIZES@*/{};          // bytes of each file, written in by the build
  var status = document.getElementById('status');
  var bar = document.createElement('progress');
  var label = document.createElement('span');
  bar.id = 'zelt-progress';
  bar.style.cssText = 'width:16em;vertical-align:middle;margin-right:8px';
  label.id = 'zelt-progress-text';
  var total = (sizes['photometry.wasm'] || 0) + (sizes['photometry.data'] || 0);
  var wasmBytes = 0, dataBytes = 0;
  var started = false;

  function kb(n) { return Math.round(n / 1024) + ' KB'; }
  // The bar appears once the loading has taken a moment. A page that is there at once
  // shows no text before its first frame and so needs none of the browser's fonts
  // until after it: their first use costs the page's first layout about 10 ms.
  var BAR_AFTER_MS = 250;
  var barTimer = 0;
  function show() {
    if (started || !status) return;
    var wait = BAR_AFTER_MS - performance.now();
    if (wait > 0) {
      if (!barTimer) barTimer = setTimeout(function () { barTimer = 0; show(); }, wait);
      return;
    }
    if (!bar.parentNode) {
      status.textContent = '';
      status.appendChild(bar);
      status.appendChild(label);
    }
    var loaded = Math.min(wasmBytes + dataBytes, total || Infinity);
    bar.max = total || 1;
    bar.value = loaded;
    label.textContent = 'Loading... ' + kb(loaded) + (total ? ' of ' + kb(total) : '');
  }
  function fail(text) {
    started = true;
    if (status) status.textContent = text;
  }

  var Module = window.Module = window.Module || {};
  // The wasm compiled while it arrives (the browser needs it sent as application/wasm
  // for that), straight from the browser's own stream of it, so that its bytes need no
  // turn of the page's script on the way. The bar counts a copy of that stream, piece
  // by piece, at most once a frame. A server that sends it as something else gets it
  // read whole and compiled after.
  function count(body) {
    var reader = body.getReader(), drawn = false;
    function redraw() { drawn = false; show(); }
    (function next() {
      reader.read().then(function (r) {
        if (r.done) return;
        wasmBytes += r.value.length;
        if (!drawn) { drawn = true; requestAnimationFrame(redraw); }
        next();
      }).catch(function () {});
    })();
  }
  function whole(response) {
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    var reader = response.body.getReader(), parts = [];
    return (function next() {
      return reader.read().then(function (r) {
        if (r.done) return new Blob(parts).arrayBuffer();
        parts.push(r.value);
        wasmBytes += r.value.length;
        show();
        return next();
      });
    })();
  }
  // The wasm is asked for and compiled as soon as this script runs, while the rest
  // of the page and the program's script are still being read; the program's script
  // then only instantiates it with its imports.
  var compiling = fetch('photometry.wasm', { credentials: 'same-origin' }).then(function (response) {
    if (!response.ok) throw new Error('photometry.wasm: ' + response.status + ' ' + response.statusText);
    var type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
    if (type === 'application/wasm' && WebAssembly.compileStreaming && response.body && response.clone) {
      count(response.clone().body);
      return WebAssembly.compileStreaming(response);
    }
    return whole(response).then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  compiling.catch(function () {});  // said when the program asks for it
  Module.instantiateWasm = function (imports, ready) {
    compiling.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) { ready(instance, module); });
    }).catch(function (err) {
      fail('The program could not be loaded (' + (err && err.message || err) + '). Check the connection and reload the page.');
    });
    return {};
  };
  // The data package reports its own progress here.
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) {
      dataBytes = Math.min(parseFloat(m[1]), sizes['photometry.data'] || parseFloat(m[1]));
      show();
    }
  };
  // Once nothing is awaited any more (the program, its data, the browser's storage)
  // there is no progress left to show. Without a status to report to, the runtime
  // starts the program at once instead of a timer's turn later.
  Module.monitorRunDependencies = function (left) {
    if (left === 0) delete Module.setStatus;
  };
  Module.onAbort = function (what) {
    fail('The program stopped (' + what + '). Reload the page to start it again.');
  };
  Module.zeltLoadingDone = function () { started = true; clearTimeout(barTimer); };
  show();

  // The program's files that its first frame does not need come after that frame
  // (later/). Until they are there the program gets no input, so that nothing a
  // student does can ask for one of them too early; should they not come, it gets
  // its input all the same and says so of the file it misses, as of any other.
  var later = /*@LATER@*/[];
  Module.zeltInputHeld = later.length > 0;
  Module.zeltFetchLater = function () {
    if (Module.zeltFetchLater.started) return;
    Module.zeltFetchLater.started = true;
    Promise.all(later.map(function (name) {
      return fetch('later/' + encodeURIComponent(name), { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function (bytes) {
        var data = new Uint8Array(bytes);
        Module.FS.writeFile('/data/' + name, data);
        if (Module.zeltStorage && Module.zeltStorage.demoFile) Module.zeltStorage.demoFile(name, data);
      });
    })).catch(function (err) {
      console.warn('a file of the program did not arrive: ' + (err && err.message || err));
    }).then(function () {
      Module.zeltInputHeld = false;
      if (Module.zeltKeepOffline) Module.zeltKeepOffline();
    });
  };

  // Offline use. A build waiting to take over does so before the program starts here;
  // once it runs, the new build comes with the next visit. The worker is registered
  // (fetched and checked; on a first visit installed, which fetches every file again)
  // only once the first frame is shown and the files after it are there, so that it
  // does not compete with the start. A page it serves already learns at once of a
  // build waiting, from the registration the browser keeps.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    var controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (controlled && !Module.zeltFirstShow) location.reload();
      controlled = true;
    });
    var consider = function (worker) {
      if (!worker || !navigator.serviceWorker.controller) return;
      if (!Module.zeltFirstShow) worker.postMessage('take over');
      else Module.zeltUpdateWaiting = true;
    };
    var watched = null;
    var watch = function (registration) {
      if (!registration || registration === watched) return;
      watched = registration;
      Module.zeltServiceWorker = registration;
      consider(registration.waiting);
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        worker.addEventListener('statechange', function () { if (worker.state === 'installed') consider(worker); });
      });
    };
    var noCopy = function (err) { console.warn('no offline copy: ' + err); };
    if (controlled) navigator.serviceWorker.getRegistration().then(watch).catch(noCopy);
    Module.zeltKeepOffline = function () {
      if (Module.zeltKeepOffline.started) return;
      Module.zeltKeepOffline.started = true;
      navigator.serviceWorker.register('service_worker.js').then(watch).catch(noCopy);
    };
  }
})();
