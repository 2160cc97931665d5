// The preview page in headless Chromium:  node browser_test.mjs PAGE [--screenshot FILE.png]
//
// Checks, through the browser's own geometry and pixels, what the page draws:
// - every path carrying data-figure has a box (getBBox) that is the unit box centred on the
//   origin (larger side 1) and equals the measured bounds in the page's data, within 1e-4;
// - tiles are drawn lazily, the name filter and the reports toggle work;
// - texts from files appear as text: no element, dialog or request comes from an input, and
//   no control character reaches the page's text;
// - the page's Content-Security-Policy runs its own script alone (by digest), and no other;
// - an original is shown only when the import accepts it, as the browser draws the file (an
//   image from a data: URI; one in UTF-16 is drawn), and compared pixel by pixel with the
//   figure; otherwise the tile says why;
// - pixels where they decide something, for the figures of the test folder that are present:
//   a filled square covers its box, a frame's hole stays open under even-odd, the checkerboard
//   shows through an outline.
// Exits 77 (skipped) when chromium or playwright-core is missing.
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromiumOrSkip } from './chromium.mjs';

const args = process.argv.slice(2);
const pagePath = args[0];
const shotAt = args.indexOf('--screenshot');
const shotFile = shotAt >= 0 ? args[shotAt + 1] : null;
if (!pagePath || !existsSync(pagePath)) {
  console.error('usage: node browser_test.mjs PAGE [--screenshot FILE.png]  (page not found)');
  process.exit(2);
}

const { chromium, executablePath } = await chromiumOrSkip();

let failures = 0;
function check(ok, what) {
  if (ok) {
    console.log(`ok   ${what}`);
  } else {
    failures++;
    console.log(`FAIL ${what}`);
  }
}

// The pixels of a PNG screenshot: 8-bit RGB or RGBA, not interlaced (what Chromium writes).
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG form');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + body[9]);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    line.copy(prev);
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    }
  }
  return { width, height, at: (x, y) => Array.from(out.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)) };
}
const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
const near = (p, q, tolerance = 10) => p.every((v, i) => Math.abs(v - q[i]) <= tolerance);
const INK = hex('#1c2230'), WHITE = hex('#ffffff'), CHECK_B = hex('#d4d8df');

const profile = mkdtempSync(join(tmpdir(), 'pathinc-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: { width: 1360, height: 1000 },
  deviceScaleFactor: 1,
});
try {
  const page = context.pages()[0] || (await context.newPage());
  const url = pathToFileURL(resolve(pagePath)).href;
  const requests = [], dialogs = [], errors = [];
  await page.route('**/*', (route) => {
    if (route.request().url() === url) return route.continue();
    requests.push(route.request().url());
    return route.abort();
  });
  page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
  page.on('pageerror', (e) => errors.push(String(e)));
  // An imported original is drawn with the attribute values its file holds; the browser's own
  // complaint about one it cannot parse (a path with a syntax error, rx="auto") is no error of
  // the page.
  page.on('console', (m) => {
    // (and the refusal of the inline script this test injects to try the policy)
    if (m.type() === 'error' && !/^Error: <\w+> attribute [\w:-]+: /.test(m.text()) &&
        !/^(Refused to execute|Executing) inline script (because it )?violates/.test(m.text())) errors.push(m.text());
  });

  const started = Date.now();
  await page.goto(url);
  await page.waitForSelector('html[data-ready="1"]', { timeout: 60000 });
  const loadMs = Date.now() - started;
  const total = await page.evaluate(() => document.querySelectorAll('.tile').length);
  const data = await page.evaluate(() => JSON.parse(document.getElementById('pathinc-data').textContent).tiles);
  check(total === data.length, `${total} tiles, one per figure (ready in ${loadMs} ms)`);
  if (total === 0) {
    check(await page.evaluate(() => !document.getElementById('empty').hidden), 'a page without figures says so');
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
    process.exit(failures ? 1 : 0);
  }
  check(await page.evaluate(() => document.querySelector('#summary').textContent.startsWith(
    document.querySelectorAll('.tile').length + ' figure')), 'summary counts the figures');

  // Lazy drawing: with many figures only those near the view are drawn, more as one scrolls.
  const drawnAtFirst = await page.evaluate(() => window.pathincPreview.drawnCount());
  if (total > 50) {
    check(drawnAtFirst > 0 && drawnAtFirst < 60, `only tiles near the view drawn (${drawnAtFirst})`);
    const last = data.length - 1;
    await page.evaluate((i) => document.querySelectorAll('.tile')[i].scrollIntoView(), last);
    // (polled from here: the page's policy forbids the evaluated strings of waitForFunction)
    for (let tries = 0; tries < 100; tries++) {
      if (await page.evaluate((i) => document.querySelectorAll('.tile')[i].classList.contains('drawn'), last)) break;
      await page.waitForTimeout(100);
    }
    const drawnAfter = await page.evaluate(() => window.pathincPreview.drawnCount());
    check(drawnAfter > drawnAtFirst && drawnAfter < 120, `scrolling to the end draws the last tile (${drawnAfter} drawn)`);
  } else {
    await page.evaluate(() => window.pathincPreview.drawAll());
  }

  // Geometry: every drawn figure's box, measured by the browser.
  const boxes = await page.evaluate(() => {
    const tiles = JSON.parse(document.getElementById('pathinc-data').textContent).tiles;
    return Array.from(document.querySelectorAll('path[data-figure]')).map((p) => {
      const b = p.getBBox();
      const t = tiles[p.closest('.tile').dataset.index];
      return { name: p.getAttribute('data-figure'), tile: p.closest('.tile').dataset.index, x: b.x, y: b.y, w: b.width, h: b.height, d: p.getAttribute('d'), tileName: t.n, bounds: t.b, d0: t.d };
    });
  });
  let badBox = 0, badData = 0;
  for (const b of boxes) {
    const side = Math.max(b.w, b.h), cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    if (!(Math.abs(side - 1) <= 1e-4 && Math.abs(cx) <= 1e-4 && Math.abs(cy) <= 1e-4)) {
      if (badBox++ < 5) console.log(`     ${JSON.stringify(b.name)}: box ${b.x} ${b.y} ${b.w} ${b.h}`);
    }
    const m = b.bounds;
    if (!m || b.name !== b.tileName || b.d !== b.d0 ||
        Math.abs(b.x - m[0]) > 1e-4 || Math.abs(b.y - m[1]) > 1e-4 ||
        Math.abs(b.x + b.w - m[2]) > 1e-4 || Math.abs(b.y + b.h - m[3]) > 1e-4) {
      if (badData++ < 5) console.log(`     ${JSON.stringify(b.name)}: box differs from the measured bounds ${JSON.stringify(m)}`);
    }
  }
  const figuresDrawn = new Set(boxes.map((b) => b.tile)).size;
  check(boxes.length > 0 && badBox === 0, `${boxes.length} figure paths of ${figuresDrawn} figures: each box is the unit box centred on the origin within 1e-4`);
  check(badData === 0, 'each box equals the measured bounds within 1e-4');
  check(boxes.every((b) => /^M[-0-9.e+ MLCQAZ]*$/.test(b.d) && b.d.endsWith('Z')), 'path data: absolute M L C Q A Z only, closed');
  const drawable = data.filter((t) => t.d).length;
  check(total > 50 || figuresDrawn === drawable, `every figure with something to draw is drawn (${figuresDrawn} of ${drawable})`);

  // The name filter and the toggle.
  const probe = data[Math.min(1, data.length - 1)].n;
  await page.fill('#filter', probe);
  await page.waitForTimeout(300);
  const shown = await page.evaluate(() => Array.from(document.querySelectorAll('.tile')).filter((t) => !t.hidden).map((t) => t.dataset.index));
  const expected = data.map((t, i) => [t, i]).filter(([t]) => t.n.toLowerCase().includes(probe.toLowerCase())).map(([, i]) => String(i));
  check(JSON.stringify(shown) === JSON.stringify(expected), `filter "${probe}" shows ${shown.length} tile(s)`);
  await page.fill('#filter', '');
  await page.check('#only-issues');
  const withIssues = await page.evaluate(() => Array.from(document.querySelectorAll('.tile')).filter((t) => !t.hidden).length);
  check(withIssues === data.filter((t) => t.r.length || t.g.length).length, `toggle shows the ${withIssues} tile(s) with reports or diagnostics`);
  await page.uncheck('#only-issues');
  await page.waitForTimeout(150);

  // The copy button puts the Sub and Function names on the clipboard.
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const first = page.locator('.tile').first();
  await first.scrollIntoViewIfNeeded();
  await first.locator('button.copy').click();
  let copied = '';
  for (let tries = 0; tries < 20 && !copied; tries++) {
    await page.waitForTimeout(50);
    copied = await page.evaluate(() => navigator.clipboard.readText()).catch(() => '');
  }
  check(copied === `${data[0].s}\n${data[0].fn}`, `the copy button copies the names (${JSON.stringify(copied)})`);

  // Texts from files stay text.
  const byName = Object.fromEntries(data.map((t, i) => [t.n, i]));
  check(await page.evaluate(() => document.querySelectorAll('iframe, object, embed, foreignObject, image, a, style:not(head > style)').length === 0 &&
    Array.from(document.querySelectorAll('img')).every((i) => i.classList.contains('original') && i.closest('.original-view') &&
      /^data:image\/svg\+xml;base64,[A-Za-z0-9+/]*={0,2}$/.test(i.getAttribute('src'))) &&
    document.querySelectorAll('script').length === 2), 'no element comes from an input (originals only as SVG images from data: URIs)');
  // The page's policy: its one script by digest and no other, no form, no base, no load.
  const policy = await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content);
  const scriptSrc = (policy.match(/(?:^|; )script-src ([^;]*)/) || [])[1];
  check(/^'sha256-[A-Za-z0-9+/]{43}='$/.test(scriptSrc) && /(?:^|; )default-src 'none'(;|$)/.test(policy) &&
    /(?:^|; )form-action 'none'(;|$)/.test(policy) && /(?:^|; )base-uri 'none'(;|$)/.test(policy) &&
    /(?:^|; )img-src data:(;|$)/.test(policy), `the page's policy names its script by digest: ${policy}`);
  const blocked = await page.evaluate(() => {
    const s = document.createElement('script');
    s.textContent = 'window.pathincInjected = 1;';
    document.body.appendChild(s);
    s.remove();
    return window.pathincInjected === undefined;
  });
  check(blocked, 'an inline script that is not the page\'s own does not run');
  if (total <= 50) {
    check(await page.evaluate(() => !/[\x00-\x08\x0b-\x1f\x7f]/.test(document.getElementById('tiles').textContent)),
      'no control character reaches the text of the tiles');
  }
  const pageBytes = readFileSync(pagePath, 'latin1');
  check(!pageBytes.includes('SECRET-c0ffee'), 'nothing of a file outside the folder is in the page');
  // Originals: each drawn by the browser as an image, and compared with the figure where the
  // browser allows it (both are same-origin data: images, so it always does here).
  const compared = await originalsCompared();
  const withOriginal = data.map((t, i) => [t, i]).filter(([t]) => t.d && t.o && t.o.u !== undefined);
  if (withOriginal.length) {
    // (of the tiles drawn so far: the others have no image yet)
    const shownNow = withOriginal.filter(([, i]) => compared[i] !== null);
    // (A figure whose .txt keeps no frame, written by hand or imported with --tight, has no
    // place of its own against the original: its tile says so in place of a difference.)
    const framed = (t) => /^\s*(?:F[01]\s*)?M\s*(\S+)\s+(\S+)\s+L\s*\1\s+\2\s+Z\s*M\s*(\S+)\s+(\S+)\s+L\s*\3\s+\4\s+Z/i.test(t.p);
    const bad = shownNow.filter(([t, i]) => !(compared[i].drawn && (framed(t) ? compared[i].loss !== null
      : compared[i].loss === null && /not --tight/.test(compared[i].said))));
    check(shownNow.length > 0 && bad.length === 0, `every original shown is drawn as an image and compared with its figure (${shownNow.length - bad.length} of ${shownNow.length} drawn${bad.length ? '; not: ' + bad.slice(0, 3).map(([t, i]) => t.n + ' ' + JSON.stringify(compared[i])).join(', ') : ''})`);
  }
  if ('wide' in byName) {
    const c = compared[byName.wide];
    check(c && c.drawn && c.loss !== null && c.loss < 0.02, `an original in UTF-16 is drawn by the browser and matches its figure (${JSON.stringify(c)})`);
  }
  for (const [name, why] of [['leak', /^input\/leak\.svg is a link/], ['bomb', /^the import does not accept input\/bomb\.svg: /]]) {
    if (!(name in byName)) continue;
    const said = await page.evaluate((i) => {
      const t = document.querySelectorAll('.tile')[i];
      const w = t.querySelector('.original-view p.withheld');
      return { w: w ? w.textContent : null, drawn: t.querySelector('.original-view img') !== null };
    }, byName[name]);
    check(said.w !== null && why.test(said.w) && !said.drawn, `the tile of ${name}.svg says why its original is not shown: ${said.w}`);
  }
  const controls = data.findIndex((t) => t.n.startsWith('\\x1B'));
  if (controls >= 0) {
    const h = await page.evaluate((i) => document.querySelectorAll('.tile')[i].querySelector('h2').firstChild.textContent, controls);
    check(h === '\\x1B]0;pwned\\x07\\x1B[2J' && await page.title() === 'pathinc preview',
      `a file name holding terminal controls shows them escaped (${h})`);
  }
  const hostile = '<img src=x onerror=alert(1)>';
  if (hostile in byName) {
    const tile = await page.evaluate((i) => {
      const t = document.querySelectorAll('.tile')[i];
      return { h: t.querySelector('h2').firstChild.textContent, sub: t.querySelector('.names code').textContent, figure: t.querySelector('path[data-figure]').getAttribute('data-figure') };
    }, byName[hostile]);
    check(tile.h === hostile && tile.sub === 'F_img_src_x_onerror_alert_1__Figure' && tile.figure === hostile, 'a file named <img src=x onerror=alert(1)>.txt shows its name as text');
  }
  if ('quotes' in byName) {
    const pre = await page.evaluate((i) => document.querySelectorAll('.tile')[i].querySelector('details pre').textContent, byName.quotes);
    check(pre === 'M 0 0 L 40 10 L 0 20 Z "quoted" & <b>bold</b> &amp;', 'path data with quotes and ampersands shows as text');
    check(await page.evaluate((i) => document.querySelectorAll('.tile')[i].querySelector('.nothing') !== null, byName.quotes), 'a figure whose include file holds none says so');
  }
  if ('short' in byName) {
    const reports = await page.evaluate((i) => Array.from(document.querySelectorAll('.tile')[i].querySelectorAll('li.report')).map((l) => l.textContent), byName.short);
    check(reports.length > 0 && reports.every((r) => r.startsWith('Untrapped Error #9 ')), `the run-time reports of a figure are shown in its tile (${reports.length})`);
  }
  // The diagnostics of the run's per-file record reach the tile of their file.
  if (total <= 50) {
    const warned = data.map((t, i) => [t, i]).filter(([t]) => t.g.length);
    for (const [t, i] of warned.slice(0, 5)) {
      const shown = await page.evaluate((i) => Array.from(document.querySelectorAll('.tile')[i].querySelectorAll('li.warning, li.error')).map((l) => l.lastChild.textContent), i);
      check(JSON.stringify(shown) === JSON.stringify(t.g.map((g) => g[1])), `the diagnostics of ${t.f} are shown in its tile (${shown.length})`);
    }
    if (data.some((t) => t.f === 'square.again.txt')) {
      check(warned.some(([t]) => t.f === 'square.txt' && t.g[0][1].includes('gives the same output file')), 'a file\'s warning is in its tile');
    }
  }
  if ('badge' in byName) {
    const art = await page.evaluate((i) => {
      const t = document.querySelectorAll('.tile')[i];
      return { src: t.querySelector('.original-view img').getAttribute('src'), notes: Array.from(t.querySelectorAll('li.note')).map((l) => l.textContent) };
    }, byName.badge);
    const file = join(pagePath.replace(/\.html$/, ''), 'input', 'badge.svg');
    check(existsSync(file) && art.src === 'data:image/svg+xml;base64,' + readFileSync(file).toString('base64'),
      'an imported original is the file itself, as an image');
    check(JSON.stringify(art.notes) === JSON.stringify(['imported from badge.svg', '<b>not bold</b> & "quoted"']), 'notes shown as text');
  }

  // The originals' images once loaded, and the loss each tile's comparison found.
  async function originalsCompared() {
    let got = [];
    for (let tries = 0; tries < 100; tries++) {
      got = await page.evaluate(() => Array.from(document.querySelectorAll('.tile')).map((t) => {
        const img = t.querySelector('.original-view img');
        if (!img) return null;
        const c = t.querySelector('canvas.difference');
        return { drawn: img.complete && img.naturalWidth > 0, loss: c && c.dataset.loss !== undefined ? Number(c.dataset.loss) : null,
          said: t.querySelector('.difference-view span') ? t.querySelector('.difference-view span').textContent : null };
      }));
      if (got.every((g) => !g || !g.said || !g.said.endsWith('\u2026'))) break;
      await page.waitForTimeout(100);
    }
    return got;
  }

  // Pixels.
  async function swatch(name, bg, mode, size) {
    const sel = `.tile:nth-of-type(${byName[name] + 1}) .swatch[data-bg="${bg}"][data-mode="${mode}"][data-size="${size}"] svg`;
    await page.locator(sel).scrollIntoViewIfNeeded();
    // The drawing's own pixels: the box rounded inwards where the layout placed it between pixels.
    const b = await page.locator(sel).boundingBox();
    const x = Math.ceil(b.x - 0.01), y = Math.ceil(b.y - 0.01);
    const clip = { x, y, width: Math.floor(b.x + b.width + 0.01) - x, height: Math.floor(b.y + b.height + 0.01) - y };
    return decodePng(await page.screenshot({ clip }));
  }
  if ('square' in byName) {
    const img = await swatch('square', 'light', 'fill', 48);
    let covered = 0;
    for (let y = 0; y < img.height; y++) for (let x = 0; x < img.width; x++) covered += near(img.at(x, y), INK) ? 1 : 0;
    check(img.width >= 47 && img.height >= 47 && covered === img.width * img.height, `a filled square covers its 48 px box (${covered} of ${img.width}x${img.height} whole pixels)`);
    const line = await swatch('square', 'checker', 'outline', 48);
    const inside = new Set();
    for (let y = 8; y < 40; y++) for (let x = 8; x < 40; x++) inside.add(near(line.at(x, y), WHITE, 3) ? 'a' : near(line.at(x, y), CHECK_B, 3) ? 'b' : 'other');
    check(inside.has('a') && inside.has('b') && !inside.has('other'), 'the checkerboard shows through an outline');
    const filled = await swatch('square', 'checker', 'fill', 48);
    check(near(filled.at(20, 20), INK) && near(filled.at(28, 28), INK), 'and not through the filled figure');
  }
  if ('frame' in byName) {
    const img = await swatch('frame', 'light', 'fill', 48);
    check(near(img.at(24, 24), WHITE) && near(img.at(4, 24), INK) && near(img.at(24, 4), INK), 'a frame shows its hole under even-odd');
  }

  check(dialogs.length === 0, `no dialog opened${dialogs.length ? ': ' + dialogs.join(', ') : ''}`);
  check(requests.length === 0, `no request beyond the page${requests.length ? ': ' + requests.join(', ') : ''}`);
  check(errors.length === 0, `no script error${errors.length ? ': ' + errors.join(' | ') : ''}`);

  if (shotFile) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.waitForTimeout(1400);  // until the pressed copy button reads "Copy names" again
    writeFileSync(shotFile, await page.screenshot({ clip: { x: 0, y: 0, width: 1360, height: 1000 } }));
    console.log(`screenshot: ${shotFile}`);
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
