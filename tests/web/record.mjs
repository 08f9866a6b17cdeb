// A session recorded in the browser build (?record) replays headless to the same store: plays the
// opening in Debian's headless chromium (the title, Start, the opening pages, the pop-up, a flower,
// the page hidden and shown again), downloads the recording through
// the page's link, replays it with honeytale-sim --replay and compares the stores.
// Usage: node record.mjs SITE_DIR HONEYTALE_SIM OUT_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { createServer } from '../../apps/honeytale-web/serve.mjs';
import { hookText, launch, read as readIn, sleep, state as stateOf, waitFor, waitNode as waitNodeOf,
         waitScene as waitSceneOf } from './page.mjs';

const [siteArg, sim, outDir] = process.argv.slice(2);
const site = siteArg && path.resolve(siteArg);
if (!site || !sim || !outDir) {
  console.error('usage: node record.mjs SITE_DIR HONEYTALE_SIM OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// As tools/web.sh serves it.
const server = createServer(site);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
// No seed: the recording draws its own and writes it down.
const url = `http://127.0.0.1:${server.address().port}/?record`;

const browser = await launch();
const logs = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  const cdp = await page.createCDPSession();
  const read = (expression) => readIn(page, expression);
  const text = (name) => hookText(page, name);
  const state = () => stateOf(page);
  const waitScene = (scene, ms) => waitSceneOf(page, scene, ms);
  const waitNode = (p) => waitNodeOf(page, p);
  const box = () => read(`(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { w: r.width, h: r.height }; })()`);
  async function tapDesign(x, y) {
    const b = await box();
    const s = Math.min(b.w / 640, b.h / 1136);
    await page.touchscreen.tap((b.w - 640 * s) / 2 + x * s, (b.h - 1136 * s) / 2 + (1136 - y) * s);
  }
  async function tapNode(p) {
    const n = await waitNode(p);
    await page.touchscreen.tap(n.x, n.y);
    await sleep(100);
  }

  await page.goto(url, { waitUntil: 'load' });
  await waitScene('TopScene', 60000);
  check(await read(`getComputedStyle(document.getElementById('recording')).display`) !== 'none',
        'the page shows the recording\'s download link');
  // The stand-in ads show only when asked for (?ads=visible); were one up, its Close is the host's answer.
  await sleep(500);
  const interstitial = /interstitial/.test(await text('ht_web_overlay'));
  if (interstitial) await tapDesign(530, 1071);
  await waitFor('the title', async () => { const t = await state(); return t.titleMs >= 0; }, 10000);
  await sleep(2500);
  await tapDesign(320, 300);
  await tapNode('TopScene/1005/1010');
  await waitScene('GameScene', 15000);
  for (const wait of [8000, 6000, 6000]) {
    await tapNode('GameScene/1002/1016/1009');
    await sleep(wait);
  }
  await tapNode('GameScene/1002/1001/1010');
  await sleep(2000);
  for (const tag of [1000, 1001, 1002]) {
    await tapNode(`GameScene/1001/${tag}`).catch(() => {});
    await sleep(1500);
  }
  // Hidden for a while (another tab): the game goes to the background and comes back.
  const visibility = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await sleep(1500);
  await visibility(false);
  await sleep(1500);
  await waitFor('the save copied', () => page.evaluate(() => !HoneytaleSave.busy()), 10000);

  // The download, as a player would take it.
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: path.resolve(outDir) });
  for (const f of fs.readdirSync(outDir)) if (f.endsWith('.session')) fs.unlinkSync(path.join(outDir, f));
  const stored = await text('ht_web_save');
  await page.click('#recording');
  const file = await waitFor('the downloaded recording', async () => {
    const f = fs.readdirSync(outDir).find((n) => n.startsWith('honeytale-') && n.endsWith('.session'));
    return f && fs.statSync(path.join(outDir, f)).size > 0 && path.join(outDir, f);
  }, 10000);
  const recording = fs.readFileSync(file, 'utf8');
  fs.copyFileSync(file, path.join(outDir, 'browser.session'));
  const count = (re) => (recording.match(re) || []).length;
  check(recording.startsWith('honeytale-session 1\n'), `the download is a recording (${recording.length} bytes)`);
  check(count(/^press /gm) >= 8, `it holds the taps (${count(/^press /gm)} touches)`);
  check((!interstitial || /^host inter-close$/m.test(recording)) && /^background$/m.test(recording) &&
        /^foreground$/m.test(recording),
        'it holds the page hidden and shown again' + (interstitial ? ', and the interstitial\'s Close' : ''));
  check(recording.includes('recorded by honeytale (the browser)'), 'it says the browser recorded it');

  // The recording replayed headless ends with the store the page has.
  let replayed = '', status = 0, said = '';
  try {
    replayed = execFileSync(sim, ['--replay', file, '-'], { input: 'save\n', encoding: 'utf8', stdio: ['pipe', 'pipe', 'pipe'] });
  } catch (e) {
    status = e.status;
    said = String(e.stderr);
  }
  check(status === 0, `honeytale-sim --replay plays the browser's recording to its end${said ? ': ' + said : ''}`);
  check(replayed === stored, 'the replay ends with the store the page has') ||
    fs.writeFileSync(path.join(outDir, 'record-stores.txt'), `page:\n${stored}\nreplay:\n${replayed}`);
  check(/^A65SX001 bool true$/m.test(stored), 'the page stored the story\'s start');
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  fs.writeFileSync(path.join(outDir, 'record-console.txt'), logs.join('\n') + '\n');
  await browser.close();
  server.close();
}
console.log(failures ? `record: ${failures} failed` : 'record: all passed');
process.exit(failures ? 1 : 0);
