#!/usr/bin/env node
// The corpus proof of the SVG import: every hand-made SVG under tests/data/svg and a sample of
// real icons (bootstrap-icons, lucide-static) is imported by svgimport_tool, and the outline of
// the figure it writes is compared with the SVG's own outline, computed here independently
// (xmldom reads the file, svgpath makes the path data absolute, turns arcs into curves and
// applies the transforms). Both outlines are sampled densely; every sample of each must lie
// within 1e-3 of the frame's larger side of the other. The frame figures are checked against
// the viewBox. Strokes are imported as their centre lines (--strokes=centerline): this is the
// check of the outline the import reads (the outlined strokes have tests of their own).
//
//   node compare_outlines.js TOOL FIXTURE_DIR       exit 0 all equal, 1 a difference
// Without its node packages (npm ci in this folder) it prints why and exits 77 (skipped).
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

let svgpath, DOMParser;
try {
  svgpath = require('svgpath');
  ({ DOMParser } = require('@xmldom/xmldom'));
} catch (e) {
  console.log('SKIPPED: node packages missing (run "npm ci" in tests/svgimport): ' + e.message);
  process.exit(77);
}

const [tool, fixtureDir] = process.argv.slice(2);
const modules = path.join(__dirname, 'node_modules');
const SVG_NS = 'http://www.w3.org/2000/svg';
const XLINK_NS = 'http://www.w3.org/1999/xlink';

// ---- the reference outline ------------------------------------------------------------------

function numbers(text) {
  return (text.match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || []).map(Number);
}

function length(value, reference, fallback = 0) {
  if (value == null || value === '') return fallback;
  const m = /^\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*(px|%)?\s*$/.exec(value);
  if (!m) return fallback;
  return m[2] === '%' ? Number(m[1]) * reference / 100 : Number(m[1]);
}

function properties(el) {
  const props = {};
  for (const name of ['fill', 'stroke', 'stroke-width', 'display', 'visibility', 'opacity',
                      'fill-opacity', 'stroke-opacity']) {
    if (el.hasAttribute(name)) props[name] = el.getAttribute(name).trim();
  }
  for (const decl of (el.getAttribute('style') || '').split(';')) {
    const i = decl.indexOf(':');
    if (i < 0) continue;
    props[decl.slice(0, i).trim()] = decl.slice(i + 1).replace('!important', '').trim();
  }
  return props;
}

function cascade(parent, props) {
  const s = Object.assign({}, parent);
  for (const key of ['fill', 'stroke', 'stroke-width', 'visibility', 'fill-opacity',
                     'stroke-opacity']) {
    if (props[key] !== undefined && props[key] !== 'inherit') s[key] = props[key];
  }
  return s;
}

// A url(#id) paint paints when it refers to a gradient or pattern, else what follows it does.
const painted = (paint, ids = {}) => {
  const m = /^url\(\s*['"]?#?([^'")\s]*)['"]?\s*\)\s*(.*)$/.exec(String(paint).trim());
  if (!m) return paint !== 'none' && paint !== 'transparent';
  const t = ids[m[1]];
  if (t && ['linearGradient', 'radialGradient', 'pattern'].includes(t.localName)) return true;
  return m[2] !== '' && painted(m[2]);
};
const zero = (v) => v !== undefined && parseFloat(v) === 0;

function shapeData(el, vp) {
  const L = (name, ref, fb) => length(el.getAttribute(name), ref, fb);
  const diag = Math.sqrt((vp.w * vp.w + vp.h * vp.h) / 2);
  switch (el.localName) {
    case 'path': return el.getAttribute('d') || '';
    case 'rect': {
      const x = L('x', vp.w), y = L('y', vp.h), w = L('width', vp.w), h = L('height', vp.h);
      if (!(w > 0 && h > 0)) return '';
      const rxa = el.getAttribute('rx'), rya = el.getAttribute('ry');
      const autoX = !rxa || rxa === 'auto', autoY = !rya || rya === 'auto';
      let rx = autoX ? 0 : L('rx', vp.w), ry = autoY ? 0 : L('ry', vp.h);
      if (autoX) rx = ry;
      if (autoY) ry = rx;
      rx = Math.min(rx, w / 2); ry = Math.min(ry, h / 2);
      if (!(rx > 0 && ry > 0)) return `M${x} ${y}h${w}v${h}h${-w}z`;
      return `M${x + rx} ${y}H${x + w - rx}A${rx} ${ry} 0 0 1 ${x + w} ${y + ry}V${y + h - ry}` +
             `A${rx} ${ry} 0 0 1 ${x + w - rx} ${y + h}H${x + rx}A${rx} ${ry} 0 0 1 ${x} ${y + h - ry}` +
             `V${y + ry}A${rx} ${ry} 0 0 1 ${x + rx} ${y}Z`;
    }
    case 'circle': case 'ellipse': {
      const cx = L('cx', vp.w), cy = L('cy', vp.h);
      let rx, ry;
      if (el.localName === 'circle') { rx = ry = L('r', diag); } else {
        rx = L('rx', vp.w, NaN); ry = L('ry', vp.h, NaN);
        if (isNaN(rx)) rx = ry;
        if (isNaN(ry)) ry = rx;
      }
      if (!(rx > 0 && ry > 0)) return '';
      return `M${cx - rx} ${cy}A${rx} ${ry} 0 1 0 ${cx + rx} ${cy}A${rx} ${ry} 0 1 0 ${cx - rx} ${cy}Z`;
    }
    case 'line':
      return `M${L('x1', vp.w)} ${L('y1', vp.h)}L${L('x2', vp.w)} ${L('y2', vp.h)}`;
    case 'polyline': case 'polygon': {
      const v = numbers(el.getAttribute('points') || '');
      if (v.length % 2) v.pop();
      if (v.length < 4) return '';
      let d = `M${v[0]} ${v[1]}`;
      for (let i = 2; i < v.length; i += 2) d += `L${v[i]} ${v[i + 1]}`;
      return el.localName === 'polygon' ? d + 'Z' : d;
    }
  }
  return '';
}

function viewBoxTransform(el, x, y, w, h) {
  const vb = numbers(el.getAttribute('viewBox') || '');
  if (vb.length !== 4 || !(vb[2] > 0 && vb[3] > 0)) return { t: `translate(${x} ${y})`, vp: { w, h } };
  const par = (el.getAttribute('preserveAspectRatio') || 'xMidYMid meet').trim();
  let sx = w / vb[2], sy = h / vb[3], tx = x, ty = y;
  if (!par.startsWith('none')) {
    const s = par.includes('slice') ? Math.max(sx, sy) : Math.min(sx, sy);
    if (par.includes('xMid')) tx += (w - vb[2] * s) / 2;
    if (par.includes('xMax')) tx += w - vb[2] * s;
    if (par.includes('YMid')) ty += (h - vb[3] * s) / 2;
    if (par.includes('YMax')) ty += h - vb[3] * s;
    sx = sy = s;
  }
  return { t: `translate(${tx} ${ty}) scale(${sx} ${sy}) translate(${-vb[0]} ${-vb[1]})`,
           vp: { w: vb[2], h: vb[3] } };
}

// xmldom leaves entities of the internal subset alone: expand the simple ones here.
function expandEntities(text) {
  const entities = {};
  for (const m of text.matchAll(/<!ENTITY\s+([\w.-]+)\s+"([^"]*)"\s*>/g)) entities[m[1]] = m[2];
  return text.replace(/&([\w.-]+);/g, (all, name) => entities[name] ?? all);
}

function reference(text) {
  text = expandEntities(text);
  const doc = new DOMParser({ errorHandler: {} }).parseFromString(text, 'image/svg+xml');
  const root = doc.documentElement;
  const ids = {};
  (function index(el) {
    if (el.getAttribute && el.getAttribute('id')) ids[el.getAttribute('id')] ??= el;
    for (let c = el.firstChild; c; c = c.nextSibling) if (c.nodeType === 1) index(c);
  })(root);
  let frame = null;
  const vb = numbers(root.getAttribute('viewBox') || '');
  let vp;
  if (vb.length === 4) { frame = vb; vp = { w: vb[2], h: vb[3] }; } else {
    const w = length(root.getAttribute('width'), 0, 0), h = length(root.getAttribute('height'), 0, 0);
    if (w > 0 && h > 0) { frame = [0, 0, w, h]; vp = { w, h }; }
  }
  vp ??= { w: 100, h: 100 };
  const out = [];  // {d, transform, filled}
  const inherited = { fill: 'black', stroke: 'none', 'stroke-width': '1', visibility: 'visible' };

  function visit(el, transform, style, vp, depth) {
    if (el.nodeType !== 1 || (el.namespaceURI && el.namespaceURI !== SVG_NS) || depth > 40) return;
    const name = el.localName;
    const props = properties(el);
    if (props.display === 'none' || zero(props.opacity)) return;
    const t = el.getAttribute('transform') ? `${transform} ${el.getAttribute('transform')}` : transform;
    const s = cascade(style, props);
    if (name === 'g' || name === 'a' || (name === 'svg' && depth === 0)) {
      for (let c = el.firstChild; c; c = c.nextSibling) visit(c, t, s, vp, depth + 1);
    } else if (name === 'svg') {
      const x = length(el.getAttribute('x'), vp.w), y = length(el.getAttribute('y'), vp.h);
      const w = length(el.getAttribute('width'), vp.w, vp.w), h = length(el.getAttribute('height'), vp.h, vp.h);
      const inner = viewBoxTransform(el, x, y, w, h);
      for (let c = el.firstChild; c; c = c.nextSibling) visit(c, `${t} ${inner.t}`, s, inner.vp, depth + 1);
    } else if (name === 'use') {
      const href = el.getAttribute('href') || el.getAttributeNS(XLINK_NS, 'href') || '';
      const target = ids[href.slice(1)];
      if (!target) return;
      const placed = `${t} translate(${length(el.getAttribute('x'), vp.w)} ${length(el.getAttribute('y'), vp.h)})`;
      if (target.localName === 'symbol') {
        const tp = properties(target);
        if (tp.display === 'none') return;
        const w = length(el.getAttribute('width'), vp.w, vp.w), h = length(el.getAttribute('height'), vp.h, vp.h);
        const inner = viewBoxTransform(target, 0, 0, w, h);
        const ts = cascade(s, tp);
        for (let c = target.firstChild; c; c = c.nextSibling) visit(c, `${placed} ${inner.t}`, ts, inner.vp, depth + 1);
      } else {
        visit(target, placed, s, vp, depth + 1);
      }
    } else if (['path', 'rect', 'circle', 'ellipse', 'line', 'polyline', 'polygon'].includes(name)) {
      if (s.visibility === 'hidden' || s.visibility === 'collapse') return;
      const filled = painted(s.fill, ids) && !zero(s['fill-opacity']) && name !== 'line';
      const stroked = painted(s.stroke, ids) && !zero(s['stroke-opacity']) && parseFloat(s['stroke-width']) > 0;
      if (!filled && !stroked) return;
      out.push({ d: shapeData(el, vp), transform: t, filled });
    }
  }
  visit(root, '', inherited, vp, 0);
  return { frame, shapes: out };
}

// ---- sampling -------------------------------------------------------------------------------

// Line pieces of an absolute path in svgpath's form; filled subpaths are closed.
function pieces(sp, closeOpen, into) {
  let cur = [0, 0], start = [0, 0], open = false;
  const close = () => {
    if (open && (cur[0] !== start[0] || cur[1] !== start[1])) into.push([cur, start]);
    open = false;
  };
  const curve = (pts) => {
    const n = 24;
    let prev = cur;
    for (let i = 1; i <= n; i++) {
      const t = i / n, u = 1 - t;
      let p;
      if (pts.length === 2) {
        p = [u * u * cur[0] + 2 * u * t * pts[0][0] + t * t * pts[1][0],
             u * u * cur[1] + 2 * u * t * pts[0][1] + t * t * pts[1][1]];
      } else {
        const w = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t];
        p = [w[0] * cur[0] + w[1] * pts[0][0] + w[2] * pts[1][0] + w[3] * pts[2][0],
             w[0] * cur[1] + w[1] * pts[0][1] + w[2] * pts[1][1] + w[3] * pts[2][1]];
      }
      into.push([prev, p]);
      prev = p;
    }
    cur = prev;
  };
  sp.iterate((s) => {
    const c = s[0];
    if (c === 'M') { if (closeOpen) close(); else open = false; cur = start = [s[1], s[2]]; open = true; }
    else if (c === 'L') { into.push([cur, [s[1], s[2]]]); cur = [s[1], s[2]]; }
    else if (c === 'H') { into.push([cur, [s[1], cur[1]]]); cur = [s[1], cur[1]]; }
    else if (c === 'V') { into.push([cur, [cur[0], s[1]]]); cur = [cur[0], s[1]]; }
    else if (c === 'C') curve([[s[1], s[2]], [s[3], s[4]], [s[5], s[6]]]);
    else if (c === 'Q') curve([[s[1], s[2]], [s[3], s[4]]]);
    else if (c === 'Z') { const o = open; open = true; close(); open = o && false; cur = start; }
  });
  if (closeOpen) close();
}

function samplePoints(segments, step) {
  const pts = [];
  for (const [a, b] of segments) {
    const n = Math.max(1, Math.ceil(Math.hypot(b[0] - a[0], b[1] - a[1]) / step));
    for (let i = 0; i <= n; i++) pts.push([a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n]);
  }
  return pts;
}

function distanceToSegment(p, [a, b]) {
  const dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
  let t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0;
  t = Math.max(0, Math.min(1, t));
  return Math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// The largest distance from a sample of `from` to the pieces of `to` (capped just above tol).
function farthest(from, to, tol) {
  const cell = Math.max(tol * 8, 1e-9), grid = new Map();
  const key = (i, j) => i * 73856093 ^ j * 19349663;
  for (const whole of to) {
    // Pieces no longer than a cell, so that each lies in few cells.
    const [p0, p1] = whole;
    const n = Math.max(1, Math.ceil(Math.hypot(p1[0] - p0[0], p1[1] - p0[1]) / cell));
    for (let k = 0; k < n; k++) {
      const a = [p0[0] + (p1[0] - p0[0]) * k / n, p0[1] + (p1[1] - p0[1]) * k / n];
      const b = [p0[0] + (p1[0] - p0[0]) * (k + 1) / n, p0[1] + (p1[1] - p0[1]) * (k + 1) / n];
      const seg = [a, b];
    const i0 = Math.floor((Math.min(a[0], b[0]) - tol) / cell), i1 = Math.floor((Math.max(a[0], b[0]) + tol) / cell);
    const j0 = Math.floor((Math.min(a[1], b[1]) - tol) / cell), j1 = Math.floor((Math.max(a[1], b[1]) + tol) / cell);
      for (let i = i0; i <= i1; i++) for (let j = j0; j <= j1; j++) {
        const c = key(i, j);
        if (!grid.has(c)) grid.set(c, []);
        grid.get(c).push(seg);
      }
    }
  }
  let worst = 0, where = null;
  for (const p of from) {
    let best = Infinity;
    for (const seg of grid.get(key(Math.floor(p[0] / cell), Math.floor(p[1] / cell))) || []) {
      best = Math.min(best, distanceToSegment(p, seg));
      if (best <= tol) break;
    }
    if (best > worst) { worst = best; where = p; }
    if (worst > tol) break;
  }
  return { worst: Math.min(worst, Infinity), where };
}

// ---- the imported figure --------------------------------------------------------------------

function importedPieces(firstLine, frame, tol) {
  const tokens = firstLine.trim().split(/\s+/);
  let i = 0;
  const problems = [];
  if (tokens[0] === 'F0' || tokens[0] === 'F1') i++;  // one fill rule for all, before the frame
  if (frame) {
    const corners = [[frame[0], frame[1]], [frame[0] + frame[2], frame[1] + frame[3]]];
    for (const c of corners) {
      const f = tokens.slice(i, i + 7);
      const ok = f[0] === 'M' && f[3] === 'L' && f[6] === 'Z' && f[1] === f[4] && f[2] === f[5] &&
                 Math.abs(Number(f[1]) - c[0]) <= tol && Math.abs(Number(f[2]) - c[1]) <= tol;
      if (!ok) problems.push(`frame figure ${f.join(' ')} is not the corner ${c}`);
      i += 7;
    }
  }
  const svg = [];
  while (i < tokens.length) {
    const t = tokens[i];
    if (t === 'F0' || t === 'F1') { i++; continue; }
    if (t === 'A') {
      const [r, rot, large, sweep, x, y] = tokens.slice(i + 1, i + 7);
      svg.push(`A ${r} ${r} ${rot} ${large} ${sweep === '0' ? 1 : 0} ${x} ${y}`);
      i += 7;
      continue;
    }
    svg.push(t);
    i++;
  }
  const segments = [];
  pieces(svgpath(svg.join(' ')).unarc(), false, segments);
  return { segments, problems };
}

// ---- the run --------------------------------------------------------------------------------

function corpus() {
  const files = fs.readdirSync(fixtureDir).filter((f) => f.endsWith('.svg')).sort()
    .map((f) => path.join(fixtureDir, f));
  for (const [pkg, every] of [['bootstrap-icons/icons', 8], ['lucide-static/icons', 8]]) {
    const dir = path.join(modules, pkg);
    const names = fs.readdirSync(dir).filter((f) => f.endsWith('.svg')).sort();
    names.forEach((f, k) => { if (k % every === 0) files.push(path.join(dir, f)); });
  }
  return files;
}

let failures = 0, compared = 0, icons = 0;
for (const file of corpus()) {
  const text = fs.readFileSync(file, 'utf8');
  const ref = reference(text);
  let output;
  try {
    output = execFileSync(tool, ['--strokes=centerline', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    if (ref.shapes.every((s) => s.d.trim() === '')) continue;  // nothing drawable: refused
    console.log(`FAIL ${file}: not imported: ${e.stderr}`);
    failures++;
    continue;
  }
  const size = ref.frame ? Math.max(ref.frame[2], ref.frame[3]) : 1;
  const tol = 1e-3 * size;
  const expected = [];
  for (const shape of ref.shapes) {
    pieces(svgpath(shape.d).abs().unarc().unshort().transform(shape.transform || ''),
           shape.filled, expected);
  }
  const got = importedPieces(output.split('\r\n')[0], ref.frame, tol);
  const step = size / 200;
  const a = farthest(samplePoints(got.segments, step), expected, tol);
  const b = farthest(samplePoints(expected, step), got.segments, tol);
  compared++;
  if (file.includes('node_modules')) icons++;
  if (got.problems.length || a.worst > tol || b.worst > tol) {
    failures++;
    console.log(`FAIL ${path.relative(process.cwd(), file)}: ${got.problems.join('; ')}` +
                (a.worst > tol ? ` imported point ${a.where} is ${a.worst} from the SVG's outline;` : '') +
                (b.worst > tol ? ` SVG point ${b.where} is ${b.worst} from the imported outline` : ''));
  }
}
console.log(`${compared} SVG files compared (${icons} icons from npm packages), ${failures} differ`);
process.exit(failures ? 1 : 0);
