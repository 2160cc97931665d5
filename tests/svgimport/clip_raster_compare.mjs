// The SVG files of a folder against their imports, drawn by headless Chromium:
//   node clip_raster_compare.mjs TOOL FOLDER [--size N] [--keep DIR]
// Each FOLDER/*.svg is drawn as an image (a standalone SVG, as a browser shows an icon) and its
// import (svgimport_tool's path data, filled even-odd as Direct2D fills it) as a path in the
// same frame, both N pixels on the larger side (default 256), every paint forced black. A
// pixel's darkness is its coverage (antialiased edges count in part, so that two ways of
// rounding an edge's coverage do not count as a whole pixel); a file passes when 1 - IoU of
// the two coverages (the sum of the smaller over the sum of the larger) is at most 0.005. --keep writes both pictures of every file there, for a look by eye.
// Exits 0 when all pass, 1 when one differs, 77 (skipped) without chromium or playwright-core.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

const args = process.argv.slice(2);
const [tool, folder] = args;
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const size = Number(option('--size', '256'));
const keep = option('--keep', null);
if (!tool || !folder) {
  console.error('usage: node clip_raster_compare.mjs TOOL FOLDER [--size N] [--keep DIR]');
  process.exit(2);
}
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
if (!existsSync(executablePath)) {
  console.log(`SKIPPED: no chromium at ${executablePath} (apt-get install chromium)`);
  process.exit(77);
}
let chromium;
try {
  // playwright-core comes with the preview's browser test (npm ci in tests/preview).
  const here = fileURLToPath(new URL('.', import.meta.url));
  const require = createRequire(resolve(here, '../preview/package.json'));
  ({ chromium } = require('playwright-core'));
} catch (e) {
  console.log('SKIPPED: playwright-core is missing (npm ci in tests/preview)');
  process.exit(77);
}

// The pixels of Chromium's PNG screenshots: 8-bit RGB or RGBA, not interlaced.
function coverage(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let p = v;
      if (filter === 1) p = v + a;
      else if (filter === 2) p = v + b;
      else if (filter === 3) p = v + ((a + b) >> 1);
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      pixels[y * stride + x] = p & 255;
    }
  }
  const covered = new Float64Array(width * height);
  for (let i = 0; i < width * height; i++) {
    const o = i * channels;
    covered[i] = 1 - (pixels[o] + pixels[o + 1] + pixels[o + 2]) / (3 * 255);
  }
  return covered;
}

// The dialect's path data as SVG's: F0/F1 dropped, arcs given both radii and SVG's sweep flag
// (the dialect's is the reverse).
function svgPathData(dialect) {
  const t = dialect.trim().split(/\s+/).filter((x) => x !== 'F0' && x !== 'F1');
  const out = [];
  for (let i = 0; i < t.length;) {
    const c = t[i++];
    if (c === 'A') {
      const [r, rotation, large, sweep, x, y] = t.slice(i, i + 6);
      out.push('A', r, r, rotation, large, sweep === '1' ? '0' : '1', x, y);
      i += 6;
    } else {
      out.push(c);
    }
  }
  return out.join(' ');
}

// Every paint black (fill and stroke that are not "none"), so that colours do not count.
function forcedBlack(svg) {
  return svg.replace(/\b(fill|stroke)\s*=\s*"(?!none")[^"]*"/g, '$1="black"')
    .replace(/\b(fill|stroke)\s*:\s*(?!none)[^;"]+/g, '$1:black');
}

const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
const page = await browser.newPage({ viewport: { width: size, height: size } });
async function draw(html) {
  await page.setContent(`<!doctype html><html><body style="margin:0;background:white">${html}` +
                        '</body></html>');
  await page.waitForLoadState('load');
  await page.evaluate(() => Promise.all([...document.images].map((i) => i.decode())));
  return page.screenshot({ type: 'png', clip: { x: 0, y: 0, width: size, height: size } });
}

let failures = 0;
const files = readdirSync(folder).filter((f) => f.endsWith('.svg')).sort();
for (const file of files) {
  const path = join(folder, file);
  const svg = forcedBlack(readFileSync(path, 'utf8'));
  let text;
  try {
    text = execFileSync(tool, [path], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    failures++;
    console.log(`FAIL ${file}: not imported: ${e.stderr}`);
    continue;
  }
  const frame = /\(viewBox ([^)]*)\)/.exec(text);
  const box = frame ? frame[1].trim().split(/\s+/).map(Number) : [0, 0, 100, 100];
  const scale = size / Math.max(box[2], box[3]);
  const w = box[2] * scale, h = box[3] * scale;
  const original = await draw(
    `<img style="display:block" width="${w}" height="${h}" src="data:image/svg+xml;base64,` +
    `${Buffer.from(svg).toString('base64')}">`);
  const imported = await draw(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" ` +
    `viewBox="${box.join(' ')}" style="display:block"><path fill-rule="evenodd" ` +
    `d="${svgPathData(text.split('\r\n')[0])}"/></svg>`);
  if (keep) {
    mkdirSync(keep, { recursive: true });
    writeFileSync(join(keep, basename(file, '.svg') + '.original.png'), original);
    writeFileSync(join(keep, basename(file, '.svg') + '.imported.png'), imported);
  }
  const a = coverage(original), b = coverage(imported);
  let both = 0, either = 0;
  for (let i = 0; i < a.length; i++) {
    both += Math.min(a[i], b[i]);
    either += Math.max(a[i], b[i]);
  }
  const miss = either ? 1 - both / either : 0;
  const ok = miss <= 0.005 && either > 0;
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${file}: 1 - IoU = ${miss.toFixed(5)} (${Math.round(either)} px)`);
}
await browser.close();
console.log(`${files.length} files compared, ${failures} differ`);
process.exit(failures ? 1 : 0);
