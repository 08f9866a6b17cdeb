// Splits a built content pack for the browser: what the title needs goes into the preloaded
// package (CORE), and the music and the chapters' pictures become files of their own under
// SITE/pack/, listed in a script (PREJS) that tells the page their sizes and the order to fetch
// them in, chapter by chapter. The pack's font is cut to the characters the game can draw.
// Usage: node split-pack.mjs PACK CORE SITE PREJS SOURCE_DIR
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

import { walk } from './files.mjs';

const [pack, core, site, prejs, sources] = process.argv.slice(2);
if (!sources) {
  console.error('usage: node split-pack.mjs PACK CORE SITE PREJS SOURCE_DIR');
  process.exit(2);
}

// Fetched later: music but the title's, backgrounds but the title's, illustrations, portraits
// and sharing pictures. Everything else (lists, sheets, thumbnails, effects, the font) is small
// and wanted at once.
// tests/web/app.mjs fails when the title waits for a file that is not here.
const kTitleFiles = /^(sounds\/bgm\/home\.mp3|images\/background\/(splash|top|top_start)_(1136|960)\.(jpg|png))$/;
const deferred = (rel) => !kTitleFiles.test(rel) &&
  /^(sounds\/bgm\/|images\/background\/|images\/effect\/|images\/sns\/)/.test(rel);

fs.rmSync(core, { recursive: true, force: true });
fs.rmSync(path.join(site, 'pack'), { recursive: true, force: true });
const later = [];
for (const rel of walk(pack)) {
  const to = deferred(rel) ? path.join(site, 'pack', rel) : path.join(core, rel);
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(path.join(pack, rel), to);
  if (deferred(rel)) later.push({ path: rel, size: fs.statSync(to).size });
}

// The fetch order: chapter by chapter (its background, music and special music), then the
// speakers' portraits, then the rest, the 960-point variants last (a phone of 1136 points shows none).
const rank = new Map();
const stages = fs.readFileSync(path.join(pack, 'lists/db_stage_parameter.plist'), 'utf8');
const chapters = [...stages.matchAll(/<key>scene_(\d+)<\/key>\s*<dict>([\s\S]*?)<\/dict>/g)]
  .map((m) => ({ n: Number(m[1]), body: m[2] })).sort((a, b) => a.n - b.n);
const value = (body, key) => (new RegExp(`<key>${key}</key>\\s*<string>([^<]*)</string>`).exec(body) || [])[1] || '';
for (const { body } of chapters) {
  for (const name of [`images/background/${value(body, 'bg')}_1136.jpg`, `images/background/${value(body, 'bg')}_1136.png`,
                      `sounds/bgm/${value(body, 'bgm')}.mp3`, `sounds/bgm/${value(body, 'ex_bgm')}.mp3`])
    if (!rank.has(name)) rank.set(name, rank.size);
}
const order = (f) => rank.has(f.path) ? rank.get(f.path)
  : (/\/face_/.test(f.path) ? 1e4 : /_960\./.test(f.path) ? 3e4 : 2e4);
later.sort((a, b) => order(a) - order(b) || a.path.localeCompare(b.path));

// The characters the game can draw: every text of the pack's lists and of the game's own
// sources, all of ASCII, the kana, Japanese punctuation and the full-width forms.
const chars = new Set();
const add = (text) => { for (const c of text) if (c.codePointAt(0) >= 0x20) chars.add(c.codePointAt(0)); };
for (const rel of walk(path.join(pack, 'lists'))) add(fs.readFileSync(path.join(pack, 'lists', rel), 'utf8'));
for (const dir of ['game', 'apps/honeytale', 'engine']) {
  for (const rel of walk(path.join(sources, dir)))
    if (/\.(cpp|h)$/.test(rel)) add(fs.readFileSync(path.join(sources, dir, rel), 'utf8'));
}
const ranges = [[0x20, 0x7e], [0xa0, 0xff], [0x2010, 0x2027], [0x3000, 0x30ff], [0xff01, 0xff9f]];
for (const [a, b] of ranges) for (let c = a; c <= b; c++) chars.add(c);
const font = path.join(core, 'fonts/arial.ttf');
if (fs.existsSync(font)) {
  const list = path.join(path.dirname(prejs), 'font-characters.txt');
  fs.writeFileSync(list, [...chars].sort((a, b) => a - b).map((c) => 'U+' + c.toString(16).padStart(4, '0')).join('\n') + '\n');
  const cut = font + '.cut';
  // Outlines and hinting are kept as they are, so each glyph draws as the whole font draws it.
  execFileSync('pyftsubset', [font, `--unicodes-file=${list}`, `--output-file=${cut}`, '--hinting', '--notdef-outline',
                              '--name-IDs=*', '--name-languages=*', '--layout-features=*', '--glyph-names',
                              '--legacy-kern', '--no-prune-unicode-ranges'], { stdio: ['ignore', 'ignore', 'inherit'] });
  fs.renameSync(cut, font);
}

// The identity of the pack as built (the page's copy has a cut font and files that come later):
// what a session recorded in the page names, as PackDigest computes it for the native pack.
{
  const files = walk(pack).filter((rel) => !rel.split('/').some((part) => part.startsWith('.'))).sort();
  let bytes = 0;
  const manifest = files.map((rel) => {
    const data = fs.readFileSync(path.join(pack, rel));
    bytes += data.length;
    return crypto.createHash('sha256').update(data).digest('hex') + '  ' + rel + '\n';
  }).join('');
  const digest = crypto.createHash('sha256').update(manifest).digest('hex');
  fs.writeFileSync(path.join(core, '.pack-sha256'), `sha256:${digest} ${files.length} files ${bytes} bytes\n`);
}

fs.writeFileSync(prejs, '// Made by split-pack.mjs: the pack\'s files that come after the start, in the order to fetch them.\n' +
                 `var HoneytalePackFiles = ${JSON.stringify(later)};\n`);
const sum = (list) => list.reduce((a, f) => a + f.size, 0);
console.log(`split-pack: ${later.length} files (${(sum(later) / 1e6).toFixed(2)} MB) fetched after the start; ` +
            `${chars.size} characters in the font (${(fs.existsSync(font) ? fs.statSync(font).size / 1e3 : 0).toFixed(0)} kB)`);
