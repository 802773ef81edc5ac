// Drives the browser edition in headless Chromium: a student logs in, starts, opens
// the dome, tracks, reads the sky and a star in V; the magnitude shown must be the
// catalogue's within the model's noise, and the started screen must match the
// desktop build's picture. Then the instructor saves options, and a reload keeps them.
// Usage: node page_test.js <url> <chromium> <out-dir>
'use strict';
const path = require('path');
const { launchBrowser, closeBrowser } = require('./page_session');

const [url, chromium, outDir] = process.argv.slice(2);
const StarV = 8.325;                 // HIP 42853 in the demo field
const BlankSky = ['8', '43', '56.14', '19', '0', '3.05'];   // two arcminutes south of it
const OnTheStar = ['8', '43', '56.14', '19', '2', '3.05'];

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

(async () => {
  const browser = await launchBrowser(chromium, outDir);
  const page = await browser.newPage();
  page.on('pageerror', e => { console.log('page error: ' + e.message); failures++; });
  await page.setViewport({ width: 700, height: 520 });

  const texts = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._zelt_screen_texts())));
  const dialog = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._zelt_dialog_controls())));
  const canvasBox = async () => (await page.$('#screen')).boundingBox();
  async function click(x, y) {
    const b = await canvasBox();
    await page.mouse.click(b.x + x + 0.5, b.y + y + 0.5);
    await sleep(80);
  }
  async function key(k) { await page.keyboard.press(k); await sleep(60); }
  async function alt(letter) {
    await page.keyboard.down('Alt'); await page.keyboard.press(letter); await page.keyboard.up('Alt');
    await sleep(100);
  }
  async function type(s) { await page.keyboard.type(s, { delay: 10 }); await sleep(60); }
  async function waitFor(what, test, ms = 20000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > end) { check(false, 'waited for ' + what); return null; }
      await sleep(100);
    }
  }
  const textMatching = re => async () => (await texts()).find(t => re.test(t.text));
  const dialogNamed = name => async () => { const d = await dialog(); return d && d.name.toUpperCase() === name ? d : null; };
  async function clickControl(d, id) {
    const c = d.controls.find(c => c.id === id);
    await click(c.x + Math.min(6, c.w / 2), c.y + c.h / 2);
  }
  async function slewTo(c) {
    await click(80, 402);  // Set Coordinates
    const d = await waitFor('the coordinates dialog', dialogNamed('COORDIN'));
    if (!d) return;
    for (let i = 0; i < c.length; ++i) {
      await clickControl(d, 101 + i);
      await key('End');
      for (let k = 0; k < 12; ++k) await key('Backspace');
      await type(c[i]);
    }
    await key('Enter');
    await waitFor('the input question', dialogNamed('MESSAGEBOX'));
    await key('Enter');
    await sleep(300);
  }

  // First visit: the logo, then the first start writes fresh options.
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await waitFor('the first picture', () => page.evaluate(() => window.Module && Module.zeltFirstShow), 30000);
  const timing = await page.evaluate(() => {
    const paint = performance.getEntriesByType('paint').find(e => e.name === 'first-paint');
    return { firstPaint: paint ? paint.startTime : null, logo: Module.zeltFirstShow };
  });
  console.log(`figure first paint ${timing.firstPaint && timing.firstPaint.toFixed(0)} ms, logo ${timing.logo.toFixed(0)} ms (load ${Date.now() - t0} ms)`);
  await sleep(500);
  const freshOptions = await page.evaluate(() => Array.from(Module.zeltReadFile('/work/PHOTOPTS.INI')));
  check(freshOptions.length > 0, 'a first visit writes fresh options');

  // A student logs in at table 3 and starts.
  await alt('l');
  await waitFor('the login dialog', dialogNamed('LOGIN'));
  await type('Ann Smith');
  for (let i = 0; i < 4; ++i) await key('Tab');
  await type('3');
  await key('Enter');
  await waitFor('the login question', dialogNamed('MESSAGEBOX'));
  await key('Enter');
  await sleep(300);
  await alt('s');
  await waitFor('the telescope panel', textMatching(/Right Ascension/));
  await sleep(800);
  await (await page.$('#screen')).screenshot({ path: path.join(outDir, 'web-started.png') });

  // Dome, tracking.
  await click(30, 68);
  await waitFor('the dome open', textMatching(/^ *Open *$/), 15000);
  await click(42, 93);
  await waitFor('tracking on', textMatching(/^ *ON *$/));

  // Beside the star, the photometer's view, the sky in V.
  await slewTo(BlankSky);
  await waitFor('the slew to the sky', textMatching(/^ *8h 43m 56s *$/), 60000);
  await sleep(500);
  await click(55, 331);
  await sleep(300);
  await click(537, 193);
  const sky = await waitFor('the sky reading', textMatching(/^ V: \d+\.\d $/), 60000);
  check(sky && Math.abs(parseFloat(sky.text.slice(4)) - 31.5) < 3, 'sky in V near 31.5 counts a second: ' + (sky && sky.text));

  // Onto the star, its magnitude in V.
  await slewTo(OnTheStar);
  await waitFor('the slew to the star', textMatching(/^ *19d 02' 0[23]" *$/), 60000);
  await sleep(500);
  await click(537, 193);
  const mag = await waitFor('the star reading', textMatching(/^ V: \d+\.\d{3} $/), 60000);
  // The desktop model's noise on this star is below 0.002 mag (its own test): four of it.
  const m = mag ? parseFloat(mag.text.slice(4)) : NaN;
  check(Math.abs(m - StarV) <= 4 * 0.002 + 0.0005, `magnitude ${mag && mag.text.trim()} is V ${StarV} within the noise`);

  // The instructor switches the per-photon model on and saves the options.
  await page.reload({ waitUntil: 'load' });
  await waitFor('the first picture after a reload', () => page.evaluate(() => window.Module && Module.zeltFirstShow), 30000);
  await sleep(500);
  await alt('l');
  await waitFor('the login dialog', dialogNamed('LOGIN'));
  await type('Instructor');
  await key('Enter');
  await waitFor('the login question', dialogNamed('MESSAGEBOX'));
  await key('Enter');
  await waitFor('the password dialog', dialogNamed('PW_DIALOG'));
  await type('STAR');
  await key('Enter');
  const startup = await waitFor('the options dialog', dialogNamed('STARTUP'));
  if (startup) {
    await clickControl(startup, 404);
    const again = await dialog();
    check(again && again.controls.find(c => c.id === 404).checked === 1, 'the check box is ticked');
    await clickControl(again, 1);
    const warning = await waitFor('the warning', dialogNamed('MESSAGEBOX'));
    check(warning && warning.caption === '** Warning! **', 'the per-photon model warns');
    await key('Enter');
    const save = await waitFor('the save question', dialogNamed('MESSAGEBOX'));
    check(save && save.caption === 'Use as Defaults?', 'asked whether to save');
    await key('Enter');
    await sleep(500);
  }
  await page.evaluate(() => Module.zeltSync());
  const saved = await page.evaluate(() => Array.from(Module.zeltReadFile('/work/PHOTOPTS.INI')));
  check(JSON.stringify(saved) !== JSON.stringify(freshOptions), 'the saved options differ from the fresh ones');
  await page.reload({ waitUntil: 'load' });
  await waitFor('the first picture after a reload', () => page.evaluate(() => window.Module && Module.zeltFirstShow), 30000);
  await sleep(300);
  const after = await page.evaluate(() => Array.from(Module.zeltReadFile('/work/PHOTOPTS.INI')));
  check(JSON.stringify(after) === JSON.stringify(saved), 'a reload keeps the instructor\'s options');

  // The loading bar: none on a quick load, once the first picture is there; on a slow
  // line (2 Mbit/s, a fresh context: no offline copy) it counts the bytes come so far.
  await sleep(300);
  check(await page.evaluate(() => document.getElementById('status').textContent === ''),
        'no loading bar once the first picture is there');
  const slow = await browser.createBrowserContext();
  const slowPage = await slow.newPage();
  await slowPage.setViewport({ width: 700, height: 520 });
  const net = await slowPage.target().createCDPSession();
  await net.send('Network.enable');
  await net.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 20, downloadThroughput: 2e6 / 8, uploadThroughput: 2e6 / 8 });
  await slowPage.goto(url, { waitUntil: 'domcontentloaded' });
  await sleep(700);
  const bar = await slowPage.evaluate(() => {
    const label = document.getElementById('zelt-progress-text');
    return { bar: !!document.getElementById('zelt-progress'), label: label ? label.textContent : '',
             first: !!(window.Module && Module.zeltFirstShow) };
  });
  const counted = /^Loading\.\.\. (\d+) KB of (\d+) KB$/.exec(bar.label);
  check(bar.first || (bar.bar && counted && Number(counted[1]) < Number(counted[2])),
        'a slow load shows the bytes come so far: ' + JSON.stringify(bar));
  await waitFor('the first picture on a slow line', () => slowPage.evaluate(() => window.Module && Module.zeltFirstShow), 60000);
  await sleep(400);
  check(await slowPage.evaluate(() => document.getElementById('status').textContent === ''),
        'the loading bar goes with the first picture');
  await slow.close();

  await closeBrowser(browser);
  process.exit(failures ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
