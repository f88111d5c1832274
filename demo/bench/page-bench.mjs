// The HTML page's speed in headless Chromium: the time to its first draw, and the time a frame
// of panning takes, on generated models of 10^3 to 10^5 objects.
//
//   node demo/bench/page-bench.mjs KAWM_DEMO [--rounds N] [--objects N,N,...] [--chromium BROWSER]
//
// Each round opens every page once, in a new order each round, so that a drift of the machine's
// speed falls on every size alike; the largest page is measured twice a round, as "control", so
// that the difference between two runs of the same page shows the noise. For each page:
//   first       from the start of the navigation to the end of the first drawing, which
//               includes reading the page, parsing its data and indexing the objects;
//   data        of that, up to the data parsed;
// then with the whole model in view, and centred on an object half-way through the model (as a
// search leaves it: close enough for the objects in view to be drawn in full):
//   drag frames the time between the frames that the browser shows while the mouse drags the
//               view (at least its frame interval, 16.7 ms at 60 Hz);
//   still frame the time of one frame of the view at rest, panned by 7 pixels, up to its pixels.
// Medians over the rounds of each page's median; p95 over all frames. Run it from an optimised
// build's kawm-demo; the pages are written to a temporary folder.
import { spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from '../../tests/browser/chromium.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf('--' + name);
  return at >= 0 ? args[at + 1] : fallback;
};
const demo = args[0];
if (!demo || demo.startsWith('--')) {
  console.error('usage: node demo/bench/page-bench.mjs KAWM_DEMO [--rounds N] [--objects N,N,...] [--chromium BROWSER]');
  process.exit(2);
}
const rounds = Number(option('rounds', 5));
const sizes = option('objects', '1000,10000,100000').split(',').map(Number);

const folder = mkdtempSync(join(tmpdir(), 'kawm-page-bench-'));
function run(argv, file) {
  const fd = openSync(file, 'w');
  const done = spawnSync(demo, [...argv, '--quiet'], { stdio: ['ignore', fd, 'inherit'] });
  closeSync(fd);
  if (done.status !== 0) throw new Error(`kawm-demo ${argv.join(' ')}: status ${done.status}`);
}
const pages = sizes.map((n) => {
  const model = join(folder, `model-${n}.json`);
  const page = join(folder, `page-${n}.html`);
  run(['--generate', String(n)], model);
  run(['--model', model, '--format', 'html'], page);
  return { name: String(n), objects: n, url: pathToFileURL(page).href };
});
const largest = pages[pages.length - 1];
const variants = [...pages, { ...largest, name: `${largest.name} control` }];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length === 0 ? NaN : s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];

// Draws 40 frames of the view at rest, each panned by 7 pixels; answers each one's milliseconds,
// up to its pixels: reading one back makes the canvas paint what it was told, which it would
// otherwise leave to the compositor.
const stillFrames = (page) => page.evaluate(() => {
  const times = [];
  const start = window.kawmPage.view();
  const canvas = document.getElementById('canvas').getContext('2d');
  for (let k = 0; k < 40; ++k) {
    window.kawmPage.setView({ x: start.x + ((k % 20) - 10) * 7 / start.scale });
    const begun = performance.now();
    window.kawmPage.draw();
    canvas.getImageData(0, 0, 1, 1);
    times.push(performance.now() - begun);
  }
  window.kawmPage.setView(start);
  return times;
});

// The time between the frames that the browser shows while the mouse drags the view by 60
// moves, 4 pixels each, across the plan.
async function dragFrames(page) {
  const box = await page.locator('#canvas').boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 4;
  await page.mouse.move(x, y);
  await page.evaluate(() => {
    const frames = (window.benchFrames = []);
    const tick = (t) => {
      frames.push(t);
      if (window.benchFrames === frames) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.mouse.down();
  const from = await page.evaluate(() => performance.now());
  for (let k = 1; k <= 60; ++k) await page.mouse.move(x + 4 * k, y + k);
  const to = await page.evaluate(() => performance.now());
  await page.mouse.up();
  const stamps = (await page.evaluate(() => {
    const frames = window.benchFrames;
    window.benchFrames = null;
    return frames;
  })).filter((t) => t >= from && t <= to);
  return stamps.slice(1).map((t, k) => t - stamps[k]);
}

async function measure(browser, variant) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.goto(variant.url, { timeout: 300000 });
  await page.waitForFunction(() => window.kawmPage !== undefined, null, { timeout: 300000 });
  const marks = await page.evaluate(() => Object.fromEntries(
    performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
  const farStill = await stillFrames(page);
  const farDrag = await dragFrames(page);
  // Near: the view centred on an object half-way through the model, drawn in full at rest.
  await page.evaluate(() => {
    const data = JSON.parse(document.getElementById('kawm-report').textContent);
    window.kawmPage.select(data.objects.rows[Math.floor(data.objects.rows.length / 2)][0]);
  });
  const nearStill = await stillFrames(page);
  const inView = await page.evaluate(() => document.getElementById('status').textContent);
  const nearDrag = await dragFrames(page);
  await context.close();
  return {
    firstDraw: marks['kawm-first-draw'], dataRead: marks['kawm-data-read'],
    farStill, farDrag, nearStill, nearDrag, inView: Number(inView.split(' ')[0].replace(/,/g, '')),
  };
}

const browser = await launch(option('chromium'));
const results = new Map(variants.map((v) => [v.name, []]));
try {
  for (let round = 0; round < rounds; ++round) {
    const order = [...variants].sort(() => Math.random() - 0.5);
    for (const variant of order) results.get(variant.name).push(await measure(browser, variant));
    process.stderr.write(`round ${round + 1} of ${rounds}\n`);
  }
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}

const ms = (v) => v.toFixed(v < 10 ? 1 : 0).padStart(5);
const cell = (r, field) => `${ms(median(r.map((x) => median(x[field]))))} (${ms(p95(r.flatMap((x) => x[field])))})`;
console.log(`kawm-demo's HTML page in headless Chromium, 1440x900, ${rounds} rounds; milliseconds, median (p95)`);
console.log('                          ---- whole model in view ----   ---- near an object ----------------');
console.log('objects     first  data   drag frames     still frame     in view  drag frames     still frame');
for (const variant of variants) {
  const r = results.get(variant.name);
  console.log(`${variant.name.padEnd(10)} ${ms(median(r.map((x) => x.firstDraw)))}  ${ms(median(r.map((x) => x.dataRead)))}` +
    `   ${cell(r, 'farDrag')}   ${cell(r, 'farStill')}   ${String(median(r.map((x) => x.inView))).padStart(7)}  ` +
    `${cell(r, 'nearDrag')}   ${cell(r, 'nearStill')}`);
}
