// The HTML page's speed in headless Chromium: the time to its first draw, and the time a frame
// of panning takes, on generated models of 10^3 to 10^5 objects.
//
//   node demo/bench/page-bench.mjs KAWM_DEMO [--rounds N] [--objects N,N,...] [--chromium BROWSER]
//
// Each round opens every page once, in a new order each round, so that a drift of the machine's
// speed falls on every size alike; the largest page is measured twice a round, as "control", so
// that the difference between two runs of the same page shows the noise. For each page:
//   first draw  from the start of the navigation to the end of the first drawing, which
//               includes reading the page, parsing its data and indexing the objects;
//   data read   of that, up to the data parsed;
//   pan, far    one frame of panning with the whole model in view (every object a dot): the
//               drawing's time up to its pixels, a frame moved by 7 pixels each, 60 frames;
//   pan, near   the same, zoomed in to an object so that the objects in view are drawn in full;
//   drag        the time between frames while the mouse drags the view by 40 moves, as the
//               browser paces them (at least its frame interval, 16.7 ms at 60 Hz).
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

// Draws 60 frames, each panned by 7 pixels; answers each one's milliseconds, up to its pixels:
// reading one back makes the canvas paint what it was told, which it would otherwise leave to
// the compositor.
const panFrames = (page) => page.evaluate(() => {
  const times = [];
  const start = window.kawmPage.view();
  const canvas = document.getElementById('canvas').getContext('2d');
  for (let k = 0; k < 60; ++k) {
    window.kawmPage.setView({ x: start.x + ((k % 20) - 10) * 7 / start.scale });
    const begun = performance.now();
    window.kawmPage.draw();
    canvas.getImageData(0, 0, 1, 1);
    times.push(performance.now() - begun);
  }
  window.kawmPage.setView(start);
  return times;
});

async function measure(browser, variant) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.goto(variant.url, { timeout: 300000 });
  await page.waitForFunction(() => window.kawmPage !== undefined, null, { timeout: 300000 });
  const marks = await page.evaluate(() => Object.fromEntries(
    performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
  const far = await panFrames(page);
  // Near: the view centred on an object half-way through the model, drawn in full.
  await page.evaluate(() => {
    const data = JSON.parse(document.getElementById('kawm-report').textContent);
    window.kawmPage.select(data.objects.rows[Math.floor(data.objects.rows.length / 2)][0]);
  });
  const near = await panFrames(page);
  const detailed = await page.evaluate(() => window.kawmPage.detailed());
  // A real drag: the browser's frame times while the mouse moves the view.
  await page.click('#fit');
  const box = await page.locator('#canvas').boundingBox();
  await page.evaluate(() => {
    window.benchFrames = [];
    const tick = (t) => {
      window.benchFrames.push(t);
      if (window.benchFrames.length < 400) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 4);
  await page.mouse.down();
  const from = await page.evaluate(() => window.benchFrames.length);
  for (let k = 1; k <= 40; ++k) await page.mouse.move(box.x + box.width / 2 + 5 * k, box.y + box.height / 4 + 2 * k);
  const to = await page.evaluate(() => window.benchFrames.length);
  await page.mouse.up();
  const stamps = (await page.evaluate(() => window.benchFrames)).slice(from, to);
  const drag = stamps.slice(1).map((t, k) => t - stamps[k]);
  await context.close();
  return { firstDraw: marks['kawm-first-draw'], dataRead: marks['kawm-data-read'], far, near, detailed, drag };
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

const ms = (v) => v.toFixed(v < 10 ? 2 : 0).padStart(7);
console.log(`kawm-demo's HTML page in headless Chromium, ${rounds} rounds; times in milliseconds, median (p95)`);
console.log('objects          first draw  data read   pan, far           pan, near          drag interval');
for (const variant of variants) {
  const r = results.get(variant.name);
  const all = (field) => r.flatMap((x) => x[field]);
  const perRound = (field) => median(r.map((x) => median(x[field])));
  const detail = r.every((x) => x.detailed.every(Boolean)) ? '' : ' (not all near views in full)';
  console.log(`${variant.name.padEnd(16)} ${ms(median(r.map((x) => x.firstDraw)))}    ${ms(median(r.map((x) => x.dataRead)))}` +
    `    ${ms(perRound('far'))} (${ms(p95(all('far')))})  ${ms(perRound('near'))} (${ms(p95(all('near')))})` +
    `  ${ms(perRound('drag'))} (${ms(p95(all('drag')))})${detail}`);
}
