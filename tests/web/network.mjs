// What a visit costs on a phone network: the page loaded under chromium's network emulation
// (8 Mbit/s each way, 100 ms latency), counting the bytes that crossed the network (as sent:
// compressed when the server compressed them) before the first title frame and in all, and the
// time to that frame, on a first visit and on a second one with the browser's caches.
import { sleep } from './page.mjs';

export const kPhoneNetwork = { offline: false, latency: 100, downloadThroughput: 8e6 / 8, uploadThroughput: 8e6 / 8 };

/// Follows one CDP session's network: bytes of finished responses and of those under way.
function meter(cdp) {
  const m = { finished: 0, partial: new Map(), urls: [], inFlight: new Set(), lastActivity: Date.now() };
  cdp.on('Network.requestWillBeSent', (e) => { m.inFlight.add(e.requestId); m.lastActivity = Date.now(); });
  cdp.on('Network.dataReceived', (e) => {
    m.partial.set(e.requestId, (m.partial.get(e.requestId) || 0) + (e.encodedDataLength || 0));
    m.lastActivity = Date.now();
  });
  cdp.on('Network.responseReceived', (e) => {
    const headers = Object.fromEntries(Object.entries(e.response.headers || {}).map(([k, v]) => [k.toLowerCase(), v]));
    m.urls.push({ id: e.requestId, url: e.response.url, status: e.response.status, fromSW: !!e.response.fromServiceWorker,
                  encoding: headers['content-encoding'] || '' });
  });
  cdp.on('Network.loadingFinished', (e) => {
    m.finished += e.encodedDataLength || 0;
    m.partial.delete(e.requestId);
    m.inFlight.delete(e.requestId);
    m.lastActivity = Date.now();
  });
  cdp.on('Network.loadingFailed', (e) => { m.partial.delete(e.requestId); m.inFlight.delete(e.requestId); m.lastActivity = Date.now(); });
  m.bytes = () => m.finished + [...m.partial.values()].reduce((a, b) => a + b, 0);
  return m;
}

/// Throttles and meters the page and any service worker of the profile (its fetches are its own).
export async function meterBrowser(browser, page) {
  const meters = [];
  const attach = async (cdp) => {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', kPhoneNetwork);
    meters.push(meter(cdp));
  };
  const pageCdp = await page.createCDPSession();
  await attach(pageCdp);
  const onTarget = async (target) => {
    if (target.type() !== 'service_worker') return;
    try { await attach(await target.createCDPSession()); } catch { /* gone already */ }
  };
  browser.on('targetcreated', onTarget);
  for (const t of browser.targets()) await onTarget(t);
  return {
    bytes: () => meters.reduce((a, m) => a + m.bytes(), 0),
    idleFor: () => Math.min(...meters.map((m) => (m.inFlight.size ? 0 : Date.now() - m.lastActivity))),
    urls: () => meters.flatMap((m) => m.urls),
    stop: () => browser.off('targetcreated', onTarget),
    cdp: pageCdp,
  };
}

/// Loads `url` in `page` under the phone network: {beforeTitle, titleMs, total} (bytes, ms).
/// `done(page)` says when the visit is over (everything the page fetches in the background has
/// come), else the network being quiet for 3 s does.
export async function measureVisit(browser, page, url, { done = null, timeoutMs = 120000 } = {}) {
  const net = await meterBrowser(browser, page);
  const read = async (expression) => {
    const a = await net.cdp.send('Runtime.evaluate', { expression, returnByValue: true });
    return a.result ? a.result.value : undefined;
  };
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: timeoutMs });
  const end = Date.now() + timeoutMs;
  let titleMs = -1;
  for (;;) {
    titleMs = await read(`typeof HoneytalePage === 'object' && HoneytalePage.events.title !== undefined ? HoneytalePage.events.title : -1`).catch(() => -1);
    if (titleMs >= 0) break;
    if (Date.now() > end) throw new Error('no title within ' + timeoutMs + ' ms');
    await sleep(20);
  }
  const beforeTitle = net.bytes();
  for (;;) {
    const d = done ? await done(page).catch(() => null) : null;
    if (d === null || d === undefined ? net.idleFor() > 3000 : d) break;
    if (Date.now() > end) throw new Error('the visit did not finish within ' + timeoutMs + ' ms');
    await sleep(100);
  }
  await sleep(500);
  const total = net.bytes();
  net.stop();
  await net.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  return { beforeTitle, titleMs, total, urls: net.urls() };
}

export const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
