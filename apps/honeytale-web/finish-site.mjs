// Finishes the browser build's folder after the link: the web app's manifest and icons, the
// service worker with the build's digest as its cache name, and beside each file that compresses
// its brotli (NAME.br) and gzip (NAME.gz) forms for the server to send.
// Usage: node finish-site.mjs SITE SOURCE_DIR ICONS_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { walk } from './files.mjs';

const [site, source, icons] = process.argv.slice(2);
if (!icons) {
  console.error('usage: node finish-site.mjs SITE SOURCE_DIR ICONS_DIR');
  process.exit(2);
}
const kIcons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'favicon.ico'];
fs.copyFileSync(path.join(source, 'manifest.webmanifest'), path.join(site, 'manifest.webmanifest'));
for (const icon of kIcons) fs.copyFileSync(path.join(icons, icon), path.join(site, icon));

for (const rel of walk(site)) if (/\.(br|gz)$/.test(rel)) fs.rmSync(path.join(site, rel));
const files = walk(site).filter((rel) => rel !== 'sw.js');

// The build's name: every file's path and bytes.
const digest = crypto.createHash('sha256');
for (const rel of files) {
  digest.update(rel + '\0');
  digest.update(fs.readFileSync(path.join(site, rel)));
}
const build = digest.digest('hex').slice(0, 16);
const start = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest', ...kIcons];
for (const rel of start) if (!fs.existsSync(path.join(site, rel))) throw new Error(`finish-site: no ${rel} in ${site}`);
const worker = fs.readFileSync(path.join(source, 'sw.js'), 'utf8')
  .replace('@BUILD@', build).replace('@START_FILES@', JSON.stringify(start));
fs.writeFileSync(path.join(site, 'sw.js'), worker);
fs.writeFileSync(path.join(site, 'build.txt'), build + '\n');

// Pictures and sounds are compressed already; the rest shrinks a lot (the WebAssembly to a third).
let raw = 0, sent = 0;
for (const rel of walk(site)) {
  const file = path.join(site, rel);
  const bytes = fs.readFileSync(file);
  if (!/\.(html|js|wasm|data|webmanifest|json|txt|ico)$/.test(rel)) continue;
  const br = zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: bytes.length > 1e6 ? 9 : 11,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  raw += bytes.length;
  // Only where it saves something worth a header.
  if (br.length < bytes.length * 0.95) fs.writeFileSync(file + '.br', br);
  if (gz.length < bytes.length * 0.95) fs.writeFileSync(file + '.gz', gz);
  sent += Math.min(bytes.length, br.length);
}
console.log(`finish-site: build ${build}; ${(raw / 1e6).toFixed(2)} MB of page files, ${(sent / 1e6).toFixed(2)} MB as brotli`);
