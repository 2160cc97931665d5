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
