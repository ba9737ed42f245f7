// browser.test.mjs: the web build in headless Chromium. The test page plays the runs of
// tests/browser_runs.h with real key presses and clicks, and its frames must equal, pixel for
// pixel, the native build's frames of the same runs; a save made in the page must still be there
// after a reload; the game's own page must play, scale, go full screen and start its sound; and
// nothing may report an error on the console.
//
// QV_WEB_BUILD the web build folder; QV_BROWSER_REFERENCE the native frames (BrowserRuns.*);
// QV_BROWSER_FRAMES where the page's frames are written; QV_CHROMIUM the browser (default: chromium
// on PATH).
import {before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {CONF, STEP_TIMEOUT, TABLET_PORTRAIT, VIEWPORT, WEB, canvasPoint, closePage, compareCanvas, fingers, openPage, openTouchPage,
        peeker, servedBuildAndBrowser, storedFile, waitForLine, watchFramesAndSound} from './pages.mjs';

const REFERENCE = process.env.QV_BROWSER_REFERENCE;
const FRAMES = process.env.QV_BROWSER_FRAMES || join(WEB, 'frames');

// The game's key codes of the runs' presses, as the browser names the keys.
const KEYS = {27: 'Escape', 32: ' ', 273: 'ArrowUp', 274: 'ArrowDown', 275: 'ArrowRight', 276: 'ArrowLeft',
              292: 'F11', 306: 'Control'};

const served = servedBuildAndBrowser();

before(() => {
  assert.ok(REFERENCE, 'QV_BROWSER_REFERENCE names the native frames');
  mkdirSync(FRAMES, {recursive: true});
});

async function listedRuns(page) {
  await page.goto(`${served.base}/qv_browser_test.html`);
  await page.waitForFunction(() => Array.isArray(Module.runs));
  return page.evaluate(() => Module.runs);
}

// The canvas against the native frame of the same name, kept beside the page's own.
async function compareWithReference(page, run, name) {
  await compareCanvas(page, join(REFERENCE, `${run}-${name}.png`), join(FRAMES, `${run}-${name}.png`));
}

// A touch run's fingers: one on the picture, one on the stick, one on each button held. The stick's
// finger goes where its held directions point (a diagonal between two), or is lifted.
async function touchPlayer(page) {
  const hand = await fingers(page);
  let onPicture = null, onStick = null;
  const stickHeld = new Map(), onButtons = new Map();
  const stickPoint = async () => {
    const box = await page.locator('#stick').boundingBox();
    const held = [...stickHeld.keys()];
    let dx = 0, dy = 0;
    for (const kind of held) {
      dx += {2: -1, 3: 1}[kind] || 0;
      dy += {0: -1, 1: 1}[kind] || 0;
    }
    const length = Math.hypot(dx, dy) || 1;
    return {x: box.x + box.width / 2 + dx / length * box.width * 0.35, y: box.y + box.height / 2 + dy / length * box.height * 0.35};
  };
  return async step => {
    if (step.kind.startsWith('touch-')) {
      const point = await canvasPoint(page, step.x, step.y);
      if (step.kind === 'touch-down') onPicture = await hand.put(point.x, point.y);
      else if (step.kind === 'touch-move') await hand.move(onPicture, point.x, point.y);
      else await hand.lift(onPicture); // where it is: the runs lift a finger where it has moved to
      return;
    }
    const down = step.kind === 'control-down';
    const kind = await page.evaluate(control => {
      const shown = document.querySelector(`.touch-button[data-control="${control}"]`);
      if (shown) return 'button';
      return touchPage.stickDirections.indexOf(control);
    }, step.key);
    if (kind === 'button' || onButtons.has(step.key)) {
      if (down) {
        const box = await page.locator(`.touch-button[data-control="${step.key}"]`).boundingBox();
        onButtons.set(step.key, await hand.put(box.x + box.width / 2, box.y + box.height / 2));
      } else {
        await hand.lift(onButtons.get(step.key));
        onButtons.delete(step.key);
      }
      return;
    }
    assert.ok(kind >= 0, `control ${step.key} is on the page`);
    if (down) stickHeld.set(kind, true);
    else stickHeld.delete(kind);
    if (!stickHeld.size) {
      await hand.lift(onStick);
      onStick = null;
    } else {
      const point = await stickPoint();
      if (onStick === null) onStick = await hand.put(point.x, point.y);
      else await hand.move(onStick, point.x, point.y);
    }
  };
}

// Lets the page present frames up to each step's, then acts there, as the harness does.
async function playRun(page, run) {
  await page.goto(`${served.base}/qv_browser_test.html?${run.name}`);
  const touch = run.touch ? await touchPlayer(page) : null;
  for (const step of run.steps) {
    await page.evaluate(frame => { Module.framesAllowed = frame; }, step.frame);
    await page.waitForFunction(frame => Module.presentedFrames === frame, step.frame, {timeout: STEP_TIMEOUT});
    if (step.kind === 'screenshot') {
      await compareWithReference(page, run.name, step.name);
    } else if (step.kind === 'press') {
      await page.keyboard.press(KEYS[step.key]);
    } else if (touch) {
      await touch(step);
    } else {
      // Half a pixel in, so that the page's rounding lands on the pixel meant.
      const box = await page.locator('#canvas').boundingBox();
      await page.mouse.move(box.x + step.x + 0.5, box.y + step.y + 0.5);
      await page.mouse.down();
      await page.mouse.up();
    }
  }
  // As many as an int holds: the page reads the allowance as one.
  await page.evaluate(() => { Module.framesAllowed = 2 ** 31 - 1; });
  if (run.prints) await waitForLine(page, run.prints);
}

test('the page draws each run frame for frame as the native build does, and a save outlasts a reload', async () => {
  const lister = await openPage(served.browser);
  const runs = await listedRuns(lister);
  await closePage(lister);
  assert.ok(runs.length > 0, 'the test page lists its runs');
  const pages = new Map();
  for (const run of runs) {
    // A run that follows another goes on in that run's page, reloaded: the same browser profile.
    const page = run.follows ? pages.get(run.follows)
                             : run.touch ? await openTouchPage(served.browser, TABLET_PORTRAIT) : await openPage(served.browser);
    if (run.follows) await page.evaluate(() => Module.playerFilesStored());
    await playRun(page, run);
    pages.set(run.name, page);
  }
  for (const page of new Set(pages.values())) await closePage(page);
});

test('the game page plays with sound, scales in whole multiples, goes full screen and keeps its settings', async () => {
  const page = await openPage(served.browser);
  await page.addInitScript(watchFramesAndSound);
  await page.goto(`${served.base}/quorvantide.html`);
  // Read without a gesture: Playwright's own evaluations count as the player acting, and sound
  // may not start before the player acts.
  const peek = await peeker(page);
  const framesShown = () => peek('[window.framesShown, performance.now(), window.firstFrameAt]');
  let shown;
  for (const deadline = Date.now() + STEP_TIMEOUT; (shown = await framesShown())[0] <= 60;) {
    assert.ok(Date.now() < deadline, 'the page shows frames');
    await page.waitForTimeout(100);
  }
  assert.equal(await peek('Module.SDL2.audioContext.state'), 'suspended', 'no sound before the player acts');
  assert.equal(await peek('document.getElementById("sound-hint").hidden'), false, 'the page says how to start it');
  // The intro takes no arrow keys; this one starts the sound (Ctrl or Shift alone would not:
  // browsers do not count them as the player acting).
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running');
  await page.waitForTimeout(2000);
  const later = await framesShown();
  console.log(`first frame: ${shown[2].toFixed(0)} ms`);
  console.log(`frames a second: ${((later[0] - shown[0]) / (later[1] - shown[1]) * 1000).toFixed(1)} fps`);
  assert.equal(await peek('document.getElementById("sound-hint").hidden'), true);
  await page.keyboard.press(' '); // off the intro: the title's music starts
  await page.waitForFunction(() => window.loudestSample > 0.05, null, {timeout: 10000});
  await page.screenshot({path: join(FRAMES, 'page.png')});

  const cssSize = () => page.evaluate(() => [Module.canvas.style.width, Module.canvas.style.height]);
  assert.deepEqual(await cssSize(), ['800px', '600px']);
  await page.setViewportSize({width: 1700, height: 1300});
  await page.waitForFunction(() => Module.canvas.style.width === '1600px');
  assert.deepEqual(await cssSize(), ['1600px', '1200px']);
  await page.setViewportSize({width: 700, height: 500});
  await page.waitForFunction(() => Module.canvas.style.width !== '1600px');
  const [width, height] = (await cssSize()).map(parseFloat);
  assert.ok(width <= 700 && height <= 500 && Math.abs(width / height - 4 / 3) < 0.01, `${width}x${height} fits 700x500`);
  await page.setViewportSize(VIEWPORT);

  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});
  assert.equal(await fullScreen(), 'screen', 'the picture alone goes full screen');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, null, {timeout: 5000});
  await page.click('#full-screen');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});

  // QUIT from the title menu writes "conf" with full screen on; the next visit keeps it.
  for (const key of [' ', 'ArrowDown', 'ArrowDown', 'Control']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
  }
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Thank you'));
  assert.equal(await storedFile(page, CONF), '1 1 1\n');
  await page.reload();
  await page.waitForFunction(() => window.framesShown > 10);
  await page.keyboard.press('ArrowDown'); // full screen needs the player's key; the first one
  await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});
  await closePage(page);
});
