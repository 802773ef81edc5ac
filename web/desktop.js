// The page as the program's desktop: one canvas for each of the program's
// surfaces (the main window, every pop-up, the open menu, every dialog) at its
// place, all scaled by one factor that fits the browser window and follows the
// browser's zoom; the pointer (mouse, touch, pen) and the program's keys queued
// for the program in desktop pixels.
(function () {
  'use strict';
  var desk = document.getElementById('desktop');
  var view = document.getElementById('view');
  var events = [];
  var surfaces = {};        // by surface id: { canvas, context, box }
  var frame = { w: 633, h: 456 };
  var scale = 1;
  var layout = { desk: [633, 456], surfaces: [] };
  // The device pixel ratio at load: a later change is the browser's zoom.
  var baseRatio = window.devicePixelRatio || 1;

  // The factor: the largest whole one at which the main window fits the page as
  // it would be at the zoom the page was loaded with, and never below 1 (the
  // program's text stays readable; a smaller page scrolls). So a browser zoom
  // enlarges the program by its own factor.
  function fit() {
    var zoom = (window.devicePixelRatio || 1) / baseRatio;
    var vw = view.clientWidth, vh = view.clientHeight;
    fitted = true;
    var f = Math.max(1, Math.floor(Math.min(vw * zoom / frame.w, vh * zoom / frame.h)));
    var changed = f !== scale;
    scale = f;
    var dw = Math.max(frame.w, Math.floor(vw / scale)), dh = Math.max(frame.h, Math.floor(vh / scale));
    desk.style.width = dw * scale + 'px';
    desk.style.height = dh * scale + 'px';
    visible = [dw, dh];
    if (changed) Object.keys(surfaces).forEach(function (id) { place(surfaces[id]); });
    if (window.ZeltMirror) ZeltMirror.place(scale);
  }
  var visible = [633, 456];
  // The first fit waits for the first of: the program asks for the size or shows its
  // layout, or the browser draws the page. Measuring the view while the page is still
  // being read would lay the page out then, in the middle of its start; the browser
  // lays it out for its first drawing in any case, when nothing else is waiting.
  var fitted = false;
  function fitOnce() { if (!fitted) fit(); }
  requestAnimationFrame(fitOnce);
  addEventListener('resize', fit);
  if (window.matchMedia) {
    // A zoom changes the device pixel ratio, which a resize does not always report.
    var watch = function () {
      var mq = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var once = function () { fit(); watch(); };
      if (mq.addEventListener) mq.addEventListener('change', once, { once: true });
    };
    watch();
  }

  function place(s) {
    var b = s.box;
    s.canvas.style.left = b.x * scale + 'px';
    s.canvas.style.top = b.y * scale + 'px';
    s.canvas.style.width = b.w * scale + 'px';
    s.canvas.style.height = b.h * scale + 'px';
  }

  function surface(box) {
    var s = surfaces[box.id];
    if (!s) {
      var canvas = document.createElement('canvas');
      canvas.className = 'surface';
      canvas.id = box.kind === 'frame' ? 'screen' : 'surface-' + box.id;
      canvas.setAttribute('aria-hidden', 'true');
      canvas.dataset.kind = box.kind;
      desk.appendChild(canvas);
      s = surfaces[box.id] = { canvas: canvas, context: canvas.getContext('2d'), box: box };
    }
    s.box = box;
    if (s.canvas.width !== box.w) s.canvas.width = box.w;
    if (s.canvas.height !== box.h) s.canvas.height = box.h;
    return s;
  }

  function showLayout(json) {
    fitOnce();
    layout = JSON.parse(json);
    var seen = {};
    layout.surfaces.forEach(function (box, z) {
      if (box.kind === 'frame' && (box.w !== frame.w || box.h !== frame.h)) {
        frame = { w: box.w, h: box.h };
        fit();
      }
      var s = surface(box);
      s.canvas.style.zIndex = String(2 * z + 1);
      place(s);
      seen[box.id] = true;
    });
    Object.keys(surfaces).forEach(function (id) {
      if (seen[id]) return;
      surfaces[id].canvas.remove();
      delete surfaces[id];
    });
    if (!mirrorWaits) mirror();
  }

  // What is not needed for the first picture waits until the browser has drawn it: a
  // task queued from the animation callback of the frame that draws it runs after that
  // frame. A page in the background draws no frames; there the work comes at once, or
  // in any case a moment later.
  function afterFirstPaint(work) {
    var done = false;
    function once() { if (!done) { done = true; work(); } }
    if (document.hidden) { setTimeout(once, 0); return; }
    requestAnimationFrame(function () { setTimeout(once, 0); });
    setTimeout(once, 250);
  }
  // The mirror of the controls follows the first frame: its elements and the layout
  // (and the first use of the browser's fonts) they cost are not on the way to the
  // first picture. Until then it waits and then takes the latest layout.
  var mirrorWaits = true;
  function mirror() { if (window.ZeltMirror) ZeltMirror.layout(layout, scale); }
  function mirrorAfterFirstFrame() {
    afterFirstPaint(function () {
      mirrorWaits = false;
      mirror();
    });
  }

  // Rows top to top + rows - 1 of surface id changed: bytes holds them, R, G, B, A,
  // a view of the program's memory that putImageData reads without a copy.
  function showSurface(id, bytes, w, h, top, rows) {
    var s = surfaces[id];
    if (!s) return;
    if (s.canvas.width !== w) s.canvas.width = w;
    if (s.canvas.height !== h) s.canvas.height = h;
    if (rows > 0) {
      var pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, w * rows * 4);
      s.context.putImageData(new ImageData(pixels, w, rows), 0, top);
    }
    if (!shownOnce) {
      shownOnce = true;
      mirrorAfterFirstFrame();
    }
    if (window.Module && Module.zeltShown) Module.zeltShown();
  }
  var shownOnce = false;

  // ---- the pointer -------------------------------------------------------------------

  function at(e) {
    var r = desk.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) / scale), Math.floor((e.clientY - r.top) / scale)];
  }
  function push(kind, e, button, clicks) {
    var p = at(e);
    events.push([kind, p[0], p[1], button, clicks, 0, e.altKey, e.ctrlKey, e.shiftKey, 0, 0, 0]);
  }
  function typing(el) {
    return el && (el.tagName === 'INPUT' && el.type !== 'checkbox' || el.tagName === 'TEXTAREA');
  }

  // A second press soon after the first, near it, is a double click (touch has no
  // double click of its own).
  var last = { t: 0, x: 0, y: 0 };
  var lastPointer = -1e9;
  var holding = null;
  desk.addEventListener('pointerdown', function (e) {
    if (!e.isPrimary || holding !== null) return;
    lastPointer = performance.now();
    var p = at(e), now = performance.now();
    var clicks = now - last.t < 500 && Math.abs(p[0] - last.x) < 5 && Math.abs(p[1] - last.y) < 5 ? 2 : 1;
    last = { t: clicks === 2 ? 0 : now, x: p[0], y: p[1] };
    holding = e.pointerId;
    if (!typing(e.target)) {
      // A press holds what it pressed until its release, wherever the pointer goes.
      e.preventDefault();
      try { desk.setPointerCapture(e.pointerId); } catch (err) {}
      var focusable = e.target.closest && e.target.closest('button, [tabindex]');
      (focusable || desk).focus({ preventScroll: true });
    }
    push(1, e, e.button, clicks);
  });
  desk.addEventListener('pointermove', function (e) {
    if (e.isPrimary && (holding === null || holding === e.pointerId)) push(3, e, 0, 1);
  });
  function release(kind) {
    return function (e) {
      if (e.pointerId !== holding) return;
      holding = null;
      lastPointer = performance.now();
      push(kind, e, e.button < 0 ? 0 : e.button, 1);
    };
  }
  desk.addEventListener('pointerup', release(2));
  // A touch that became a scroll, or a pen taken away: let go without a click.
  desk.addEventListener('pointercancel', release(6));
  desk.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  desk.addEventListener('wheel', function (e) {
    // The wheel scrolls a pop-up's view; elsewhere it scrolls the page.
    var t = e.target && e.target.closest && e.target.closest('[data-kind]');
    if (!t || t.dataset.kind !== 'popup') return;
    e.preventDefault();
    push(5, e, e.deltaY > 0 ? 1 : -1, 1);
  }, { passive: false });

  // ---- the keys ----------------------------------------------------------------------

  var keys = { Backspace: 0x108, Enter: 0x10A, Escape: 0x10B, ArrowLeft: 0x10C, ArrowRight: 0x10D,
               ArrowUp: 0x10E, ArrowDown: 0x10F, Home: 0x110, End: 0x111, Delete: 0x112, F10: 0x113,
               PageUp: 0x114, PageDown: 0x115 };
  // The key's code for the program, or 0 when the key is not the program's: the
  // browser's own shortcuts (with Ctrl or Meta, the function keys but F10) stay the browser's.
  function programKey(e) {
    if (e.ctrlKey || e.metaKey) return 0;
    var code = keys[e.key] || 0;
    if (!code && e.key.length === 1) {
      code = e.key.charCodeAt(0);
      // With Alt the letter is the key's own, whatever the layout makes of it.
      if (e.altKey && /^Key[A-Z]$/.test(e.code)) code = e.code.charCodeAt(3) + 32;
      else if (e.altKey && /^Digit[0-9]$/.test(e.code)) code = e.code.charCodeAt(5);
    }
    return code;
  }
  function key(code, e) {
    events.push([4, 0, 0, 0, e.repeat ? 2 : 1, code, e.altKey, e.ctrlKey, e.shiftKey, 0, 0, 0]);
  }
  // The letters Alt takes now: the mnemonics of the topmost dialog, else those of
  // the active window's menu bar and of the open menu. Any other Alt key stays the
  // browser's (its own menus, the address bar).
  function mnemonics() {
    var letters = {};
    var all = layout.surfaces;
    var dialog = layout.modal ? all.filter(function (s) { return s.kind === 'dialog'; }).pop() : null;
    all.forEach(function (s) {
      if (dialog ? s !== dialog : !(s.active || s.kind === 'menu')) return;
      s.controls.forEach(function (c) { if (c.key) letters[c.key] = true; });
    });
    return letters;
  }
  addEventListener('keydown', function (e) {
    if (window.ZeltMirror && ZeltMirror.keydown(e)) return;
    var code = programKey(e);
    if (!code || code > 0x115 || (code > 255 && code < 0x108)) return;
    if (e.altKey && code < 256 && !mnemonics()[String.fromCharCode(code).toLowerCase()]) return;
    e.preventDefault();
    key(code, e);
  });
  // A key let go: an arrow held on a direction button lets the button go, as on the desktop.
  addEventListener('keyup', function (e) {
    var code = programKey(e);
    if (code < 0x10C || code > 0x10F) return;
    e.preventDefault();
    events.push([8, 0, 0, 0, 1, code, e.altKey, e.ctrlKey, e.shiftKey, 0, 0, 0]);
  });
  // The page left (another window or tab took the keys): what a key or the pointer held is let go.
  addEventListener('blur', function () { events.push([6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0]); });

  // What the mirror of the controls hands the program: an element worked.
  function control(surfaceId, id, action, text) {
    events.push([7, 0, 0, 0, 1, 0, 0, 0, 0, surfaceId, id, action, text === undefined ? null : String(text)]);
  }

  window.ZeltDesktop = {
    events: events,
    fit: fit,
    visible: function () { fitOnce(); return visible; },
    layout: showLayout,
    show: showSurface,
    key: key,
    programKey: programKey,
    control: control,
    scale: function () { fitOnce(); return scale; },
    // A click that follows a press or release of the pointer was the pointer's: the
    // program saw the press and release already.
    pointerClick: function () { return performance.now() - lastPointer < 600; },
    current: function () { return layout; },
    afterFirstPaint: afterFirstPaint,
  };
})();
