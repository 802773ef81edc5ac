// The page's files in the browser's storage, and the page offline, in headless Chromium:
// - two tabs: the second is told the program is open elsewhere and takes over; the
//   options and the reading of the first come along, under the same names, and back
//   again when the first tab takes over in its turn;
// - IndexedDB missing, throwing, or blocked with the site's data: the program starts,
//   says so once in its own message box, and a CSV still arrives as a download that
//   Python's csv module reads; the demo data reach the folder when the store answers
//   before the page's data file arrives;
// - the instructor's class results, as a table and a picture, arrive as downloads and
//   the confirmations say where;
// - what an older build stored is taken over, a record cut short is named and not
//   read, a full store is said once;
// - a second load with the network cut is served by the service worker.
// Usage: node storage_test.js <url> <chromium> <out-dir>
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { launchBrowser, closeBrowser } = require('./page_session');
const { Tab, sleep } = require('./page_driver');

const [url, chromium, outDir] = process.argv.slice(2);
const Session = '/work/PHOTSESS.LOG';
const Options = '/work/PHOTOPTS.INI';

let failures = 0;
const tabs = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}
const failed = () => failures + tabs.reduce((n, t) => n + t.failures(), 0);

const launch = (name, preferences) => launchBrowser(chromium, outDir, name, preferences);
const close = closeBrowser;
async function open(browser, prepare) {
  const page = await browser.newPage();
  page.on('pageerror', e => check(false, 'no page error: ' + e.message));
  await page.setViewport({ width: 700, height: 520 });
  if (prepare) await page.evaluateOnNewDocument(prepare);
  const tab = new Tab(page);
  tabs.push(tab);
  return tab;
}
const panelText = tab => tab.page.evaluate(() => {
  const p = document.getElementById('zelt-tabs');
  return p ? p.textContent : '';
});

// The instructor logs in with the password; the options dialog, open after it.
async function logInAsInstructor(tab) {
  await tab.alt('l');
  if (!await tab.waitFor('the login dialog', tab.dialogNamed('LOGIN'))) return null;
  await tab.type('Instructor');
  await tab.key('Enter');
  await tab.waitFor('the login question', tab.box());
  await tab.key('Enter');
  await tab.waitFor('the password dialog', tab.dialogNamed('PW_DIALOG'));
  await tab.type('STAR');
  await tab.key('Enter');
  return tab.waitFor('the options dialog', tab.dialogNamed('STARTUP'));
}

// The instructor ticks a check box of the options and keeps them as the defaults.
async function changeOptions(tab) {
  const startup = await logInAsInstructor(tab);
  if (!startup) return;
  await tab.clickControl(startup, 403);
  await tab.clickControl(await tab.dialog(), 1);
  await tab.waitFor('the save question', tab.box('Use as Defaults?'));
  await tab.key('Enter');
  await sleep(300);
}

// A reading in V of what the telescope points at after Start, of 0.1 s a time;
// the panel's numbers once it is done.
async function takeReading(tab) {
  await tab.alt('s');
  await tab.waitFor('the telescope panel', tab.textMatching(/Right Ascension/));
  await tab.click(30, 68);
  await tab.waitFor('the dome open', tab.textMatching(/^ *Open *$/), 15000);
  await tab.click(42, 93);
  await tab.waitFor('tracking on', tab.textMatching(/^ *ON *$/));
  await tab.click(55, 331);  // the monitor shows the photometer's field: its buttons wake
  await tab.waitFor('the photometer\'s field', tab.textMatching(/^ *Photometer *$/));
  await tab.click(523, 92);  // 10 s, 100 s, then 0.1 s
  await tab.click(523, 92);
  await tab.waitFor('a tenth of a second a time', tab.textMatching(/^ *0\.1 *$/));
  await tab.click(537, 193);
  const done = await tab.waitFor('the reading', tab.textMatching(/READ SKY!|^ V: \d+\.\d+ $/), 30000);
  if (!done) await tab.page.screenshot({ path: path.join(outDir, 'reading-failed.png') });
  return done ? (await tab.texts()).map(t => t.text.trim()).filter(t => /^\d{4,}$/.test(t)) : null;
}

// Start after a take-over: the group is offered its reading back, under its names.
async function reopen(tab, what) {
  await tab.alt('s');
  const box = await tab.waitFor('the readings offered back ' + what, tab.box('Readings Found'));
  if (!box) {
    await tab.page.screenshot({ path: path.join(outDir, 'reopen-failed.png') });
    console.log('the dialog instead: ' + JSON.stringify(await tab.dialog()));
  }
  check(box && /The last run of Ann Smith at table 3 ended without Quit/.test(box.text) && /its 1 reading\?/.test(box.text),
        'the reading is offered back to its own group ' + what + ': ' + (box && box.text));
  await tab.key('Enter');
  await sleep(300);
}

async function twoTabs() {
  const browser = await launch('tabs');
  const a = await open(browser);
  await a.page.goto(url, { waitUntil: 'load' });
  await a.started();
  await changeOptions(a);
  await a.page.reload({ waitUntil: 'load' });
  await a.started();
  await a.logIn('Ann Smith', '3');
  const reading = await takeReading(a);
  check(reading, 'the first tab takes a reading');
  check(await a.page.evaluate(() => Module.zeltSync()), 'the first tab stores it');
  const sessionA = await a.text(Session);
  const optionsA = await a.file(Options);
  check(/Ann Smith/.test(sessionA || ''), 'the session file names the group');

  // A second tab: told, and the program does not start there until it takes over.
  const b = await open(browser);
  await b.page.goto(url, { waitUntil: 'load' });
  const told = await b.waitFor('the second tab told', async () => /already open in another tab/.test(await panelText(b)));
  await sleep(500);
  check(told && !(await b.page.evaluate(() => Module.zeltFirstShow)), 'the second tab waits for the answer');
  await b.page.click('#zelt-take-over');
  await b.started();
  check(/now open in another tab/.test(await panelText(a)), 'the first tab says the other has taken over');
  check(await a.page.evaluate(() => Module.zeltHalted === true), 'the first tab has stopped');
  check(JSON.stringify(await b.file(Options)) === JSON.stringify(optionsA), 'the options come along');
  check(await b.text(Session) === sessionA, 'the session file comes along whole');

  // The same group goes on in the second tab and takes its reading back.
  await b.logIn('Ann Smith', '3');
  await reopen(b, 'in the second tab');
  await b.page.evaluate(() => Module.zeltSync());
  const sessionB = await b.text(Session);

  // And the other way round: the first tab takes over again.
  await a.page.bringToFront();
  await a.page.reload({ waitUntil: 'load' });
  await a.waitFor('the first tab told', async () => /already open in another tab/.test(await panelText(a)));
  await a.page.click('#zelt-take-over');
  await a.started();
  check(await a.page.evaluate(() => Module.zeltHalted === true) === false, 'the first tab runs again');
  check(await a.text(Session) === sessionB, 'the second tab\'s session file comes back whole');
  check(JSON.stringify(await a.file(Options)) === JSON.stringify(optionsA), 'the options come back');
  await a.logIn('Ann Smith', '3');
  await reopen(a, 'in the first tab again');
  await close(browser);
}

// The program starts without storage and says so once; a CSV still arrives.
async function withoutStorage(name, prepare, preferences) {
  const browser = await launch(name, preferences);
  const downloads = fs.mkdtempSync(path.join(outDir, 'downloads-'));
  const tab = await open(browser, prepare);
  const cdp = await tab.page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await tab.page.goto(url, { waitUntil: 'load' });
  check(await tab.started(), name + ': the start screen appears');
  const box = await tab.waitFor(name + ': the message', tab.box('Browser Storage'), 10000);
  check(box && /will not be kept after the page is closed/.test(box.text) && /Save As CSV still works/.test(box.text),
        name + ': the program says its files stay in memory: ' + (box && box.text));
  await tab.key('Enter');
  await sleep(1500);
  const again = await tab.box('Browser Storage')();
  check(!again, name + ': the message is shown once');

  await tab.logIn('Ann Smith', '3');
  const reading = await takeReading(tab);
  check(reading && reading.length, name + ': a reading is taken');
  const saved = await saveCsv(tab, downloads);
  check(saved, name + ': the CSV arrives as a download');
  if (saved) {
    const rows = JSON.parse(execFileSync('python3', ['-c',
      'import csv, json, sys; print(json.dumps(list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8-sig")))))',
      saved]).toString());
    // The panel's mean counts a second are its largest number (each integration is 0.1 s).
    const mean = reading.reduce((a, b) => (Number(b) > Number(a) ? b : a));
    check(rows.length === 2 && rows[1][0] === 'Ann Smith' && rows[1].includes('V') && rows[1].includes(mean),
          name + ': Python\'s csv reads the reading with the panel\'s digits (' + mean + ') in ' + JSON.stringify(rows[1]));
  }
  await close(browser);
  fs.rmSync(downloads, { recursive: true, force: true });
}

// The store answers (here at once: there is none) before the page's data file has
// arrived: the demo data still reach the program's folder, whole.
async function lateData() {
  const browser = await launch('late-data');
  const tab = await open(browser, () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
  await tab.page.setRequestInterception(true);
  tab.page.on('request', r => {
    if (/photometry\.data$/.test(r.url())) setTimeout(() => r.continue(), 1500);
    else r.continue();
  });
  await tab.page.goto(url, { waitUntil: 'load' });
  check(await tab.started(), 'the data file last: the start screen appears');
  const missing = await tab.page.evaluate(() => Module.FS.readdir('/data').filter(name => {
    if (name === '.' || name === '..') return false;
    let copy = null;
    try { copy = Module.FS.readFile('/work/' + name); } catch (e) {}
    const bytes = Module.FS.readFile('/data/' + name);
    return !copy || copy.length !== bytes.length || copy.some((b, i) => b !== bytes[i]);
  }));
  check(missing.length === 0, 'the data file last: every demo file is in the folder as it came (' +
        (missing.join(', ') || 'all there') + ')');
  await close(browser);
}

// The log's Save As CSV by its menu (Alt+C from the log), with the offered name.
async function saveCsv(tab, downloads) {
  await tab.alt('r');
  await sleep(500);
  await tab.alt('c');
  const asked = await tab.waitFor('the file name question', async () => {
    const d = await tab.dialog();
    return d && d.name.toUpperCase() !== 'MESSAGEBOX' ? d : null;
  }, 5000);
  if (!asked) return null;
  await tab.key('Enter');
  const box = await tab.waitFor('the confirmation', tab.box(), 5000);
  const name = box && (/downloads as (\S+?\.csv)/.exec(box.text) || [])[1];
  check(name, 'the confirmation says where the browser put the file: ' + (box && box.text));
  await tab.key('Enter');
  if (!name) return null;
  const file = path.join(downloads, name);
  const arrived = await tab.waitFor('the download ' + name, async () => fs.existsSync(file) && fs.statSync(file).size > 0, 10000);
  return arrived ? file : null;
}

// The instructor's class results, saved as a table and as a picture: each arrives as a
// download, and the confirmation says where it went, under which name.
async function classResults() {
  const browser = await launch('class');
  const downloads = fs.mkdtempSync(path.join(outDir, 'downloads-'));
  const tab = await open(browser);
  const cdp = await tab.page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await tab.page.goto(url, { waitUntil: 'load' });
  await tab.started();
  // A group's file: one star in B and V.
  await tab.page.evaluate(() => Module.FS.writeFile('/work/group.csv',
    'Students,Table,UT Date,No.,UT,JD,Filter,Object,Star ID,Comment,Integration,Mean/Sec,S/N,Magnitude,Note\r\n' +
    'Ann Smith,3,2024-03-10,1,21:00:00,2460380.37500,B,Star,S1,member,10.0 x 3,5000,300,9.500,\r\n' +
    'Ann Smith,3,2024-03-10,2,21:00:00,2460380.37500,V,Star,S1,member,10.0 x 3,5000,300,9.000,\r\n'));
  await logInAsInstructor(tab);
  await tab.key('Escape');  // the options as they are
  await sleep(300);
  await tab.alt('c');
  await tab.waitFor('the question for the groups\' files', tab.dialogNamed('FILENAME'));
  await tab.key('Enter');  // *.csv, as offered
  const window = await tab.waitFor('the class results', async () =>
    (await tab.surfaces()).find(x => x.kind === 'popup' && x.title === 'Class Results'));
  for (const [button, caption, what, name] of [['Save CSV...', 'Save CSV', 'Class results', 'class-results.csv'],
                                               ['Save Picture...', 'Save Picture', 'Picture', 'class-results.png']]) {
    const b = window && window.controls.find(c => c.k === 'button' && c.text === button);
    if (!check(b, 'the class results show ' + button)) continue;
    await tab.clickDesk(b.x + b.w / 2, b.y + b.h / 2);
    if (!await tab.waitFor('the file name for ' + button, tab.dialogNamed('FILENAME'), 5000)) continue;
    await tab.key('Enter');  // the name offered
    const box = await tab.waitFor('the confirmation of ' + button, tab.box(caption), 5000);
    check(box && box.text.includes('\n' + what + ' saved in the browser\'s downloads as ' + name + ' (its Downloads folder'),
          button + ' says where the download went: ' + (box && box.text));
    await tab.key('Enter');
    const file = path.join(downloads, name);
    const arrived = await tab.waitFor('the download ' + name, async () => fs.existsSync(file) && fs.statSync(file).size > 0, 10000);
    const kept = await tab.file('/work/' + name);
    check(arrived && kept && Buffer.compare(fs.readFileSync(file), Buffer.from(kept)) === 0,
          'the download ' + name + ' is the file the program saved');
  }
  await close(browser);
  fs.rmSync(downloads, { recursive: true, force: true });
}

async function offline() {
  const browser = await launch('offline');
  const tab = await open(browser);
  await tab.page.goto(url, { waitUntil: 'load' });
  await tab.started();
  const ready = await tab.waitFor('the offline copy', () => tab.page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    return !!(r.active && navigator.serviceWorker.controller && keys.length);
  }), 20000);
  check(ready, 'a first visit keeps the page for offline use');
  await tab.page.setOfflineMode(true);
  const t0 = Date.now();
  await tab.page.reload({ waitUntil: 'load' });
  check(await tab.started(), 'with the network cut, the page still starts');
  console.log(`figure offline start: first picture ${Date.now() - t0} ms after the reload`);
  check(await tab.page.evaluate(() => !!navigator.serviceWorker.controller), 'served by the service worker');
  await close(browser);
}

// What an older build stored (its folder database) is taken over; a record cut short
// is not read, and the program says which; a full store during a save is said once.
async function badRecords() {
  const browser = await launch('records');
  const tab = await open(browser);
  // The page's origin first, to write its databases as older builds and a crash left them.
  await tab.page.goto(new URL('icon-32.png', url).href);
  const options = 'options of an older build';
  await tab.page.evaluate(text => new Promise((resolve, reject) => {
    const bytes = new TextEncoder().encode(text);
    const old = indexedDB.open('/work', 21);
    old.onupgradeneeded = () => old.result.createObjectStore('FILE_DATA');
    old.onsuccess = () => {
      const tx = old.result.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: bytes }, '/work/OLDBUILD.INI');
      tx.oncomplete = () => { old.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), options);
  await tab.page.goto(url, { waitUntil: 'load' });
  await tab.started();
  check(await tab.text('/work/OLDBUILD.INI') === options, 'a file of an older build\'s storage is taken over');
  check(await tab.page.evaluate(() => Module.zeltSync()), 'and stored anew');
  // A record cut short, as a crash in the middle of a save of another program could leave it.
  await tab.page.evaluate(() => new Promise(resolve => {
    const req = indexedDB.open('zelt-photometry', 1);
    req.onsuccess = () => {
      const tx = req.result.transaction('files', 'readwrite');
      tx.objectStore('files').put({ format: 1, size: 100, data: new Uint8Array(10) }, 'CUTSHORT.INI');
      tx.oncomplete = () => { req.result.close(); resolve(); };
    };
  }));
  await tab.page.reload({ waitUntil: 'load' });
  await tab.started();
  const box = await tab.waitFor('the message about the record', tab.box('Browser Storage'), 10000);
  check(box && /CUTSHORT\.INI/.test(box.text), 'a record cut short is named: ' + (box && box.text));
  await tab.key('Enter');
  check(await tab.file('/work/CUTSHORT.INI') === null, 'and not read');
  check(await tab.text('/work/OLDBUILD.INI') === options, 'the taken-over file is kept');

  // The store refuses every write: said once, the program goes on.
  await tab.page.evaluate(() => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
  });
  await tab.logIn('Ann Smith', '3');
  await tab.alt('s');
  const full = await tab.waitFor('the message about the full store', tab.box('Browser Storage'), 10000);
  check(full && /storage for this page is full/.test(full.text) && /Save As CSV/.test(full.text),
        'a full store is said: ' + (full && full.text));
  await tab.key('Enter');
  await tab.page.evaluate(() => Module.FS.writeFile('/work/MORE.TXT', 'x'));
  await sleep(2500);
  check(!(await tab.box('Browser Storage')()), 'once');
  check(await tab.waitFor('the telescope panel', tab.textMatching(/Right Ascension/)), 'the program goes on');
  await close(browser);
}

// Figures: the first picture and a usable login (its dialog open after Alt+L at the
// first picture), cold and from the service worker, unthrottled and at 10 and 2 Mbit/s.
async function loadFigures() {
  for (const [name, mbit] of [['here', 0], ['10 Mbit/s', 10], ['2 Mbit/s', 2]]) {
    const browser = await launch('figures');
    const tab = await open(browser);
    const cdp = await tab.page.target().createCDPSession();
    await cdp.send('Network.enable');
    if (mbit) {
      await cdp.send('Network.emulateNetworkConditions',
        { offline: false, latency: 20, downloadThroughput: mbit * 1e6 / 8, uploadThroughput: mbit * 1e6 / 8 });
    }
    for (const visit of ['cold', 'from the service worker']) {
      if (visit === 'cold') await tab.page.goto(url, { waitUntil: 'load' });
      else await tab.page.reload({ waitUntil: 'load' });
      if (!await tab.started(60000)) break;
      await tab.alt('l');
      const login = await tab.waitFor('the login dialog', async () =>
        (await tab.dialogNamed('LOGIN')()) && tab.page.evaluate(() => performance.now()), 20000);
      const first = await tab.page.evaluate(() => Module.zeltFirstShow);
      console.log(`figure load ${name}, ${visit}: first picture ${first.toFixed(0)} ms, login usable ${login ? login.toFixed(0) : '-'} ms`);
      await tab.key('Escape');
      if (visit === 'cold') {
        await tab.waitFor('the offline copy', () => tab.page.evaluate(async () =>
          !!(await navigator.serviceWorker.ready) && !!navigator.serviceWorker.controller), 60000);
      }
    }
    await close(browser);
  }
}

(async () => {
  const only = process.env.ZELT_STORAGE_TESTS ? process.env.ZELT_STORAGE_TESTS.split(',') : null;
  const run = (name, f) => (!only || only.includes(name)) ? f() : null;
  await run('tabs', twoTabs);
  await run('missing', () => withoutStorage('IndexedDB missing', () => { delete window.indexedDB; Object.defineProperty(window, 'indexedDB', { value: undefined }); }));
  await run('throwing', () => withoutStorage('IndexedDB throwing', () => {
    IDBFactory.prototype.open = function () { throw new DOMException('The operation failed for reasons unrelated to the database itself', 'UnknownError'); };
  }));
  await run('blocked', () => withoutStorage('site data blocked', null,
    { profile: { default_content_setting_values: { cookies: 2 } } }));
  await run('late', lateData);
  await run('records', badRecords);
  await run('class', classResults);
  await run('offline', offline);
  await run('figures', loadFigures);
  process.exit(failed() ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
