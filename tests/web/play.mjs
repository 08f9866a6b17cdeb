// Plays the browser build in Debian's headless chromium: the title (compared with the headless
// driver's picture of the same moment), Start, the first pages of chapter 0 as tools/opening.sim
// plays them, the saved values through the page's hook, a reload that keeps them, and a second
// tab that must not take the save. Prints the measured figures at the end.
// Usage: node play.mjs SITE_DIR SIM_TITLE_PNG OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { createServer } from '../../apps/honeytale-web/serve.mjs';

const [siteArg, simTitle, outDir] = process.argv.slice(2);
const site = siteArg && path.resolve(siteArg);
if (!site || !simTitle || !outDir) {
  console.error('usage: node play.mjs SITE_DIR SIM_TITLE_PNG OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// The renderers differ (SDL's in the browser, the driver's software one): their pictures of the
// same frame agree within this much. Mean absolute difference per channel (0-255), and the share
// of pixels where some channel differs by more than kPixelDelta.
const kMeanTolerance = 6;
const kPixelDelta = 64;
const kShareTolerance = 0.03;

let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
  return ok;
}

// [SECTION] the page's server ---------------------------------------------------------------
// As tools/web.sh serves it (compressed copies where the browser takes them).
const server = createServer(site);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
// Seeded as the headless driver is by default, so the flowers grow where tools/opening.sim finds
// them; with the desktop's stand-in ads, whose launch interstitial this play closes by mouse.
const url = `http://127.0.0.1:${server.address().port}/?seed=1&ads=visible`;

// [SECTION] the browser ---------------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'honeytale-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // root cannot use the sandbox
const browser = await puppeteer.launch({
  executablePath: process.env.HONEYTALE_CHROMIUM || '/usr/bin/chromium',
  headless: true, userDataDir: profile, args, protocolTimeout: 60000,
});
const logs = [];

async function openPage({ withoutLocks = false } = {}) {
  const page = await browser.newPage();
  // A page over plain http from another computer (a phone on the network) has no Web Locks.
  if (withoutLocks) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
  // A phone in portrait: 320 x 568 CSS pixels at density 2 is the 640 x 1136 design, pixel for pixel.
  await page.setViewport({ width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  return page;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The page's hook is read over the DevTools protocol without a user gesture (puppeteer's evaluate
// gives the page one, which would start the sound before any tap).
async function read(page, expression) {
  if (!page.cdp) page.cdp = await page.createCDPSession();
  const answer = await page.cdp.send('Runtime.evaluate', { expression, returnByValue: true });
  if (answer.exceptionDetails) throw new Error(answer.exceptionDetails.text);
  return answer.result.value;
}
const call = (name, a) => `Module.ccall(${JSON.stringify(name)}, 'string', ${JSON.stringify(a.map(() => 'string'))}, ${JSON.stringify(a)})`;
const hook = async (page, name, ...a) => JSON.parse(await read(page, call(name, a)));
const hookText = (page, name) => read(page, call(name, []));
const state = async (page) => {
  const text = await read(page, `typeof Module !== 'undefined' && Module.calledRun ? ${call('ht_web_state', [])} : ''`);
  return text ? JSON.parse(text) : null;
};

async function waitFor(what, fn, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn().catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}
const waitScene = (page, scene, ms = 30000) =>
  waitFor(`scene ${scene}`, async () => { const s = await state(page); return s && s.scene.includes(scene) && s; }, ms);
const waitNode = (page, p, ms = 15000) =>
  waitFor(`node ${p}`, async () => { const n = await hook(page, 'ht_web_node', p); return n.found && n.visible && n; }, ms);

const canvasBox = (page) => read(page, `(() => { const r = document.getElementById('canvas').getBoundingClientRect();
                                                 return { w: r.width, h: r.height }; })()`);
// A tap where the test itself puts a design point: the show-all letterbox of 640 x 1136 in the canvas.
async function tapDesign(page, x, y) {
  const box = await canvasBox(page);
  const s = Math.min(box.w / 640, box.h / 1136);
  await page.touchscreen.tap((box.w - 640 * s) / 2 + x * s, (box.h - 1136 * s) / 2 + (1136 - y) * s);
}
async function clickDesign(page, x, y) {
  const box = await canvasBox(page);
  const s = Math.min(box.w / 640, box.h / 1136);
  await page.mouse.click((box.w - 640 * s) / 2 + x * s, (box.h - 1136 * s) / 2 + (1136 - y) * s);
}
async function tapNode(page, p) {
  const n = await waitNode(page, p);
  await page.touchscreen.tap(n.x, n.y);
  await sleep(100);
}
// Taps the node until `done` holds, waiting `ms` after each tap: a tap that lands while the node
// is still coming in (real time, not the driver's exact frames) is given again, and said so.
async function tapUntil(page, p, done, ms) {
  for (let tries = 1; ; tries++) {
    await tapNode(page, p);
    await sleep(ms);
    if (await done()) return;
    if (tries === 3) throw new Error(`tapping ${p} three times did not do it`);
    console.log(`     tapped ${p} again`);
  }
}
async function shot(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  return file;
}
const saved = (page) => hookText(page, 'ht_web_save');
const settled = (page) => waitFor('the save copied to IndexedDB', () => page.evaluate(() => !HoneytaleSave.busy()), 10000);

// Compares two PNGs in the browser's own decoder: {mean, share, width, height}.
async function compare(page, a, b) {
  const data = (f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64');
  return page.evaluate(async (a, b) => {
    const load = (src) => new Promise((ok, bad) => { const i = new Image(); i.onload = () => ok(i); i.onerror = bad; i.src = src; });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    if (ia.width !== ib.width || ia.height !== ib.height)
      return { width: ia.width, height: ia.height, otherWidth: ib.width, otherHeight: ib.height, mean: 255, share: 1 };
    const pixels = (img) => { const c = new OffscreenCanvas(img.width, img.height); const g = c.getContext('2d');
                              g.drawImage(img, 0, 0); return g.getImageData(0, 0, img.width, img.height).data; };
    const pa = pixels(ia), pb = pixels(ib);
    let sum = 0, far = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; c++) { const d = Math.abs(pa[i + c] - pb[i + c]); sum += d; worst = Math.max(worst, d); }
      if (worst > 64) far++;
    }
    const n = pa.length / 4;
    return { width: ia.width, height: ia.height, mean: sum / (3 * n), share: far / n };
  }, data(a), data(b));
}

const figures = {};
try {
  // [SECTION] first visit: the title, Start, the opening pages ------------------------------
  const page = await openPage();
  await page.goto(url, { waitUntil: 'load' });
  let s = await waitScene(page, 'TopScene', 60000);
  check(s.ownsSave, 'the first tab owns the save');
  const drawing = logs.find((l) => l.includes('drawing with')) || '';
  console.log('     ' + drawing);
  // The launch shows an interstitial over the title, as on the phone; its Close is at the top right.
  const overlay = () => hookText(page, 'ht_web_overlay');
  await waitFor('the launch interstitial', async () => /interstitial/.test(await overlay()), 10000);
  await shot(page, 'web-interstitial.png');
  // Phones' browsers hold sound until the first gesture and the page starts it then (headless
  // chromium driven by the DevTools protocol lets it start earlier, so only the "after" is seen).
  const sound = () => read(page, `Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'`);
  // Closed by mouse: a desktop browser plays with it (everything else here is touch).
  await clickDesign(page, 530, 1071);
  await waitFor('the interstitial closed', async () => !/interstitial/.test(await overlay()), 5000);
  await waitFor('sound started', async () => await sound() === 'running', 5000).catch(() => {});
  check(await sound() === 'running', `the first click starts the sound (${await sound()})`);
  s = await waitFor('the title', async () => { const t = await state(page); return t.titleMs >= 0 && t; }, 10000);
  figures.firstFrameMs = s.firstFrameMs;
  figures.titleMs = s.titleMs;
  // The title settles (its fade-ins end) within 2.5 s; the driver's picture is taken at 6 s.
  await sleep(3000);
  const title = await shot(page, 'web-title.png');
  const diff = await compare(page, title, simTitle);
  figures.titleDiff = diff;
  check(diff.width === 640 && diff.height === 1136, `the title picture is 640 x 1136 (${diff.width} x ${diff.height})`);
  check(diff.mean <= kMeanTolerance && diff.share <= kShareTolerance,
        `the title matches the headless driver's: mean difference ${diff.mean.toFixed(2)} (at most ${kMeanTolerance}),` +
        ` ${(100 * diff.share).toFixed(2)}% of pixels off by more than ${kPixelDelta} (at most ${100 * kShareTolerance}%)`);

  // Every copy of the store to IndexedDB is watched: no frame may run while one is under way.
  await page.evaluate(() => {
    window.copies = [];
    const frames = () => JSON.parse(Module.ccall('ht_web_state', 'string', [], [])).frames;
    const syncfs = FS.syncfs;
    FS.syncfs = function (populate, callback) {
      if (populate) return syncfs.call(FS, populate, callback);
      const started = frames();
      return syncfs.call(FS, populate, (err) => {
        window.copies.push({ started, ended: frames(), failed: !!err });
        callback(err);
      });
    };
  });

  await tapDesign(page, 320, 300);
  await waitNode(page, 'TopScene/1005');
  await shot(page, 'web-menu.png');
  await tapNode(page, 'TopScene/1005/1010');
  await waitScene(page, 'GameScene', 15000);
  // Chapter 0's black pages, typed out, then the illustration, as tools/opening.sim waits for them.
  await waitNode(page, 'GameScene/1002/1016/1009', 15000);
  await sleep(500);
  await shot(page, 'web-black-page.png');
  await tapNode(page, 'GameScene/1002/1016/1009');
  await sleep(8000);
  await tapNode(page, 'GameScene/1002/1016/1009');
  await sleep(6000);
  await tapNode(page, 'GameScene/1002/1016/1009');
  await sleep(6000);
  await waitNode(page, 'GameScene/1002/1001', 10000);
  await shot(page, 'web-popup.png');
  const popupGone = async () => !(await hook(page, 'ht_web_node', 'GameScene/1002/1001')).visible;
  await tapUntil(page, 'GameScene/1002/1001/1010', popupGone, 2000);
  // The first flower, as the driver taps it. A flower takes taps only while it rests or hops, and
  // here the flowers move in real time, not the driver's exact frames: when the tap does not
  // count, the next flowers are tried, one at a time, until one does.
  const exp = async () => /^A65SX005 int 10$/m.test(await saved(page));
  for (let tag = 1000; tag <= 1004 && !(await exp()); tag++) {
    if (tag > 1000) console.log(`     flower ${tag - 1} did not take the tap; tapping flower ${tag}`);
    await tapNode(page, `GameScene/1001/${tag}`);
    await sleep(2500);
  }
  await shot(page, 'web-home.png');
  const frames = await hook(page, 'ht_web_frames');
  figures.frames = frames;
  figures.memory = await page.evaluate(() => ({ wasmHeap: HEAP8.length,
                                                jsHeap: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  figures.metrics = await page.metrics();
  await settled(page);
  const before = await saved(page);
  check(/^A65SX005 int 10$/m.test(before), 'the opening stored A65SX005 = 10') ||
    console.log(before.replace(/^/gm, '     '));
  const copies = await page.evaluate(() => window.copies);
  check(copies.length > 0 && copies.every((c) => !c.failed), `the opening's commits were copied to IndexedDB (${copies.length} copies)`);
  const early = copies.filter((c) => c.ended !== c.started);
  check(early.length === 0, `no frame ran while a commit was being copied${early.length ? ': ' + JSON.stringify(early) : ''}`);
  // The copy in IndexedDB itself (IDBFS keeps each file under its path) holds the key.
  const kept = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/save');
    open.onerror = () => resolve('cannot open: ' + open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/honeytale.db');
      get.onerror = () => resolve('cannot read: ' + get.error);
      get.onsuccess = () => {
        const bytes = get.result && get.result.contents;
        resolve(bytes ? new TextDecoder('latin1').decode(bytes) : 'no file');
      };
    };
  }));
  check(kept.startsWith('SQLite format 3') && kept.includes('A65SX005'),
        'IndexedDB holds the store file with A65SX005 in it');

  // The page hidden (another tab, the phone's home screen) is the app in the background at
  // once, before any frame; shown again, the foreground.
  // What the game prints while the event is dispatched, before any later frame could run.
  const visibility = (hidden) => page.evaluate((hidden) => {
    const said = [];
    const log = console.log;
    console.log = (...a) => { said.push(a.join(' ')); log.apply(console, a); };
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    console.log = log;
    return said.join('\n');
  }, hidden);
  check((await visibility(true)).includes('in the background'), 'a hidden page sends the game to the background at once');
  await sleep(300);
  check((await visibility(false)).includes('back in the foreground'), 'the page shown again brings it back at once');
  await waitFor('no interstitial', async () => {
    const o = await overlay();
    if (/interstitial/.test(o)) await clickDesign(page, 530, 1071);
    return !/interstitial/.test(o);
  }, 10000);

  // [SECTION] a second tab while the first plays: it must not take the save ------------------
  const second = await openPage();
  await second.goto(url, { waitUntil: 'load' });
  s = await waitScene(second, 'TopScene', 60000);
  check(!s.ownsSave, 'a second tab does not own the save');
  const notice = await second.evaluate(() => document.getElementById('notice').textContent);
  check(/another tab/.test(notice), `the second tab says so: "${notice}"`);
  check(/^A65SX005 int 10$/m.test(await saved(second)), 'the second tab starts from the saved progress');
  await second.close();

  // [SECTION] the reload keeps the progress ---------------------------------------------------
  await page.reload({ waitUntil: 'load' });
  s = await waitScene(page, 'TopScene', 60000);
  check(s.ownsSave, 'after the reload the tab owns the save again');
  const after = await saved(page);
  check(/^A65SX005 int 10$/m.test(after), 'after a reload A65SX005 is still 10');
  const keys = (t) => t.split('\n').filter(Boolean).map((l) => l.split(' ')[0]);
  const lost = keys(before).filter((k) => !keys(after).includes(k));
  check(lost.length === 0, `no key was lost in the reload${lost.length ? ': ' + lost.join(', ') : ''}`);
  await page.close();

  // [SECTION] a closed tab: a new one in the same profile finds the progress -----------------
  const third = await openPage();
  await third.goto(url, { waitUntil: 'load' });
  s = await waitScene(third, 'TopScene', 60000);
  check(s.ownsSave, 'a new tab after the others closed owns the save');
  check(/^A65SX005 int 10$/m.test(await saved(third)), 'a new tab after a closed one keeps A65SX005 = 10');
  await third.close();

  // [SECTION] without Web Locks the tabs agree through a BroadcastChannel ---------------------
  const first = await openPage({ withoutLocks: true });
  await first.goto(url, { waitUntil: 'load' });
  s = await waitScene(first, 'TopScene', 60000);
  check(s.ownsSave && (await read(first, 'typeof navigator.locks')) === 'undefined',
        'without Web Locks the only tab owns the save');
  const other = await openPage({ withoutLocks: true });
  await other.goto(url, { waitUntil: 'load' });
  s = await waitScene(other, 'TopScene', 60000);
  check(!s.ownsSave, 'without Web Locks a second tab does not own the save');
  await other.close();
  await first.close();
} catch (e) {
  check(false, String(e && e.stack || e));
  fs.writeFileSync(path.join(outDir, 'console.log'), logs.join('\n') + '\n');
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
fs.writeFileSync(path.join(outDir, 'console.log'), logs.join('\n') + '\n');

// [SECTION] figures ---------------------------------------------------------------------------
const stats = (v) => {
  const a = v.filter((x) => x > 0).sort((x, y) => x - y);
  if (!a.length) return 'none';
  const at = (q) => a[Math.min(a.length - 1, Math.floor(q * a.length))];
  return `mean ${(a.reduce((x, y) => x + y, 0) / a.length).toFixed(2)} ms, median ${at(0.5).toFixed(2)}, ` +
         `95% ${at(0.95).toFixed(2)}, max ${a[a.length - 1].toFixed(2)} (${a.length} frames)`;
};
console.log('web figures (headless chromium, software drawing):');
if (figures.firstFrameMs !== undefined) {
  console.log(`  page load to first frame: ${figures.firstFrameMs.toFixed(0)} ms; to the first title frame: ` +
              `${figures.titleMs.toFixed(0)} ms`);
}
if (figures.frames) {
  console.log(`  frame work while playing: ${stats(figures.frames.work)}`);
  console.log(`  time between frames: ${stats(figures.frames.interval)}`);
}
if (figures.memory) {
  const mb = (b) => (b / 1048576).toFixed(1) + ' MiB';
  console.log(`  memory: WebAssembly heap ${mb(figures.memory.wasmHeap)}, JavaScript heap ` +
              `${mb(figures.metrics.JSHeapUsedSize)} used of ${mb(figures.metrics.JSHeapTotalSize)}`);
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
