// Headless Chromium for the page's tests, its benchmark and its pictures: the browser that
// KAWM_CHROMIUM or the caller names, else the first on the PATH, driven through playwright-core
// (the root package.json pins it); never a browser that a tool downloads.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

// What is missing for the browser to run: the tests skip, saying it.
export class Unavailable extends Error {}

const NAMES = ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable'];

// The machine's network is closed: without these, Chromium tries its services' hosts at start.
const FLAGS = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const runnable = (path) => {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
};

export function findChromium(setting = process.env.KAWM_CHROMIUM) {
  if (setting) {
    if (!runnable(setting)) throw new Unavailable(`no browser at ${setting}`);
    return setting;
  }
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of NAMES) if (dir && runnable(join(dir, name))) return join(dir, name);
  }
  throw new Unavailable(`no chromium on the PATH (${NAMES.join(', ')}) and none in KAWM_CHROMIUM`);
}

export async function launch(setting) {
  let playwright;
  try {
    playwright = await import('playwright-core');
  } catch {
    throw new Unavailable('no playwright-core in node_modules: run npm ci at the top of the tree');
  }
  const executablePath = findChromium(setting || undefined);
  return playwright.chromium.launch({ executablePath, args: FLAGS });
}
