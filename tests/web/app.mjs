// The browser build as a phone's web app, in Debian's headless chromium at a phone's size (360 x 640
// CSS pixels, pixel ratio 3, touch): the first visit on a phone network (8 Mbit/s, 100 ms) within
// its budget, with no stand-in ads and no missing file; installable; a reload offline; a failed
// download that says so and offers Retry; drawing without WebGL; a phone on its side; storage that
// cannot be used; and the second tab taking over the save when the first closes.
// Usage: node app.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';

import { createServer } from '../../apps/honeytale-web/serve.mjs';
import { measureVisit, mb } from './network.mjs';
import { closeAll, hook, hookText, launch, read, sleep, state, waitFor, waitNode, waitScene } from './page.mjs';

const [siteArg, outDir] = process.argv.slice(2);
if (!siteArg || !outDir) {
  console.error('usage: node app.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
const site = path.resolve(siteArg);
fs.mkdirSync(outDir, { recursive: true });

// The budget of a first visit on a phone network: bytes before the first title frame, and its time.
const kBytesBeforeTitle = 4e6;
const kTitleMs = 8000;
const kTakeOverMs = 5000;

let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
  return ok;
}
const logs = [];

/// A server of the site on a port of its own (an origin of its own: its own worker and saves);
/// `plant(name)` may return a status to answer instead (a planted failure), or 'drop'.
async function serve(plant = null, dir = site) {
  const server = createServer(dir, (req, res, name) => {
    const planted = plant && plant(name);
    if (!planted) return false;
    if (planted === 'drop') req.socket.destroy();
    else if (planted === 'hang') res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': 1e6 });
    else { res.writeHead(planted); res.end(); }
    return true;
  });
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  // Gone at once, open connections too: the network is down.
  server.stop = () => new Promise((resolve) => { server.close(resolve); for (const s of sockets) s.destroy(); });
  return server;
}

async function phonePage(browser, { width = 360, height = 640, ratio = 3, before = null } = {}) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  return page;
}
const title = (page, ms = 30000) => waitFor('the title', async () => { const s = await state(page); return s && s.titleMs >= 0 && s; }, ms);
const text = (page, id) => read(page, `document.getElementById(${JSON.stringify(id)}).textContent`);
const shown = (page, id) => read(page, `getComputedStyle(document.getElementById(${JSON.stringify(id)})).display !== 'none'`);
const canvasBox = (page) => read(page, `(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { w: r.width, h: r.height }; })()`);
async function tapDesign(page, x, y) {
  const box = await canvasBox(page);
  const s = Math.min(box.w / 640, box.h / 1136);
  await page.touchscreen.tap((box.w - 640 * s) / 2 + x * s, (box.h - 1136 * s) / 2 + (1136 - y) * s);
}
// The title's menu comes up on a tap anywhere once the title has settled.
async function openMenu(page) {
  await sleep(3000);
  await tapDesign(page, 320, 300);
  return waitNode(page, 'TopScene/1005', 5000).then(() => true, () => false);
}

const figures = {};
// A section that throws fails there and the next one still runs.
// HONEYTALE_WEB_ONLY=REGEX runs only the sections whose names match.
async function section(name, body) {
  if (process.env.HONEYTALE_WEB_ONLY && !new RegExp(process.env.HONEYTALE_WEB_ONLY).test(name)) return;
  try {
    await body();
  } catch (e) {
    check(false, `${name}: ${String(e && e.stack || e)}`);
  }
}
try {
  // [SECTION] a first visit on a phone network; the second from the caches ---------------------
  await section('first visit', async () => {
    const server = await serve();
    const browser = await launch();
    const page = await phonePage(browser);
    // Until the rest of the pack is in (a page that preloads it all: until the network is quiet).
    const done = (p) => read(p, `typeof HoneytalePack === 'object' ? HoneytalePack.complete : null`);
    const first = await measureVisit(browser, page, server.url + '?seed=1', { done });
    figures.first = first;
    check(first.beforeTitle <= kBytesBeforeTitle,
          `first visit: ${mb(first.beforeTitle)} before the title (at most ${mb(kBytesBeforeTitle)})`);
    check(first.titleMs <= kTitleMs, `first visit: the title at ${(first.titleMs / 1000).toFixed(2)} s (at most ${kTitleMs / 1000} s)`);
    const early = await read(page, 'HoneytalePack.syncFetches');
    check(early.length === 0, `no file of the pack was waited for${early.length ? ': ' + early.join(', ') : ''}`);
    const missing = first.urls.filter((u) => u.status >= 400);
    check(missing.length === 0, `no request failed${missing.length ? ': ' + missing.map((u) => `${u.status} ${u.url}`).join(', ') : ''}`);
    const plain = first.urls.filter((u) => /\/(index\.(html|js|wasm|data)|)(\?.*)?$/.test(u.url) && u.encoding !== 'br');
    check(plain.length === 0, `the page, its script, WebAssembly and data came compressed (brotli)${plain.length ? '; not: ' + plain.map((u) => u.url + ' ' + (u.encoding || 'plain')).join(', ') : ''}`);
    const overlay = await hookText(page, 'ht_web_overlay');
    check(!/banner|interstitial/.test(overlay), `no stand-in ad over the title${overlay.trim() ? ': ' + overlay.trim() : ''}`);
    check(!logs.some((l) => /F5/.test(l)), 'the console gives no desktop key hints');
    await shot(page, 'app-title.png');

    // Installable: chromium's own verdict, with the worker in control.
    await waitFor('the service worker', () => read(page, `!!navigator.serviceWorker.controller`), 15000);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, `installable${installabilityErrors.length ? ': ' + JSON.stringify(installabilityErrors) : ''}`);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0 && /"fullscreen"/.test(manifest.data) && /"portrait"/.test(manifest.data),
          `the manifest reads without errors, full screen and portrait${manifest.errors.length ? ': ' + JSON.stringify(manifest.errors) : ''}`);
    const cacheName = await read(page, `caches.keys().then((k) => k.join(' '))`);
    const build = fs.readFileSync(path.join(site, 'build.txt'), 'utf8').trim();
    check(cacheName === `honeytale-${build}`, `the cache is named after the build (${cacheName}; build ${build})`);

    const second = await measureVisit(browser, page, server.url + '?seed=1', { done });
    figures.second = second;
    check(second.beforeTitle < 50e3, `second visit: ${mb(second.beforeTitle)} before the title (from the caches)`);

    // Offline: the server is gone; the page still starts, plays, and has the whole pack.
    await server.stop();
    await page.reload({ waitUntil: 'domcontentloaded' });
    await title(page, 30000);
    check(true, 'offline, a reload reaches the title');
    await waitFor('the whole pack offline', () => done(page), 20000).catch(() => {});
    check(await done(page), 'offline, every file of the pack is there');
    check(await openMenu(page), 'offline, the title takes a tap');
    await browser.close();
  });

  // [SECTION] a new build replaces the kept one at the next visit ------------------------------
  await section('update', async () => {
    const copy = fs.mkdtempSync(path.join(outDir, 'site-'));
    fs.cpSync(site, copy, { recursive: true });
    const server = await serve(null, copy);
    const browser = await launch();
    const keys = (page) => read(page, `caches.keys().then((k) => k.filter((n) => n.startsWith('honeytale-')).sort().join(' '))`);
    let page = await phonePage(browser);
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    await title(page);
    await waitFor('the service worker', () => read(page, `!!navigator.serviceWorker.controller`), 15000);
    const old = await keys(page);
    // A new build: another page and another worker (its cache name is the build's).
    const marker = '<meta name="honeytale-next-build" content="1">';
    const isNext = (page) => read(page, `!!document.querySelector('meta[name="honeytale-next-build"]')`);
    for (const ext of ['', '.br', '.gz']) fs.rmSync(path.join(copy, 'index.html' + ext), { force: true });
    fs.writeFileSync(path.join(copy, 'index.html'), fs.readFileSync(path.join(site, 'index.html'), 'utf8').replace('</title>', '</title>' + marker));
    for (const ext of ['.br', '.gz']) fs.rmSync(path.join(copy, 'sw.js' + ext), { force: true });
    fs.writeFileSync(path.join(copy, 'sw.js'), fs.readFileSync(path.join(site, 'sw.js'), 'utf8').replace(/honeytale-[0-9a-f]+/, 'honeytale-0123456789abcdef'));
    await page.reload({ waitUntil: 'domcontentloaded' });
    await title(page);
    check(!(await isNext(page)), 'an open game keeps its build while the next one installs');
    await waitFor('the update notice', async () => /new version/.test(await text(page, 'notice')), 15000).catch(() => {});
    check(/new version/.test(await text(page, 'notice')), `the page says a new version is ready ("${await text(page, 'notice')}")`);
    await page.close();
    page = await phonePage(browser);
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    await title(page);
    await waitFor('the new cache alone', async () => (await keys(page)) === 'honeytale-0123456789abcdef', 15000).catch(() => {});
    const now = await keys(page);
    check(old !== now && now === 'honeytale-0123456789abcdef', `at the next visit the new build's cache replaces the old (${old} -> ${now})`);
    await page.reload({ waitUntil: 'domcontentloaded' });
    await title(page);
    check(await isNext(page), 'and the new build is the one that plays');
    await browser.close();
    await server.stop();
    fs.rmSync(copy, { recursive: true, force: true });
  });

  // [SECTION] a failed download says so, offers Retry, and Retry works --------------------------
  await section('failed downloads', async () => {
  for (const [what, file, answer, ms] of [['a missing .wasm', '/index.wasm', 404, 20000],
                                          ['a cut data download', '/index.data', 'drop', 20000],
                                          ['a stalled data download', '/index.data', 'hang', 40000]]) {
    let broken = true;
    const server = await serve((name) => broken && name === file && answer);
    const browser = await launch();
    const page = await phonePage(browser);
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    const message = await waitFor('a failure message', async () => {
      const t = await text(page, 'status-text');
      return /could not|stalled/.test(t) && t;
    }, ms).catch(() => text(page, 'status'));
    await sleep(1500); // nothing later overwrites it
    const after = await text(page, 'status');
    check(/could not|stalled/.test(message) && after.includes(message) && !/100/.test(after),
          `${what}: the page says so ("${after}")`);
    const retry = await page.$('#status-buttons button');
    check(!!retry && (await (await retry.getProperty('textContent')).jsonValue()) === 'Retry', `${what}: a Retry button`);
    broken = false;
    if (retry) await retry.tap();
    await title(page, 30000).then(() => check(true, `${what}: Retry starts the game`), () => check(false, `${what}: Retry starts the game`));
    await browser.close();
    await server.stop();
  }
  });

  // The music and pictures that come after the title: a failure says so and Retry fetches them.
  await section('the rest of the pack failing', async () => {
    let broken = true;
    const server = await serve((name) => broken && name.startsWith('/pack/') && 503);
    const browser = await launch();
    const page = await phonePage(browser);
    await page.goto(server.url + '?seed=1', { waitUntil: 'domcontentloaded' });
    await title(page);
    const notice = await waitFor('the notice', async () => {
      const t = await text(page, 'notice');
      return /could not be downloaded/.test(t) && t;
    }, 30000).catch(() => '');
    check(/could not be downloaded/.test(notice) && /Retry/.test(notice), `the rest of the pack failing: the page says so ("${notice}")`);
    broken = false;
    const retry = await page.$('#notice button');
    if (retry) await retry.tap();
    check(await waitFor('the whole pack', () => read(page, 'HoneytalePack.complete'), 30000).catch(() => false),
          'the rest of the pack failing: Retry fetches it');
    await browser.close();
    await server.stop();
  });

  // [SECTION] no WebGL at pixel ratio 3: the picture fills the screen and taps land on it ----------
  await section('no WebGL', async () => {
    const server = await serve();
    const browser = await launch(['--disable-3d-apis']);
    const page = await phonePage(browser);
    await page.goto(server.url + '?seed=1', { waitUntil: 'domcontentloaded' });
    await title(page);
    const drawing = logs.filter((l) => l.includes('drawing with')).pop() || '';
    check(/software/.test(drawing), `without WebGL the game draws in software (${drawing.replace(/^.*drawing with/, 'drawing with')})`);
    await sleep(3000);
    const file = await shot(page, 'app-software-title.png');
    // Each quarter of the screen shows some of the title, none is left black.
    const quarters = await page.evaluate(async (src) => {
      const img = new Image();
      await new Promise((ok) => { img.onload = ok; img.src = src; });
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const out = [];
      for (const [qx, qy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        const d = g.getImageData(qx * img.width / 2, qy * img.height / 2, img.width / 2, img.height / 2).data;
        let lit = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 60) lit++;
        out.push(lit / (d.length / 4));
      }
      return out;
    }, 'data:image/png;base64,' + fs.readFileSync(file).toString('base64'));
    check(quarters.every((q) => q > 0.5), `the title fills the screen: lit share of each quarter ${quarters.map((q) => q.toFixed(2)).join(', ')}`);
    check(await openMenu(page), 'a tap on the drawn title opens its menu');
    await browser.close();
    await server.stop();
  });

  // [SECTION] a phone on its side; storage that cannot be used ----------------------------------
  await section('landscape and storage', async () => {
    const server = await serve();
    const browser = await launch();
    const side = await phonePage(browser, { width: 640, height: 360 });
    await side.goto(server.url + '?seed=1', { waitUntil: 'domcontentloaded' });
    await title(side);
    check(await shown(side, 'turn'), `on its side the page asks to turn the phone ("${await text(side, 'turn')}")`);
    check(await openMenu(side), 'on its side the letterboxed game still takes a tap');
    await side.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    check(!(await shown(side, 'turn')), 'upright, the hint goes');
    await side.close();

    const noStore = await phonePage(browser, { before: () => { delete window.indexedDB; } });
    await noStore.goto(server.url.replace('127.0.0.1', 'localhost') + '?seed=1', { waitUntil: 'domcontentloaded' });
    await title(noStore);
    const notice = await text(noStore, 'notice');
    check(/will not be kept/.test(notice) && !(await state(noStore)).ownsSave,
          `without IndexedDB the page says progress will not be kept ("${notice}")`);
    await browser.close();
    await server.stop();
  });

  // [SECTION] the second tab takes over when the first closes -----------------------------------
  await section('second tab', async () => {
  // A new game started in a tab: its first commits reach IndexedDB.
  const startGame = async (page) => {
    await page.bringToFront(); // a tab in the background takes no touches
    if (!(await openMenu(page))) return false;
    const n = await hook(page, 'ht_web_node', 'TopScene/1005/1010');
    await page.touchscreen.tap(n.x, n.y);
    await waitScene(page, 'GameScene', 15000);
    await waitFor('the save copied', () => read(page, '!HoneytaleSave.busy() && HoneytaleSave.copies > 0'), 10000).catch(() => {});
    return true;
  };
  for (const [how, withoutLocks, playOn] of [['Web Locks', false, false], ['a BroadcastChannel', true, false],
                                             ['the first tab played on', false, true]]) {
    const server = await serve();
    const browser = await launch();
    const before = withoutLocks ? () => { delete Navigator.prototype.locks; } : null;
    const first = await phonePage(browser, { before });
    await first.goto(server.url + '?seed=1', { waitUntil: 'domcontentloaded' });
    await title(first);
    const second = await phonePage(browser, { before });
    await second.goto(server.url + '?seed=1', { waitUntil: 'domcontentloaded' });
    await title(second);
    check((await state(first)).ownsSave && !(await state(second)).ownsSave, `${how}: the first tab owns the save, the second does not`);
    // The first tab's progress after the second loaded is newer than what the second shows.
    const firstSaved = playOn && (await startGame(first)) ? await hookText(first, 'ht_web_save') : '';
    if (playOn) check(/A65SX/.test(firstSaved), `${how}: the first tab saved a new game`);
    await first.close({ runBeforeUnload: false });
    const closed = Date.now();
    const took = await waitFor('the take-over', async () => (await state(second)).ownsSave, kTakeOverMs + 2000).then(() => true, () => false);
    const ms = Date.now() - closed;
    check(took && ms <= kTakeOverMs, `${how}: the second tab takes over the save ${(ms / 1000).toFixed(1)} s after the first closed (at most ${kTakeOverMs / 1000} s)`);
    const notice = await waitFor('the notice', async () => {
      const t = await text(second, 'notice');
      return /saves your progress now/.test(t) && t;
    }, 5000).catch(() => text(second, 'notice'));
    check(/saves your progress now/.test(notice) && (!playOn || /from where that one left it/.test(notice)),
          `${how}: and says so ("${notice}")`);
    if (playOn) {
      // It went on from the first tab's progress, not over it.
      await title(second);
      const lines = (t) => t.split('\n').filter((l) => /^A65SX00[1-5] /.test(l)).join('\n');
      check(lines(await hookText(second, 'ht_web_save')) === lines(firstSaved), `${how}: the second tab has the first one's progress`);
    }
    // What it plays from then on is kept.
    await startGame(second);
    const kept = await read(second, `new Promise((resolve) => HoneytaleSave.storedDigest(resolve))`);
    const now = await read(second, `HoneytaleSave.digest(HoneytaleSave.readStore())`);
    check(kept === now && (await read(second, 'HoneytaleSave.copies')) > 0, `${how}: what the second tab played is in IndexedDB`);
    await browser.close();
    await server.stop();
  }
  });
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  await closeAll();
  fs.writeFileSync(path.join(outDir, 'app-console.log'), logs.join('\n') + '\n');
}

async function shot(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  return file;
}

console.log('web app figures (headless chromium, 8 Mbit/s, 100 ms latency):');
for (const [name, v] of [['first visit', figures.first], ['second visit', figures.second]]) {
  if (!v) continue;
  console.log(`  ${name}: ${mb(v.beforeTitle)} before the title, title at ${(v.titleMs / 1000).toFixed(2)} s, ${mb(v.total)} in all`);
}
console.log(`web app: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
