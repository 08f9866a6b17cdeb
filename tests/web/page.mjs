// Shared by the browser tests: Debian's headless chromium, the page's own hook read over the
// DevTools protocol, and waiting.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const open = new Set();
/// Closes every browser still open (a test that failed half-way).
export async function closeAll() {
  for (const b of [...open]) await b.close();
}

/// A fresh profile (removed by close()); `extraArgs` are chromium's switches.
export async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'honeytale-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // root cannot use the sandbox
  const browser = await puppeteer.launch({
    executablePath: process.env.HONEYTALE_CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args, protocolTimeout: 120000,
  });
  const close = browser.close.bind(browser);
  open.add(browser);
  browser.close = async () => {
    open.delete(browser);
    await close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// An expression evaluated in the page without a user gesture (puppeteer's evaluate gives one).
export async function read(page, expression) {
  if (!page.cdp) page.cdp = await page.createCDPSession();
  const answer = await page.cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (answer.exceptionDetails) throw new Error(answer.exceptionDetails.text + ' ' + (answer.exceptionDetails.exception?.description || ''));
  return answer.result.value;
}

const call = (name, a) => `Module.ccall(${JSON.stringify(name)}, 'string', ${JSON.stringify(a.map(() => 'string'))}, ${JSON.stringify(a)})`;
export const hook = async (page, name, ...a) => JSON.parse(await read(page, call(name, a)));
export const hookText = (page, name) => read(page, call(name, []));
export async function state(page) {
  const text = await read(page, `typeof Module !== 'undefined' && Module.calledRun ? ${call('ht_web_state', [])} : ''`);
  return text ? JSON.parse(text) : null;
}

export async function waitFor(what, fn, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn().catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}
export const waitScene = (page, scene, ms = 30000) =>
  waitFor(`scene ${scene}`, async () => { const s = await state(page); return s && s.scene.includes(scene) && s; }, ms);
export const waitNode = (page, p, ms = 15000) =>
  waitFor(`node ${p}`, async () => { const n = await hook(page, 'ht_web_node', p); return n.found && n.visible && n; }, ms);
