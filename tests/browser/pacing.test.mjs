// pacing.test.mjs: frames a second in the game's own page, on the real clock, on the title, a
// briefing, flight, the pause page and the base screen, in a desktop window and on a phone: no
// screen presents more often than its 16 ms frame allows. The figures are printed for the notes;
// how near each comes to 60 a second is the page's benchmark's to say (bench/page_bench.mjs), as a
// loaded machine may show any screen slower.
//
// QV_BROWSER_REFERENCE the folder where the native suite left a save (BrowserRuns.*).
import {before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {PHONE_PORTRAIT, VIEWPORT, WEB, closePage, servedBuildAndBrowser} from './pages.mjs';
import {measureScreens} from './screens.mjs';

const REFERENCE = process.env.QV_BROWSER_REFERENCE;
const FRAMES = process.env.QV_BROWSER_FRAMES || join(WEB, 'frames');
// A frame lasts at least 16 ms and one more for the present's pause: at most 62.5 a second.
const FASTEST_FPS = 63;

const served = servedBuildAndBrowser();

before(() => {
  assert.ok(REFERENCE, 'QV_BROWSER_REFERENCE names the folder with the native save');
  mkdirSync(FRAMES, {recursive: true});
});

test('no screen of the page presents more often than its frame, in a window or on a phone', async () => {
  const places = [
    {name: 'window', options: {viewport: VIEWPORT, deviceScaleFactor: 1}},
    {name: 'phone', options: PHONE_PORTRAIT},
  ];
  for (const {name, options} of places) {
    const context = await served.browser.newContext(options);
    const picture = (page, screen) =>
      page.screenshot({path: join(FRAMES, `pacing-${name}-${screen.replace(' ', '-')}.png`)});
    const {page, firstFrame, measured} = await measureScreens(served, context, join(REFERENCE, 'save02.dat'), picture);
    console.log(`${name}: first frame ${firstFrame.toFixed(0)} ms`);
    for (const {screen, frames, fps, median} of measured) {
      console.log(`${name}, ${screen}: ${fps.toFixed(1)} frames a second, median frame ${median.toFixed(1)} ms`);
      assert.ok(frames > 10, `${name}, ${screen}: frames are shown`);
      assert.ok(fps <= FASTEST_FPS, `${name}, ${screen} presents ${fps.toFixed(1)} frames a second, more often than its frame`);
    }
    await closePage(page);
  }
});
