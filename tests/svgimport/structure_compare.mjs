// The structural SVG cases of tests/data/svg_structure in headless Chromium, each against the
// picture it must give:
//   node structure_compare.mjs SVGIMPORT_TOOL FOLDER...
//
// For each NAME.svg a folder holds expected/NAME.svg, the picture the import must give, drawn
// with plain shapes. Each is rasterised at 200 by 200 pixels, its own size, every painted pixel
// counted whatever its colour (paints taken as black: a pixel counts when its alpha is at least
// half), and compared by 1 - IoU (the pixels painted in one picture and not the other, over
// those painted in either), at most 0.005:
// - the import (`svgimport_tool --svg`: the interpreted elements as plain black paths, filled
//   and stroked as the import sees them) against the expected picture;
// - the import against Chromium's own drawing of NAME.svg, unless the folder's known.txt names
//   it (a case whose point is a warning for what the import does not draw).
// Every line of NAME.warnings must be found among the warnings of its import (raster_compare.mjs
// reads the same files, and wants every warning listed).
// Exits 77 (skipped) when chromium or playwright-core (npm ci in tests/preview) is missing.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromiumOrSkip } from '../preview/chromium.mjs';

const [tool, ...folders] = process.argv.slice(2);
if (!tool || folders.length === 0 || !existsSync(tool) || !folders.every((f) => existsSync(f))) {
  console.error('usage: node structure_compare.mjs SVGIMPORT_TOOL FOLDER...');
  process.exit(2);
}
const { chromium, executablePath } = await chromiumOrSkip();

const SIZE = 200;
const LIMIT = 0.005;

const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.setContent('<canvas></canvas>');

// The painted pixels of an SVG text at SIZE by SIZE, as a string of '0' and '1'.
async function coverage(svgText) {
  return page.evaluate(async ({ text, size }) => {
    const img = new Image(size, size);
    img.src = 'data:image/svg+xml;base64,' + btoa(unescape(encodeURIComponent(text)));
    await img.decode();
    const canvas = document.querySelector('canvas');
    canvas.width = size;
    canvas.height = size;
    const context = canvas.getContext('2d');
    context.clearRect(0, 0, size, size);
    context.drawImage(img, 0, 0, size, size);
    const data = context.getImageData(0, 0, size, size).data;
    let out = '';
    for (let i = 3; i < data.length; i += 4) out += data[i] >= 128 ? '1' : '0';
    return out;
  }, { text: svgText, size: SIZE });
}

function difference(a, b) {
  let both = 0, either = 0;
  for (let i = 0; i < a.length; i++) {
    const x = a[i] === '1', y = b[i] === '1';
    if (x && y) both++;
    if (x || y) either++;
  }
  return either === 0 ? 0 : 1 - both / either;
}

let failures = 0, cases = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The names a folder's known.txt lists (the first word of each line that is no comment).
function knownNames(folder) {
  const file = join(folder, 'known.txt');
  if (!existsSync(file)) return new Set();
  return new Set(readFileSync(file, 'utf8').split(/\r?\n/).map((l) => /^\s*([^#\s]\S*)/.exec(l))
    .filter(Boolean).map((m) => m[1]));
}

for (const folder of folders) {
  const known = knownNames(folder);
  const names = readdirSync(folder).filter((f) => f.endsWith('.svg')).sort();
  for (const file of names) {
    cases++;
    const name = `${folder.split('/').pop()}/${file.slice(0, -4)}`;
    const original = readFileSync(join(folder, file), 'utf8');
    const run = spawnSync(tool, ['--svg', join(folder, file)], { encoding: 'utf8' });
    if (run.status !== 0) {
      check(false, `${name}: the import failed: ${run.stderr}`);
      continue;
    }
    const warningsFile = join(folder, file.replace(/\.svg$/, '.warnings'));
    const wanted = existsSync(warningsFile)
      ? readFileSync(warningsFile, 'utf8').split(/\r?\n/).filter((l) => l.trim() !== '') : [];
    // The warnings of the whole import (the .txt's), as a user sees them.
    const full = spawnSync(tool, [join(folder, file)], { encoding: 'utf8' });
    for (const w of wanted) check(full.stderr.includes(w), `${name}: warns "${w}"`);
    const expectedFile = join(folder, 'expected', file);
    if (!existsSync(expectedFile)) {
      check(false, `${name}: no expected/${file}`);
      continue;
    }
    const mine = await coverage(run.stdout);
    const d1 = difference(mine, await coverage(readFileSync(expectedFile, 'utf8')));
    check(d1 <= LIMIT, `${name}: import against the expected picture, 1 - IoU = ${d1.toFixed(5)}`);
    if (!known.has(file)) {
      const d2 = difference(mine, await coverage(original));
      check(d2 <= LIMIT, `${name}: import against Chromium's drawing, 1 - IoU = ${d2.toFixed(5)}`);
    }
  }
}
await browser.close();
console.log(`${cases} structural SVG cases, ${failures} checks failed`);
process.exit(failures === 0 && cases > 0 ? 0 : 1);
