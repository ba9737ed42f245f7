// page_bench.mjs: the game's page in headless Chromium on the real clock: its first frame, and
// frames a second and the median frame on each screen (the title, a briefing, flight, the pause
// page, the base screen), in a desktop window and on a phone held upright and on its side. The game
// is made for 60 a second on every screen; these are the figures against that, as
// "name: value unit" lines.
//
//   node bench/page_bench.mjs WEB_BUILD [SAVE]
//
// WEB_BUILD is a web build (scripts/web.sh); SAVE a save file for the base screen (default the one
// the browser tests' native runs leave in WEB_BUILD/reference; without one the base screen is left out).
import {existsSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {PHONE_LANDSCAPE, PHONE_PORTRAIT, VIEWPORT, launchBrowser, serveBuild} from '../tests/browser/pages.mjs';
import {measureScreens} from '../tests/browser/screens.mjs';

const web = resolve(process.argv[2] || 'build-web');
const save = process.argv[3] || join(web, 'reference', 'save02.dat');
const served = await serveBuild(web);
served.browser = await launchBrowser();
const places = [
  {name: 'window', options: {viewport: VIEWPORT, deviceScaleFactor: 1}},
  {name: 'phone upright', options: PHONE_PORTRAIT},
  {name: 'phone on its side', options: PHONE_LANDSCAPE},
];
if (!existsSync(save)) console.log(`page_bench: no save at ${save}: the base screen is left out`);
let slowest = Infinity;
try {
  for (const {name, options} of places) {
    const context = await served.browser.newContext(options);
    const {firstFrame, measured} = await measureScreens(served, context, existsSync(save) ? save : null);
    console.log(`page first frame (${name}): ${firstFrame.toFixed(0)} ms`);
    for (const {screen, fps, median} of measured) {
      console.log(`page ${screen} (${name}): ${fps.toFixed(1)} fps`);
      console.log(`page ${screen} median frame (${name}): ${median.toFixed(1)} ms`);
      slowest = Math.min(slowest, fps);
    }
    await context.close();
  }
  console.log(`page slowest screen: ${slowest.toFixed(1)} fps`);
} finally {
  await served.browser.close();
  served.server.close();
}
