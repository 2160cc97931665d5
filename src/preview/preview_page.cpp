#include "preview/preview_page.h"

#include <array>
#include <charconv>
#include <cmath>

#include "codegen/identifiers.h"
#include "driver/host_files.h"
#include "runtime/quoted.h"
#include "runtime/sha256.h"

namespace pathinc {
namespace {

// The page around the data: styles, the controls and the script that draws the tiles.
constexpr std::string_view kHead = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content=")HTML";

constexpr std::string_view kAfterPolicy = R"HTML(">
<title>pathinc preview</title>
<style>
:root {
  --page: #f4f5f8; --card: #ffffff; --text: #1c2230; --muted: #667085; --line: #dde1e8;
  --ink: #1c2230; --accent: #2f6fdf; --unit: #2f6fdf; --bounds: #d6336c;
  --red: #c92a2a; --red-bg: #fff0f0; --amber: #9a5b00; --amber-bg: #fff6e0;
  --light: #ffffff; --dark: #1e222b; --check-a: #ffffff; --check-b: #d4d8df;
  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
  color: var(--text); background: var(--page);
}
* { box-sizing: border-box; }
body { margin: 0; }
header.bar {
  position: sticky; top: 0; z-index: 2; display: flex; flex-wrap: wrap; gap: 12px 20px;
  align-items: center; padding: 12px 24px; background: rgba(255,255,255,.94);
  border-bottom: 1px solid var(--line); backdrop-filter: blur(6px);
}
header.bar h1 { font-size: 18px; margin: 0; font-weight: 650; letter-spacing: .2px; }
header.bar h1 span { color: var(--accent); }
#summary { color: var(--muted); font-size: 13px; }
.controls { display: flex; flex-wrap: wrap; gap: 10px 16px; align-items: center; margin-left: auto; font-size: 13px; }
#filter { font: inherit; padding: 6px 10px; width: 220px; border: 1px solid var(--line); border-radius: 8px; background: #fff; }
#filter:focus { outline: 2px solid var(--accent); outline-offset: -1px; }
.seg { display: inline-flex; border: 1px solid var(--line); border-radius: 8px; overflow: hidden; }
.seg label { padding: 5px 10px; cursor: pointer; background: #fff; }
.seg label + label { border-left: 1px solid var(--line); }
.seg input { position: absolute; opacity: 0; pointer-events: none; }
.seg label:has(input:checked) { background: var(--accent); color: #fff; }
.toggle { display: inline-flex; gap: 6px; align-items: center; cursor: pointer; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(430px, 1fr)); gap: 18px; padding: 20px 24px 40px; }
.tile {
  background: var(--card); border: 1px solid var(--line); border-radius: 12px; padding: 14px 16px;
  box-shadow: 0 1px 2px rgba(16,24,40,.05); min-width: 0; min-height: 420px;
}
.tile.drawn { min-height: 0; }
.tile[hidden] { display: none; }
.tile.has-reports { border-color: #f1b0b0; }
.tile.has-warnings:not(.has-reports) { border-color: #f0d08a; }
.tile h2 { font-size: 15px; margin: 0 0 2px; font-weight: 650; overflow-wrap: anywhere; }
.names { display: flex; gap: 8px; align-items: center; flex-wrap: wrap; font-family: ui-monospace, "Cascadia Mono", Consolas, "DejaVu Sans Mono", monospace; font-size: 12.5px; color: var(--muted); }
.names code { color: var(--text); overflow-wrap: anywhere; }
.copy { font: 12px system-ui, sans-serif; border: 1px solid var(--line); background: #f8f9fb; border-radius: 6px; padding: 3px 8px; cursor: pointer; color: var(--text); }
.copy:hover { background: #eef2fb; border-color: var(--accent); }
.views { display: flex; gap: 10px; margin: 12px 0 10px; flex-wrap: wrap; }
.view { display: flex; flex-direction: column; gap: 4px; align-items: center; font-size: 11px; color: var(--muted); }
.panel { border-radius: 8px; border: 1px solid var(--line); line-height: 0; }
.sizes { display: grid; grid-template-columns: auto repeat(8, auto); gap: 6px 8px; align-items: center; justify-content: start; font-size: 11px; color: var(--muted); }
.sizes .head { text-align: center; }
.swatch { display: inline-flex; align-items: center; justify-content: center; padding: 4px; border-radius: 5px; line-height: 0; border: 1px solid var(--line); }
svg { overflow: visible; }
.bg-light { background: var(--light); color: var(--ink); --stroke: var(--accent); }
.bg-dark { background: var(--dark); color: #eef1f6; --stroke: #8fb4ff; }
.bg-checker { background: repeating-conic-gradient(var(--check-b) 0% 25%, var(--check-a) 0% 50%) 0 0 / 8px 8px; color: var(--ink); --stroke: var(--accent); }
path.fill { fill: currentColor; fill-rule: evenodd; stroke: none; }
path.fill.nonzero { fill-rule: nonzero; }
path.outline { fill: none; stroke: var(--stroke); stroke-width: 1.25px; vector-effect: non-scaling-stroke; stroke-linejoin: round; }
rect.unit { fill: none; stroke: var(--unit); stroke-width: 1px; stroke-dasharray: 4 3; vector-effect: non-scaling-stroke; opacity: .75; }
rect.bounds { fill: none; stroke: var(--bounds); stroke-width: 1px; vector-effect: non-scaling-stroke; opacity: .85; }
body.no-overlays rect.unit, body.no-overlays rect.bounds { display: none; }
.facts { font-size: 12px; color: var(--muted); display: flex; gap: 14px; flex-wrap: wrap; margin: 8px 0 0; }
.facts b { color: var(--text); font-weight: 600; }
.legend-unit { border-bottom: 2px dashed var(--unit); }
.legend-bounds { border-bottom: 2px solid var(--bounds); }
ul.msgs { list-style: none; margin: 10px 0 0; padding: 0; display: grid; gap: 6px; }
ul.msgs li { font-size: 12.5px; padding: 6px 9px; border-radius: 6px; white-space: pre-wrap; overflow-wrap: anywhere; }
li.report { color: var(--red); background: var(--red-bg); border-left: 3px solid var(--red); font-family: ui-monospace, Consolas, "DejaVu Sans Mono", monospace; font-size: 12px; }
li.warning { color: var(--amber); background: var(--amber-bg); border-left: 3px solid #e8a317; }
li.error { color: var(--red); background: var(--amber-bg); border-left: 3px solid var(--red); }
li.note { color: var(--muted); background: #f3f5f9; border-left: 3px solid #b8c0cc; }
li .sev { font-weight: 700; text-transform: uppercase; font-size: 10.5px; letter-spacing: .4px; margin-right: 6px; }
.nothing { font-size: 12.5px; color: var(--red); margin: 12px 0; }
details { margin-top: 10px; font-size: 12px; color: var(--muted); }
details pre { margin: 6px 0 0; padding: 8px; background: #f6f7f9; border-radius: 6px; white-space: pre-wrap; overflow-wrap: anywhere; color: var(--text); max-height: 12em; overflow: auto; }
.badges { display: inline-flex; gap: 6px; margin-left: 8px; vertical-align: 1px; }
.badge { font-size: 11px; padding: 1px 7px; border-radius: 10px; font-weight: 600; }
.badge.r { background: var(--red-bg); color: var(--red); }
.badge.w { background: var(--amber-bg); color: var(--amber); }
#empty { grid-column: 1 / -1; text-align: center; color: var(--muted); padding: 40px; }
p.withheld { width: 168px; height: 168px; margin: 0; padding: 10px; overflow: auto; line-height: 1.4; font-size: 12px; color: var(--muted); overflow-wrap: anywhere; }
</style>
</head>
<body>
<header class="bar">
<h1><span>pathinc</span> preview</h1>
<div id="summary"></div>
<div class="controls">
<input id="filter" type="search" placeholder="Filter by name" aria-label="Filter by name" autocomplete="off">
<label class="toggle"><input id="only-issues" type="checkbox"> only with reports or warnings</label>
<label class="toggle"><input id="overlays" type="checkbox" checked> boxes</label>
<span class="seg" role="radiogroup" aria-label="Background">
<label><input type="radio" name="bg" value="light" checked>Light</label><label><input type="radio" name="bg" value="dark">Dark</label><label><input type="radio" name="bg" value="checker">Checkerboard</label>
</span>
</div>
</header>
<main id="tiles"><noscript>The figures are drawn by the page's script: allow scripts to see them.</noscript></main>
<script type="application/json" id="pathinc-data">)HTML";

constexpr std::string_view kDataEnd = "</script>\n<script>";

// The page's one script; the policy names it by its digest.
constexpr std::string_view kScript = R"HTML(
(function () {
  'use strict';
  var NS = 'http://www.w3.org/2000/svg';
  var data = JSON.parse(document.getElementById('pathinc-data').textContent);
  var tiles = data.tiles;
  var main = document.getElementById('tiles');
  var SMALL = [16, 24, 32, 48];
  var LARGE = 168;
  var background = 'light';
  var large = [];  // the large panels drawn so far, whose background follows the control

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function svg(tag, attrs) {
    var e = document.createElementNS(NS, tag);
    for (var k in attrs) e.setAttribute(k, String(attrs[k]));
    return e;
  }
  function plural(n, one, many) { return n + ' ' + (n === 1 ? one : many); }
  function hasIssues(t) { return t.r.length > 0 || t.g.length > 0; }

  // One drawing of the figure: `mode` "fill" (nonzero when the include file sets the fill mode
  // WINDING, else even-odd) or "outline"; `margin` around the unit box.
  function figure(t, size, mode, margin, overlays) {
    var lo = -0.5 - margin, side = 1 + 2 * margin;
    var s = svg('svg', { viewBox: lo + ' ' + lo + ' ' + side + ' ' + side, width: size, height: size, 'aria-hidden': 'true' });
    s.appendChild(svg('path', { d: t.d, 'class': mode === 'fill' && t.z ? 'fill nonzero' : mode, 'data-figure': t.n }));
    if (overlays) {
      s.appendChild(svg('rect', { 'class': 'unit', x: -0.5, y: -0.5, width: 1, height: 1 }));
      if (t.b) s.appendChild(svg('rect', { 'class': 'bounds', x: t.b[0], y: t.b[1], width: t.b[2] - t.b[0], height: t.b[3] - t.b[1] }));
    }
    return s;
  }

  var ALLOWED = { g: 1, path: 1, rect: 1, circle: 1, ellipse: 1, line: 1, polyline: 1, polygon: 1 };
  var ATTRS = ['d', 'x', 'y', 'width', 'height', 'cx', 'cy', 'r', 'rx', 'ry', 'x1', 'y1', 'x2', 'y2',
    'points', 'transform', 'fill', 'stroke', 'stroke-width', 'fill-rule', 'clip-rule', 'opacity',
    'fill-opacity', 'stroke-opacity', 'stroke-linecap', 'stroke-linejoin', 'stroke-miterlimit'];
  // The drawing elements of an SVG original, rebuilt from a short list of elements and plain
  // attributes: no script, event handler, link, style sheet, foreign content or url() survives.
  function rebuild(from, into, depth) {
    if (depth > 48) return;
    for (var c = from.firstElementChild; c; c = c.nextElementSibling) {
      if (c.namespaceURI !== NS || !ALLOWED[c.localName]) continue;
      var copy = document.createElementNS(NS, c.localName);
      for (var i = 0; i < ATTRS.length; i++) {
        var v = c.getAttribute(ATTRS[i]);
        if (v !== null && !/url\s*\(|[<>]|script|expression/i.test(v)) copy.setAttribute(ATTRS[i], v);
      }
      rebuild(c, copy, depth + 1);
      into.appendChild(copy);
    }
  }
  function original(o) {
    var v = o.v;
    var box = v && v[2] > 0 && v[3] > 0 ? v.join(' ') : null;
    var s = svg('svg', { width: LARGE, height: LARGE, 'class': 'original' });
    if (o.o) {
      s.appendChild(svg('path', { d: o.o, 'class': 'fill' }));
    } else if (o.m) {
      var doc = new DOMParser().parseFromString(o.m, 'image/svg+xml');
      var root = doc.documentElement;
      if (root && root.namespaceURI === NS && root.localName === 'svg') {
        if (!box) {
          var vb = root.getAttribute('viewBox');
          if (vb && /^[\s,0-9eE.+-]+$/.test(vb)) box = vb;
        }
        var g = svg('g', { 'class': 'original-art' });
        rebuild(root, g, 0);
        s.appendChild(g);
      }
    }
    if (box) s.setAttribute('viewBox', box);
    return s;
  }

  function copyNames(t, button) {
    var text = t.s + '\n' + t.fn;
    function done() { button.textContent = 'Copied'; setTimeout(function () { button.textContent = 'Copy names'; }, 1200); }
    function fallback() {
      var area = el('textarea');
      area.value = text;
      area.style.position = 'fixed'; area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      try { document.execCommand('copy'); done(); } catch (e) { /* nothing to copy with */ }
      area.remove();
    }
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).then(done, fallback);
    else fallback();
  }

  function view(label, child, bg) {
    var v = el('div', 'view');
    var p = el('div', 'panel bg-' + bg);
    p.appendChild(child);
    v.appendChild(p);
    v.appendChild(el('span', '', label));
    return { box: v, panel: p };
  }

  function draw(tile) {
    var t = tiles[tile.dataset.index];
    tile.textContent = '';
    var h = el('h2', '', t.n);
    if (t.r.length || t.g.length) {
      var badges = el('span', 'badges');
      if (t.r.length) badges.appendChild(el('span', 'badge r', plural(t.r.length, 'report', 'reports')));
      if (t.g.length) badges.appendChild(el('span', 'badge w', plural(t.g.length, 'diagnostic', 'diagnostics')));
      h.appendChild(badges);
    }
    tile.appendChild(h);
    var names = el('div', 'names');
    names.appendChild(el('span', '', 'Sub'));
    names.appendChild(el('code', '', t.s));
    names.appendChild(el('span', '', 'Function'));
    names.appendChild(el('code', '', t.fn));
    var button = el('button', 'copy', 'Copy names');
    button.type = 'button';
    button.title = 'Copy the Sub and Function names';
    button.addEventListener('click', function () { copyNames(t, button); });
    names.appendChild(button);
    tile.appendChild(names);

    if (t.d) {
      var views = el('div', 'views');
      var a = view(t.z ? 'filled (nonzero)' : 'filled (even-odd)', figure(t, LARGE, 'fill', 0.08, true), background);
      var b = view('outline', figure(t, LARGE, 'outline', 0.08, true), background);
      large.push(a.panel, b.panel);
      views.appendChild(a.box);
      views.appendChild(b.box);
      if (t.o) {
        var c = t.o.w !== undefined ? view('SVG original not shown', el('p', 'withheld', t.o.w), 'light')
          : view('SVG original', original(t.o), 'light');
        c.box.classList.add('original-view');
        views.appendChild(c.box);
      }
      tile.appendChild(views);

      var sizes = el('div', 'sizes');
      sizes.appendChild(el('span'));
      SMALL.forEach(function (n) { sizes.appendChild(el('span', 'head', n + ' px')); });
      SMALL.forEach(function (n) { sizes.appendChild(el('span', 'head', n + ' px')); });
      ['light', 'dark', 'checker'].forEach(function (bg) {
        sizes.appendChild(el('span', '', bg === 'checker' ? 'checker' : bg));
        ['fill', 'outline'].forEach(function (mode) {
          SMALL.forEach(function (n) {
            var w = el('span', 'swatch bg-' + bg);
            w.dataset.size = n; w.dataset.mode = mode; w.dataset.bg = bg;
            w.appendChild(figure(t, n, mode, 0, false));
            sizes.appendChild(w);
          });
        });
      });
      tile.appendChild(sizes);
    } else {
      tile.appendChild(el('p', 'nothing', t.c
        ? 'Nothing to draw: the figure has no coordinates that can be shown.'
        : 'Nothing drawn: the include file holds no figure (the path data stops at a token that is no command).'));
    }

    var facts = el('div', 'facts');
    function fact(label, value) {
      var f = el('span', '', label + ' ');
      f.appendChild(el('b', '', value));
      facts.appendChild(f);
    }
    if (t.c) {
      fact('figures', String(t.k[0]));
      fact('segments', String(t.k[1]));
    }
    if (t.b) fact('bounds', '(' + t.b[0] + ', ' + t.b[1] + ') \u2013 (' + t.b[2] + ', ' + t.b[3] + ')');
    var legend = el('span');
    legend.appendChild(el('span', 'legend-unit', 'unit box'));
    legend.appendChild(document.createTextNode(' '));
    legend.appendChild(el('span', 'legend-bounds', 'measured bounds'));
    facts.appendChild(legend);
    tile.appendChild(facts);

    if (t.r.length || t.g.length || t.t.length) {
      var list = el('ul', 'msgs');
      t.r.forEach(function (r) { list.appendChild(el('li', 'report', r)); });
      t.g.forEach(function (g) {
        var li = el('li', g[0] === 'error' ? 'error' : 'warning');
        li.appendChild(el('span', 'sev', g[0]));
        li.appendChild(document.createTextNode(g[1]));
        list.appendChild(li);
      });
      t.t.forEach(function (n) { list.appendChild(el('li', 'note', n)); });
      tile.appendChild(list);
    }
    var det = el('details');
    det.appendChild(el('summary', '', 'Path data of ' + t.f + (t.pc ? ' (cut)' : '')));
    det.appendChild(el('pre', '', t.p + (t.pc ? '\u2026' : '')));
    tile.appendChild(det);
    tile.classList.add('drawn');
  }

  var observer = 'IntersectionObserver' in window ? new IntersectionObserver(function (entries) {
    entries.forEach(function (e) {
      if (e.isIntersecting) { observer.unobserve(e.target); draw(e.target); }
    });
  }, { rootMargin: '800px 0px' }) : null;

  var shells = [];
  var withReports = 0, withWarnings = 0;
  var fragment = document.createDocumentFragment();
  tiles.forEach(function (t, i) {
    var tile = el('section', 'tile');
    tile.dataset.index = i;
    tile.dataset.name = t.n.toLowerCase();
    if (t.r.length) { tile.classList.add('has-reports'); withReports++; }
    if (t.g.length) { tile.classList.add('has-warnings'); withWarnings++; }
    tile.appendChild(el('h2', '', t.n));
    shells.push(tile);
    fragment.appendChild(tile);
  });
  var none = el('div', '', tiles.length ? 'No figure matches.' : 'No figure was converted in this run.');
  none.id = 'empty';
  none.hidden = tiles.length > 0;
  fragment.appendChild(none);
  main.appendChild(fragment);
  shells.forEach(function (tile) { if (observer) observer.observe(tile); else draw(tile); });
  document.getElementById('summary').textContent = plural(tiles.length, 'figure', 'figures') +
    ' \u00b7 ' + withReports + ' with reports \u00b7 ' + withWarnings + ' with diagnostics';

  var filter = document.getElementById('filter');
  var onlyIssues = document.getElementById('only-issues');
  var pending = 0;
  function applyFilter() {
    pending = 0;
    var q = filter.value.trim().toLowerCase();
    var only = onlyIssues.checked;
    var shown = 0;
    shells.forEach(function (tile, i) {
      var hide = (q && tile.dataset.name.indexOf(q) < 0) || (only && !hasIssues(tiles[i]));
      tile.hidden = !!hide;
      if (!hide) shown++;
    });
    none.hidden = shown > 0 && tiles.length > 0;
  }
  filter.addEventListener('input', function () { if (!pending) pending = setTimeout(applyFilter, 120); });
  onlyIssues.addEventListener('change', applyFilter);
  document.getElementById('overlays').addEventListener('change', function (e) {
    document.body.classList.toggle('no-overlays', !e.target.checked);
  });
  Array.prototype.forEach.call(document.querySelectorAll('input[name=bg]'), function (r) {
    r.addEventListener('change', function () {
      var old = 'bg-' + background;
      background = r.value;
      large.forEach(function (p) { p.classList.remove(old); p.classList.add('bg-' + background); });
    });
  });

  // For tests and for printing: draw every tile now.
  window.pathincPreview = {
    drawAll: function () { shells.forEach(function (tile) { if (!tile.classList.contains('drawn')) { if (observer) observer.unobserve(tile); draw(tile); } }); },
    drawnCount: function () { return document.querySelectorAll('.tile.drawn').length; }
  };
  document.documentElement.dataset.ready = '1';
})();
)HTML";

constexpr std::string_view kEnd = R"HTML(</script>
</body>
</html>
)HTML";

void AppendEscape(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    AppendEscape(out, 0xD800 + (cp >> 10));
    AppendEscape(out, 0xDC00 + (cp & 0x3FF));
  } else {
    AppendEscape(out, cp);
  }
}

// The length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when the
// bytes there are no valid sequence.
std::size_t Utf8Sequence(std::string_view s, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length;
  std::uint32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, cp = b0 & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

void AppendJsonInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

// A text from a file as a JSON string: escaped and cut as PreviewText does.
void AppendPageText(std::string& out, std::string_view text, bool lines = false) {
  AppendJsonString(out, PreviewText(text, kPreviewTextShown, lines));
}

// At most `most` of `texts`, then, when there are more, `more(count)`.
template <typename More>
void AppendTextArray(std::string& out, const std::vector<std::string>& texts, std::size_t most,
                     bool lines, More more) {
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size() && i < most; ++i) {
    if (i > 0) out.push_back(',');
    AppendPageText(out, texts[i], lines);
  }
  if (texts.size() > most) {
    out.push_back(',');
    AppendJsonString(out, more(texts.size()));
  }
  out.push_back(']');
}

std::string MoreNotShown(std::size_t count, std::size_t shown, const char* what) {
  return GroupedCount(count) + " " + what + " in all; the first " + GroupedCount(shown) +
         " are shown";
}

// One tile as a JSON object: n figure, f file, s Sub, fn Function, p path data (pc: cut),
// d drawing (z: 1 when it is filled nonzero, absent for even-odd), c complete, b bounds, k counts, r reports, g diagnostics, o original (or w: why
// not), t notes. Every text from a file is escaped and bounded: whatever the file, its tile
// stays small (the drawing aside, which is the figure itself).
void AppendTile(std::string& out, const PreviewTile& t) {
  out += "{\"n\":";
  AppendPageText(out, t.figure);
  out += ",\"f\":";
  AppendPageText(out, t.file_name);
  out += ",\"s\":";
  AppendPageText(out, t.sub_name);
  out += ",\"fn\":";
  AppendPageText(out, t.function_name);
  const bool cut = t.path_data.size() > kPreviewPathDataShown;
  out += ",\"p\":";
  AppendJsonString(out, PreviewText(std::string_view(t.path_data).substr(0, kPreviewPathDataShown),
                                    kPreviewPathDataShown));
  out += cut ? ",\"pc\":1" : ",\"pc\":0";
  out += ",\"d\":";
  AppendJsonString(out, t.complete ? std::string_view(t.d) : std::string_view());
  if (t.nonzero) out += ",\"z\":1";
  out += t.complete ? ",\"c\":1" : ",\"c\":0";
  out += ",\"b\":";
  if (t.bounds && std::isfinite(t.bounds->left) && std::isfinite(t.bounds->top) &&
      std::isfinite(t.bounds->right) && std::isfinite(t.bounds->bottom)) {
    out.push_back('[');
    AppendJsonNumber(out, t.bounds->left);
    out.push_back(',');
    AppendJsonNumber(out, t.bounds->top);
    out.push_back(',');
    AppendJsonNumber(out, t.bounds->right);
    out.push_back(',');
    AppendJsonNumber(out, t.bounds->bottom);
    out.push_back(']');
  } else {
    out += "null";
  }
  out += ",\"k\":[";
  AppendJsonInteger(out, t.figure_count);
  out.push_back(',');
  AppendJsonInteger(out, t.segment_count);
  out += "],\"r\":";
  // A file's reports are bounded by the run's record; each keeps its lines.
  AppendTextArray(out, t.reports, t.reports.size(), true, [](std::size_t) { return ""; });
  out += ",\"g\":[";
  for (std::size_t i = 0; i < t.diagnostics.size() && i < kPreviewDiagnosticsShown; ++i) {
    if (i > 0) out.push_back(',');
    out += t.diagnostics[i].severity == PreviewDiagnostic::Severity::kError ? "[\"error\","
                                                                            : "[\"warning\",";
    AppendPageText(out, t.diagnostics[i].text);
    out.push_back(']');
  }
  if (t.diagnostics.size() > kPreviewDiagnosticsShown) {
    out += ",[\"warning\",";
    AppendJsonString(out,
                     MoreNotShown(t.diagnostics.size(), kPreviewDiagnosticsShown, "diagnostics"));
    out.push_back(']');
  }
  out += "],\"o\":";
  if (t.original && !t.original->withheld.empty()) {
    out += "{\"w\":";
    AppendPageText(out, t.original->withheld);
    out.push_back('}');
  } else if (t.original) {
    out += "{\"m\":";
    AppendJsonString(out, t.original->outline.empty() ? std::string_view(t.original->markup)
                                                      : std::string_view());
    out += ",\"o\":";
    AppendJsonString(out, t.original->outline);
    out += ",\"v\":[";
    for (int i = 0; i < 4; ++i) {
      if (i > 0) out.push_back(',');
      AppendJsonNumber(out, t.original->view_box[i]);
    }
    out += "]}";
  } else {
    out += "null";
  }
  out += ",\"t\":";
  AppendTextArray(out, t.notes, kPreviewNotesShown, false, [](std::size_t count) {
    return MoreNotShown(count, kPreviewNotesShown, "notes");
  });
  out.push_back('}');
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view bytes) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) {
      std::uint32_t cp = 0;
      const std::size_t length = Utf8Sequence(bytes.substr(i), cp);
      if (length == 0) {
        AppendEscape(out, b);  // not UTF-8: the byte's own character
        ++i;
      } else {
        AppendCodePoint(out, cp);
        i += length;
      }
      continue;
    }
    ++i;
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '<':
      case '>':
      case '&':
        AppendEscape(out, b);
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          AppendEscape(out, b);
        } else {
          out.push_back(static_cast<char>(b));
        }
    }
  }
  out.push_back('"');
}

D2D1_RECT_F NormaliseBounds(const D2D1_RECT_F& bounds, const Normalisation& n) {
  using Wide = long double;
  auto across = [&](float v, float offset) {
    return static_cast<float>((Wide{v} + Wide{offset}) * Wide{n.scale});
  };
  return D2D1_RECT_F{across(bounds.left, n.offset_x), across(bounds.top, n.offset_y),
                     across(bounds.right, n.offset_x), across(bounds.bottom, n.offset_y)};
}

std::string PreviewSubName(std::string_view figure) {
  return FigureIdentifier(figure) + "Figure";
}

std::string PreviewFunctionName(std::string_view figure) {
  return "Create" + FigureIdentifier(figure) + "Path";
}

std::string PreviewText(std::string_view text, std::size_t most, bool lines) {
  std::string_view shown = text;
  if (text.size() > most) {
    // Back to the start of a UTF-8 sequence, when the cut falls inside one.
    std::size_t cut = most;
    for (int back = 0;
         back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u; ++back) {
      --cut;
    }
    shown = text.substr(0, cut);
  }
  std::string out;
  if (lines) {
    for (std::size_t at = 0;;) {
      const std::size_t end = shown.find('\n', at);
      out += EscapedName(shown.substr(at, end == std::string_view::npos ? end : end - at));
      if (end == std::string_view::npos) break;
      out.push_back('\n');
      at = end + 1;
    }
  } else {
    out = EscapedName(shown);
  }
  if (shown.size() < text.size()) out += "\xE2\x80\xA6 (" + GroupedCount(text.size()) + " bytes)";
  return out;
}

std::string PreviewPagePolicy() {
  const std::array<std::uint8_t, 32> digest = Sha256(kScript);
  const std::string script(reinterpret_cast<const char*>(digest.data()), digest.size());
  return "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" + Base64(script) +
         "'; img-src data:; form-action 'none'; base-uri 'none'";
}

std::string PreviewPage(std::span<const PreviewTile> tiles) {
  std::string page;
  const std::string policy = PreviewPagePolicy();
  std::size_t size = kHead.size() + policy.size() + kAfterPolicy.size() + kDataEnd.size() +
                     kScript.size() + kEnd.size() + 32;
  for (const PreviewTile& t : tiles) {
    size += 256 + t.d.size() + std::min(t.path_data.size(), kPreviewPathDataShown) +
            2 * (t.figure.size() + t.file_name.size());
  }
  page.reserve(size);
  page += kHead;
  page += policy;
  page += kAfterPolicy;
  page += "{\"tiles\":[";
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (i > 0) page += ",\n";
    AppendTile(page, tiles[i]);
  }
  page += "]}";
  page += kDataEnd;
  page += kScript;
  page += kEnd;
  return page;
}

void WritePreviewPage(const std::string& path, std::string_view page) {
  DataFile file;
  file.OpenForWriting(path);
  file.Write(page);
  file.Close();
}

}  // namespace pathinc
