// What the page costs before its first frame, in headless Chromium: the bytes it
// fetched (as they came over the wire: the server sends gzip) until the program
// showed its first picture, and the time to that picture; beside it the same time
// for a page of one canvas drawn by a script, served by the same server: once in the
// page's browser after it, and once in a browser of its own. Each run is a fresh
// browser with an empty cache.
// Usage: node first_frame.js <page-url> <reference-url> <chromium> <out-dir> [runs]
//   prints one line per run: "first_frame,<bytes>,<ms>,<reference ms>,<reference ms, fresh browser>"
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, referenceUrl, chromium, outDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);

async function fresh() {
  const profile = fs.mkdtempSync(path.join(outDir, 'profile-'));
  try {
    const browser = await puppeteer.launch({
      executablePath: chromium, headless: true,
      args: ['--no-sandbox', '--user-data-dir=' + profile, '--disable-gpu', '--force-device-scale-factor=1'],
    });
    return { browser, profile };
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
}

async function waitFor(page, test, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(test).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error('no first frame within ' + ms + ' ms');
    await new Promise(r => setTimeout(r, 20));
  }
}

// The bytes over the wire of everything the page had received when it showed its
// first frame, from the page's own resource timing (the navigation included).
function transferBefore(first) {
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  let bytes = 0;
  const files = [];
  for (const e of entries) {
    if (e.responseEnd > first) continue;
    bytes += e.transferSize;
    files.push([e.name.replace(/^.*\//, '') || '/', e.transferSize, e.encodedBodySize, e.startTime, e.responseEnd]);
  }
  return { bytes, files };
}

// A fresh browser for work(browser), closed and its profile removed afterwards.
async function inFreshBrowser(work) {
  const { browser, profile } = await fresh();
  try {
    return await work(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A new tab of the page's size opened on address; the time its first frame was stamped.
async function firstFrameOf(browser, address, stamped, ms) {
  const page = await browser.newPage();
  await page.setViewport({ width: 700, height: 520 });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  return { page, first: await waitFor(page, stamped, ms) };
}
const programStamp = () => window.Module && Module.zeltFirstShow;
const referenceStamp = () => window.firstFrame;

async function one() {
  const run = await inFreshBrowser(async browser => {
    const { page, first } = await firstFrameOf(browser, url, programStamp, 30000);
    const transfer = await page.evaluate(transferBefore, first);
    const encodings = await page.evaluate(async () => {
      const r = await fetch('photometry.wasm', { cache: 'no-store' });
      return r.headers.get('content-encoding');
    });
    const reference = await firstFrameOf(browser, referenceUrl, referenceStamp, 10000);
    return { bytes: transfer.bytes, files: transfer.files, ms: first, referenceMs: reference.first, encodings };
  });
  // The one-canvas page alone in a fresh browser, as the program's page is measured:
  // the reference above comes after the page, in a browser whose fonts and script
  // engine the page has started already. The page's browser is closed by then.
  run.freshReferenceMs = await inFreshBrowser(async browser =>
    (await firstFrameOf(browser, referenceUrl, referenceStamp, 10000)).first);
  return run;
}

// A run that fails (a browser that does not start on a loaded machine, a page that
// stalls) is said and tried again, twice at most; the runs that did succeed are kept.
const TRIES = 3;
(async () => {
  let failures = 0;
  for (let i = 0; i < runs; ++i) {
    let r = null;
    for (let t = 1; !r && t <= TRIES; ++t) {
      try {
        r = await one();
      } catch (e) {
        console.error(`run ${i + 1}, try ${t}: ${e.message || e}`);
      }
    }
    if (!r) { ++failures; continue; }
    if (failures === i) {  // the first run that succeeded
      console.error('sent as ' + r.encodings + '; fetched before the first frame:');
      for (const [name, transfer, body, start, end] of r.files)
        console.error(`  ${name}: ${transfer} bytes (${body} body), ${start.toFixed(0)}-${end.toFixed(0)} ms`);
    }
    console.log(`first_frame,${r.bytes},${r.ms.toFixed(1)},${r.referenceMs.toFixed(1)},${r.freshReferenceMs.toFixed(1)}`);
  }
  if (failures) {
    console.error(`${failures} of ${runs} runs failed`);
    process.exit(1);
  }
})().catch(e => { console.error(e.message || e); process.exit(1); });
