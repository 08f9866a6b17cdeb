// Serves the browser build's folder as a production server should (see apps/honeytale-web/README.md):
// each file's pre-compressed sibling (NAME.br, else NAME.gz) when the browser accepts that encoding,
// with the type of NAME, "Vary: Accept-Encoding" and an ETag, so a revisit costs a 304; the page,
// its service worker and manifest are revalidated on every visit so an update is seen at once.
// Usage: node serve.mjs DIR [PORT] [HOST]   (also imported by tests/web)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg', '.ico': 'image/x-icon',
  '.mp3': 'audio/mpeg', '.ttf': 'font/ttf', '.plist': 'application/xml',
};

/// The server for `dir`. `hook(req, name)` may answer a request itself (tests plant failures) by
/// returning true.
export function createServer(dir, hook = null) {
  const root = path.resolve(dir);
  return http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400);
      res.end();
      return;
    }
    if (name === '/') name = '/index.html';
    if (hook && hook(req, res, name)) return;
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(req.method === 'GET' || req.method === 'HEAD' ? 404 : 405);
      res.end();
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = null;
    for (const [ext, coding] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (!new RegExp(`\\b${coding}\\b`).test(accepts)) continue;
      if (fs.existsSync(file + ext)) {
        body = file + ext;
        encoding = coding;
        break;
      }
    }
    const bodyStat = fs.statSync(body);
    const etag = `"${bodyStat.size.toString(16)}-${Math.floor(bodyStat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    headers['Content-Length'] = bodyStat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(body).pipe(res);
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [dir, port = '8080', host = '0.0.0.0'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT] [HOST]');
    process.exit(2);
  }
  createServer(dir).listen(Number(port), host);
}
