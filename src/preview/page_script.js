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

  var MARGIN = 0.08;  // around the unit box in the large panels
  var FRAMED = /^\s*(?:F[01]\s*)?M\s*(\S+)\s+(\S+)\s+L\s*\1\s+\2\s+Z\s*M\s*(\S+)\s+(\S+)\s+L\s*\3\s+\4\s+Z/i;

  // The box of the normalised coordinates that the original's frame (viewBox, or width and
  // height) takes: the first two figures (after an F token or not), when the import kept the
  // frame; else null.
  function frameBox(t) {
    var n = FRAMED.test(t.p) ? t.d.match(/-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?/gi) : null;
    if (n && n.length >= 8) {
      var b = [+n[0], +n[1], +n[4], +n[5]];
      if (b[2] > b[0] || b[3] > b[1]) return b;
    }
    return null;
  }

  // The figure's path data with every coordinate mapped by x -> k x + dx, y -> k y + dy (arcs:
  // radii scaled, flags kept), to 1/1000 of a pixel: Chromium draws arcs of tiny radii less
  // exactly than in pixels, and misreads numbers of many digits.
  function mapped(d, k, dx, dy) {
    return d.replace(/([MLCQAZ])([^MLCQAZ]*)/g, function (all, c, args) {
      var n = args.match(/-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?/gi) || [];
      var out = [];
      for (var i = 0; i < n.length; i++) {
        var v = +n[i], at = c === 'A' ? i % 7 : i % 2;
        if (c === 'A') out.push(at < 2 ? k * v : at < 5 ? v : at === 5 ? k * v + dx : k * v + dy);
        else out.push(at === 0 ? k * v + dx : k * v + dy);
      }
      return c + out.map(function (v) { return +v.toFixed(3); }).join(' ');
    });
  }

  // The original as the browser draws the file itself: an image whose source is the file's
  // bytes (an SVG image runs no script and loads nothing), its frame where the unit box of the
  // figure's panels is.
  function original(o) {
    var img = el('img', 'original');
    var side = Math.round(LARGE / (1 + 2 * MARGIN));
    img.width = side; img.height = side;
    img.alt = 'SVG original';
    img.style.margin = (LARGE - side) / 2 + 'px';
    img.src = 'data:image/svg+xml;base64,' + o.u;
    return img;
  }

  // Where the browser allows it: the pixels where the original and the filled figure differ
  // (red: the original alone, blue: the figure alone), with 1 - IoU of their coverage (alpha at
  // least one half), drawn once the image has loaded.
  function difference(t, img, label) {
    var c = el('canvas', 'difference');
    c.width = LARGE; c.height = LARGE;
    function say(text) { label.textContent = text; }
    function compare() {
      var f = frameBox(t);
      if (!f) {
        say('difference: only for figures imported with their frame (not --tight)');
        return;
      }
      var side = img.width, at = (LARGE - side) / 2;
      var a = document.createElement('canvas'), b = document.createElement('canvas');
      a.width = b.width = LARGE; a.height = b.height = LARGE;
      var ca = a.getContext('2d'), cb = b.getContext('2d'), out = c.getContext('2d');
      ca.drawImage(img, at, at, side, side);
      var k = side / Math.max(f[2] - f[0], f[3] - f[1]);
      cb.fill(new Path2D(mapped(t.d, k, LARGE / 2 - k * (f[0] + f[2]) / 2, LARGE / 2 - k * (f[1] + f[3]) / 2)),
        t.z ? 'nonzero' : 'evenodd');
      var pa, pb;
      try {
        pa = ca.getImageData(0, 0, LARGE, LARGE).data;
        pb = cb.getImageData(0, 0, LARGE, LARGE).data;
      } catch (e) {
        say('difference: not available here');
        return;
      }
      var shown = out.createImageData(LARGE, LARGE), px = shown.data, both = 0, either = 0;
      for (var i = 3; i < pa.length; i += 4) {
        var ia = pa[i] >= 128, ib = pb[i] >= 128;
        if (ia && ib) both++;
        if (ia || ib) either++;
        var col = ia && ib ? [28, 34, 48, 60] : ia ? [214, 40, 40, 255] : ib ? [47, 111, 223, 255] : [0, 0, 0, 0];
        px[i - 3] = col[0]; px[i - 2] = col[1]; px[i - 1] = col[2]; px[i] = col[3];
      }
      out.putImageData(shown, 0, 0);
      var loss = either ? 1 - both / either : 0;
      c.dataset.loss = String(loss);
      say('differs: 1 \u2212 IoU ' + loss.toFixed(4));
    }
    if (img.complete && img.naturalWidth) compare();
    else {
      img.addEventListener('load', compare);
      img.addEventListener('error', function () { say('the browser cannot draw the original'); });
    }
    return c;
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
      var a = view(t.z ? 'filled (nonzero)' : 'filled (even-odd)', figure(t, LARGE, 'fill', MARGIN, true), background);
      var b = view('outline', figure(t, LARGE, 'outline', MARGIN, true), background);
      large.push(a.panel, b.panel);
      views.appendChild(a.box);
      views.appendChild(b.box);
      if (t.o && t.o.w !== undefined) {
        var c = view('SVG original not shown', el('p', 'withheld', t.o.w), 'light');
        c.box.classList.add('original-view');
        views.appendChild(c.box);
      } else if (t.o) {
        var img = original(t.o);
        var o = view('SVG original, as the browser draws it', img, 'light');
        o.box.classList.add('original-view');
        views.appendChild(o.box);
        var label = el('span', '', 'differs: \u2026');
        var diff = view('', difference(t, img, label), 'light');
        diff.box.replaceChild(label, diff.box.lastChild);
        diff.box.classList.add('difference-view');
        views.appendChild(diff.box);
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
