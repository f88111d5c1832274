// A screenshot of a page that kawm-demo --format html wrote, as docs/make-pictures takes it:
//   node docs/page-screenshot.mjs PAGE PNG [--fragment F] [--size WIDTHxHEIGHT] [--whole]
// --fragment gives the address's fragment, the view and the selection the page opens with
// ("select=KEY&tree=scopes"); --whole shows the whole model then, the selection kept.
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/browser/chromium.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf('--' + name);
  return at >= 0 ? args[at + 1] : fallback;
};
const [page, png] = args;
if (!page || !png || page.startsWith('--') || png.startsWith('--')) {
  console.error('usage: node docs/page-screenshot.mjs PAGE PNG [--fragment F] [--size WIDTHxHEIGHT] [--whole]');
  process.exit(2);
}
const fragment = option('fragment', '');
const [width, height] = option('size', '1440x860').split('x').map(Number);
const browser = await launch();
try {
  const tab = await browser.newPage({ viewport: { width, height } });
  await tab.goto(pathToFileURL(page).href + (fragment ? '#' + fragment : ''));
  await tab.waitForFunction(() => window.kawmPage !== undefined);
  if (args.includes('--whole')) await tab.click('#fit');
  await tab.screenshot({ path: png });
} finally {
  await browser.close();
}
