// The import compared pixel by pixel with what a browser draws: headless Chromium (Debian's
// package, driven through playwright-core from tests/preview) rasterises every SVG of the
// folders given and the figure pathinc imported from it, and measures how far they differ.
//
//   node raster_compare.mjs PATHINC FOLDER... [options]
//
// Each folder's *.svg files are copied into the input/ of a scratch folder of their own and
// imported there with `pathinc --import-svg --preview --keep-going`; the page's data gives each
// figure's drawing in the normalised coordinates and the .txt its fill rule. Then, for every
// icon, at --size px (a square canvas, transparent background):
// - the original as the browser draws the file itself, as an image (style sheets, inherited
//   attributes and strokes as in the icon set), its root's width and height set to the canvas
//   and every opacity above 0 made 1 (so each painted element covers what it paints; colours
//   with an alpha of their own are left alone);
// - the imported figure filled, nonzero when its first F token is F1 (as the include file sets
//   the fill mode), else even-odd, placed so that the frame figures the import keeps (the
//   viewBox, or width and height) land where the browser puts the viewBox: the frame's larger
//   side across the canvas, centred;
// a pixel with alpha >= 0.5 counts as covered, and the loss is 1 - IoU (covered by both over
// covered by either; 0 when neither covers anything). A table of the worst icons, the median and
// the maximum are printed; the run fails when any loss exceeds --max-loss or the median exceeds
// --max-median.
//
// --bounds: instead, the measured bounds of each figure (imported once more with --tight, whose
// page gives them) against the extent of the pixels the browser paints of the original, at 512
// px unless --size says otherwise: each side within --bounds-tolerance px (default 1). The
// original is drawn as a browser shows the image, cut to its frame, and the measured bounds
// are taken within the frame too (the import cuts what reaches past it, but for a bulge too
// small to see). BOUNDS_MARGIN, when above 0, adds that share of the viewBox on every side of
// the drawing, to look at what an icon paints past its frame.
//
// Expected warnings: NAME.warnings beside NAME.svg lists, one a line, text that the warnings of
// its import (the "# warning:" notes of NAME.txt) must contain; every warning must be listed and
// every line must match one. Without such a file the warnings are not checked.
//
// Known differences: --known FILE names icons (one a line, the file name, then why) whose loss
// is shown but not held against the run, until they pass: a known icon that passes is then a
// failure, so that the list is kept short. Lines beginning with # are comments.
//
// Planted faults, to show the check catches them (--expect-failure then makes a failed check
// the passing outcome):
//   --tamper drop-subpath   the last subpath of each imported .txt is removed before conversion
//   --tamper fill-rule      the first F token of each .txt is flipped (F0 <-> F1, none -> F1)
//   --tamper caps-joins     the import reads a copy whose round caps and joins are swapped with
//                           butt caps and miter joins (the browser still draws the original)
//
// Options: --size N (128; 512 with --bounds), --max-loss X (0.01), --max-median X (0.002),
// --worst K (rows of the table, 10), --keep DIR (keeps the scratch folder there), --pictures DIR
// (writes the worst K icons there as PNG: original, figure, difference), --batch N
// (icons per page evaluation, 100), --expect-failure, --tamper MODE, --bounds,
// --bounds-tolerance PX, --known FILE, --skip-missing (a missing folder skips, exit 77), --samples S (each pixel averaged over S x S, 4; with --bounds 2). For
// reference cases: `--size 200 --max-loss 0.005`.
//
// Exit codes: 0 within the thresholds, 1 beyond them (or a warnings mismatch), 2 usage or a
// failed run of pathinc, 77 skipped (no chromium, or playwright-core not installed by npm ci in
// tests/preview).
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
  statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { chromiumOrSkip } from '../preview/chromium.mjs';


function usage(message) {
  console.error(`raster_compare: ${message}`);
  console.error('usage: node raster_compare.mjs PATHINC FOLDER... [--size N] [--max-loss X] ' +
    '[--max-median X] [--worst K] [--bounds] [--bounds-tolerance PX] [--tamper MODE] ' +
    '[--expect-failure] [--keep DIR] [--pictures DIR] [--known FILE] [--samples S] [--batch N]');
  process.exit(2);
}

// ---- options ----------------------------------------------------------------------------------
const options = { size: 0, maxLoss: 0.01, maxMedian: 0.002, worst: 10, bounds: false,
  boundsTolerance: 1, tamper: '', expectFailure: false, keep: '', pictures: '', known: '', samples: 0, batch: 100 };
const positional = [];
{
  const args = process.argv.slice(2);
  const value = (i) => {
    if (i + 1 >= args.length) usage(`${args[i]} needs a value`);
    return args[i + 1];
  };
  const number = (i) => {
    const v = Number(value(i));
    if (!Number.isFinite(v) || v < 0) usage(`${args[i]} needs a number, not ${args[i + 1]}`);
    return v;
  };
  for (let i = 0; i < args.length; i++) {
    switch (args[i]) {
      case '--size': options.size = Math.round(number(i)); i++; break;
      case '--max-loss': options.maxLoss = number(i); i++; break;
      case '--max-median': options.maxMedian = number(i); i++; break;
      case '--worst': options.worst = Math.round(number(i)); i++; break;
      case '--samples': options.samples = Math.max(1, Math.round(number(i))); i++; break;
      case '--batch': options.batch = Math.max(1, Math.round(number(i))); i++; break;
      case '--bounds-tolerance': options.boundsTolerance = number(i); i++; break;
      case '--bounds': options.bounds = true; break;
      case '--expect-failure': options.expectFailure = true; break;
      case '--skip-missing': options.skipMissing = true; break;
      case '--keep': options.keep = value(i); i++; break;
      case '--pictures': options.pictures = value(i); i++; break;
      case '--known': options.known = value(i); i++; break;
      case '--tamper':
        options.tamper = value(i);
        if (!['drop-subpath', 'fill-rule', 'caps-joins'].includes(options.tamper)) {
          usage(`unknown --tamper ${options.tamper}`);
        }
        i++;
        break;
      default:
        if (args[i].startsWith('--')) usage(`unknown option ${args[i]}`);
        positional.push(args[i]);
    }
  }
  if (!options.size) options.size = options.bounds ? 512 : 128;
  if (!options.samples) options.samples = options.bounds ? 2 : 4;
  if (options.size < 8 || options.size > 2048) usage('--size must lie between 8 and 2048');
}
const [pathinc, ...folders] = positional;
if (!pathinc || folders.length === 0) usage('needs the pathinc binary and at least one folder');
if (!existsSync(pathinc)) usage(`no pathinc at ${pathinc}`);
for (const f of folders) {
  if (existsSync(f) && statSync(f).isDirectory()) continue;
  if (options.skipMissing) {
    console.log(`SKIPPED: no folder ${f} (npm ci in tests/svgimport installs the icon sets)`);
    process.exit(77);
  }
  usage(`no folder ${f}`);
}

const { chromium, executablePath } = await chromiumOrSkip();

// ---- the import -------------------------------------------------------------------------------
const scratch = options.keep ? resolve(options.keep) : mkdtempSync(join(tmpdir(), 'pathinc-raster-'));
mkdirSync(scratch, { recursive: true });

function runPathinc(folder, extra) {
  const run = spawnSync(pathinc, ['--preview', '--keep-going', '--quiet', ...extra, '-C', folder],
    { stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8', maxBuffer: 64 << 20 });
  // 0: all converted; 1: reports under --keep-going (shown as failures of their icons below).
  if (run.status !== 0 && run.status !== 1) {
    console.error(`raster_compare: pathinc in ${folder} exited with ${run.status}\n${run.stderr}`);
    process.exit(2);
  }
  const pagePath = join(folder, 'output', 'preview.html');
  if (!existsSync(pagePath)) {
    console.error(`raster_compare: pathinc wrote no ${pagePath}`);
    process.exit(2);
  }
  const page = readFileSync(pagePath, 'utf8');
  const m = /<script type="application\/json" id="pathinc-data">([\s\S]*?)<\/script>/.exec(page);
  if (!m) {
    console.error(`raster_compare: ${pagePath} holds no figure data`);
    process.exit(2);
  }
  return JSON.parse(m[1]).tiles;
}

// The path data line of a .txt, and the rest.
function splitTxt(text) {
  const end = text.search(/\r|\x1a/);
  return end < 0 ? [text, ''] : [text.slice(0, end), text.slice(end)];
}

function firstFillToken(data) {
  const m = /[Ff]\s*([01])/.exec(data);
  return m ? m[1] : '';
}

function tamperTxt(file) {
  const [data, rest] = splitTxt(readFileSync(file, 'latin1'));
  let changed = data;
  if (options.tamper === 'drop-subpath') {
    const starts = [...data.matchAll(/[Mm]/g)].map((m) => m.index);
    if (starts.length > 1) changed = data.slice(0, starts[starts.length - 1]).trimEnd();
  } else if (options.tamper === 'fill-rule') {
    const m = /[Ff]\s*([01])/.exec(data);
    changed = m ? data.slice(0, m.index) + 'F' + (m[1] === '1' ? '0' : '1') + data.slice(m.index + m[0].length)
      : 'F1 ' + data;
  }
  writeFileSync(file, changed + rest, 'latin1');
}

function swapCapsJoins(text) {
  const swap = { round: 'miter', miter: 'round', bevel: 'round' };
  const capSwap = { round: 'butt', butt: 'round', square: 'butt' };
  return text
    .replace(/(stroke-linejoin\s*[=:]\s*["']?)(round|miter|bevel)/g, (_, p, v) => p + swap[v])
    .replace(/(stroke-linecap\s*[=:]\s*["']?)(round|butt|square)/g, (_, p, v) => p + capSwap[v]);
}

// Imports one folder's icons into a scratch folder of its own; returns the icons found there.
function importFolder(folder, index, tight) {
  const work = join(scratch, `${index}-${basename(resolve(folder))}${tight ? '-tight' : ''}`);
  rmSync(work, { recursive: true, force: true });
  mkdirSync(join(work, 'input'), { recursive: true });
  mkdirSync(join(work, 'output'), { recursive: true });
  const svgs = readdirSync(folder).filter((n) => /\.svg$/i.test(n)).sort();
  for (const n of svgs) {
    const from = join(folder, n);
    if (!statSync(from).isFile()) continue;
    if (options.tamper === 'caps-joins') {
      writeFileSync(join(work, 'input', n), swapCapsJoins(readFileSync(from, 'latin1')), 'latin1');
    } else {
      copyFileSync(from, join(work, 'input', n));
    }
  }
  const extra = tight ? ['--tight'] : [];
  let tiles = runPathinc(work, ['--import-svg', ...extra]);
  if (options.tamper === 'drop-subpath' || options.tamper === 'fill-rule') {
    for (const n of readdirSync(join(work, 'input'))) {
      if (/\.txt$/i.test(n)) tamperTxt(join(work, 'input', n));
    }
    tiles = runPathinc(work, extra);
  }
  const byFile = new Map(tiles.map((t) => [t.f, t]));
  return svgs.map((n) => {
    const stem = n.replace(/\.svg$/i, '').replace(/\./g, '_');
    const txtPath = join(work, 'input', `${stem}.txt`);
    const txt = existsSync(txtPath) ? readFileSync(txtPath, 'utf8') : null;
    const tile = byFile.get(`${stem}.txt`);
    const expected = join(folder, n.replace(/\.svg$/i, '.warnings'));
    return {
      label: folders.length > 1 ? `${basename(resolve(folder))}/${n}` : n,
      svg: readFileSync(join(folder, n), 'latin1'),
      svgBytes: readFileSync(join(folder, n)).toString('base64'),
      txt,
      d: tile ? tile.d : null,
      bounds: tile ? tile.b : null,
      reports: tile ? tile.r.length : 0,
      fill: txt ? firstFillToken(splitTxt(txt)[0]) : '',
      warnings: txt ? splitTxt(txt)[1].split(/\r?\n/).filter((l) => l.startsWith('# warning: '))
        .map((l) => l.slice('# warning: '.length)) : [],
      expectedWarnings: existsSync(expected)
        ? readFileSync(expected, 'utf8').split(/\r?\n/).map((l) => l.trim()).filter(Boolean) : null,
    };
  });
}

// The normalised coordinates of a figure's path data (absolute M L C Q A Z, as the page writes
// it): every point, control points and (unless withArcs is false: the page may split an arc at
// other places in another normalisation) arc end points, in order.
function points(d, withArcs = true) {
  const out = [];
  const re = /([MLCQAZ])([^MLCQAZ]*)/g;
  let m;
  while ((m = re.exec(d))) {
    const nums = (m[2].match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || []).map(Number);
    if (m[1] === 'A') {
      if (withArcs) for (let i = 0; i + 7 <= nums.length; i += 7) out.push([nums[i + 5], nums[i + 6]]);
    } else {
      for (let i = 0; i + 2 <= nums.length; i += 2) out.push([nums[i], nums[i + 1]]);
    }
  }
  return out;
}

// The corners of the box of `list`'s points: the same in both drawings wherever their arcs are
// cut, when the points that reach furthest are ends of segments in both.
function extremes(list) {
  if (list.length === 0) return [];
  const xs = list.map((p) => p[0]), ys = list.map((p) => p[1]);
  return [[Math.min(...xs), Math.min(...ys)], [Math.max(...xs), Math.max(...ys)]];
}

// The first point of every subpath of path data `d`.
function starts(d) {
  const out = [];
  const re = /M([^MLCQAZ]*)/g;
  let m;
  while ((m = re.exec(d))) {
    const nums = (m[1].match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || []).map(Number);
    if (nums.length >= 2) out.push([nums[0], nums[1]]);
  }
  return out;
}

// The normalised box that the frame figures take (the first two subpaths of the .txt, each one
// point, as the import writes them unless --tight, after an F token or not), else the unit box.
function hasFrame(icon) {
  const data = icon.txt ? splitTxt(icon.txt)[0] : '';
  return /^\s*(?:F[01]\s*)?M\s*(\S+)\s+(\S+)\s+L\s*\1\s+\2\s+Z\s*M\s*(\S+)\s+(\S+)\s+L\s*\3\s+\4\s+Z/i.test(data);
}

function frameBox(icon) {
  if (hasFrame(icon) && icon.d) {
    const p = points(icon.d);
    if (p.length >= 4) return [p[0][0], p[0][1], p[2][0], p[2][1]];
  }
  return [-0.5, -0.5, 0.5, 0.5];
}

// The affine map, uniform scale and offset, that takes the points of `from` to those of `to`
// (the same figure normalised two ways): the scale from the pair of points farthest apart.
function similarity(from, to) {
  if (from.length !== to.length || from.length < 2) return null;
  let best = 0, bi = 0, bj = 0;
  const lo = [0, 0], hi = [0, 0];
  for (let k = 0; k < 2; k++) {
    for (let i = 1; i < from.length; i++) {
      if (from[i][k] < from[lo[k]][k]) lo[k] = i;
      if (from[i][k] > from[hi[k]][k]) hi[k] = i;
    }
    const spread = from[hi[k]][k] - from[lo[k]][k];
    if (spread > best) { best = spread; bi = lo[k]; bj = hi[k]; }
  }
  if (!(best > 0)) return null;
  const k = Math.abs(from[bj][0] - from[bi][0]) >= Math.abs(from[bj][1] - from[bi][1]) ? 0 : 1;
  const scale = (to[bj][k] - to[bi][k]) / (from[bj][k] - from[bi][k]);
  const map = { scale, dx: to[bi][0] - scale * from[bi][0], dy: to[bi][1] - scale * from[bi][1] };
  // Every point must land on its partner (to the digits the page writes), else the lists do
  // not correspond.
  const off = (p, q) => Math.max(Math.abs(map.dx + scale * p[0] - q[0]), Math.abs(map.dy + scale * p[1] - q[1]));
  return from.every((p, i) => off(p, to[i]) <= 1e-5) ? map : null;
}

// The figure's path data in the canvas's pixels: the frame box's larger side across `size`,
// centred, rounded to 1/10,000 of a pixel. (Chromium draws arcs of tiny radii, as in the unit
// box, visibly less exactly than the same arcs in pixels, and reads a number of 16 digits in
// path data less exactly than the same number in 4 decimals.)
function toCanvas(d, frame, size) {
  const [u0, v0, u1, v1] = frame;
  const k = size / Math.max(u1 - u0, v1 - v0);
  const X = (u) => size / 2 + k * (u - (u0 + u1) / 2), Y = (v) => size / 2 + k * (v - (v0 + v1) / 2);
  const out = [];
  const re = /([MLCQAZ])([^MLCQAZ]*)/g;
  let m;
  while ((m = re.exec(d))) {
    const n = (m[2].match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || []).map(Number);
    const p = [];
    if (m[1] === 'A') {
      for (let i = 0; i + 7 <= n.length; i += 7) {
        p.push(k * n[i], k * n[i + 1], n[i + 2], n[i + 3], n[i + 4], X(n[i + 5]), Y(n[i + 6]));
      }
    } else {
      for (let i = 0; i + 2 <= n.length; i += 2) p.push(X(n[i]), Y(n[i + 1]));
    }
    // (Chromium misreads numbers of many digits in path data: four decimals are plenty.)
    out.push(m[1] + p.map((v) => +v.toFixed(4)).join(' '));
  }
  return out.join('');
}

const icons = folders.flatMap((f, i) => importFolder(f, i, false));
if (icons.length === 0) usage('no *.svg in the folders given');
if (options.bounds) {
  // The tight import's figure is the same drawing normalised to its own measured bounds: the
  // points of both give the map from the one to the other.
  const tight = folders.flatMap((f, i) => importFolder(f, i, true));
  for (let i = 0; i < icons.length; i++) {
    const icon = icons[i], t = tight[i];
    icon.tightBounds = null;
    if (!icon.d || !t.d || !t.bounds) continue;
    const skip = hasFrame(icon) ? 4 : 0;
    // The starts of the subpaths first: the drawing may write an arc as one piece in the one
    // and two in the other (the same arc, its sweep rounded either side of a quarter turn).
    const map = similarity(starts(t.d), starts(icon.d).slice(skip / 2)) ||
      similarity(points(t.d), points(icon.d).slice(skip)) ||
      similarity(points(t.d, false), points(icon.d, false).slice(skip)) ||
      similarity(extremes(points(t.d)), extremes(points(icon.d).slice(skip)));
    if (!map) continue;
    const b = t.bounds;
    icon.tightBounds = [map.dx + map.scale * b[0], map.dy + map.scale * b[1],
      map.dx + map.scale * b[2], map.dy + map.scale * b[3]];
  }
}

// ---- the browser ------------------------------------------------------------------------------
// Runs in the page: rasterises a batch of icons, returns the figures per icon. Each image is
// drawn `samples` times larger in each direction and its alpha averaged over each block: the
// browser's own rasteriser approximates curves to within about a quarter of a pixel, so two
// drawings of one circle, its arcs split at other places, differ by that much; averaged over
// the blocks the difference shrinks to a fraction of a pixel of the canvas.
async function rasterise([batch, size, samples, bounds, pictures]) {
  const BOUNDS_MARGIN = 0;
  // With --bounds the viewBox grows by BOUNDS_MARGIN of its size on every side, so that what is
  // painted outside it shows too.
  const margin = bounds ? BOUNDS_MARGIN : 0;
  const prepare = (text, side) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const root = doc.documentElement;
    if (!root || root.localName !== 'svg' || doc.querySelector('parsererror')) return null;
    const len = (v) => {
      const m = /^\s*([0-9.eE+-]+)\s*(px)?\s*$/.exec(v || '');
      return m ? Number(m[1]) : NaN;
    };
    if (!root.hasAttribute('viewBox')) {
      const w = len(root.getAttribute('width')), h = len(root.getAttribute('height'));
      if (w > 0 && h > 0) root.setAttribute('viewBox', `0 0 ${w} ${h}`);
    }
    const box = (root.getAttribute('viewBox') || '').trim().split(/[\s,]+/).map(Number);
    if (margin && box.length === 4 && box.every(Number.isFinite) && box[2] > 0 && box[3] > 0) {
      root.setAttribute('viewBox', [box[0] - margin * box[2], box[1] - margin * box[3],
        box[2] * (1 + 2 * margin), box[3] * (1 + 2 * margin)].join(' '));
    }
    root.setAttribute('width', String(side));
    root.setAttribute('height', String(side));
    let out = new XMLSerializer().serializeToString(doc);
    // Opacities above 0 become 1, in attributes, style attributes and style sheets alike.
    out = out.replace(/((?:^|[\s;"'{])(?:fill-|stroke-)?opacity\s*(?:=\s*["']|:\s*))([-+0-9.eE]+)(%?)/g,
      (all, head, v) => (Number(v) > 0 ? head + '1' : all));
    return out;
  };
  const load = (text) => new Promise((resolve) => {
    if (!text) return resolve(null);
    const img = new Image();
    const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    img.onload = () => { URL.revokeObjectURL(url); resolve(img); };
    img.onerror = () => { URL.revokeObjectURL(url); resolve(null); };
    img.src = url;
  });
  // The figure goes through the same path as the original, an SVG image, so that both are
  // rasterised alike and differ only where their geometry does.
  const figureText = (icon, side) => {
    if (!icon.d) return null;
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${side}" height="${side}" ` +
      `viewBox="0 0 ${size} ${size}"><path d="${icon.d}" ` +
      `fill-rule="${icon.fill === '1' ? 'nonzero' : 'evenodd'}"/></svg>`;
  };
  const big = Math.round(size * (1 + 2 * margin)) * samples;
  const canvas = document.createElement('canvas');
  canvas.width = big; canvas.height = big;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  // Alpha 0..255 of each canvas pixel, averaged over its block.
  const coverage = (img) => {
    ctx.clearRect(0, 0, big, big);
    if (img) ctx.drawImage(img, 0, 0, big, big);
    const data = ctx.getImageData(0, 0, big, big).data;
    const out = new Float32Array(size * size);
    for (let y = 0; y < big; y++) {
      const row = ((y / samples) | 0) * size;
      for (let x = 0; x < big; x++) out[row + ((x / samples) | 0)] += data[(y * big + x) * 4 + 3];
    }
    const n = samples * samples;
    for (let i = 0; i < out.length; i++) out[i] /= n;
    return out;
  };
  const originals = await Promise.all(batch.map((icon) => load(prepare(icon.svg, big))));
  const figures = bounds ? [] : await Promise.all(batch.map((icon) => load(figureText(icon, big))));
  const results = [];
  batch.forEach((icon, k) => {
    const img = originals[k];
    if (bounds) {
      // The extent of what is painted, on the larger canvas: to 1/samples of a pixel.
      ctx.clearRect(0, 0, big, big);
      if (img) ctx.drawImage(img, 0, 0, big, big);
      const data = ctx.getImageData(0, 0, big, big).data;
      let x0 = big, y0 = big, x1 = -1, y1 = -1;
      for (let y = 0; y < big; y++) {
        for (let x = 0; x < big; x++) {
          if (data[(y * big + x) * 4 + 3] > 0) {
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
          }
        }
      }
      results.push({ drawn: !!img, painted: x1 >= 0 ? [x0, y0, x1 + 1, y1 + 1].map((v) => v / samples) : null });
      return;
    }
    const pa = coverage(img);
    const pb = coverage(figures[k]);
    let both = 0, either = 0;
    for (let i = 0; i < pa.length; i++) {
      const ca = pa[i] >= 127.5, cb = pb[i] >= 127.5;
      if (ca && cb) both++;
      if (ca || cb) either++;
    }
    let picture = null;
    if (pictures) {
      // The original, the figure and where they differ (red: only the original; blue: only the
      // figure), side by side on white.
      const p = document.createElement('canvas');
      p.width = size * 3; p.height = size;
      const pc = p.getContext('2d');
      const image = pc.createImageData(size * 3, size);
      for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
          const i = y * size + x, ca = pa[i] >= 127.5, cb = pb[i] >= 127.5;
          const put = (col, c) => image.data.set([...c, 255], (y * size * 3 + col * size + x) * 4);
          put(0, Array(3).fill(255 - pa[i]));
          put(1, Array(3).fill(255 - pb[i]));
          put(2, ca && cb ? [0, 0, 0] : ca ? [255, 0, 0] : cb ? [0, 96, 255] : [255, 255, 255]);
        }
      }
      pc.putImageData(image, 0, 0);
      picture = p.toDataURL('image/png');
    }
    results.push({ drawn: !!img, both, either, picture });
  });
  return results;
}

const profile = mkdtempSync(join(tmpdir(), 'pathinc-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  deviceScaleFactor: 1,
});
let failures = 0;
const rows = [];
try {
  const page = context.pages()[0] || (await context.newPage());
  // Nothing leaves the page: an icon referring to anything outside itself draws without it.
  await page.route('**/*', (route) => route.abort());
  await page.setContent('<!DOCTYPE html><html><body></body></html>');
  for (let at = 0; at < icons.length; at += options.batch) {
    const batch = icons.slice(at, at + options.batch).map((icon) => ({
      svg: icon.svg, d: icon.d && toCanvas(icon.d, frameBox(icon), options.size), fill: icon.fill,
    }));
    const results = await page.evaluate(rasterise, [batch, options.size, options.samples, options.bounds, false]);
    results.forEach((r, i) => { rows.push({ icon: icons[at + i], ...r }); });
  }
  if (options.pictures && !options.bounds) {
    // The worst icons once more, as pictures.
    mkdirSync(options.pictures, { recursive: true });
    const worst = rows.filter((r) => r.icon.d && r.either)
      .sort((x, y) => (x.both / x.either) - (y.both / y.either)).slice(0, options.worst);
    const batch = worst.map((r) => ({
      svg: r.icon.svg, d: toCanvas(r.icon.d, frameBox(r.icon), options.size), fill: r.icon.fill,
    }));
    const results = await page.evaluate(rasterise, [batch, options.size, options.samples, false, true]);
    results.forEach((r, i) => {
      const name = worst[i].icon.label.replace(/[^\w.-]+/g, '_').replace(/\.svg$/i, '.png');
      writeFileSync(join(options.pictures, name), Buffer.from(r.picture.split(',')[1], 'base64'));
    });
    console.log(`pictures of the ${worst.length} worst icons (original, figure, red: only the original, blue: only the figure) in ${options.pictures}`);
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  if (!options.keep) rmSync(scratch, { recursive: true, force: true });
}

// ---- the verdict ------------------------------------------------------------------------------
const problems = [];
for (const r of rows) {
  const { icon } = r;
  if (!r.drawn) problems.push(`${icon.label}: the browser does not draw it`);
  if (!icon.d) problems.push(`${icon.label}: not imported${icon.txt === null ? '' : ' (no figure on the page)'}`);
  if (icon.reports) problems.push(`${icon.label}: ${icon.reports} report(s) while converting`);
  if (icon.expectedWarnings) {
    for (const w of icon.warnings) {
      if (!icon.expectedWarnings.some((e) => w.includes(e))) problems.push(`${icon.label}: unexpected warning: ${w}`);
    }
    for (const e of icon.expectedWarnings) {
      if (!icon.warnings.some((w) => w.includes(e))) problems.push(`${icon.label}: expected warning missing: ${e}`);
    }
  }
}

const fmt = (v, digits = 5) => v.toFixed(digits);
const BOUNDS_MARGIN = 0;  // as in rasterise
const known = new Map();
if (options.known) {
  for (const line of readFileSync(options.known, 'utf8').split(/\r?\n/)) {
    const m = /^\s*([^#\s]\S*)\s*(.*)$/.exec(line);
    if (m) known.set(m[1], m[2]);
  }
}
// Known icons beyond the limit are shown, not counted; a known icon within it is a failure.
function sortOutKnown(list, beyondLimit, value) {
  for (const l of list) {
    if (!known.has(l.label)) continue;
    if (beyondLimit(l)) console.log(`known ${value(l)}  ${l.label}: ${known.get(l.label)}`);
    else problems.push(`${l.label} is listed in ${options.known} but passes now (${value(l)}): take it off the list`);
  }
  return list.filter((l) => beyondLimit(l) && !known.has(l.label));
}
if (options.bounds) {
  const size = options.size;
  const measured = [];
  for (const r of rows) {
    const { icon } = r;
    if (!icon.tightBounds || !r.painted) {
      if (icon.d && r.drawn) problems.push(`${icon.label}: no bounds to compare (${r.painted ? 'no tight figure' : 'nothing painted'})`);
      continue;
    }
    const [u0, v0, u1, v1] = frameBox(icon);
    const k = size / Math.max(u1 - u0, v1 - v0);
    // (The canvas holds the frame and BOUNDS_MARGIN of it on every side.)
    const px = (u, c) => Math.round(size * (1 + 2 * BOUNDS_MARGIN)) / 2 + k * (u - c);
    const cu = (u0 + u1) / 2, cv = (v0 + v1) / 2;
    const t = icon.tightBounds;
    // Both within the frame, as a browser shows the image: the import cuts what reaches past
    // it, but for a bulge too small to see.
    const frame = [px(u0, cu), px(v0, cv), px(u1, cu), px(v1, cv)];
    const inFrame = (b) => b.map((v, i) => Math.min(frame[2 + (i % 2)], Math.max(frame[i % 2], v)));
    const box = inFrame([px(t[0], cu), px(t[1], cv), px(t[2], cu), px(t[3], cv)]);
    const painted = inFrame(r.painted);
    const worst = Math.max(...box.map((v, i) => Math.abs(v - painted[i])));
    measured.push({ label: icon.label, worst, box, painted });
  }
  measured.sort((x, y) => y.worst - x.worst);
  console.log(`bounds of ${measured.length} figures against the painted pixels at ${size} px (worst first):`);
  for (const m of measured.slice(0, options.worst)) {
    console.log(`  ${fmt(m.worst, 3).padStart(8)} px  ${m.label}  measured [${m.box.map((v) => fmt(v, 2)).join(' ')}]` +
      ` painted [${m.painted.map((v) => fmt(v, 2)).join(' ')}]`);
  }
  const beyond = sortOutKnown(measured, (m) => m.worst > options.boundsTolerance, (m) => `${fmt(m.worst, 3)} px`);
  if (beyond.length) problems.push(`${beyond.length} figure(s) whose bounds are more than ${options.boundsTolerance} px off`);
  console.log(`max ${measured.length ? fmt(measured[0].worst, 3) : '-'} px`);
} else {
  const losses = rows.filter((r) => r.icon.d).map((r) => ({
    label: r.icon.label, loss: r.either ? 1 - r.both / r.either : 0, fill: r.icon.fill,
  }));
  losses.sort((x, y) => y.loss - x.loss);
  const sorted = losses.map((l) => l.loss).sort((x, y) => x - y);
  const median = sorted.length ? (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2 : 0;
  const max = sorted.length ? sorted[sorted.length - 1] : 0;
  console.log(`1 - IoU of ${losses.length} icons at ${options.size} px (worst first):`);
  for (const l of losses.slice(0, options.worst)) {
    console.log(`  ${fmt(l.loss)}  ${l.label}${l.fill === '1' ? '  (F1, nonzero)' : ''}`);
  }
  console.log(`median ${fmt(median)}  max ${fmt(max)}  (limits: median ${options.maxMedian}, each ${options.maxLoss})`);
  const beyond = sortOutKnown(losses, (l) => l.loss > options.maxLoss, (l) => fmt(l.loss));
  if (beyond.length) problems.push(`${beyond.length} icon(s) with a loss above ${options.maxLoss}`);
  if (median > options.maxMedian) problems.push(`the median loss ${fmt(median)} is above ${options.maxMedian}`);
}
for (const p of problems.slice(0, 50)) console.log(`FAIL ${p}`);
if (problems.length > 50) console.log(`FAIL ... and ${problems.length - 50} more`);
failures = problems.length;
if (options.expectFailure) {
  console.log(failures ? `the planted fault was caught (${options.tamper || 'no tampering'})`
    : `FAIL the planted fault (${options.tamper || 'no tampering'}) went unnoticed`);
  process.exit(failures ? 0 : 1);
}
console.log(failures ? `${failures} problem(s)` : 'all within the limits');
process.exit(failures ? 1 : 0);
