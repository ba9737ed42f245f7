// campaign.test.mjs: the whole campaign in the page, from the first frame through every mission to
// the credits and QUIT, played by the browser's own key and pointer events: the inputs are those
// the campaign's player gave the native game (BrowserRuns.TheWholeCampaignByItsPlayerIsKeptForThePage,
// with the cheats), each after the same presented frame as there, and the page's picture of each
// screen must equal the native one pixel for pixel. It takes minutes, so it runs only when asked.
//
// QV_BROWSER_CAMPAIGN=1 runs it; QV_BROWSER_REFERENCE the folder where the native suite kept the
// inputs and pictures.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {basename, join} from 'node:path';
import {STEP_TIMEOUT, WEB, closePage, compareCanvas, openPage, servedBuildAndBrowser, waitForLine} from './pages.mjs';

const REFERENCE = process.env.QV_BROWSER_REFERENCE;
const FRAMES = join(process.env.QV_BROWSER_FRAMES || join(WEB, 'frames'), 'campaign');
const WANTED = process.env.QV_BROWSER_CAMPAIGN === '1';

// The scenario harness's kinds of input, by number, as the native run wrote them.
const KEY_DOWN = 0, KEY_UP = 1, POINTER_MOVE = 4, MOUSE_DOWN = 5;
// The game's key codes as the browser names them: the key, its code and its key code.
const KEYS = {27: ['Escape', 'Escape', 27], 32: [' ', 'Space', 32], 273: ['ArrowUp', 'ArrowUp', 38],
              274: ['ArrowDown', 'ArrowDown', 40], 275: ['ArrowRight', 'ArrowRight', 39],
              276: ['ArrowLeft', 'ArrowLeft', 37], 304: ['Shift', 'ShiftLeft', 16], 306: ['Control', 'ControlLeft', 17]};
for (let c = 97; c <= 122; c++) KEYS[c] = [String.fromCharCode(c), `Key${String.fromCharCode(c - 32)}`, c - 32];

// The native run's inputs by frame, in order; of each picture only its last taking is kept on disk.
function readInputs() {
  const lines = readFileSync(join(REFERENCE, 'campaign-inputs.txt'), 'utf8').trim().split('\n');
  const lastTaking = new Map();
  lines.forEach((line, at) => { if (line.split(' ')[1] === 'screenshot') lastTaking.set(line.split(' ')[2], at); });
  const frames = [];
  lines.forEach((line, at) => {
    const [frame, kind, ...rest] = line.split(' ');
    const input = kind === 'screenshot' ? {picture: rest[0], compare: lastTaking.get(rest[0]) === at}
                                        : {kind: Number(kind), code: Number(rest[0]), x: Number(rest[1]), y: Number(rest[2])};
    if (frames.length && frames.at(-1).frame === Number(frame)) frames.at(-1).inputs.push(input);
    else frames.push({frame: Number(frame), inputs: [input]});
  });
  return frames;
}

const served = servedBuildAndBrowser();

test('the whole campaign plays in the page by key presses and clicks, as its player played it natively',
     {skip: WANTED ? false : 'set QV_BROWSER_CAMPAIGN=1 to play the whole campaign in the page'}, async () => {
  assert.ok(REFERENCE, 'QV_BROWSER_REFERENCE names the folder with the native run');
  mkdirSync(FRAMES, {recursive: true});
  const frames = readInputs();
  const start = Date.now();
  const page = await openPage(served.browser);
  const cdp = await page.context().newCDPSession(page);
  // The browser hands the page its input events in tasks of their own, after the call that sent
  // them has returned: each frame waits until the page has had all sent so far.
  await page.addInitScript(() => {
    window.inputsSeen = 0;
    for (const type of ['keydown', 'keyup', 'mousemove', 'mousedown', 'mouseup'])
      window.addEventListener(type, () => window.inputsSeen++, true);
  });
  await page.goto(`${served.base}/qv_browser_test.html?whole-campaign`);
  const box = await page.locator('#canvas').boundingBox();
  let compared = 0, sent = 0;
  for (const [at, {frame, inputs}] of frames.entries()) {
    // Up to this frame, then held there while the inputs arrive, as the harness gives them.
    const state = await page.evaluate(([frame, sent, timeout]) => new Promise(resolve => {
      const deadline = performance.now() + timeout;
      const check = () => {
        if (window.inputsSeen >= sent) Module.framesAllowed = frame;
        if (Module.presentedFrames === frame) resolve(null);
        else if (performance.now() > deadline) resolve({presented: Module.presentedFrames, seen: window.inputsSeen});
        else setTimeout(check, 1);
      };
      check();
    }), [frame, sent, STEP_TIMEOUT]);
    assert.equal(state, null, `the page comes to frame ${frame} with the ${sent} inputs sent before it`);
    if (frame % 20000 < (frames[at - 1]?.frame ?? 0) % 20000)
      console.log(`frame ${frame} after ${((Date.now() - start) / 1000).toFixed(0)} s`);
    for (const input of inputs) {
      if (input.picture) {
        if (input.compare) {
          await compareCanvas(page, input.picture, join(FRAMES, basename(input.picture)));
          compared++;
        }
      } else if (input.kind === KEY_DOWN || input.kind === KEY_UP) {
        const key = KEYS[input.code];
        assert.ok(key, `the browser has a key for the game's key ${input.code}`);
        // The browser's own key events; a rawKeyDown carries no text, as a player's arrows and Ctrl do not.
        await cdp.send('Input.dispatchKeyEvent', {type: input.kind === KEY_DOWN ? 'rawKeyDown' : 'keyUp', key: key[0],
                                                  code: key[1], windowsVirtualKeyCode: key[2]});
        sent++;
      } else if (input.kind === POINTER_MOVE) {
        // Half a pixel in, so that the page's rounding lands on the pixel meant.
        await page.mouse.move(box.x + input.x + 0.5, box.y + input.y + 0.5);
        sent++;
      } else if (input.kind === MOUSE_DOWN) {
        await page.mouse.down();
        await page.mouse.up();
        sent += 2;
      } else {
        assert.fail(`an input of kind ${input.kind} at frame ${frame}`);
      }
    }
  }
  await page.evaluate(() => { Module.framesAllowed = 2 ** 31 - 1; });
  await waitForLine(page, 'Cleaning Up');
  const presented = await page.evaluate(() => Module.presentedFrames);
  console.log(`the whole campaign in the page: ${presented} frames, ${frames.length} frames with input, ` +
              `${compared} pictures equal, in ${((Date.now() - start) / 1000).toFixed(0)} s`);
  assert.ok(compared >= 10, 'the pictures of every screen were compared');
  await closePage(page);
});
