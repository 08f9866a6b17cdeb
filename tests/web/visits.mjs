// The phone-network figures of a built site, on their own: a first visit and a second one with
// the caches, at 8 Mbit/s and 100 ms latency, served as tools/web.sh serves it.
// Usage: node visits.mjs SITE_DIR
import { createServer } from '../../apps/honeytale-web/serve.mjs';
import { measureVisit, mb } from './network.mjs';
import { launch, read } from './page.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node visits.mjs SITE_DIR');
  process.exit(2);
}
const server = createServer(site);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/?seed=1`;
const browser = await launch();
// The page says when the rest of the pack is in (older builds preload it all: the quiet network does).
const done = async (page) => {
  const has = await read(page, `typeof HoneytalePack === 'object'`);
  return has ? read(page, `HoneytalePack.complete`) : null;
};
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const first = await measureVisit(browser, page, url, { done });
  const second = await measureVisit(browser, page, url, { done });
  console.log('phone network (8 Mbit/s, 100 ms):');
  for (const [name, v] of [['first visit', first], ['second visit', second]])
    console.log(`  ${name}: ${mb(v.beforeTitle)} before the title, title at ${(v.titleMs / 1000).toFixed(2)} s, ${mb(v.total)} in all`);
} finally {
  await browser.close();
  server.close();
}
