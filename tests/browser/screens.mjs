// screens.mjs: the game's own page walked through its screens on the real clock, with the frames
// each shows measured: the title, a briefing, flight, the pause page and the base screen (from a
// save the native suite made), and the page's first frame. The pacing test checks the figures and
// prints them; the page's benchmark (bench/page_bench.mjs) prints them against the 60 a second
// the game is made for.
import {readFileSync} from 'node:fs';
import {SAVES, framesGoOn, openGame, storeFileAsAnotherTab, waitForFrames} from './pages.mjs';

export const MEASURED_MS = 2000;

// Each press waits for the page's frames to go on as well as for its time: a press made while the
// next screen still loads is dropped, and a slow machine may load longer than the time.
async function keys(page, presses) {
  for (const [key, wait] of presses) {
    await page.keyboard.press(key);
    await page.waitForTimeout(wait);
    await framesGoOn(page);
  }
}

// The frames shown over MEASURED_MS: how many a second, and the median time between two.
async function measure(page, screen) {
  const times = await page.evaluate(async ms => {
    const from = window.frameTimes.length;
    await new Promise(done => setTimeout(done, ms));
    return window.frameTimes.slice(from);
  }, MEASURED_MS);
  const gaps = times.slice(1).map((time, i) => time - times[i]).sort((a, b) => a - b);
  const fps = times.length > 1 ? (times.length - 1) / ((times[times.length - 1] - times[0]) / 1000) : 0;
  return {screen, frames: times.length, fps, median: gaps.length ? gaps[Math.floor(gaps.length / 2)] : 0};
}

// Every screen's figures in `context` (a browser context: a desktop window or a phone), each
// screen's picture passed to `pictured` once it was measured. `save` is a save file's bytes.
export async function measureScreens(served, context, save, pictured = async () => {}) {
  const page = await openGame(served, {context});
  await waitForFrames(page, 5);
  const firstFrame = await page.evaluate(() => window.firstFrameAt);
  const measured = [];
  const take = async screen => {
    measured.push(await measure(page, screen));
    await pictured(page, screen);
  };
  // Off the intro and the logos onto the title's menu.
  await keys(page, [[' ', 1000], [' ', 1000]]);
  await take('title');
  // START NEW GAME, its opening cutscene skipped: the briefing.
  await keys(page, [['Control', 1500], ['Escape', 1500]]);
  await take('briefing');
  await keys(page, [['Control', 1500]]);
  await take('flight');
  await keys(page, [['p', 500]]);
  await take('pause');
  if (save) {
    // With a save the title's menu starts on CONTINUE CURRENT GAME: the save's base screen.
    await storeFileAsAnotherTab(page, `${SAVES}/save02.dat`, readFileSync(save).toString('base64'), {base64: true});
    await page.reload();
    await waitForFrames(page, 5);
    await keys(page, [[' ', 1000], [' ', 1000], ['Control', 1500]]);
    await take('base screen');
  }
  return {page, firstFrame, measured};
}
