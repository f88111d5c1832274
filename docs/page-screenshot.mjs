// A screenshot of a page that kawm-demo --format html wrote, as docs/make-pictures takes it:
//   node docs/page-screenshot.mjs PAGE PNG [FRAGMENT] [WIDTHxHEIGHT]
// FRAGMENT is the address's, the view and the selection the page opens with ("select=KEY").
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/browser/chromium.mjs';

const [page, png, fragment = '', size = '1440x860'] = process.argv.slice(2);
if (!page || !png) {
  console.error('usage: node docs/page-screenshot.mjs PAGE PNG [FRAGMENT] [WIDTHxHEIGHT]');
  process.exit(2);
}
const [width, height] = size.split('x').map(Number);
const browser = await launch();
try {
  const tab = await browser.newPage({ viewport: { width, height } });
  await tab.goto(pathToFileURL(page).href + (fragment ? '#' + fragment : ''));
  await tab.waitForFunction(() => window.kawmPage !== undefined);
  await tab.screenshot({ path: png });
} finally {
  await browser.close();
}
