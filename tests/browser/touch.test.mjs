// touch.test.mjs: the game's page on touch screens, as Chromium emulates phones and tablets
// (touch events, a coarse pointer, their viewports): taps alone take a new game from the intro to
// the first flight, a touch slid off a menu item chooses nothing, the picture is as large as fits
// and the controls lie in the room it leaves (over its middle, clear of the HUD's numbers, where it
// leaves none), the pause and resume buttons reach the game; and below 1x the picture is shrunk
// smoothly. The frame-for-frame runs on a touch screen are browser.test.mjs's.
import {before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {PHONE_LANDSCAPE, PHONE_PORTRAIT, STEP_TIMEOUT, WEB, canvasPoint, closePage, fingers, openPage, openTouchPage,
        servedBuildAndBrowser, waitForFrames, watchFramesAndSound} from './pages.mjs';

const FRAMES = process.env.QV_BROWSER_FRAMES || join(WEB, 'frames');
const TABLET_LANDSCAPE = {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
// The smallest target for a thumb, in CSS pixels.
const THUMB = 40;
// The picture's rows that hold the HUD's numbers, as shares of its height.
const HUD_TOP = 20 / 600 + 16 / 600, HUD_FOOT = 545 / 600;

const served = servedBuildAndBrowser();

before(() => mkdirSync(FRAMES, {recursive: true}));

async function openTouchGame(device) {
  const page = await openTouchPage(served.browser, device);
  await page.addInitScript(watchFramesAndSound);
  await page.goto(`${served.base}/quorvantide.html`);
  await waitForFrames(page, 5);
  return page;
}

// A tap on the picture's pixel (x, y), and time for the game to act on it.
async function tap(page, hand, x, y, wait) {
  const point = await canvasPoint(page, x, y, {exact: false});
  await hand.tap(point.x, point.y);
  await page.waitForTimeout(wait);
}

function rectOf(page, selector) {
  return page.evaluate(selector => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  }, selector);
}

async function controlRects(page) {
  const buttons = await page.evaluate(() => Array.from(document.querySelectorAll('.touch-button')).map(b => {
    const r = b.getBoundingClientRect();
    return {label: b.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
            background: getComputedStyle(b).backgroundColor};
  }));
  return [{label: 'stick', ...(await rectOf(page, '#stick'))}, ...buttons];
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function running(page) {
  return page.evaluate(() => !document.getElementById('status').textContent.startsWith('Thank you'));
}

test('taps alone take a new game to the first flight on a phone upright, on its side, and on a tablet', async () => {
  const devices = [
    {name: 'phone-portrait', device: PHONE_PORTRAIT, placement: 'below'},
    {name: 'phone-landscape', device: PHONE_LANDSCAPE, placement: 'beside'},
    {name: 'tablet-landscape', device: TABLET_LANDSCAPE, placement: 'over'},
  ];
  for (const {name, device, placement} of devices) {
    const page = await openTouchGame(device);
    const hand = await fingers(page);
    await tap(page, hand, 400, 300, 800); // the intro
    await tap(page, hand, 400, 300, 800); // the logos
    await page.screenshot({path: join(FRAMES, `touch-${name}-title.png`)});
    // Touched on QUIT, then slid off the menu before it was lifted: nothing is chosen.
    const quit = await canvasPoint(page, 400, 395, {exact: false}), beside = await canvasPoint(page, 680, 395, {exact: false});
    const finger = await hand.put(quit.x, quit.y);
    await page.waitForTimeout(300);
    await hand.move(finger, beside.x, beside.y);
    await page.waitForTimeout(300);
    await hand.lift(finger);
    await page.waitForTimeout(800);
    assert.ok(await running(page), `${name}: a touch slid off QUIT does not quit`);
    await tap(page, hand, 400, 350, 1500); // START NEW GAME
    await tap(page, hand, 400, 300, 2000); // the opening cutscene
    await page.screenshot({path: join(FRAMES, `touch-${name}-briefing.png`)});
    await tap(page, hand, 400, 300, 0); // the briefing
    await page.waitForFunction(() => !document.getElementById('touch-controls').hidden, null, {timeout: STEP_TIMEOUT});
    await page.waitForTimeout(1500);
    await page.screenshot({path: join(FRAMES, `touch-${name}-flight.png`)});

    const viewport = device.viewport;
    const picture = await rectOf(page, '#canvas');
    const area = await rectOf(page, '#screen');
    const fits = Math.min(area.width / picture.width, area.height / picture.height);
    assert.equal(await page.evaluate(() => document.body.dataset.touchLayout), placement, name);
    const controls = await controlRects(page);
    assert.deepEqual(controls.map(c => c.label), ['stick', 'FIRE', '2ND WEAPON', 'SPREAD', 'PAUSE'], name);
    for (const control of controls) {
      assert.ok(control.width >= THUMB, `${name}: ${control.label} is ${control.width} px across`);
      assert.ok(control.left >= 0 && control.right <= viewport.width && control.bottom <= viewport.height,
                `${name}: ${control.label} is on the screen`);
      if (control.background) assert.match(control.background, /rgba\(.*, 0\.\d+\)/, `${name}: ${control.label} lets the picture through`);
      if (placement === 'over') {
        // Over the picture, between the HUD's rows.
        assert.ok(control.top >= picture.top + picture.height * HUD_TOP &&
                  control.bottom <= picture.top + picture.height * HUD_FOOT, `${name}: ${control.label} clears the HUD`);
      } else {
        assert.ok(!overlaps(control, picture), `${name}: ${control.label} lies beside the picture`);
      }
    }
    if (placement === 'below') {
      assert.ok(Math.abs(picture.width - viewport.width) < 1, `${name}: the picture is as wide as the phone`);
    } else {
      assert.ok(Math.abs(picture.height - area.height) < 1, `${name}: the picture is as tall as the page allows`);
    }
    assert.ok(fits >= 1, `${name}: the picture fits`);
    const bar = await rectOf(page, '#bar');
    for (const control of controls) assert.ok(!overlaps(control, bar), `${name}: the page's bar is clear of ${control.label}`);

    // Pause: the controls become resume and abandon; resume flies on with the flight's own.
    const pause = controls.find(c => c.label === 'PAUSE');
    await hand.tap((pause.left + pause.right) / 2, (pause.top + pause.bottom) / 2);
    await page.waitForFunction(() => Array.from(document.querySelectorAll('.touch-button')).map(b => b.textContent)
                                         .join() === 'RESUME,ABANDON', null, {timeout: 5000});
    assert.equal(await page.evaluate(() => document.getElementById('stick').hidden), true, `${name}: no stick while paused`);
    await page.screenshot({path: join(FRAMES, `touch-${name}-paused.png`)});
    const resume = await rectOf(page, '.touch-button[data-main]');
    await hand.tap((resume.left + resume.right) / 2, (resume.top + resume.bottom) / 2);
    await page.waitForFunction(() => document.querySelectorAll('.touch-button').length === 4, null, {timeout: 5000});
    await closePage(page);
  }
});

// Below 1x a picture shrunk by dropping rows loses lines of its text; at a whole multiple it stays sharp.
test('below 1x the picture is shrunk smoothly, at 1x and more it is sharp', async () => {
  for (const [viewport, rendering] of [[{width: 640, height: 480}, 'auto'], [{width: 1000, height: 700}, 'pixelated']]) {
    const page = await openPage(served.browser, await served.browser.newContext({viewport, deviceScaleFactor: 1}));
    await page.addInitScript(watchFramesAndSound);
    await page.goto(`${served.base}/quorvantide.html`);
    await waitForFrames(page, 5);
    await page.keyboard.press(' ');
    await page.waitForTimeout(800);
    await page.keyboard.press(' ');
    await page.waitForTimeout(800);
    assert.equal(await page.evaluate(() => getComputedStyle(Module.canvas).imageRendering), rendering,
                 `${viewport.width}x${viewport.height}`);
    await page.screenshot({path: join(FRAMES, `title-${viewport.width}x${viewport.height}.png`)});
    await closePage(page);
  }
});
