// pacing.test.mjs: frames a second in the game's own page, on the real clock, on the title, a
// briefing, flight, the pause page and the base screen: each holds its 16 ms frame, near 60 a
// second and never more often. Printed per screen for the notes; a loaded machine may show a
// slower screen, never a faster one.
//
// QV_BROWSER_REFERENCE the folder where the native suite left a save (BrowserRuns.*).
import {before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {SAVES, WEB, closePage, openGame, servedBuildAndBrowser, storeFileAsAnotherTab, waitForFrames} from './pages.mjs';

const REFERENCE = process.env.QV_BROWSER_REFERENCE;
const FRAMES = process.env.QV_BROWSER_FRAMES || join(WEB, 'frames');
const MEASURED_MS = 2000;
// A frame lasts at least 16 ms and one more for the present's pause: at most 62.5 a second.
const FASTEST_FPS = 63;
const MEDIAN_FRAME_MS = [15.5, 17.5];

const served = servedBuildAndBrowser();

before(() => {
  assert.ok(REFERENCE, 'QV_BROWSER_REFERENCE names the folder with the native save');
  mkdirSync(FRAMES, {recursive: true});
});

async function keys(page, presses) {
  for (const [key, wait] of presses) {
    await page.keyboard.press(key);
    await page.waitForTimeout(wait);
  }
}

// The frames shown over MEASURED_MS: how many a second, and the median time between two.
async function measure(page, screen) {
  const times = await page.evaluate(async ms => {
    const from = window.frameTimes.length;
    await new Promise(done => setTimeout(done, ms));
    return window.frameTimes.slice(from);
  }, MEASURED_MS);
  assert.ok(times.length > 10, `${screen}: frames are shown`);
  const gaps = times.slice(1).map((time, i) => time - times[i]).sort((a, b) => a - b);
  const fps = (times.length - 1) / ((times[times.length - 1] - times[0]) / 1000);
  const median = gaps[Math.floor(gaps.length / 2)];
  console.log(`${screen}: ${fps.toFixed(1)} frames a second, median frame ${median.toFixed(1)} ms`);
  await page.screenshot({path: join(FRAMES, `pacing-${screen.replace(' ', '-')}.png`)});
  return {screen, fps, median};
}

test('every screen of the page holds its 16 ms frame', async () => {
  const page = await openGame(served);
  await waitForFrames(page, 5);
  const measured = [];
  // Off the intro and the logos onto the title's menu.
  await keys(page, [[' ', 1000], [' ', 1000]]);
  measured.push(await measure(page, 'title'));
  // START NEW GAME, its opening cutscene skipped: the briefing.
  await keys(page, [['Control', 1500], ['Escape', 1500]]);
  measured.push(await measure(page, 'briefing'));
  await keys(page, [['Control', 1500]]);
  measured.push(await measure(page, 'flight'));
  await keys(page, [['p', 500]]);
  measured.push(await measure(page, 'pause'));
  // With a save the title's menu starts on CONTINUE CURRENT GAME: the save's base screen.
  const save = readFileSync(join(REFERENCE, 'save02.dat')).toString('base64');
  await storeFileAsAnotherTab(page, `${SAVES}/save02.dat`, save, {base64: true});
  await page.reload();
  await waitForFrames(page, 5);
  await keys(page, [[' ', 1000], [' ', 1000], ['Control', 1500]]);
  measured.push(await measure(page, 'base screen'));
  for (const {screen, fps, median} of measured) {
    assert.ok(fps <= FASTEST_FPS, `${screen} presents ${fps.toFixed(1)} frames a second, more often than its frame`);
    assert.ok(median >= MEDIAN_FRAME_MS[0] && median <= MEDIAN_FRAME_MS[1], `${screen}: median frame ${median.toFixed(1)} ms`);
  }
  await closePage(page);
});
