// The page of a model that kawm-demo wrote: the plan and the elevation of the module's answers,
// drawn on a canvas at one scale, with pan and zoom, a search, the structure as a tree and what
// the module answers for the object selected. Everything it shows comes from the JSON document in
// the element #kawm-report (html_page in demo/report/HtmlPage.h tells its layout).
//
// Text from the model reaches the document only as text: through textContent, text nodes, element
// properties and the canvas's fillText, never as markup; invisible and direction-changing
// characters are shown as their code points, so that a name cannot disguise itself or its
// neighbours.
'use strict';
(() => {
  // ---- Text -------------------------------------------------------------------------------------

  // Control, direction-changing and invisible formatting characters, shown as [U+XXXX].
  const hidden = /[\u0000-\u001f\u007f-\u009f\u061c\u200b\u200e\u200f\u202a-\u202e\u2060\u2066-\u2069\ufeff\ufff9-\ufffb]/g;
  const shown = (text) => String(text).replace(hidden, (c) =>
    '[U+' + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0') + ']');

  // An element with a class and, shown, a text.
  function el(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = shown(text);
    return e;
  }

  const svgNS = 'http://www.w3.org/2000/svg';
  // A small drawing of one of the page's own shapes (never of model text).
  function svgShape(shapes, viewBox) {
    const svg = document.createElementNS(svgNS, 'svg');
    svg.setAttribute('class', 'glyph');
    svg.setAttribute('viewBox', viewBox);
    svg.setAttribute('aria-hidden', 'true');
    for (const [tag, attributes] of shapes) {
      const shape = document.createElementNS(svgNS, tag);
      for (const [name, value] of Object.entries(attributes)) shape.setAttribute(name, value);
      svg.appendChild(shape);
    }
    return svg;
  }

  // A number as the report gives it; a coordinate of the grid to the decimals that its step needs.
  const number = (v) => (Object.is(v, -0) ? '0' : String(v));
  const triple = (a, b, c) => '(' + number(a) + ', ' + number(b) + ', ' + number(c) + ')';
  const plural = (n, one, many) => n.toLocaleString('en') + ' ' + (n === 1 ? one : many || one + 's');

  // ---- The module's answers -----------------------------------------------------------------------

  const report = JSON.parse(document.getElementById('kawm-report').textContent);
  performance.mark('kawm-data-read');
  const columnsOf = (table) => Object.fromEntries(table.columns.map((name, i) => [name, i]));
  const objects = report.objects;
  const C = columnsOf(objects);
  const rows = objects.rows;
  const count = rows.length;
  const domains = report.domains.rows;
  const DC = columnsOf(report.domains);
  const managers = report.instanceManagers.rows;
  const MC = columnsOf(report.instanceManagers);
  const kinds = report.kinds;

  // Kinds as the picture draws them, in the order of its legend.
  const DRAWN_AS = ['part', 'collection', 'scope', 'logical-collection', 'component-part', 'component'];
  const PART = 0;
  const LOGICAL = 3;
  const kindGlyph = kinds.map((k) => Math.max(0, DRAWN_AS.indexOf(k.drawnAs)));
  const FLAG = Object.fromEntries(objects.flags.map((name, i) => [name, 1 << i]));
  const ATTACHMENTS = ['untyped', 'fixed', 'hinged', 'sliding', 'resting'];

  const keyOf = (i) => rows[i][C.key];
  const leafOf = (key) => key.slice(key.lastIndexOf('/') + 1);
  const nameOf = (i) => rows[i][C.name] ?? leafOf(keyOf(i));
  const flagsOf = (i) => rows[i][C.flags];
  const kindOf = (i) => rows[i][C.kind];
  const kindName = (i) => (kindOf(i) === null ? 'no world object' : kinds[kindOf(i)].kind);
  const childrenOf = (i) => rows[i][C.attachedChildren];

  // The farthest from the origin that a drawn position lies, as in the SVG picture.
  const REACH = 1e12;
  const X = new Float64Array(count);
  const Y = new Float64Array(count);
  const Z = new Float64Array(count);
  const axes = new Float32Array(count * 9); // object i's local axis a, component c: [i * 9 + a * 3 + c]
  const glyphOf = new Uint8Array(count);
  const placed = new Uint8Array(count);
  const parentOf = new Int32Array(count).fill(-1);
  const scopeOf = new Int32Array(count).fill(-1);
  const typeOf = new Uint8Array(count);
  const byKey = new Map();

  // The columns of a rotation by `angle` degrees about the unit `axis`: the local axes in the world.
  function rotationAxes(ax, ay, az, angle, out, at) {
    const t = (angle * Math.PI) / 180;
    const c = Math.cos(t);
    const s = Math.sin(t);
    const u = 1 - c;
    const m = [
      [c + ax * ax * u, ax * ay * u - az * s, ax * az * u + ay * s],
      [ay * ax * u + az * s, c + ay * ay * u, ay * az * u - ax * s],
      [az * ax * u - ay * s, az * ay * u + ax * s, c + az * az * u],
    ];
    for (let a = 0; a < 3; ++a) for (let k = 0; k < 3; ++k) out[at + a * 3 + k] = m[k][a];
  }

  for (let i = 0; i < count; ++i) {
    const row = rows[i];
    byKey.set(row[C.key], i);
    const p = row[C.absolute];
    if (p !== null && p.every((v) => v !== null && Math.abs(v) <= REACH)) {
      placed[i] = 1;
      X[i] = p[0];
      Y[i] = p[1];
      Z[i] = p[2];
      rotationAxes(p[3], p[4], p[5], p[6], axes, i * 9);
    }
    if (row[C.kind] !== null) glyphOf[i] = kindGlyph[row[C.kind]];
    parentOf[i] = row[C.attachmentParent] ?? -1;
    scopeOf[i] = row[C.scope] ?? -1;
    typeOf[i] = Math.max(0, ATTACHMENTS.indexOf(row[C.attachment]));
  }

  // The object that a re-creation moved, and where it lay before.
  const moved = (() => {
    const r = report.recreation;
    const before = r && r.before && r.before.absolute;
    const i = r ? byKey.get(r.object) : undefined;
    if (!before || i === undefined) return null;
    const [x, y, z] = before.position;
    return [x, y, z].every((v) => Math.abs(v) <= REACH) ? { i, x, y, z } : null;
  })();

  // Lists of objects by group, in the model's order: group g's are items[start[g]..start[g+1]).
  function grouped(groups, groupOf) {
    const start = new Int32Array(groups + 1);
    for (let i = 0; i < count; ++i) if (groupOf(i) >= 0) ++start[groupOf(i) + 1];
    for (let g = 0; g < groups; ++g) start[g + 1] += start[g];
    const fill = start.slice(0, groups);
    const items = new Int32Array(start[groups]);
    for (let i = 0; i < count; ++i) if (groupOf(i) >= 0) items[fill[groupOf(i)]++] = i;
    return { start, items, list: (g) => items.subarray(start[g], start[g + 1]) };
  }
  const inDomain = grouped(domains.length, (i) => rows[i][C.domain] ?? -1);
  let inScope = null; // made when first asked for
  const scopeMembers = () => (inScope ??= grouped(count, (i) => scopeOf[i]));
  let inCollection = null;
  const collectionMembers = () => {
    if (inCollection) return inCollection;
    const members = new Map();
    for (let i = 0; i < count; ++i) {
      for (const c of rows[i][C.logicalCollections]) {
        if (!members.has(c)) members.set(c, []);
        members.get(c).push(i);
      }
    }
    return (inCollection = members);
  };

  // ---- Where things lie ---------------------------------------------------------------------------

  // The box of the placed positions and the re-created object's former one, no side too short.
  const bounds = (() => {
    const low = [Infinity, Infinity, Infinity];
    const high = [-Infinity, -Infinity, -Infinity];
    const add = (x, y, z) => {
      [x, y, z].forEach((v, a) => {
        low[a] = Math.min(low[a], v);
        high[a] = Math.max(high[a], v);
      });
    };
    for (let i = 0; i < count; ++i) if (placed[i]) add(X[i], Y[i], Z[i]);
    if (moved) add(moved.x, moved.y, moved.z);
    if (low[0] > high[0]) {
      low.fill(0);
      high.fill(0);
    }
    const largest = Math.max(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    const least = largest > 0 ? largest * 1e-3 : 1;
    for (let a = 0; a < 3; ++a) {
      const grow = Math.max(0, least - (high[a] - low[a])) / 2;
      low[a] -= grow;
      high[a] += grow;
    }
    return { low, high, size: (a) => high[a] - low[a] };
  })();
  const placedCount = placed.reduce((n, p) => n + p, 0);

  // The placed objects in cells of a grid over x and the vertical axis of one view, so that a
  // view finds the objects it shows, and a pointer the object under it, without a walk of all.
  function spatialIndex(vertical) {
    const V = vertical === 1 ? Y : Z;
    const x0 = bounds.low[0];
    const v0 = bounds.low[vertical];
    const dx = bounds.size(0);
    const dv = bounds.size(vertical);
    const cells = Math.max(1, Math.min(1 << 20, Math.ceil(placedCount / 8)));
    const columns = Math.max(1, Math.min(4096, Math.round(Math.sqrt((cells * dx) / dv))));
    const lines = Math.max(1, Math.min(4096, Math.round(cells / columns)));
    const cw = dx / columns;
    const ch = dv / lines;
    const column = (x) => Math.min(columns - 1, Math.max(0, Math.floor((x - x0) / cw)));
    const line = (v) => Math.min(lines - 1, Math.max(0, Math.floor((v - v0) / ch)));
    const cellOf = (i) => line(V[i]) * columns + column(X[i]);
    const start = new Int32Array(columns * lines + 1);
    for (let i = 0; i < count; ++i) if (placed[i]) ++start[cellOf(i) + 1];
    for (let c = 0; c < columns * lines; ++c) start[c + 1] += start[c];
    const fill = start.slice(0, columns * lines);
    const items = new Int32Array(placedCount);
    for (let i = 0; i < count; ++i) if (placed[i]) items[fill[cellOf(i)]++] = i;
    return {
      // The objects within [xa, xb] × [va, vb], into `out`; answers how many.
      query(xa, xb, va, vb, out) {
        let n = 0;
        if (xa <= x0 && xb >= x0 + dx && va <= v0 && vb >= v0 + dv) {
          out.set(items);
          return items.length;
        }
        const c0 = column(xa);
        const c1 = column(xb);
        for (let l = line(va), l1 = line(vb); l <= l1; ++l) {
          for (let k = start[l * columns + c0], e = start[l * columns + c1 + 1]; k < e; ++k) {
            const i = items[k];
            if (X[i] >= xa && X[i] <= xb && V[i] >= va && V[i] <= vb) out[n++] = i;
          }
        }
        return n;
      },
    };
  }

  // ---- The views ----------------------------------------------------------------------------------

  const canvas = document.getElementById('canvas');
  const ctx = canvas.getContext('2d');
  const FONT = '11px system-ui, "DejaVu Sans", sans-serif';
  const PAD = 24; // inside a frame, around the objects at the whole model's scale
  const DETAIL = 3000; // the most objects a view draws in full, as the SVG picture does
  // The most while the view moves: a frame in full costs about 20 µs an object in view on a
  // canvas drawn without a graphics card (demo/bench/page-bench.mjs), so that this many keep a
  // moving view at 30 frames a second or more; the view is drawn in full once it rests.
  const DETAIL_MOVING = 1500;
  const AXIS = 16;

  const views = [
    { title: 'Plan (x–y), looking down', vertical: 1, name: 'y', index: null, found: null },
    { title: 'Elevation (x–z), looking along +y', vertical: 2, name: 'z', index: null, found: null },
  ];
  for (const view of views) view.found = new Int32Array(placedCount);
  // The view: the world point at the centre of the frames (x shared, the verticals each their
  // own) and the scale, in pixels a model unit.
  const state = { x: 0, y: 0, z: 0, scale: 1 };
  const verticalOf = (view) => (view.vertical === 1 ? 'y' : 'z');
  let width = 0;
  let height = 0;
  let dpr = 1;

  // The frames of the plan and the elevation, side by side or one above the other, whichever
  // shows the whole model larger, as the SVG picture chooses.
  function layout() {
    const left = 58; // room for the vertical coordinates
    const right = 34; // for "x →"
    const top = 30; // for the title
    const bottom = 24; // for the x coordinates
    const gap = 64; // between frames side by side
    const between = 54; // between frames one above the other
    const dy = bounds.size(1);
    const dz = bounds.size(2);
    const fits = (frames) => Math.min(...frames.map((f) =>
      Math.min((f.w - 2 * PAD) / bounds.size(0), (f.h - 2 * PAD) / bounds.size(f.vertical))));
    const halfWidth = Math.max(80, (width - left - gap - right) / 2);
    const fullHeight = Math.max(80, height - top - bottom);
    const sideBySide = [
      { x: left, y: top, w: halfWidth, h: fullHeight, vertical: 1 },
      { x: left + halfWidth + gap, y: top, w: halfWidth, h: fullHeight, vertical: 2 },
    ];
    // One above the other: each as high as the whole model's extent needs at the largest scale
    // that fits, the room left shared between them, neither less than a fifth.
    const fullWidth = Math.max(80, width - left - right);
    const available = Math.max(160, height - top - between - bottom);
    const scale = Math.min((fullWidth - 2 * PAD) / bounds.size(0), (available - 4 * PAD) / (dy + dz));
    const spare = available - (dy + dz) * scale - 4 * PAD;
    const planHeight = Math.min(0.8 * available, Math.max(0.2 * available, dy * scale + 2 * PAD + spare / 2));
    const stacked = [
      { x: left, y: top, w: fullWidth, h: planHeight, vertical: 1 },
      { x: left, y: top + planHeight + between, w: fullWidth, h: available - planHeight, vertical: 2 },
    ];
    const frames = fits(sideBySide) >= fits(stacked) ? sideBySide : stacked;
    views.forEach((view, k) => Object.assign(view, frames[k]));
  }

  function fitScale() {
    return Math.min(...views.map((v) =>
      Math.min((v.w - 2 * PAD) / bounds.size(0), (v.h - 2 * PAD) / bounds.size(v.vertical))));
  }

  function showWholeModel() {
    state.scale = fitScale();
    state.x = (bounds.low[0] + bounds.high[0]) / 2;
    state.y = (bounds.low[1] + bounds.high[1]) / 2;
    state.z = (bounds.low[2] + bounds.high[2]) / 2;
  }

  // Page coordinates of a world point in a view, and back.
  const screenX = (view, x) => view.x + view.w / 2 + (x - state.x) * state.scale;
  const screenV = (view, v) => view.y + view.h / 2 - (v - state[verticalOf(view)]) * state.scale;
  const worldX = (view, sx) => state.x + (sx - view.x - view.w / 2) / state.scale;
  const worldV = (view, sy) => state[verticalOf(view)] - (sy - view.y - view.h / 2) / state.scale;
  const verticalCoordinates = (view) => (view.vertical === 1 ? Y : Z);
  const viewAt = (sx, sy) => views.find((v) => sx >= v.x && sx <= v.x + v.w && sy >= v.y && sy <= v.y + v.h);

  // The view moves, by a gesture or a key: for a moment it is drawn at the lesser detail.
  let moving = false;
  let movingTimer = 0;
  function inMotion() {
    moving = true;
    clearTimeout(movingTimer);
    movingTimer = setTimeout(() => {
      moving = false;
      requestDraw();
    }, 150);
  }

  // Zooms by `factor` about the page point (sx, sy) of `view`, or about the centre.
  function zoom(factor, view, sx, sy) {
    inMotion();
    const fit = fitScale();
    const scale = Math.min(fit * 1e7, Math.max(fit / 20, state.scale * factor));
    if (view) {
      const wx = worldX(view, sx);
      const wv = worldV(view, sy);
      state.scale = scale;
      state.x = wx - (sx - view.x - view.w / 2) / scale;
      state[verticalOf(view)] = wv + (sy - view.y - view.h / 2) / scale;
    } else {
      state.scale = scale;
    }
    viewChanged();
  }

  function pan(dx, dy, view) {
    inMotion();
    state.x -= dx / state.scale;
    for (const v of view ? [view] : views) state[verticalOf(v)] += dy / state.scale;
    viewChanged();
  }

  // ---- Drawing ------------------------------------------------------------------------------------

  const KIND_COLOURS = ['#4a6fa5', '#b59a2a', '#2f9e44', '#8e5cc2', '#f08c00', '#a0522d'];
  const FRAME = '#fbfbf8';
  const GLYPHS = [
    { fill: '#4a6fa5', stroke: '#fff', width: 0.8, path: (p, x, y) => { p.moveTo(x + 4.5, y); p.arc(x, y, 4.5, 0, 2 * Math.PI); } },
    { fill: '#fff', stroke: '#8c6d31', width: 1.6, path: (p, x, y) => p.rect(x - 4.5, y - 4.5, 9, 9) },
    { fill: '#cfe8cf', stroke: '#2f7d32', width: 1.6, path: (p, x, y) => p.roundRect(x - 5.5, y - 5.5, 11, 11, 2) },
    { fill: null, stroke: '#7b4fa0', width: 1.6, dash: [2.5, 1.5], path: (p, x, y) => { p.moveTo(x + 5.5, y); p.arc(x, y, 5.5, 0, 2 * Math.PI); } },
    { fill: '#f0a040', stroke: '#9a5200', width: 1, path: (p, x, y) => { p.moveTo(x, y - 5.5); p.lineTo(x + 5.2, y + 4); p.lineTo(x - 5.2, y + 4); p.closePath(); } },
    { fill: '#ffd9a8', stroke: '#9a5200', width: 1.6, path: (p, x, y) => { p.moveTo(x - 6, y); p.lineTo(x - 3, y - 5.2); p.lineTo(x + 3, y - 5.2); p.lineTo(x + 6, y); p.lineTo(x + 3, y + 5.2); p.lineTo(x - 3, y + 5.2); p.closePath(); } },
  ];
  const LINES = [
    { colour: '#bbb', dash: [] },
    { colour: '#333', dash: [] },
    { colour: '#b5651d', dash: [6, 3] },
    { colour: '#1f77b4', dash: [8, 2, 2, 2] },
    { colour: '#777', dash: [2, 2] },
  ];
  const AXIS_COLOURS = ['#d62728', '#2ca02c', '#1f5fd6'];
  const DIM = 0.22;

  // The objects highlighted for the selection: it, its attachment ancestors and descendants.
  let selected = -1;
  let marks = null;

  function niceAtLeast(least) {
    const power = 10 ** Math.floor(Math.log10(least));
    for (const step of [1, 2, 5, 10]) if (step * power >= least) return step * power;
    return 10 * power;
  }
  function coordinate(value, step) {
    const decimals = Math.min(6, Math.max(0, -Math.floor(Math.log10(step) + 1e-9)));
    return number(Number(value.toFixed(decimals)));
  }

  function drawFrame(view) {
    ctx.fillStyle = FRAME;
    ctx.fillRect(view.x, view.y, view.w, view.h);
    ctx.strokeStyle = '#9a9a9a';
    ctx.lineWidth = 1;
    ctx.strokeRect(view.x + 0.5, view.y + 0.5, view.w - 1, view.h - 1);
    ctx.font = 'bold 12px system-ui, "DejaVu Sans", sans-serif';
    ctx.fillStyle = '#333';
    ctx.textAlign = 'left';
    ctx.fillText(view.title, view.x, view.y - 9);
    ctx.font = 'italic 12px system-ui, "DejaVu Sans", sans-serif';
    ctx.fillStyle = '#444';
    ctx.textAlign = 'right';
    ctx.fillText(view.name + ' ↑', view.x - 6, view.y - 9);
    ctx.textAlign = 'left';
    ctx.fillText('x →', view.x + view.w + 6, view.y + view.h + 4);
  }

  // Grid lines at a round spacing; drawTicks writes their coordinates outside the frame.
  function drawGrid(view) {
    const step = niceAtLeast(64 / state.scale);
    const x0 = worldX(view, view.x);
    const x1 = worldX(view, view.x + view.w);
    const v0 = worldV(view, view.y + view.h);
    const v1 = worldV(view, view.y);
    ctx.strokeStyle = '#e3e3de';
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (let k = Math.ceil(x0 / step), n = 0; k * step <= x1 && n < 200; ++k, ++n) {
      const sx = Math.round(screenX(view, k * step)) + 0.5;
      ctx.moveTo(sx, view.y);
      ctx.lineTo(sx, view.y + view.h);
    }
    for (let k = Math.ceil(v0 / step), n = 0; k * step <= v1 && n < 200; ++k, ++n) {
      const sy = Math.round(screenV(view, k * step)) + 0.5;
      ctx.moveTo(view.x, sy);
      ctx.lineTo(view.x + view.w, sy);
    }
    ctx.stroke();
  }

  // The objects that the view shows, with a margin for their glyphs: answers how many, in
  // view.found.
  function findShown(view) {
    const margin = 14 / state.scale;
    view.shown = view.index.query(worldX(view, view.x) - margin, worldX(view, view.x + view.w) + margin,
      worldV(view, view.y + view.h) - margin, worldV(view, view.y) + margin, view.found);
    return view.shown;
  }

  // ---- Far out: every object a dot of its kind's colour, written into pixels.
  const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
  function packed(hex, alpha) {
    const v = parseInt(hex.slice(1), 16);
    const blend = (c, b) => Math.round(b + (c - b) * alpha);
    const r = blend((v >> 16) & 255, 0xfb);
    const g = blend((v >> 8) & 255, 0xfb);
    const b = blend(v & 255, 0xf8);
    return littleEndian ? ((255 << 24) | (b << 16) | (g << 8) | r) >>> 0 : ((r << 24) | (g << 16) | (b << 8) | 255) >>> 0;
  }
  const DOT = KIND_COLOURS.map((c) => packed(c, 1));
  const DOT_DIMMED = KIND_COLOURS.map((c) => packed(c, DIM));

  // Each view's dots, drawn for one scale into a layer that reaches a frame beyond the view on
  // every side, so that a pan at that scale only moves the layer; drawn again when the scale,
  // the selection or the frame changes, or the view leaves the layer.
  const layers = views.map(() => ({ canvas: document.createElement('canvas'), context: null, pixels: null, key: '' }));
  const inLayer = new Int32Array(placedCount);

  // Writes the dots of the objects in the layer's world rectangle into its pixels.
  function plotDots(view, layer, x0, v0, w, h) {
    if (layer.canvas.width !== w || layer.canvas.height !== h) {
      layer.canvas.width = w;
      layer.canvas.height = h;
      layer.context = layer.canvas.getContext('2d');
      layer.image = new ImageData(w, h);
      layer.pixels = new Uint32Array(layer.image.data.buffer);
    }
    const pixels = layer.pixels;
    pixels.fill(0);
    const s = state.scale * dpr;
    const found = inLayer;
    const n = view.index.query(x0, x0 + w / s, v0 - h / s, v0, found);
    const r = Math.max(1, Math.round(1.25 * dpr));
    const side = 2 * r + 1;
    const V = verticalCoordinates(view);
    const colours = marks ? DOT_DIMMED : DOT;
    // A square of `side` pixels each, written pixel by pixel, which costs less than a call.
    for (let k = 0; k < n; ++k) {
      const i = found[k];
      const cx = Math.round((X[i] - x0) * s);
      const cy = Math.round((v0 - V[i]) * s);
      const colour = colours[glyphOf[i]];
      if (cx >= r && cy >= r && cx < w - r && cy < h - r) {
        for (let y = 0, p = (cy - r) * w + cx - r; y < side; ++y, p += w) {
          for (let x = 0; x < side; ++x) pixels[p + x] = colour;
        }
        continue;
      }
      for (let y = Math.max(0, cy - r), y1 = Math.min(h - 1, cy + r); y <= y1; ++y) {
        for (let x = Math.max(0, cx - r), x1 = Math.min(w - 1, cx + r); x <= x1; ++x) pixels[y * w + x] = colour;
      }
    }
    layer.context.putImageData(layer.image, 0, 0);
  }

  let selection = 0; // counts the selections, so that a layer knows its highlighting
  function drawDots(view, k) {
    const layer = layers[k];
    const w = Math.max(1, Math.round(view.w * dpr));
    const h = Math.max(1, Math.round(view.h * dpr));
    const s = state.scale * dpr;
    const left = worldX(view, view.x);
    const top = worldV(view, view.y);
    const key = [state.scale, dpr, w, h, selection].join();
    let sx = Math.round((left - layer.x0) * s);
    let sy = Math.round((layer.v0 - top) * s);
    if (layer.key !== key || sx < 0 || sy < 0 || sx + w > layer.canvas.width || sy + h > layer.canvas.height) {
      // Room to pan only once the scale holds: while it changes, each frame draws its own.
      const margin = layer.key.startsWith(state.scale + ',') ? 1 : 0;
      layer.x0 = left - (margin * w) / s;
      layer.v0 = top + (margin * h) / s;
      layer.key = key;
      plotDots(view, layer, layer.x0, layer.v0, w * (1 + 2 * margin), h * (1 + 2 * margin));
      sx = margin * w;
      sy = margin * h;
    }
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(layer.canvas, sx, sy, w, h, Math.round(view.x * dpr), Math.round(view.y * dpr), w, h);
    ctx.restore();
    if (marks) {
      const V = verticalCoordinates(view);
      const halo = new Path2D();
      const core = new Path2D();
      for (let k = 0; k < view.shown; ++k) {
        const i = view.found[k];
        if (!marks[i]) continue;
        const x = screenX(view, X[i]);
        const y = screenV(view, V[i]);
        halo.moveTo(x + 8, y);
        halo.arc(x, y, 8, 0, 2 * Math.PI);
        core.moveTo(x + 3, y);
        core.arc(x, y, 3, 0, 2 * Math.PI);
      }
      ctx.fillStyle = 'rgba(214, 39, 40, .3)';
      ctx.fill(halo);
      ctx.fillStyle = '#d62728';
      ctx.fill(core);
    }
  }

  // ---- Near: glyphs, axes, attachments, scopes and labels, as in the SVG picture.
  const shownMark = new Uint8Array(count);
  const labelWidths = new Float32Array(count).fill(-1);
  const dimmed = (i) => marks !== null && !marks[i];

  // The box of each scope and its entities in each view, in model units.
  let scopeBoxes = null;
  function scopeAreas() {
    if (scopeBoxes) return scopeBoxes;
    scopeBoxes = [];
    for (let s = 0; s < count; ++s) {
      const entities = rows[s][C.entities];
      if (!placed[s] || !entities || entities.length === 0) continue;
      const box = { s, x0: X[s], x1: X[s], y0: Y[s], y1: Y[s], z0: Z[s], z1: Z[s] };
      for (const e of entities) {
        if (!placed[e]) continue;
        box.x0 = Math.min(box.x0, X[e]);
        box.x1 = Math.max(box.x1, X[e]);
        box.y0 = Math.min(box.y0, Y[e]);
        box.y1 = Math.max(box.y1, Y[e]);
        box.z0 = Math.min(box.z0, Z[e]);
        box.z1 = Math.max(box.z1, Z[e]);
      }
      scopeBoxes.push(box);
    }
    return scopeBoxes;
  }

  // The frame and a margin around it: what lies beyond is not drawn, however far a line or an
  // area reaches, so that no drawing costs more than the frame's size.
  const reachOf = (view) => ({ x0: view.x - 20, y0: view.y - 20, x1: view.x + view.w + 20, y1: view.y + view.h + 20 });

  // The part of the segment from (ax, ay) to (bx, by) inside `box`, null where none is; its start
  // moved back to a whole number of dash `period`s from the segment's, so that the dashes stay
  // in place as the view pans.
  function clipped(ax, ay, bx, by, box, period) {
    let t0 = 0;
    let t1 = 1;
    const dx = bx - ax;
    const dy = by - ay;
    for (const [p, q] of [[-dx, ax - box.x0], [dx, box.x1 - ax], [-dy, ay - box.y0], [dy, box.y1 - ay]]) {
      if (p === 0) {
        if (q < 0) return null;
        continue;
      }
      const t = q / p;
      if (p < 0) {
        if (t > t1) return null;
        t0 = Math.max(t0, t);
      } else {
        if (t < t0) return null;
        t1 = Math.min(t1, t);
      }
    }
    if (period > 0 && t0 > 0) {
      const length = Math.hypot(dx, dy);
      t0 = (Math.floor((t0 * length) / period) * period) / length;
    }
    return [ax + t0 * dx, ay + t0 * dy, ax + t1 * dx, ay + t1 * dy];
  }
  const inside = (x, y, box) => x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
  const period = (dash) => dash.reduce((a, b) => a + b, 0);

  function drawScopeAreas(view) {
    const v0 = view.vertical === 1 ? 'y0' : 'z0';
    const v1 = view.vertical === 1 ? 'y1' : 'z1';
    const wx0 = worldX(view, view.x - 12);
    const wx1 = worldX(view, view.x + view.w + 12);
    const wv0 = worldV(view, view.y + view.h + 12);
    const wv1 = worldV(view, view.y - 12);
    const areas = scopeAreas().filter((b) => b.x1 >= wx0 && b.x0 <= wx1 && b[v1] >= wv0 && b[v0] <= wv1);
    const size = (b) => b.x1 - b.x0 + b[v1] - b[v0];
    areas.sort((a, b) => size(b) - size(a));
    // Many areas one over another would fill the view: the more there are, the fainter each.
    // Those of a state in one path, filled and outlined at once: their union is tinted, and
    // their outlines show how they nest.
    const faint = Math.min(1, 40 / Math.max(1, areas.length));
    const paths = [new Path2D(), new Path2D()]; // in full, dimmed
    const box = reachOf(view);
    for (const b of areas) {
      const x = Math.max(box.x0, screenX(view, b.x0) - 11);
      const y = Math.max(box.y0, screenV(view, b[v1]) - 11);
      const w = Math.min(box.x1, screenX(view, b.x1) + 11) - x;
      const h = Math.min(box.y1, screenV(view, b[v0]) + 11) - y;
      paths[dimmed(b.s) ? 1 : 0].roundRect(x, y, w, h, 7);
    }
    ctx.lineWidth = 1;
    paths.forEach((path, dim) => {
      ctx.globalAlpha = dim ? DIM : 1;
      ctx.fillStyle = `rgba(47, 125, 50, ${0.07 + 0.05 * (1 - faint)})`;
      ctx.fill(path);
      ctx.strokeStyle = `rgba(47, 125, 50, ${0.45 * Math.sqrt(faint)})`;
      ctx.stroke(path);
    });
    ctx.globalAlpha = 1;
  }

  // A line from each attached object to its parent, ending at the parent's glyph, for every
  // attachment with an end in the view.
  function drawAttachments(view) {
    const V = verticalCoordinates(view);
    const paths = new Map(); // by type and emphasis
    const pathFor = (type, emphasis) => {
      const k = type * 3 + emphasis;
      if (!paths.has(k)) paths.set(k, { type, emphasis, line: new Path2D(), head: new Path2D() });
      return paths.get(k);
    };
    const box = reachOf(view);
    const add = (child, parent) => {
      if (!placed[parent]) return;
      const ax = screenX(view, X[child]);
      const ay = screenV(view, V[child]);
      const bx = screenX(view, X[parent]);
      const by = screenV(view, V[parent]);
      const length = Math.hypot(bx - ax, by - ay);
      if (length < 12) return;
      const ux = (bx - ax) / length;
      const uy = (by - ay) / length;
      const ex = bx - ux * 7;
      const ey = by - uy * 7;
      const emphasis = !marks ? 0 : marks[child] && marks[parent] ? 1 : 2;
      const p = pathFor(typeOf[child], emphasis);
      const part = clipped(ax, ay, ex - ux * 6, ey - uy * 6, box, period(LINES[typeOf[child]].dash));
      if (part) {
        p.line.moveTo(part[0], part[1]);
        p.line.lineTo(part[2], part[3]);
      }
      if (!inside(ex, ey, box)) return;
      p.head.moveTo(ex, ey);
      p.head.lineTo(ex - ux * 8 - uy * 4, ey - uy * 8 + ux * 4);
      p.head.lineTo(ex - ux * 8 + uy * 4, ey - uy * 8 - ux * 4);
      p.head.closePath();
    };
    for (let k = 0; k < view.shown; ++k) {
      const i = view.found[k];
      if (parentOf[i] >= 0) add(i, parentOf[i]);
      for (const c of childrenOf(i)) if (placed[c] && !shownMark[c] && parentOf[c] === i) add(c, i);
    }
    for (const p of paths.values()) {
      ctx.globalAlpha = p.emphasis === 2 ? DIM : 1;
      ctx.strokeStyle = LINES[p.type].colour;
      ctx.lineWidth = p.emphasis === 1 ? 2.6 : 1;
      ctx.setLineDash(LINES[p.type].dash);
      ctx.stroke(p.line);
      ctx.setLineDash([]);
      ctx.fillStyle = '#555';
      ctx.fill(p.head);
    }
    ctx.globalAlpha = 1;
  }

  function drawMove(view) {
    if (!moved || !placed[moved.i]) return;
    const V = verticalCoordinates(view);
    const ax = screenX(view, moved.x);
    const ay = screenV(view, view.vertical === 1 ? moved.y : moved.z);
    const bx = screenX(view, X[moved.i]);
    const by = screenV(view, V[moved.i]);
    ctx.strokeStyle = '#777';
    ctx.lineWidth = 1.3;
    ctx.setLineDash([2, 2]);
    ctx.beginPath();
    ctx.arc(ax, ay, 6, 0, 2 * Math.PI);
    ctx.stroke();
    const length = Math.hypot(bx - ax, by - ay);
    const part = length >= 14 ? clipped(ax, ay, bx, by, reachOf(view), 8) : null;
    if (part) {
      const ux = (bx - ax) / length;
      const uy = (by - ay) / length;
      ctx.setLineDash([5, 3]);
      ctx.lineWidth = 1.2;
      ctx.beginPath();
      const from = Math.max(7, Math.hypot(part[0] - ax, part[1] - ay));
      const to = Math.min(length - 14, Math.hypot(part[2] - ax, part[3] - ay));
      ctx.moveTo(ax + ux * from, ay + uy * from);
      ctx.lineTo(ax + ux * to, ay + uy * to);
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.fillStyle = '#555';
      ctx.beginPath();
      ctx.moveTo(bx - ux * 8, by - uy * 8);
      ctx.lineTo(bx - ux * 16 - uy * 4, by - uy * 16 + ux * 4);
      ctx.lineTo(bx - ux * 16 + uy * 4, by - uy * 16 - ux * 4);
      ctx.fill();
    }
    ctx.setLineDash([]);
  }

  // Each glyph drawn once at the screen's pixel ratio, alone and with the sub-component ring, and
  // the halo of the highlighted objects: stamping them costs far less than drawing each anew.
  const SPRITE = 24;
  const sprites = { dpr: 0 };
  function sprite(paint) {
    const c = document.createElement('canvas');
    c.width = c.height = Math.ceil(SPRITE * dpr);
    const g = c.getContext('2d');
    g.setTransform(dpr, 0, 0, dpr, c.width / 2, c.height / 2);
    paint(g);
    return c;
  }
  function paintGlyph(g, glyph, ringed) {
    const p = new Path2D();
    glyph.path(p, 0, 0);
    if (glyph.fill) {
      g.fillStyle = glyph.fill;
      g.fill(p);
    }
    g.strokeStyle = glyph.stroke;
    g.lineWidth = glyph.width;
    g.setLineDash(glyph.dash || []);
    g.stroke(p);
    if (ringed) {
      g.setLineDash([]);
      g.strokeStyle = '#9a5200';
      g.lineWidth = 1;
      g.beginPath();
      g.arc(0, 0, 8.5, 0, 2 * Math.PI);
      g.stroke();
    }
  }
  function spritesNow() {
    if (sprites.dpr !== dpr) {
      sprites.dpr = dpr;
      sprites.glyphs = GLYPHS.map((glyph) => sprite((g) => paintGlyph(g, glyph, false)));
      sprites.ringed = GLYPHS.map((glyph) => sprite((g) => paintGlyph(g, glyph, true)));
      sprites.halo = sprite((g) => {
        g.beginPath();
        g.arc(0, 0, 10, 0, 2 * Math.PI);
        g.fillStyle = 'rgba(255, 225, 77, .75)';
        g.fill();
        g.strokeStyle = '#d9a400';
        g.lineWidth = 1;
        g.stroke();
      });
    }
    return sprites;
  }

  // Glyphs and local axes, in one batch for each style; the highlighted objects last, on top.
  function drawObjects(view, occupancy) {
    const V = verticalCoordinates(view);
    const other = 3 - view.vertical;
    const { glyphs, ringed, halo } = spritesNow();
    const snap = (v) => Math.round(v * dpr) / dpr;
    const stamps = [];
    for (const onTop of marks ? [false, true] : [false]) {
      const axisPaths = [new Path2D(), new Path2D(), new Path2D()];
      stamps.length = 0;
      for (let k = 0; k < view.shown; ++k) {
        const i = view.found[k];
        if (marks && !!marks[i] !== onTop) continue;
        const x = screenX(view, X[i]);
        const y = screenV(view, V[i]);
        occupancy.mark(x - 5, y - 5, x + 5, y + 5);
        for (let a = 0; a < 3; ++a) {
          const across = axes[i * 9 + a * 3];
          const up = axes[i * 9 + a * 3 + view.vertical];
          const length = Math.hypot(across, up, axes[i * 9 + a * 3 + other]);
          const unit = length > 0 ? AXIS / length : 0;
          const ex = across * unit;
          const ey = -up * unit;
          if (Math.hypot(ex, ey) < 1) continue;
          occupancy.mark(x + Math.min(ex, 0), y + Math.min(ey, 0), x + Math.max(ex, 0), y + Math.max(ey, 0));
          axisPaths[a].moveTo(x, y);
          axisPaths[a].lineTo(x + ex, y + ey);
        }
        stamps.push(i, snap(x) - SPRITE / 2, snap(y) - SPRITE / 2);
      }
      ctx.globalAlpha = marks && !onTop ? DIM : 1;
      if (onTop) {
        for (let k = 0; k < stamps.length; k += 3) ctx.drawImage(halo, stamps[k + 1], stamps[k + 2], SPRITE, SPRITE);
      }
      // One pixel wide: a software canvas strokes thin lines many times faster than wider ones.
      ctx.lineWidth = 1;
      axisPaths.forEach((p, a) => {
        ctx.strokeStyle = AXIS_COLOURS[a];
        ctx.stroke(p);
      });
      for (let k = 0; k < stamps.length; k += 3) {
        const i = stamps[k];
        const image = (flagsOf(i) & FLAG.isSubComponent ? ringed : glyphs)[glyphOf[i]];
        ctx.drawImage(image, stamps[k + 1], stamps[k + 2], SPRITE, SPRITE);
      }
    }
    ctx.globalAlpha = 1;
    if (selected >= 0 && placed[selected]) {
      const x = screenX(view, X[selected]);
      const y = screenV(view, V[selected]);
      ctx.strokeStyle = '#d62728';
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.arc(x, y, 13, 0, 2 * Math.PI);
      ctx.stroke();
    }
  }

  // Which parts of a frame are taken, in cells of four pixels: a label goes only where all
  // the cells it covers are free.
  class Occupancy {
    constructor(view) {
      this.x = view.x;
      this.y = view.y;
      this.columns = Math.ceil(view.w / 4) + 1;
      this.lines = Math.ceil(view.h / 4) + 1;
      this.taken = new Uint8Array(this.columns * this.lines);
    }
    cells(x0, y0, x1, y1) {
      const c = (v) => Math.min(this.columns - 1, Math.max(0, Math.floor((v - this.x) / 4)));
      const l = (v) => Math.min(this.lines - 1, Math.max(0, Math.floor((v - this.y) / 4)));
      return [c(x0), l(y0), c(x1), l(y1)];
    }
    mark(x0, y0, x1, y1) {
      const [c0, l0, c1, l1] = this.cells(x0, y0, x1, y1);
      for (let l = l0; l <= l1; ++l) this.taken.fill(1, l * this.columns + c0, l * this.columns + c1 + 1);
    }
    take(x0, y0, x1, y1) {
      const [c0, l0, c1, l1] = this.cells(x0, y0, x1, y1);
      for (let l = l0; l <= l1; ++l) {
        for (let c = c0; c <= c1; ++c) if (this.taken[l * this.columns + c]) return false;
      }
      this.mark(x0, y0, x1, y1);
      return true;
    }
  }

  // Each label (the key's last segment) at the first corner of its glyph where it overlaps
  // nothing drawn or labelled before it: the selection first, then as the SVG picture orders
  // them, the highlighted objects, the scopes and components, the collections, and the parts.
  const LABEL_RANK = [4, 2, 1, 3, 3, 1];
  function drawLabels(view, occupancy) {
    const V = verticalCoordinates(view);
    const ranks = [[], [], [], [], [], [], []];
    for (let k = 0; k < view.shown; ++k) {
      const i = view.found[k];
      ranks[i === selected ? 0 : 2 + LABEL_RANK[glyphOf[i]] - (marks && marks[i] ? 1 : 0)].push(i);
    }
    ctx.textAlign = 'left';
    for (const rank of ranks) {
      for (const i of rank) {
        const label = shown(leafOf(keyOf(i)));
        const bold = marks !== null && marks[i] === 1;
        ctx.font = bold ? 'bold ' + FONT : FONT;
        if (!bold && labelWidths[i] < 0) labelWidths[i] = ctx.measureText(label).width;
        const w = bold ? ctx.measureText(label).width : labelWidths[i];
        const x = screenX(view, X[i]);
        const y = screenV(view, V[i]);
        for (const [dx, dy] of [[9, -6], [9, 14], [-9 - w, -6], [-9 - w, 14]]) {
          const lx = x + dx;
          const ly = y + dy;
          const inside = lx >= view.x && lx + w <= view.x + view.w && ly - 10 >= view.y && ly + 2 <= view.y + view.h;
          if (inside && occupancy.take(lx, ly - 10, lx + w, ly + 2)) {
            ctx.globalAlpha = dimmed(i) ? DIM : 1;
            ctx.fillStyle = '#222';
            ctx.fillText(label, lx, ly);
            break;
          }
        }
      }
    }
    ctx.globalAlpha = 1;
    ctx.font = FONT;
  }

  function drawDetail(view) {
    for (let k = 0; k < view.shown; ++k) shownMark[view.found[k]] = 1;
    const occupancy = new Occupancy(view);
    drawScopeAreas(view);
    drawAttachments(view);
    drawMove(view);
    drawObjects(view, occupancy);
    drawLabels(view, occupancy);
    for (let k = 0; k < view.shown; ++k) shownMark[view.found[k]] = 0;
  }

  // The scale bar under the views: a round length, at least 100 pixels long.
  const scaleBar = document.getElementById('scalebar-bar');
  const scaleLength = document.getElementById('scalebar-length');
  function showScale() {
    const length = niceAtLeast(100 / state.scale);
    scaleBar.style.width = (length * state.scale).toFixed(1) + 'px';
    scaleLength.textContent = coordinate(length, length) + ' m';
  }

  const status = document.getElementById('status');
  let detailShown = [false, false];

  function draw() {
    const started = performance.now();
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, width, height);
    ctx.lineCap = 'butt';
    views.forEach((view, k) => {
      drawFrame(view);
      ctx.save();
      ctx.beginPath();
      ctx.rect(view.x + 1, view.y + 1, view.w - 2, view.h - 2);
      ctx.clip();
      drawGrid(view);
      const n = findShown(view);
      detailShown[k] = n <= (moving ? DETAIL_MOVING : DETAIL);
      if (detailShown[k]) drawDetail(view);
      else {
        drawMove(view);
        drawDots(view, k);
      }
      ctx.restore();
      drawTicks(view);
    });
    showScale();
    const shownCount = Math.max(views[0].shown, views[1].shown);
    status.textContent = plural(shownCount, 'object') + ' in view' +
      (detailShown.every(Boolean) ? '' : ', as dots');
    return performance.now() - started;
  }

  function drawTicks(view) {
    const step = niceAtLeast(64 / state.scale);
    ctx.font = '9px system-ui, "DejaVu Sans", sans-serif';
    ctx.fillStyle = '#888';
    ctx.textAlign = 'center';
    const x0 = worldX(view, view.x);
    const x1 = worldX(view, view.x + view.w);
    for (let k = Math.ceil(x0 / step), n = 0; k * step <= x1 && n < 200; ++k, ++n) {
      ctx.fillText(coordinate(k * step, step), screenX(view, k * step), view.y + view.h + 12);
    }
    ctx.textAlign = 'right';
    const v0 = worldV(view, view.y + view.h);
    const v1 = worldV(view, view.y);
    for (let k = Math.ceil(v0 / step), n = 0; k * step <= v1 && n < 200; ++k, ++n) {
      ctx.fillText(coordinate(k * step, step), view.x - 4, screenV(view, k * step) + 3);
    }
  }

  let drawPending = false;
  function requestDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => {
      drawPending = false;
      draw();
    });
  }

  function resize() {
    const box = canvas.getBoundingClientRect();
    width = Math.max(1, box.width);
    height = Math.max(1, box.height);
    dpr = window.devicePixelRatio || 1;
    canvas.width = Math.round(width * dpr);
    canvas.height = Math.round(height * dpr);
    const fitBefore = views[0].w ? fitScale() : 0;
    layout();
    if (fitBefore > 0 && Math.abs(state.scale - fitBefore) < 1e-9 * fitBefore) state.scale = fitScale();
    draw();
  }

  // ---- The object under the pointer ---------------------------------------------------------------

  const hits = new Int32Array(Math.max(1, placedCount));
  function objectAt(sx, sy) {
    const view = viewAt(sx, sy);
    if (!view) return -1;
    const radius = 9;
    const wx = worldX(view, sx);
    const wv = worldV(view, sy);
    const r = radius / state.scale;
    const n = view.index.query(wx - r, wx + r, wv - r, wv + r, hits);
    const V = verticalCoordinates(view);
    let best = -1;
    let bestDistance = radius;
    for (let k = 0; k < n; ++k) {
      const i = hits[k];
      const d = Math.hypot(screenX(view, X[i]) - sx, screenV(view, V[i]) - sy);
      // Among objects at one place, the highlighted one, which lies on top.
      if (d < bestDistance || (d === bestDistance && marks && marks[i])) {
        best = i;
        bestDistance = d;
      }
    }
    return best;
  }

  // ---- Selection ----------------------------------------------------------------------------------

  function highlight(i) {
    const m = new Uint8Array(count);
    for (let a = i, steps = 0; a >= 0 && steps <= count; a = parentOf[a], ++steps) m[a] = 1;
    const stack = [...childrenOf(i)];
    let descendants = 0;
    while (stack.length > 0) {
      const c = stack.pop();
      if (c === i || m[c]) continue;
      m[c] = 1;
      ++descendants;
      for (const g of childrenOf(c)) stack.push(g);
    }
    return { marks: m, descendants };
  }

  let descendantCount = 0;
  function select(i, options = {}) {
    if (i === undefined || i === null || i < 0 || i >= count) {
      selected = -1;
      marks = null;
      ++selection;
    } else {
      selected = i;
      ++selection;
      const h = highlight(i);
      marks = h.marks;
      descendantCount = h.descendants;
      if (options.centre) centreOn(i);
    }
    showDetails();
    tree.reveal(selected);
    writeFragment();
    requestDraw();
  }

  // Centres the views on the object, closer in where they would show too many objects to draw
  // them in full.
  function centreOn(i) {
    if (!placed[i]) return;
    state.x = X[i];
    state.y = Y[i];
    state.z = Z[i];
    for (let k = 0; k < 40 && Math.max(...views.map(findShown)) > DETAIL; ++k) state.scale *= 1.5;
    viewChanged();
  }

  // ---- What the module answers for the object selected ------------------------------------------

  const details = document.getElementById('details');
  const LIST_LIMIT = 40;

  function objectLink(i) {
    const b = el('button', 'link', keyOf(i));
    b.type = 'button';
    b.title = shown(nameOf(i));
    b.addEventListener('click', () => select(i, { centre: true }));
    return b;
  }

  // Links to the objects, the first few and a button for the rest.
  function objectLinks(list) {
    const box = el('span', 'links');
    if (!list || list.length === 0) {
      box.appendChild(el('span', 'none', 'none'));
      return box;
    }
    const add = (from, to) => {
      for (let k = from; k < to; ++k) box.appendChild(objectLink(list[k]));
    };
    add(0, Math.min(list.length, LIST_LIMIT));
    if (list.length > LIST_LIMIT) {
      const more = el('button', 'more', 'all ' + list.length.toLocaleString('en'));
      more.type = 'button';
      more.addEventListener('click', () => {
        more.remove();
        add(LIST_LIMIT, list.length);
      });
      box.appendChild(more);
    }
    return box;
  }

  function fields(pairs) {
    const dl = el('dl', 'fields');
    for (const [term, value] of pairs) {
      dl.appendChild(el('dt', '', term));
      const dd = el('dd');
      if (value instanceof Node) dd.appendChild(value);
      else dd.textContent = shown(value);
      dl.appendChild(dd);
    }
    return dl;
  }

  // A placement as position, then rotation: the numbers as the report gives them.
  function placementOf(p, field) {
    const box = el('span');
    if (!p) {
      box.appendChild(el('span', 'none', 'none'));
      return box;
    }
    box.appendChild(document.createTextNode('at '));
    const position = el('span', 'num', triple(p[0], p[1], p[2]));
    position.dataset.field = field + '.position';
    box.appendChild(position);
    box.appendChild(document.createTextNode(p[6] === 0 ? ', not turned ' : ', turned '));
    const angle = el('span', 'num', number(p[6]) + '°');
    angle.dataset.field = field + '.angle';
    const axis = el('span', 'num', triple(p[3], p[4], p[5]));
    axis.dataset.field = field + '.axis';
    if (p[6] === 0) {
      angle.hidden = true;
      axis.hidden = true;
    } else {
      box.appendChild(angle);
      box.appendChild(document.createTextNode(' about '));
    }
    box.appendChild(axis);
    if (p[6] === 0) box.appendChild(angle);
    return box;
  }

  function section(title, content) {
    details.appendChild(el('h3', '', title));
    details.appendChild(content);
  }

  // The selected object's name, key, kind and flags, atop the panel.
  function showHeading(i) {
    const heading = el('h2', '', nameOf(i));
    heading.id = 'selected-name';
    details.appendChild(heading);
    const key = el('p', 'key', keyOf(i));
    key.id = 'selected-key';
    details.appendChild(key);
    const chips = el('div', 'chips');
    chips.appendChild(el('span', 'chip kind', kindName(i)));
    const FLAG_TEXT = { isScope: 'scope', isComponent: 'component', isRoot: 'root', isLogicalRoot: 'logical root', isSubComponent: 'sub-component', isSuperComponent: 'super-component' };
    for (const [name, text] of Object.entries(FLAG_TEXT)) {
      if (flagsOf(i) & FLAG[name] && text !== kindName(i)) chips.appendChild(el('span', 'chip', text));
    }
    details.appendChild(chips);
  }

  function showDetails() {
    details.replaceChildren();
    if (selected < 0) {
      showOverview();
      return;
    }
    const i = selected;
    const row = rows[i];
    const flags = flagsOf(i);
    showHeading(i);
    if (row[C.kind] === null) {
      details.appendChild(el('p', 'note', 'The module gives this model object no world object.'));
      return;
    }
    const frame = row[C.frame];
    const frameLink = frame === null ? el('span', 'none', 'the world') : objectLink(frame);
    frameLink.dataset.field = 'frame';
    section('Placement, in standard form', fields([
      ['absolute', placementOf(row[C.absolute], 'absolute')],
      ['frame', frameLink],
      ['relative', placementOf(row[C.relative], 'relative')],
    ]));
    const parent = row[C.attachmentParent];
    const parentBox = el('span');
    if (parent === null) parentBox.appendChild(el('span', 'none', 'none'));
    else {
      parentBox.appendChild(objectLink(parent));
      parentBox.appendChild(document.createTextNode(' (' + (row[C.attachment] ?? 'no type') + ')'));
    }
    section('Attachment', fields([
      ['parent', parentBox],
      ['children', objectLinks(childrenOf(i))],
      ['descendants', descendantCount === 0 ? 'none' : plural(descendantCount, 'object') + ', highlighted'],
    ]));
    const scope = row[C.scope];
    const scopeFields = [['scope', scope === null ? el('span', 'none', 'none') : objectLink(scope)]];
    if (row[C.entities] !== null) scopeFields.push(['entities', objectLinks(row[C.entities])]);
    section('Scope', fields(scopeFields));
    const collectionFields = [['member of', objectLinks(row[C.logicalCollections])]];
    if (glyphOf[i] === LOGICAL) collectionFields.push(['members', objectLinks(collectionMembers().get(i) || [])]);
    section('Logical collections', fields(collectionFields));
    section('Components', fields([
      ['sub-component', flags & FLAG.isSubComponent ? 'yes' : 'no'],
      ['super-component', flags & FLAG.isSuperComponent ? 'yes' : 'no'],
    ]));
    const d = row[C.domain];
    section('Domain', fields([['domain', d === null ? 'none' : domainText(d)]]));
    if (C.source !== undefined && row[C.source]) {
      const source = row[C.source];
      section('Source in the imported file', fields(Object.entries(source).map(([k, v]) => [k, String(v)])));
    }
    if (moved && moved.i === i) {
      details.appendChild(el('p', 'note', 'Re-created as the model asks: drawn where it lies now; it lay at ' +
        triple(moved.x, moved.y, moved.z) + ' before, the dashed circle.'));
    }
  }

  const domainText = (d) => {
    const key = domains[d][DC.key];
    const name = domains[d][DC.name];
    return key === '' ? name + ' (the database)' : name === leafOf(key) ? key : name + ' (' + key + ')';
  };

  function showOverview() {
    const box = el('div', 'empty');
    box.appendChild(el('p', '', 'Click an object in the plan or the elevation, pick one in the structure, or find one by its key or name.'));
    const byGlyph = new Array(DRAWN_AS.length).fill(0);
    let without = 0;
    for (let i = 0; i < count; ++i) {
      if (kindOf(i) === null) ++without;
      else ++byGlyph[glyphOf[i]];
    }
    const pairs = [['database', report.database], ['domains', domains.length.toLocaleString('en')],
      ['objects', count.toLocaleString('en')]];
    DRAWN_AS.forEach((name, k) => { if (byGlyph[k] > 0) pairs.push([name.replace('-', ' '), byGlyph[k].toLocaleString('en')]); });
    if (without > 0) pairs.push(['without world object', without.toLocaleString('en')]);
    if (managers.length > 0) pairs.push(['instance managers', managers.length.toLocaleString('en')]);
    box.appendChild(fields(pairs));
    if (report.import) {
      const im = report.import;
      box.appendChild(el('h3', '', 'Imported file'));
      const importPairs = [['format', im.format], ['schema', im.schema || 'none'],
        ['length unit', im.lengthUnit.name + ' (' + number(im.lengthUnit.metres) + ' m)']];
      for (const note of im.notes) importPairs.push([note.topic, note.text + (note.count ? ' (' + note.count + ')' : '')]);
      box.appendChild(fields(importPairs));
    }
    for (const text of notes()) box.appendChild(el('p', 'note', text));
    details.appendChild(box);
  }

  function notes() {
    const lines = ['Absolute placements in standard form, as the module answers them; one model unit is drawn as a metre.'];
    if (moved && placed[moved.i]) lines.push(keyOf(moved.i) + ' was re-created as the model asks: drawn where it lies now, its former place dashed.');
    if (placedCount < count) lines.push(plural(count - placedCount, 'object') + ' without a world object, or a location within 10^12 of the origin, are not drawn.');
    return lines;
  }

  // ---- Search -------------------------------------------------------------------------------------

  const search = document.getElementById('search');
  const results = document.getElementById('results');
  let haystack = null;
  let found = [];
  let foundFor = null; // the text that `found` answers
  let active = -1;

  // The best matches of `text` among the keys and names: a whole key, then keys whose last
  // segment or names that begin with it, then any key or name that holds it.
  function find(text) {
    const q = text.trim().toLowerCase();
    if (q === '') return [];
    haystack ??= rows.map((row, i) => [keyOf(i).toLowerCase(), String(nameOf(i)).toLowerCase()]);
    const best = [[], [], [], []];
    for (let i = 0; i < count && best[0].length < 50; ++i) {
      const [key, name] = haystack[i];
      let rank = -1;
      if (key === q) rank = 0;
      else if (leafOf(key).startsWith(q) || name.startsWith(q)) rank = 1;
      else if (key.includes(q)) rank = 2;
      else if (name.includes(q)) rank = 3;
      if (rank >= 0 && best[rank].length < 50) best[rank].push(i);
    }
    return best.flat().slice(0, 50);
  }

  function showResults() {
    results.replaceChildren();
    foundFor = search.value;
    found = find(search.value);
    active = found.length > 0 ? 0 : -1;
    if (search.value.trim() === '') {
      results.hidden = true;
      search.setAttribute('aria-expanded', 'false');
      return;
    }
    if (found.length === 0) results.appendChild(el('li', 'none', 'No key or name holds this.'));
    found.forEach((i, k) => {
      const li = el('li');
      li.id = 'found-' + k;
      li.setAttribute('role', 'option');
      li.appendChild(el('span', 'found-name', nameOf(i)));
      li.appendChild(el('span', 'found-key', keyOf(i) + ' · ' + kindName(i)));
      li.addEventListener('mousedown', (e) => {
        e.preventDefault();
        choose(k);
      });
      results.appendChild(li);
    });
    markActive();
    results.hidden = false;
    search.setAttribute('aria-expanded', 'true');
  }

  function markActive() {
    [...results.children].forEach((li, k) => li.setAttribute('aria-selected', String(k === active)));
    if (active >= 0) {
      search.setAttribute('aria-activedescendant', 'found-' + active);
      results.children[active]?.scrollIntoView({ block: 'nearest' });
    }
  }

  function choose(k) {
    if (k < 0 || k >= found.length) return;
    results.hidden = true;
    search.setAttribute('aria-expanded', 'false');
    select(found[k], { centre: true });
  }

  let searchTimer = 0;
  search.addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(showResults, count > 20000 ? 120 : 30);
  });
  search.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (found.length > 0) active = (active + (e.key === 'ArrowDown' ? 1 : found.length - 1)) % found.length;
      markActive();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      clearTimeout(searchTimer);
      if (foundFor !== search.value) showResults();
      choose(Math.max(0, active));
    } else if (e.key === 'Escape') {
      results.hidden = true;
      search.setAttribute('aria-expanded', 'false');
      canvas.focus();
    }
  });
  search.addEventListener('blur', () => setTimeout(() => { results.hidden = true; }, 150));
  search.addEventListener('focus', () => { if (search.value.trim() !== '') showResults(); });

  // ---- The structure as a tree --------------------------------------------------------------------

  const CHUNK = 250;
  const treeElement = document.getElementById('tree');

  // A node of a tree: its id (unique in its tab), what its row says, the object it stands for
  // (or -1), and its children, counted and made one at a time when it is opened.
  const objectNode = (i, children, make) => ({
    id: 'o' + i, object: i, label: nameOf(i), sub: kindName(i), title: keyOf(i), glyph: glyphOf[i],
    count: children ? children.length : 0, child: (k) => make(children[k]),
  });
  const groupNode = (id, label, list, make) => ({
    id, object: -1, label, sub: list.length.toLocaleString('en'), group: true, count: list.length, child: (k) => make(list[k]),
  });

  const tabs = {
    domains: {
      root() {
        const subdomains = domains.map(() => []);
        const roots = [];
        domains.forEach((row, d) => (row[DC.parent] === null ? roots : subdomains[row[DC.parent]]).push(d));
        const managersIn = domains.map(() => []);
        managers.forEach((row, m) => { if (row[MC.domain] !== null) managersIn[row[MC.domain]].push(m); });
        const domainNode = (d) => {
          const subs = subdomains[d];
          const ms = managersIn[d];
          const own = inDomain.list(d);
          const row = domains[d];
          return {
            id: 'd' + d, object: -1, label: row[DC.name], domain: true,
            sub: row[DC.key] === '' ? 'database' : [subs.length > 0 ? plural(subs.length, 'domain') : '',
              own.length > 0 || subs.length === 0 ? plural(own.length, 'object') : ''].filter(Boolean).join(', '),
            title: row[DC.key] === '' ? 'the database' : row[DC.key],
            count: subs.length + ms.length + own.length,
            child: (k) => (k < subs.length ? domainNode(subs[k])
              : k < subs.length + ms.length ? managerNode(ms[k - subs.length])
                : objectNode(own[k - subs.length - ms.length])),
          };
        };
        const managerNode = (m) => {
          const row = managers[m];
          const instances = row[MC.instances];
          return {
            id: 'm' + m, object: -1, label: row[MC.name], manager: true, sub: 'instance manager · ' + instances.length,
            title: row[MC.key], count: instances.length, child: (k) => objectNode(instances[k]),
          };
        };
        return { count: roots.length, child: (k) => domainNode(roots[k]) };
      },
      path(i) {
        const path = [];
        for (let d = rows[i][C.domain], steps = 0; d !== null && steps <= domains.length; d = domains[d][DC.parent], ++steps) path.unshift('d' + d);
        path.push('o' + i);
        return path;
      },
    },
    scopes: {
      root() {
        const members = scopeMembers();
        const node = (i) => objectNode(i, members.list(i), node);
        const roots = [];
        const outside = [];
        for (let i = 0; i < count; ++i) {
          if (scopeOf[i] >= 0) continue;
          if (members.list(i).length > 0 || flagsOf(i) & FLAG.isScope) roots.push(i);
          else outside.push(i);
        }
        const all = roots.map(node);
        if (outside.length > 0) all.push(groupNode('outside', 'In no scope', outside, node));
        return { count: all.length, child: (k) => all[k] };
      },
      path(i) {
        const path = ['o' + i];
        let top = i;
        for (let s = scopeOf[i], steps = 0; s >= 0 && steps <= count; s = scopeOf[s], ++steps) {
          path.unshift('o' + s);
          top = s;
        }
        if (scopeMembers().list(top).length === 0 && !(flagsOf(top) & FLAG.isScope)) path.unshift('outside');
        return path;
      },
    },
    attachments: {
      root() {
        const node = (i) => objectNode(i, childrenOf(i), node);
        const roots = [];
        const alone = [];
        for (let i = 0; i < count; ++i) {
          if (parentOf[i] >= 0) continue;
          (childrenOf(i).length > 0 ? roots : alone).push(i);
        }
        const all = roots.map(node);
        if (alone.length > 0) all.push(groupNode('alone', 'Not attached', alone, node));
        return { count: all.length, child: (k) => all[k] };
      },
      path(i) {
        const path = ['o' + i];
        let top = i;
        for (let p = parentOf[i], steps = 0; p >= 0 && steps <= count; p = parentOf[p], ++steps) {
          path.unshift('o' + p);
          top = p;
        }
        if (childrenOf(top).length === 0) path.unshift('alone');
        return path;
      },
    },
    collections: {
      root() {
        const members = collectionMembers();
        const node = (i) => objectNode(i, members.get(i) || [], node);
        const isMember = new Uint8Array(count);
        for (const list of members.values()) for (const m of list) isMember[m] = 1;
        const roots = [];
        for (let i = 0; i < count; ++i) if ((glyphOf[i] === LOGICAL || members.has(i)) && !isMember[i]) roots.push(i);
        const all = roots.map(node);
        return { count: all.length, child: (k) => all[k], empty: 'The model has no logical collections.' };
      },
      path(i) {
        const path = ['o' + i];
        const seen = new Set([i]);
        for (let c = rows[i][C.logicalCollections][0]; c !== undefined && !seen.has(c); c = rows[c][C.logicalCollections][0]) {
          path.unshift('o' + c);
          seen.add(c);
        }
        return path;
      },
    },
  };

  function glyphIcon(node) {
    if (node.domain) return svgShape([['rect', { x: 1.5, y: 2.5, width: 9, height: 7, rx: 1.5, fill: '#e8e8e2', stroke: '#8a8f96' }]], '0 0 12 12');
    if (node.manager) return svgShape([['path', { d: 'M2 3H10M2 6H10M2 9H10', stroke: '#8a8f96', 'stroke-width': 1.4 }]], '0 0 12 12');
    if (node.group) return svgShape([['circle', { cx: 6, cy: 6, r: 2, fill: '#bbb' }]], '0 0 12 12');
    const shapes = [
      ['circle', { class: 'k0', r: 4.5 }], ['rect', { class: 'k1', x: -4.5, y: -4.5, width: 9, height: 9 }],
      ['rect', { class: 'k2', x: -5.5, y: -5.5, width: 11, height: 11, rx: 2 }], ['circle', { class: 'k3', r: 5.5 }],
      ['path', { class: 'k4', d: 'M0-5.5L5.2 4H-5.2z' }], ['path', { class: 'k5', d: 'M-6 0L-3-5.2H3L6 0L3 5.2H-3z' }],
    ];
    return svgShape([shapes[node.glyph]], '-7 -7 14 14');
  }

  const tree = {
    tab: 'domains',
    rowsByObject: new Map(),
    current: null,

    show(tab) {
      this.tab = tab;
      for (const name of Object.keys(tabs)) {
        document.getElementById('tab-' + name).setAttribute('aria-selected', String(name === tab));
      }
      treeElement.replaceChildren();
      this.rowsByObject.clear();
      this.current = null;
      const root = (this.root = tabs[tab].root());
      this.window(treeElement, root, 0, Math.min(root.count, CHUNK));
      if (root.count === 0 && root.empty) treeElement.appendChild(el('li', 'none', root.empty));
      if (tab === 'domains' && root.count === 1) this.open(treeElement.firstChild);
      this.reveal(selected);
    },

    // Shows the children from..to of `node` in `list`, in place of what it showed, with buttons
    // for those before and after.
    window(list, node, from, to) {
      list.replaceChildren();
      list.range = { from, to: from };
      if (from > 0) {
        const earlier = el('button', 'more', 'show the ' + from.toLocaleString('en') + ' before');
        earlier.type = 'button';
        earlier.addEventListener('click', () => this.window(list, node, Math.max(0, from - CHUNK), list.range.to));
        list.appendChild(earlier);
      }
      this.extend(list, node, to);
    },

    // Shows the children of `node` up to `to` after those that `list` shows.
    extend(list, node, to) {
      list.querySelector(':scope > .more.later')?.remove();
      for (let k = list.range.to; k < to; ++k) list.appendChild(this.item(node.child(k)));
      list.range.to = to;
      if (to < node.count) {
        const left = node.count - to;
        const later = el('button', 'more later', 'show ' + Math.min(CHUNK, left) + ' more of ' + left.toLocaleString('en'));
        later.type = 'button';
        later.addEventListener('click', () => this.extend(list, node, Math.min(node.count, to + CHUNK)));
        list.appendChild(later);
      }
    },

    item(node) {
      const li = el('li');
      li.setAttribute('role', 'treeitem');
      li.dataset.id = node.id;
      li.node = node;
      if (node.group) li.classList.add('group');
      const row = el('div', 'row');
      row.tabIndex = -1;
      const twisty = el('button', 'twisty' + (node.count > 0 ? '' : ' leaf'), node.count > 0 ? '▸' : '');
      twisty.type = 'button';
      twisty.tabIndex = -1;
      twisty.setAttribute('aria-label', 'open or close');
      row.appendChild(twisty);
      row.appendChild(glyphIcon(node));
      row.appendChild(el('span', 'label', node.label));
      row.appendChild(el('span', 'sub', node.sub));
      if (node.title) row.title = shown(node.title);
      if (node.count > 0) li.setAttribute('aria-expanded', 'false');
      twisty.addEventListener('click', (e) => {
        e.stopPropagation();
        this.toggle(li);
      });
      row.addEventListener('click', () => {
        if (node.object >= 0) select(node.object, { centre: true });
        else this.toggle(li);
      });
      li.appendChild(row);
      if (node.object >= 0) {
        if (!this.rowsByObject.has(node.object)) this.rowsByObject.set(node.object, row);
        if (node.object === selected) this.mark(row);
        if (marks && marks[node.object]) row.classList.add('marked');
      }
      return li;
    },

    // Opens the item; answers the list of its children, or null for an item without.
    open(li) {
      if (li.getAttribute('aria-expanded') !== 'false') return li.querySelector(':scope > ul');
      const list = el('ul');
      list.setAttribute('role', 'group');
      li.appendChild(list);
      this.window(list, li.node, 0, Math.min(li.node.count, CHUNK));
      li.setAttribute('aria-expanded', 'true');
      li.querySelector(':scope > .row > .twisty').textContent = '▾';
      return list;
    },

    toggle(li) {
      if (li.getAttribute('aria-expanded') === 'true') {
        li.querySelector(':scope > ul').remove();
        li.setAttribute('aria-expanded', 'false');
        li.querySelector(':scope > .row > .twisty').textContent = '▸';
      } else if (li.getAttribute('aria-expanded') === 'false') {
        this.open(li);
      }
    },

    mark(row) {
      this.current?.classList.remove('current');
      this.current = row;
      row?.classList.add('current');
    },

    // Opens the tree down to the object and marks its row.
    reveal(i) {
      for (const row of treeElement.querySelectorAll('.row.marked')) row.classList.remove('marked');
      if (i < 0) {
        this.mark(null);
        return;
      }
      let list = treeElement;
      let li = null;
      for (const id of tabs[this.tab].path(i)) {
        li = this.childItem(list, id);
        if (!li) break;
        list = this.open(li) || list;
      }
      const row = li && li.dataset.id === 'o' + i ? li.querySelector(':scope > .row') : null;
      this.mark(row);
      if (marks) for (const [obj, r] of this.rowsByObject) if (marks[obj] && r.isConnected) r.classList.add('marked');
      row?.scrollIntoView({ block: 'nearest' });
    },

    // The item `id` among the list's, shown first where the list shows other children.
    childItem(list, id) {
      const shownItem = () => [...list.children].find((c) => c.dataset && c.dataset.id === id);
      const item = shownItem();
      if (item) return item;
      const node = list === treeElement ? this.root : list.parentElement.node;
      let k = 0;
      while (k < node.count && node.child(k).id !== id) ++k;
      if (k === node.count) return null;
      const { to } = list.range;
      if (k >= to && k < to + CHUNK) this.extend(list, node, Math.min(node.count, to + CHUNK));
      else this.window(list, node, k - (k % CHUNK), Math.min(node.count, k - (k % CHUNK) + CHUNK));
      return shownItem();
    },
  };
  for (const name of Object.keys(tabs)) {
    document.getElementById('tab-' + name).addEventListener('click', () => {
      tree.show(name);
      writeFragment();
    });
  }

  // The keys of a tree: up and down through the rows shown, right to open an item or go to its
  // first child, left to close it or go to its parent, Enter to choose the row's object.
  treeElement.tabIndex = 0;
  treeElement.addEventListener('focus', () => {
    (tree.current?.isConnected ? tree.current : treeElement.querySelector('.row'))?.focus();
  });
  treeElement.addEventListener('keydown', (e) => {
    const row = e.target.closest && e.target.closest('.row');
    if (!row) return;
    const li = row.parentElement;
    const rows = () => [...treeElement.querySelectorAll('.row')].filter((r) => r.offsetParent !== null);
    const go = (r) => r && r.focus();
    const step = (by) => {
      const all = rows();
      go(all[all.indexOf(row) + by]);
    };
    const actions = {
      ArrowDown: () => step(1),
      ArrowUp: () => step(-1),
      ArrowRight: () => (li.getAttribute('aria-expanded') === 'false' ? tree.open(li)
        : go(li.querySelector(':scope > ul > li > .row'))),
      ArrowLeft: () => (li.getAttribute('aria-expanded') === 'true' ? tree.toggle(li)
        : go(li.parentElement.closest('li')?.querySelector(':scope > .row'))),
      Enter: () => row.click(),
      ' ': () => row.click(),
    };
    if (actions[e.key]) {
      e.preventDefault();
      e.stopPropagation();
      actions[e.key]();
    }
  });

  // ---- The view and the selection in the address --------------------------------------------------

  let fragmentWritten = '';
  let fragmentTimer = 0;

  function writeFragment() {
    clearTimeout(fragmentTimer);
    const p = new URLSearchParams();
    if (selected >= 0) p.set('select', keyOf(selected));
    p.set('view', [state.x, state.y, state.z, state.scale].map(String).join(','));
    if (tree.tab !== 'domains') p.set('tree', tree.tab);
    fragmentWritten = '#' + p.toString();
    if (location.hash !== fragmentWritten) history.replaceState(null, '', fragmentWritten);
  }

  function viewChanged() {
    requestDraw();
    clearTimeout(fragmentTimer);
    fragmentTimer = setTimeout(writeFragment, 250);
  }

  // Applies the address's view and selection; answers whether it named a view.
  function readFragment() {
    const p = new URLSearchParams(location.hash.slice(1));
    const view = (p.get('view') || '').split(',').map(Number);
    const hasView = view.length === 4 && view.every(Number.isFinite) && view[3] > 0;
    if (hasView) [state.x, state.y, state.z, state.scale] = view;
    const tab = p.get('tree');
    if (tab && Object.hasOwn(tabs, tab) && tab !== tree.tab) tree.show(tab);
    const key = p.get('select');
    const i = key === null ? -1 : byKey.get(key) ?? -1;
    if (i !== selected) select(i, { centre: !hasView });
    return hasView || key !== null;
  }
  window.addEventListener('hashchange', () => {
    if (location.hash !== fragmentWritten) {
      readFragment();
      requestDraw();
    }
  });

  // ---- Pointer, wheel, touch and keys -------------------------------------------------------------

  const tip = document.getElementById('tip');
  const pointers = new Map();
  let gesture = null;

  const local = (e) => {
    const box = canvas.getBoundingClientRect();
    return [e.clientX - box.left, e.clientY - box.top];
  };

  canvas.addEventListener('pointerdown', (e) => {
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = local(e);
    pointers.set(e.pointerId, { x, y });
    tip.hidden = true;
    if (pointers.size === 1) {
      gesture = { kind: 'drag', view: viewAt(x, y), x, y, startX: x, startY: y, moved: false };
      canvas.classList.add('dragging');
    } else if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      gesture = { kind: 'pinch', distance: Math.hypot(a.x - b.x, a.y - b.y), mx: (a.x + b.x) / 2, my: (a.y + b.y) / 2 };
    }
  });

  canvas.addEventListener('pointermove', (e) => {
    const [x, y] = local(e);
    if (!pointers.has(e.pointerId)) {
      hover(x, y);
      return;
    }
    pointers.set(e.pointerId, { x, y });
    if (gesture?.kind === 'drag') {
      if (Math.hypot(x - gesture.startX, y - gesture.startY) > 4) gesture.moved = true;
      if (gesture.moved) pan(x - gesture.x, y - gesture.y, gesture.view);
      gesture.x = x;
      gesture.y = y;
    } else if (gesture?.kind === 'pinch' && pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const distance = Math.hypot(a.x - b.x, a.y - b.y);
      const mx = (a.x + b.x) / 2;
      const my = (a.y + b.y) / 2;
      const view = viewAt(mx, my);
      pan(mx - gesture.mx, my - gesture.my, view);
      if (gesture.distance > 0) zoom(distance / gesture.distance, view, mx, my);
      Object.assign(gesture, { distance, mx, my });
    }
  });

  function endPointer(e, cancelled) {
    if (!pointers.has(e.pointerId)) return;
    pointers.delete(e.pointerId);
    if (gesture?.kind === 'drag' && !gesture.moved && !cancelled) {
      const [x, y] = local(e);
      const i = objectAt(x, y);
      if (i >= 0 || viewAt(x, y)) select(i);
    }
    if (pointers.size === 0) {
      gesture = null;
      canvas.classList.remove('dragging');
    } else if (pointers.size === 1) {
      const [p] = [...pointers.values()];
      gesture = { kind: 'drag', view: viewAt(p.x, p.y), x: p.x, y: p.y, startX: p.x, startY: p.y, moved: true };
    }
  }
  canvas.addEventListener('pointerup', (e) => endPointer(e, false));
  canvas.addEventListener('pointercancel', (e) => endPointer(e, true));
  canvas.addEventListener('pointerleave', () => { tip.hidden = true; });

  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const [x, y] = local(e);
    const unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1;
    zoom(Math.exp((-e.deltaY * unit) / 500), viewAt(x, y), x, y);
  }, { passive: false });

  canvas.addEventListener('dblclick', (e) => {
    const [x, y] = local(e);
    zoom(e.shiftKey ? 0.5 : 2, viewAt(x, y), x, y);
  });

  let hoverPending = null;
  function hover(x, y) {
    const waiting = hoverPending !== null;
    hoverPending = [x, y];
    if (waiting) return;
    requestAnimationFrame(() => {
      const [hx, hy] = hoverPending;
      hoverPending = null;
      const i = objectAt(hx, hy);
      if (i < 0) {
        tip.hidden = true;
        return;
      }
      tip.replaceChildren(el('strong', '', nameOf(i)), el('span', 'tip-key', keyOf(i) + ' · ' + kindName(i)));
      tip.hidden = false;
      const box = tip.getBoundingClientRect();
      tip.style.left = Math.min(hx + 14, width - box.width - 8) + 'px';
      tip.style.top = Math.min(hy + 14, height - box.height - 8) + 'px';
    });
  }

  const help = document.getElementById('help');
  const helpButton = document.getElementById('help-button');
  function toggleHelp(open = help.hidden) {
    help.hidden = !open;
    helpButton.setAttribute('aria-expanded', String(open));
  }
  helpButton.addEventListener('click', () => toggleHelp());
  document.getElementById('fit').addEventListener('click', () => {
    showWholeModel();
    viewChanged();
  });

  document.addEventListener('keydown', (e) => {
    const typing = e.target instanceof HTMLInputElement || e.target instanceof HTMLTextAreaElement;
    if (typing || e.ctrlKey || e.metaKey || e.altKey) return;
    const step = (e.shiftKey ? 0.5 : 0.125) * Math.min(views[0].w, views[0].h);
    const keys = {
      ArrowLeft: () => pan(step, 0), ArrowRight: () => pan(-step, 0),
      ArrowUp: () => pan(0, step), ArrowDown: () => pan(0, -step),
      '+': () => zoom(1.25), '=': () => zoom(1.25), '-': () => zoom(0.8), _: () => zoom(0.8),
      0: () => { showWholeModel(); viewChanged(); }, Home: () => { showWholeModel(); viewChanged(); },
      '/': () => search.focus(), '?': () => toggleHelp(),
      Escape: () => (help.hidden ? select(-1) : toggleHelp(false)),
    };
    if (keys[e.key]) {
      e.preventDefault();
      keys[e.key]();
    }
  });

  // ---- Start --------------------------------------------------------------------------------------

  for (const view of views) view.index = spatialIndex(view.vertical);
  const database = shown(report.database);
  document.title = database + ' · kawm-demo';
  document.getElementById('title').textContent = database;
  document.getElementById('subtitle').textContent = plural(count, 'model object') + ' in ' +
    plural(domains.length, 'domain') + ', in plan and elevation at one scale, as the module answers' +
    (report.import ? ' · read from a' + (/^[aeiou]/i.test(report.import.format) ? 'n ' : ' ') +
      ({ ifc: 'IFC', gltf: 'glTF' }[report.import.format] ?? shown(report.import.format)) + ' file' : '') + ' · kawm-demo ' + shown(report.version);

  {
    const box = canvas.getBoundingClientRect();
    width = Math.max(1, box.width);
    height = Math.max(1, box.height);
    layout();
  }
  showWholeModel();
  tree.show('domains');
  const focus = report.focus === null ? -1 : byKey.get(report.focus) ?? -1;
  if (!(location.hash.length > 1 && readFragment())) {
    if (focus >= 0) select(focus, { centre: false });
    else showDetails();
  }
  resize();
  performance.mark('kawm-first-draw');
  new ResizeObserver(() => resize()).observe(canvas);
  writeFragment();

  // For scripts and tests that drive the page: what it shows, and the same moves as a person's.
  window.kawmPage = Object.freeze({
    selected: () => (selected < 0 ? null : keyOf(selected)),
    select: (key) => {
      const i = byKey.get(key);
      if (i === undefined) return false;
      select(i, { centre: true });
      return true;
    },
    view: () => ({ ...state }),
    setView: (v) => {
      Object.assign(state, v);
      viewChanged();
    },
    // Where the object is drawn in each view, in the window's coordinates; null outside its frame.
    locate: (key) => {
      const i = byKey.get(key);
      if (i === undefined || !placed[i]) return null;
      const box = canvas.getBoundingClientRect();
      const at = (view) => {
        const x = screenX(view, X[i]);
        const y = screenV(view, verticalCoordinates(view)[i]);
        const inside = x >= view.x && x <= view.x + view.w && y >= view.y && y <= view.y + view.h;
        return inside ? { x: box.left + x, y: box.top + y } : null;
      };
      return { plan: at(views[0]), elevation: at(views[1]) };
    },
    // Draws now; answers how long it took, in milliseconds.
    draw: () => draw(),
    detailed: () => [...detailShown],
  });
})();
