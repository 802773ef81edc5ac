// The program's folder in the browser's storage. One tab at a time runs the program
// and writes its files (it holds a lock; a second tab offers to take over or to
// close). The folder lives in memory while the program runs; what this tab changed
// goes to IndexedDB every second, one transaction a time, so a stored file is always
// a whole one. Without storage the program runs in memory and says so once.
(function () {
  'use strict';
  var FOLDER = '/work';
  var DB_NAME = 'zelt-photometry';
  var STORE = 'files';
  var FORMAT = 1;                       // the shape of a record: { format, size, data }
  var OLD_DB = '/work';                 // where earlier builds kept the folder
  var OLD_STORE = 'FILE_DATA';
  var LOCK = 'zelt-photometry-writer';
  var OPEN_PATIENCE = 5000;             // ms before a silent database counts as failing
  var TAKE_OVER_PATIENCE = 8000;        // ms before a tab that does not let go loses the lock
  var SYNC_EVERY = 1000;
  var RETRY_EVERY = 10000;              // after a failed save

  // The program's own message boxes, shown at its next turn (Module.zeltNotices).
  var notices = [];
  var told = {};
  function tell(kind, caption, text) {
    if (told[kind]) return;
    told[kind] = true;
    notices.push([caption, text]);
  }

  var FS = null;
  var db = null;
  var memoryOnly = false;
  var halted = false;
  var releaseLock = null;
  var baseline = Object.create(null);   // path -> bytes the store holds (or the page brought)
  var seen = Object.create(null);       // path -> "mtime size" at the last look
  var syncing = null;
  var failedAt = 0;
  var channel = null;
  try {
    channel = new BroadcastChannel('zelt-photometry');
  } catch (e) {}

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  function reasonOf(err) {
    if (!err) return 'no answer';
    return (err.name && err.name !== 'Error' ? err.name + ': ' : '') + (err.message || String(err));
  }
  function withTimeout(promise, ms) {
    return new Promise(function (resolve, reject) {
      var timer = setTimeout(function () { reject(new Error('the browser\'s storage did not answer')); }, ms);
      promise.then(function (v) { clearTimeout(timer); resolve(v); },
                   function (e) { clearTimeout(timer); reject(e); });
    });
  }
  function request(req) {
    return new Promise(function (resolve, reject) {
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error); };
    });
  }

  // ---- the folder in memory -------------------------------------------------

  function files(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var st = FS.stat(path);
      if (FS.isDir(st.mode)) files(path, out);
      else if (FS.isFile(st.mode)) out.push({ path: path, stamp: st.mtime.getTime() + ' ' + st.size });
    });
    return out;
  }
  function put(path, bytes) {
    var slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(path.slice(0, slash));
    FS.writeFile(path, bytes);
  }
  function relative(path) { return path.slice(FOLDER.length + 1); }

  // ---- opening the store ----------------------------------------------------

  function openStore() {
    var idb;
    try {
      idb = self.indexedDB;
    } catch (e) {
      return Promise.reject(e);
    }
    if (!idb) return Promise.reject(new Error('this browser has no IndexedDB'));
    var opening = new Promise(function (resolve, reject) {
      var req = idb.open(DB_NAME, 1);
      req.onupgradeneeded = function () {
        if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE);
      };
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error); };
      // Another tab of an older build holds the database open: the timeout decides.
      req.onblocked = function () {};
    });
    return withTimeout(opening, OPEN_PATIENCE);
  }

  // Every record of the store, read as soon as the lock is this tab's and the store
  // is open (while the program is still on its way); put into the folder by start().
  function readRecords(opened) {
    var store = opened.transaction(STORE, 'readonly').objectStore(STORE);
    return Promise.all([request(store.getAllKeys()), request(store.getAll())]).then(function (both) {
      return { keys: both[0], values: both[1] };
    });
  }

  // A whole file of this format goes to memory; others are left stored.
  function loadRecords(records) {
    var keys = records.keys, values = records.values, skipped = [];
    for (var i = 0; i < keys.length; ++i) {
      var v = values[i], path = FOLDER + '/' + keys[i];
      var whole = v && v.format === FORMAT && v.data instanceof Uint8Array && v.data.length === v.size;
      if (!whole || typeof keys[i] !== 'string' || keys[i].indexOf('..') >= 0) {
        skipped.push(String(keys[i]));
        continue;
      }
      put(path, v.data);
      baseline[path] = v.data;
    }
    if (skipped.length)
      tell('skipped', 'Browser Storage',
           'These stored files are incomplete or from another version of the program and were not read:\r\n' +
           skipped.join(', ') + '.');
  }

  // The folder as earlier builds stored it, taken over once when this store is empty:
  // its files, [path, bytes]. The demo data come with the page and are not taken.
  // Whether the browser has that folder at all (asked at the start, beside the lock
  // and the store, so that a first visit does not wait for the answer after its read).
  function oldFolderThere() {
    try {
      var idb = self.indexedDB;
      if (!idb) return Promise.resolve(false);
      if (!idb.databases) return Promise.resolve(true);
      return idb.databases().then(function (list) {
        return list.some(function (d) { return d.name === OLD_DB; });
      }).catch(function () { return false; });
    } catch (e) {
      return Promise.resolve(false);  // no storage for this page at all
    }
  }
  function readOldFolder(there) {
    var idb = self.indexedDB;
    return there.then(function (present) {
      if (!present) return [];
      return new Promise(function (resolve) {
        var req = idb.open(OLD_DB);
        req.onupgradeneeded = function () { req.transaction.abort(); };
        req.onerror = function () { resolve([]); };
        req.onsuccess = function () {
          var old = req.result;
          if (!old.objectStoreNames.contains(OLD_STORE)) { old.close(); resolve([]); return; }
          var store = old.transaction(OLD_STORE, 'readonly').objectStore(OLD_STORE);
          Promise.all([request(store.getAllKeys()), request(store.getAll())]).then(function (both) {
            var taken = [];
            for (var i = 0; i < both[0].length; ++i) {
              var key = both[0][i], v = both[1][i];
              if (typeof key !== 'string' || key.indexOf(FOLDER + '/') !== 0 || key.indexOf('..') >= 0) continue;
              if (!v || !(v.contents instanceof Uint8Array) || !isFileMode(v.mode)) continue;
              var name = key.slice(FOLDER.length + 1);
              if (/^(zeltlogo|cygnalab|zeltlg16|cygnal16)\.bmp$/i.test(name) || /\.(md|hlp|dat|pho)$/i.test(name)) continue;
              taken.push([key, v.contents]);
            }
            old.close();
            resolve(taken);
          }, function () { old.close(); resolve([]); });
        };
      });
    }).catch(function () { return []; });
  }
  // A plain file's mode, as the file system writes it (S_IFREG).
  function isFileMode(mode) { return typeof mode === 'number' && (mode & 0o170000) === 0o100000; }

  // The demo data of this page, over whatever the folder held of them.
  // One file of the demo data that came after the start, into the folder as the others.
  function demoFile(name, bytes) {
    if (!FS) return;
    var dst = FOLDER + '/' + name;
    put(dst, bytes);
    if (!baseline[dst]) baseline[dst] = bytes;
  }
  function copyDemoData(from, to) {
    FS.readdir(from).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var src = from + '/' + name, dst = to + '/' + name;
      if (FS.isDir(FS.stat(src).mode)) {
        copyDemoData(src, dst);
        return;
      }
      var bytes = FS.readFile(src);
      put(dst, bytes);
      if (!baseline[dst]) baseline[dst] = bytes;  // not this tab's change: never stored for it
    });
  }

  // ---- saving what this tab changed -----------------------------------------

  function sync() {
    if (!db || memoryOnly || halted === true) return Promise.resolve(true);
    if (syncing) return syncing.then(sync);
    var changed = [], gone = [], now = Object.create(null);
    files(FOLDER, []).forEach(function (f) {
      now[f.path] = true;
      if (seen[f.path] === f.stamp && baseline[f.path]) return;
      var bytes = FS.readFile(f.path);
      if (!same(bytes, baseline[f.path])) changed.push({ path: f.path, bytes: bytes, stamp: f.stamp });
      else seen[f.path] = f.stamp;
    });
    Object.keys(baseline).forEach(function (path) { if (!now[path]) gone.push(path); });
    if (!changed.length && !gone.length) return Promise.resolve(true);
    syncing = new Promise(function (resolve) {
      var tx;
      try {
        tx = db.transaction(STORE, 'readwrite');
        var store = tx.objectStore(STORE);
        changed.forEach(function (c) {
          store.put({ format: FORMAT, size: c.bytes.length, data: c.bytes }, relative(c.path));
        });
        gone.forEach(function (path) { store.delete(relative(path)); });
      } catch (e) {
        failed(e);
        resolve(false);
        return;
      }
      tx.oncomplete = function () {
        changed.forEach(function (c) { baseline[c.path] = c.bytes; seen[c.path] = c.stamp; });
        gone.forEach(function (path) { delete baseline[path]; delete seen[path]; });
        failedAt = 0;
        told.full = told.failing = false;
        resolve(true);
      };
      tx.onerror = function (e) { e.preventDefault(); };
      tx.onabort = function () { failed(tx.error); resolve(false); };
    }).then(function (ok) { syncing = null; return ok; });
    return syncing;
  }

  function failed(err) {
    failedAt = Date.now();
    if (err && err.name === 'QuotaExceededError')
      tell('full', 'Browser Storage',
           'The browser\'s storage for this page is full: the latest changes to the program\'s files are not kept.\r\n' +
           'The readings are still in the readings log; save them with Save As CSV.');
    else
      tell('failing', 'Browser Storage',
           'The program\'s files could not be kept in the browser\'s storage (' + reasonOf(err) + ').\r\n' +
           'The readings are still in the readings log; save them with Save As CSV.');
  }

  setInterval(function () {
    if (!db || halted || syncing) return;
    if (failedAt && Date.now() - failedAt < RETRY_EVERY) return;
    sync();
  }, SYNC_EVERY);
  addEventListener('pagehide', function () { if (!halted) sync(); });

  // ---- one tab at a time ----------------------------------------------------

  var panel = null;
  function say(lines, buttons) {
    if (!panel) {
      panel = document.createElement('div');
      panel.id = 'zelt-tabs';
      panel.setAttribute('role', 'alertdialog');
      panel.style.cssText = 'position:fixed;left:50%;top:40%;transform:translate(-50%,-50%);max-width:28em;' +
        'background:#c0c0c0;color:#000;border:2px outset #fff;padding:12px 16px;font:14px sans-serif;z-index:10';
      document.body.appendChild(panel);
    }
    panel.textContent = '';
    lines.forEach(function (line) {
      var p = document.createElement('p');
      p.textContent = line;
      p.style.margin = '0 0 8px';
      panel.appendChild(p);
    });
    (buttons || []).forEach(function (b) {
      var button = document.createElement('button');
      button.textContent = b.text;
      button.id = b.id;
      button.style.marginRight = '8px';
      button.addEventListener('click', b.action);
      panel.appendChild(button);
    });
    var first = panel.querySelector('button');
    if (first) first.focus();
  }
  function unsay() { if (panel) { panel.remove(); panel = null; } }

  // This tab stops: the program keeps still, its files are saved, the lock goes.
  function stop(saveFirst) {
    if (halted) return Promise.resolve();
    halted = 'flushing';
    Module.zeltHalted = true;
    var saved = saveFirst ? sync() : Promise.resolve(true);
    return saved.then(function () {
      halted = true;
      if (releaseLock) { releaseLock(); releaseLock = null; }
      if (channel) channel.postMessage({ kind: 'released' });
      say(['The program is now open in another tab, which has taken over its files.',
           'Reload this page to use it here again.']);
    });
  }

  // onGranted(true) with the lock, (false) when another tab holds it, (null) when this
  // browser gives the page no locks (its site data blocked): no other tab can run then.
  function holdLock(options, onGranted) {
    var answered = false;
    return navigator.locks.request(LOCK, options, function (lock) {
      answered = true;
      if (!lock) return onGranted(false);
      onGranted(true);
      return new Promise(function (resolve) { releaseLock = resolve; });
    }).catch(function () {
      if (!answered) { onGranted(null); return; }
      // Another tab took the lock without waiting for this one: stop at once.
      releaseLock = null;
      if (!halted) stop(false);
    });
  }

  // Resolves once this tab may run the program.
  function becomeWriter() {
    return new Promise(function (resolve) {
      var locks = self.navigator && navigator.locks;
      function offer(takeOver) {
        say(['The program is already open in another tab of this browser.',
             'Only one tab at a time can use it. Take it over here (the other tab stops and keeps what it ' +
             'holds) or close this tab.'],
            [{ id: 'zelt-take-over', text: 'Take over here', action: takeOver },
             { id: 'zelt-close', text: 'Close this tab', action: function () {
               window.close();
               say(['The program stays open in the other tab. You may close this one.']);
             } }]);
      }
      if (locks) {
        holdLock({ ifAvailable: true }, function (mine) {
          if (mine !== false) { resolve(); return; }
          offer(function () {
            say(['Waiting for the other tab to save its files...']);
            if (channel) channel.postMessage({ kind: 'take-over' });
            var done = false;
            holdLock({}, function () { done = true; resolve(); });
            setTimeout(function () { if (!done) holdLock({ steal: true }, function () { done = true; resolve(); }); },
                       TAKE_OVER_PATIENCE);
          });
        });
      } else if (channel) {
        // Without locks: a running tab answers when asked.
        var answered = false;
        var listen = function (e) { if (e.data && e.data.kind === 'here') answered = true; };
        channel.addEventListener('message', listen);
        channel.postMessage({ kind: 'who' });
        setTimeout(function () {
          channel.removeEventListener('message', listen);
          if (!answered) { resolve(); return; }
          offer(function () {
            say(['Waiting for the other tab to save its files...']);
            var timer = setTimeout(resolve, TAKE_OVER_PATIENCE);
            channel.addEventListener('message', function (e) {
              if (e.data && e.data.kind === 'released') { clearTimeout(timer); resolve(); }
            });
            channel.postMessage({ kind: 'take-over' });
          });
        }, 300);
      } else {
        resolve();
      }
    }).then(function () {
      unsay();
      if (channel) channel.addEventListener('message', function (e) {
        if (!e.data || halted) return;
        if (e.data.kind === 'who') channel.postMessage({ kind: 'here' });
        if (e.data.kind === 'take-over') stop(true);
      });
    });
  }

  // ---- start ----------------------------------------------------------------

  // The lock and the store are asked for as soon as the page has this script (its
  // first), side by side, while the program is still on its way, and the store is
  // read as soon as both are there; start() takes up what they answered. The store
  // is read only once the lock is this tab's: a tab that waits for it, or whose
  // store failed to open, does not run before that.
  var store = openStore();
  store.catch(function () {});
  var opening = becomeWriter().then(function () { return store; });
  opening.catch(function () {});
  // Whether an earlier build's folder is there is asked at once too: on a first visit
  // the read below finds nothing and then needs that answer.
  var there = oldFolderThere();
  // What the store holds (and, when it holds nothing, what an earlier build's holds).
  var reading = opening.then(function (opened) {
    return readRecords(opened).then(function (records) {
      if (records.keys.length) return { db: opened, records: records, old: [] };
      return readOldFolder(there).then(function (old) { return { db: opened, records: records, old: old }; });
    });
  });
  reading.catch(function () {});

  // Called before the program's main(): the folder is filled from the store, then
  // done() lets it run. The demo data go in by demoData(), once the page's data file
  // is there: the store may answer before it arrives.
  function start(fs, done) {
    FS = fs;
    Module.zeltNotices = notices;
    reading.then(function (read) {
      db = read.db;
      db.onversionchange = function () { db.close(); db = null; };
      loadRecords(read.records);
      // Not in the baseline: the first save stores them here.
      read.old.forEach(function (file) { put(file[0], file[1]); });
    }).catch(function (err) {
      db = null;
      memoryOnly = true;
      tell('memory', 'Browser Storage',
           'This browser does not let the page keep files (' + reasonOf(err) + ').\r\n' +
           'The program runs with its files in memory: options and readings will not be kept ' +
           'after the page is closed.\r\nSave As CSV still works.');
    }).then(done);
  }
  function demoData() { copyDemoData('/data', FOLDER); }

  window.Module = window.Module || {};
  Module.zeltStorage = { start: start, demoData: demoData, stop: stop, demoFile: demoFile };
  // Saves what changed now; resolves true when it is stored (or nothing needed to be).
  Module.zeltSync = function () { return sync(); };
  Module.zeltStorageState = function () {
    return { memoryOnly: memoryOnly, halted: !!halted, writer: !halted && !!(releaseLock || !navigator.locks) };
  };
})();
