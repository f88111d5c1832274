// kawm-demo's HTML page in headless Chromium, one case a run; ctest runs each case as a test of
// its own (label browser).
//
//   node page.test.mjs CASE --demo KAWM_DEMO --out DIR [--model FILE] [--hostile-page PROGRAM]
//                      [--chromium BROWSER]
//
// CASE is "example" (the embedded example plant), "generated" (a generated model of 10^5
// objects), "model" (the file that --model names, a real sample) or "hostile" (--model's names,
// and the page that PROGRAM writes of them). Each check prints "ok - WHAT"; the first that fails
// ends the run with status 1. Screenshots of each view go into DIR. Where the browser, its
// driver or the model is absent, the run prints "skipped: WHY" and ends with status 0.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, openSync, readFileSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, Unavailable } from './chromium.mjs';

const [testCase, ...rest] = process.argv.slice(2);
const option = (name) => {
  const at = rest.indexOf('--' + name);
  return at >= 0 ? rest[at + 1] : undefined;
};
const demo = option('demo');
const out = option('out');
const model = option('model');

// ---- kawm-demo ----------------------------------------------------------------------------------

// kawm-demo's standard output for `args`, into `file` when one is given; throws when it fails.
function kawmDemo(args, file) {
  const fd = file ? openSync(file, 'w') : 'pipe';
  const run = spawnSync(demo, [...args, '--quiet'], { stdio: ['ignore', fd, 'pipe'], maxBuffer: 1 << 30 });
  if (file) closeSync(fd);
  if (run.status !== 0) throw new Error(`kawm-demo ${args.join(' ')}: status ${run.status}: ${run.stderr}`);
  return file ? file : run.stdout.toString();
}

const modelArgs = (file) => (file ? ['--model', file] : []);
const pageOf = (file, name) => kawmDemo([...modelArgs(file), '--format', 'html'], join(out, name + '.html'));
// What kawm-demo --object answers for `key`: its entry, with its placement.
const answerFor = (file, key) => JSON.parse(kawmDemo([...modelArgs(file), '--object', key, '--format', 'json'])).object;

// ---- The page ----------------------------------------------------------------------------------

let browser;

// The page `file` (a path, or a URL with its fragment) in a new browser context, with what
// went wrong in it: console errors and warnings, uncaught exceptions and any request but the
// page's own.
async function open(file, options = {}) {
  const url = file.startsWith('file:') ? file : pathToFileURL(file).href;
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, ...options });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('request', (r) => {
    if (r.url().split('#')[0] !== url.split('#')[0]) problems.push(`request: ${r.url()}`);
  });
  await page.goto(url, { timeout: 180000 });
  await page.waitForFunction(() => window.kawmPage !== undefined, null, { timeout: 180000 });
  return { page, problems, close: () => context.close() };
}

let failures = 0;
async function check(what, body) {
  try {
    await body();
    console.log(`ok - ${what}`);
  } catch (error) {
    ++failures;
    console.log(`not ok - ${what}\n${error.stack}`);
    throw error;
  }
}

async function screenshot(page, name) {
  const path = join(out, name + '.png');
  await page.screenshot({ path });
  console.log(`  screenshot ${path}`);
}

// Finds `text` with the search box and chooses the first object found.
async function searchFor(page, text) {
  await page.fill('#search', text);
  await page.waitForSelector('#results li[role="option"]', { timeout: 20000 });
  await page.press('#search', 'Enter');
}

const numbers = (text) => (text.match(/-?\d+(?:\.\d+)?(?:e[-+]?\d+)?/g) || []).map(Number);

// The detail panel shows `placement` (kawm-demo's JSON: "frame", "absolute", "relative").
async function assertShowsPlacement(page, placement) {
  const shown = await page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('#details [data-field]')].map((e) => [e.dataset.field, e.textContent])));
  for (const which of ['absolute', 'relative']) {
    const expected = placement[which];
    assert.deepEqual(numbers(shown[`${which}.position`]), expected.position, `${which} position`);
    assert.deepEqual(numbers(shown[`${which}.axis`]), expected.rotation.axis, `${which} axis`);
    assert.deepEqual(numbers(shown[`${which}.angle`]), [expected.rotation.angle], `${which} angle`);
  }
  assert.equal(shown.frame, placement.frame ?? 'the world', 'frame');
}

const selectedKey = (page) => page.evaluate(() => window.kawmPage.selected());

// The drawn objects in the view: each one's key and, in the window's coordinates, where the plan
// and the elevation draw it.
const drawnObjects = (page) => page.evaluate(() => {
  const data = JSON.parse(document.getElementById('kawm-report').textContent);
  const keys = data.objects.columns.indexOf('key');
  const drawn = [];
  for (const row of data.objects.rows) {
    const at = window.kawmPage.locate(row[keys]);
    for (const view of ['plan', 'elevation']) if (at && at[view]) drawn.push({ key: row[keys], ...at[view] });
  }
  return drawn;
});

// A place where a click can only mean one object: the first drawn at least `room` pixels from
// every other in its view; null where there is none.
function apart(drawn, room) {
  return drawn.find((p) => drawn.every((q) => q === p || Math.hypot(p.x - q.x, p.y - q.y) >= room)) ?? null;
}

// ---- The checks that every model's page passes --------------------------------------------------

async function everyPage(name, file, key) {
  const html = pageOf(file, name);
  const { page, problems, close } = await open(html);
  await check(`${name}: the page loads with no console error, no exception and no request`, async () => {
    assert.deepEqual(problems, []);
    assert.equal(await page.locator('script').count(), 2);
  });
  await screenshot(page, `${name}-whole`);

  const answer = answerFor(file, key);
  await check(`${name}: search finds ${key}, and the panel shows its placement as kawm-demo --object does`, async () => {
    await searchFor(page, key);
    assert.equal(await selectedKey(page), key);
    assert.equal(await page.textContent('#selected-key'), key);
    await assertShowsPlacement(page, answer.placement);
  });
  await check(`${name}: the tree marks the selection, opened down to it`, async () => {
    assert.equal(await page.locator('#tree .row.current').count(), 1);
    assert.equal(await page.getAttribute('#tree .row.current', 'title'), key);
    assert.ok(await page.locator('#tree .row.current').isVisible());
  });
  await screenshot(page, `${name}-selected`);

  await check(`${name}: a click on a drawn object selects it`, async () => {
    await page.focus('#canvas');
    await page.keyboard.press('Escape');
    assert.equal(await selectedKey(page), null);
    const drawn = await drawnObjects(page);
    assert.ok(drawn.length > 0, 'nothing drawn in the view');
    // Where objects crowd, one a few pixels from the others is still the nearest to a click on
    // it; where all lie on one point, a click there selects one of them.
    let target = null;
    for (const room of [20, 6, 2]) target ??= apart(drawn, room);
    const place = target ?? drawn[0];
    await page.mouse.click(place.x, place.y);
    const chosen = await selectedKey(page);
    const there = drawn.filter((p) => Math.hypot(p.x - place.x, p.y - place.y) < 1).map((p) => p.key);
    if (target) assert.equal(chosen, target.key);
    else assert.ok(there.includes(chosen), `${chosen} is none of ${there}`);
    assert.equal(await page.textContent('#selected-key'), chosen);
  });

  await check(`${name}: wheel, drag and keys move the view, and its address shows the same view`, async () => {
    const canvas = await page.locator('#canvas').boundingBox();
    const before = await page.evaluate(() => window.kawmPage.view());
    await page.mouse.move(canvas.x + canvas.width * 0.4, canvas.y + canvas.height * 0.3);
    await page.mouse.wheel(0, -240);
    await page.mouse.down();
    await page.mouse.move(canvas.x + canvas.width * 0.4 + 90, canvas.y + canvas.height * 0.3 + 50, { steps: 6 });
    await page.mouse.up();
    await page.focus('#canvas');
    await page.keyboard.press('+');
    await page.keyboard.press('ArrowLeft');
    await page.click('#tab-attachments');
    const after = await page.evaluate(() => window.kawmPage.view());
    assert.ok(after.scale > before.scale * 1.5, 'zoomed in');
    assert.notEqual(after.x, before.x, 'panned');
    await page.waitForFunction((v) => location.hash.includes(String(v.scale)), after);
    await screenshot(page, `${name}-moved`);
    const link = page.url();
    const again = await open(link);
    try {
      assert.deepEqual(again.problems, []);
      assert.deepEqual(await again.page.evaluate(() => window.kawmPage.view()), after);
      assert.equal(await selectedKey(again.page), await selectedKey(page));
      assert.equal(await again.page.getAttribute('#tab-attachments', 'aria-selected'), 'true');
      const pixels = (p) => p.evaluate(() => {
        window.kawmPage.draw();
        return document.getElementById('canvas').toDataURL();
      });
      assert.equal(await pixels(again.page), await pixels(page), 'the same drawing');
      await screenshot(again.page, `${name}-restored`);
    } finally {
      await again.close();
    }
  });
  return { page, close };
}

// ---- The cases ----------------------------------------------------------------------------------

async function example() {
  const { page, close } = await everyPage('example', undefined, 'site/zone-b/ladder-1');
  const full = JSON.parse(kawmDemo(['--format', 'json']));
  await check('example: search by display name finds the object, and the view centres on it', async () => {
    await searchFor(page, 'Feed pump');
    assert.equal(await selectedKey(page), 'site/zone-a/pump-1');
    const at = await page.evaluate(() => window.kawmPage.locate('site/zone-a/pump-1'));
    const canvas = await page.locator('#canvas').boundingBox();
    assert.ok(at.plan && at.elevation, 'drawn in both views');
    assert.ok(Math.abs(at.plan.x - at.elevation.x) < canvas.width, 'x shared');
    await assertShowsPlacement(page, answerFor(undefined, 'site/zone-a/pump-1').placement);
    assert.equal(await page.textContent('#tree .row.current .label'), 'Feed pump');
  });
  await check('example: the re-created object shows its placement after the re-creation', async () => {
    await searchFor(page, 'site/zone-a/motor-1');
    await assertShowsPlacement(page, full.recreation.after);
  });
  await check('example: highlighting marks the attachment ancestors and descendants in the tree', async () => {
    await page.click('#tab-attachments');
    await searchFor(page, 'site/zone-a/pump-1');
    const marked = await page.$$eval('#tree .row.marked', (rows) => rows.map((r) => r.title).sort());
    // The descendants that the full report lists, but for the re-created object's: the
    // re-creation detached it, with what hangs from it.
    const descendants = (key) => full.structure.objects.find((o) => o.key === key).descendants;
    const detached = [full.recreation.object, ...descendants(full.recreation.object)];
    const expected = ['site/zone-a/pump-1', ...descendants('site/zone-a/pump-1').filter((k) => !detached.includes(k))];
    assert.deepEqual(marked, expected.sort());
  });
  await check('example: the tree answers the keys, and Enter selects the row\'s object', async () => {
    await page.click('#tab-domains');
    await searchFor(page, 'site/zone-a/casing-1');
    await page.focus('#tree');
    const focused = () => page.evaluate(() => document.activeElement.title);
    assert.equal(await focused(), 'site/zone-a/casing-1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), 'site/zone-a/motor-1');
    await page.keyboard.press('Enter');
    assert.equal(await selectedKey(page), 'site/zone-a/motor-1');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await focused(), 'site/zone-a');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.getAttribute('#tree li[data-id="d2"]', 'aria-expanded'), 'false');
  });
  await close();

  await check('example: a link whose fragment names no tab, object or view opens the page as a bare one does', async () => {
    const url = pathToFileURL(join(out, 'example.html')).href;
    // The names that every object inherits are no tab.
    for (const fragment of ['tree=constructor', 'tree=__proto__', 'tree=toString&select=__proto__', 'view=1,2,x,1']) {
      const opened = await open(`${url}#${fragment}`);
      try {
        assert.deepEqual(opened.problems, [], fragment);
        assert.equal(await opened.page.getAttribute('#tab-domains', 'aria-selected'), 'true', fragment);
        assert.equal(await selectedKey(opened.page), null, fragment);
      } finally {
        await opened.close();
      }
    }
  });

  const touch = await open(pageOf(undefined, 'example'), { hasTouch: true });
  await check('example: two fingers zoom and one finger pans', async () => {
    const canvas = await touch.page.locator('#canvas').boundingBox();
    const cx = canvas.x + canvas.width / 2;
    const cy = canvas.y + canvas.height / 4;
    const cdp = await touch.page.context().newCDPSession(touch.page);
    const touches = async (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const before = await touch.page.evaluate(() => window.kawmPage.view());
    await touches('touchStart', [{ x: cx - 20, y: cy, id: 1 }, { x: cx + 20, y: cy, id: 2 }]);
    for (let k = 1; k <= 10; ++k) await touches('touchMove', [{ x: cx - 20 - 10 * k, y: cy, id: 1 }, { x: cx + 20 + 10 * k, y: cy, id: 2 }]);
    await touches('touchEnd', []);
    const pinched = await touch.page.evaluate(() => window.kawmPage.view());
    assert.ok(pinched.scale > before.scale * 3, `zoomed from ${before.scale} to ${pinched.scale}`);
    await touches('touchStart', [{ x: cx, y: cy, id: 3 }]);
    for (let k = 1; k <= 6; ++k) await touches('touchMove', [{ x: cx + 15 * k, y: cy + 5 * k, id: 3 }]);
    await touches('touchEnd', []);
    const panned = await touch.page.evaluate(() => window.kawmPage.view());
    assert.ok(Math.abs((pinched.x - panned.x) * pinched.scale - 90) < 1, 'panned 90 pixels');
    assert.deepEqual(touch.problems, []);
  });
  await touch.close();
}

async function generated() {
  const file = join(out, 'generated-100000.json');
  kawmDemo(['--generate', '100000'], file);
  // An object of another domain than the one that the model re-creates, whose placement the
  // re-creation leaves alone.
  const description = JSON.parse(readFileSync(file, 'utf8'));
  const domainOf = (k) => k.slice(0, k.lastIndexOf('/'));
  const key = description.objects.slice(Math.floor(description.objects.length * 0.6))
    .find((o) => domainOf(o.key) !== domainOf(description.report?.recreation?.object ?? '')).key;
  const { page, close } = await everyPage('generated', file, key);
  await check('generated: 10^5 objects drawn as dots from afar, in full near the selection', async () => {
    await page.click('#fit');
    await page.evaluate(() => window.kawmPage.draw());
    assert.deepEqual(await page.evaluate(() => window.kawmPage.detailed()), [false, false]);
    await searchFor(page, key);
    await page.evaluate(() => window.kawmPage.draw());
    assert.deepEqual(await page.evaluate(() => window.kawmPage.detailed()), [true, true]);
  });
  await close();
}

async function sample() {
  if (!model || !existsSync(model) || !statSync(model).isFile()) throw new Unavailable(`no sample model at ${model}`);
  const read = spawnSync(demo, ['--model', model, '--format', 'json', '--full', '--quiet'], { maxBuffer: 1 << 30 });
  if (/which this build does not read/.test(read.stderr)) throw new Unavailable(String(read.stderr).trim());
  assert.equal(read.status, 0, String(read.stderr));
  const first = JSON.parse(read.stdout).placements.objects.find((o) => o.absolute !== undefined);
  assert.ok(first, 'the sample has an object with a world object');
  const { close } = await everyPage(`sample-${basename(model).replace(/\.[^.]*$/, '')}`, model, first.key);
  await close();
}

// What the page shows for `text`: control, invisible and direction-changing characters as their
// code points.
const visible = (text) => text.replace(
  /[\u0000-\u001f\u007f-\u009f\u061c\u200b\u200e\u200f\u202a-\u202e\u2060\u2066-\u2069\ufeff\ufff9-\ufffb]/g,
  (c) => `[U+${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}]`);

async function hostilePage(name, file, names) {
  const { page, problems, close } = await open(file);
  await check(`${name}: hostile names run nothing and add no element`, async () => {
    assert.deepEqual(problems, []);
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    assert.equal(await page.locator('script').count(), 2);
    assert.equal(await page.locator('body img, body b, [onerror]').count(), 0);
  });
  const data = await page.evaluate(() => JSON.parse(document.getElementById('kawm-report').textContent));
  const C = Object.fromEntries(data.objects.columns.map((c, i) => [c, i]));
  if (names) {
    await check(`${name}: every name reaches the page as the model file writes it`, async () => {
      assert.equal(data.database, names.database);
      assert.deepEqual(data.domains.rows.slice(1).map((r) => r[1]), names.domains);
      assert.deepEqual(data.objects.rows.map((r) => r[C.name]), names.objects);
    });
  } else {
    await check(`${name}: bytes that are no UTF-8 reach the page as U+FFFD`, async () => {
      assert.ok(data.database.includes('\ufffd'));
      assert.ok(data.import.notes[0].text.includes('\ufffd'));
      assert.ok(!data.database.includes('\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd'));
    });
  }
  await check(`${name}: the title, the tree and the panel show each name as text`, async () => {
    assert.equal(await page.textContent('#title'), visible(data.database));
    // The title as the document gives it: its white space collapsed.
    assert.equal(await page.title(), (visible(data.database) + ' · kawm-demo').replace(/\s+/g, ' ').trim());
    for (const row of data.objects.rows) {
      const key = row[C.key];
      const shown = visible(row[C.name] ?? key.slice(key.lastIndexOf('/') + 1));
      await searchFor(page, key);
      assert.equal(await page.textContent('#selected-key'), key);
      assert.equal(await page.textContent('#selected-name'), shown);
      assert.equal(await page.textContent('#tree .row.current .label'), shown);
      if (C.source !== undefined) {
        const source = await page.$$eval('#details dd', (dds) => dds.map((d) => d.textContent));
        assert.ok(source.includes(visible(row[C.source].type)));
      }
    }
    const domainLabels = await page.$$eval('#tree li[data-id^="d"] > .row > .label', (ls) => ls.map((l) => l.textContent));
    for (const label of domainLabels) assert.ok(data.domains.rows.some((r) => visible(r[1]) === label), label);
    assert.equal(await page.evaluate(() => window.pwned), undefined);
  });
  await check(`${name}: search matches the names' text`, async () => {
    await page.fill('#search', '<img src');
    await page.waitForSelector('#results li[role="option"]');
    const name = data.objects.rows.map((r) => r[C.name]).find((n) => n.startsWith('<img src'));
    assert.equal(await page.textContent('#results li[role="option"] .found-name'), visible(name));
  });
  await screenshot(page, `${name}-selected`);
  await close();
}

async function hostile() {
  const source = JSON.parse(readFileSync(model, 'utf8'));
  const names = {
    database: source.database,
    domains: source.domains.map((d) => d.name),
    objects: source.objects.map((o) => o.name),
  };
  await hostilePage('hostile', pageOf(model, 'hostile'), names);
  const broken = join(out, 'hostile-bytes.html');
  const run = spawnSync(option('hostile-page'), [model, broken], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  await hostilePage('hostile-bytes', broken, null);
}

// ---- Start --------------------------------------------------------------------------------------

const cases = { example, generated, model: sample, hostile };
try {
  if (!cases[testCase] || !demo || !out) throw new Error(`usage: node page.test.mjs ${Object.keys(cases).join('|')} --demo KAWM_DEMO --out DIR ...`);
  mkdirSync(out, { recursive: true });
  browser = await launch(option('chromium'));
  await cases[testCase]();
} catch (error) {
  if (error instanceof Unavailable) {
    console.log(`skipped: ${error.message}`);
    process.exit(0);
  }
  if (failures === 0) console.log(`not ok - ${testCase}\n${error.stack}`);
  process.exitCode = 1;
} finally {
  await browser?.close();
}
