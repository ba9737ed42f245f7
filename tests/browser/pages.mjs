// pages.mjs: what the browser tests share: headless Chromium, the web build served as a host
// would serve it, pages whose console errors and printed lines are collected, and looks into the
// browser's storage and at the frames a page shows.
//
// QV_WEB_BUILD the web build folder; QV_CHROMIUM the browser (default: chromium on PATH).
import {after, before} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {chromium} from 'playwright-core';
import {serve} from '../../web/serve.mjs';
import {PAGE_FILES} from '../../web/pagefiles.mjs';

export const WEB = process.env.QV_WEB_BUILD;
// Scale 1: the picture's 800x600 pixels are the page's.
export const VIEWPORT = {width: 1000, height: 700};
export const STEP_TIMEOUT = 90000;
export const HOME = '/home/web_user';
export const CONF = `${HOME}/.config/quorvantide/conf`;
export const SAVES = `${HOME}/.local/share/quorvantide`;

function chromiumPath() {
  return process.env.QV_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

function browserOptions() {
  return {
    executablePath: chromiumPath(),
    // Chromium's sandbox cannot start as root; for everyone else it stays on.
    chromiumSandbox: process.getuid?.() !== 0,
    // This machine's network is closed: no background connections, no updates, no sync.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  };
}

export function launchBrowser() {
  return chromium.launch(browserOptions());
}

// A browser with a profile kept in `folder`, as a player's is: not incognito, so a page can be
// installed as an app.
export function launchProfile(folder) {
  return chromium.launchPersistentContext(folder, {...browserOptions(), viewport: VIEWPORT, deviceScaleFactor: 1});
}

// The web build's game page and the test's own page, and nothing else of the folder.
export async function serveBuild(folder = WEB) {
  assert.ok(folder, 'QV_WEB_BUILD names the web build folder');
  const testPage = ['html', 'js', 'wasm', 'data'].map(type => `qv_browser_test.${type}`);
  const server = await serve(folder, {names: [...PAGE_FILES, ...testPage]});
  return {server, base: `http://127.0.0.1:${server.address().port}`};
}

// For a test file: the build served and a browser, from its first test to its last; the
// fields are there once the tests run.
export function servedBuildAndBrowser() {
  const served = {};
  before(async () => {
    Object.assign(served, await serveBuild());
    served.browser = await launchBrowser();
  });
  after(async () => {
    await served.browser?.close();
    served.server?.close();
  });
  return served;
}

// Touch screens as Chromium emulates them (touch events, a coarse pointer, a phone's viewport):
// a phone held upright and on its side, and a tablet upright, whose picture is at least 800 CSS
// pixels across, so that a finger can touch every one of the picture's pixels.
export const PHONE_PORTRAIT = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
export const PHONE_LANDSCAPE = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
export const TABLET_PORTRAIT = {viewport: {width: 834, height: 1194}, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

export async function openTouchPage(browser, device) {
  return openPage(browser, await browser.newContext({...device, acceptDownloads: true}));
}

// Fingers on the page's touch screen, as Chromium's own touch events (several at once), so that
// the page and the game see real touches. A touch or a move lists every finger down; a lift lists
// the finger lifted alone.
export async function fingers(page) {
  const devTools = await page.context().newCDPSession(page);
  const down = new Map();
  let nextId = 1;
  const send = (type, points) => devTools.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...points].map(([id, point]) => ({x: point.x, y: point.y, id})),
  });
  const hand = {
    async put(x, y) {
      const id = nextId++;
      down.set(id, {x, y});
      await send('touchStart', down);
      return id;
    },
    async move(id, x, y) {
      down.set(id, {x, y});
      await send('touchMove', down);
    },
    async lift(id) {
      const lifted = [[id, down.get(id)]];
      down.delete(id);
      await send('touchEnd', lifted);
    },
    async tap(x, y) {
      await hand.lift(await hand.put(x, y));
    },
  };
  return hand;
}

// Where a finger goes for the game to read the picture's pixel (x, y), as SDL reads a touch: its
// whole CSS pixels from the canvas's corner, as a share of the canvas's size, times 800 and 600.
// A picture shrunk below 800 CSS pixels has pixels no finger can name: `exact` fails on them, else
// the finger goes to the nearest that it can.
export async function canvasPoint(page, x, y, {exact = true} = {}) {
  const box = await page.evaluate(() => {
    const rect = Module.canvas.getBoundingClientRect();
    return {left: rect.left, top: rect.top, width: rect.width, height: rect.height};
  });
  const reach = (want, size, screen) => {
    const near = Math.floor(want * size / screen);
    for (let k = Math.max(0, near - 3); k <= near + 3; k++)
      if (Math.trunc(Math.fround(Math.fround(k / size) * screen)) === want) return k + 0.5;
    if (!exact) return near + 0.5;
    throw new Error(`no touch reaches pixel ${want} of ${screen} on a canvas ${size} CSS pixels across`);
  };
  return {x: box.left + reach(x, box.width, 800), y: box.top + reach(y, box.height, 600)};
}

// The game's own page, its frames counted (watchFramesAndSound) and the init scripts run first.
export async function openGame(served, {context = null, address = '', scripts = []} = {}) {
  const page = await openPage(served.browser, context);
  for (const script of [watchFramesAndSound, ...scripts]) await page.addInitScript(script);
  await page.goto(`${served.base}/quorvantide.html${address}`);
  return page;
}

// A page whose console errors and failed loads are collected; in a fresh profile (empty
// storage) unless given the context of another page.
export async function openPage(browser, context = null) {
  context ??= await browser.newContext({viewport: VIEWPORT, deviceScaleFactor: 1, acceptDownloads: true});
  const page = await context.newPage();
  page.errors = [];
  page.lines = [];
  page.on('console', message => {
    if (message.type() === 'error') page.errors.push(message.text());
    page.lines.push(message.text());
  });
  page.on('pageerror', error => page.errors.push(String(error)));
  page.on('requestfailed', request => page.errors.push('failed to load ' + request.url()));
  return page;
}

// Closes the page's whole profile.
export async function closePage(page) {
  await page.context().close();
  assert.deepEqual(page.errors, [], 'the console reports no error');
}

export async function waitForLine(page, line) {
  const deadline = Date.now() + STEP_TIMEOUT;
  while (!page.lines.some(printed => printed.startsWith(line))) {
    assert.ok(Date.now() < deadline, `the page prints "${line}"; it printed:\n${page.lines.join('\n')}`);
    await page.waitForTimeout(100);
  }
  return page.lines.find(printed => printed.startsWith(line));
}

// A file as the browser's storage holds it, as text; null when it holds none.
export async function storedFile(page, path) {
  return (await storedFiles(page))[path] ?? null;
}

// Every file the browser's storage holds for the page, by path, as text.
export function storedFiles(page) {
  return page.evaluate(() => new Promise((found, failed) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => failed(open.error);
    open.onsuccess = () => {
      const files = {};
      const cursor = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) {
          open.result.close();
          return found(files);
        }
        const entry = cursor.result.value;
        if (entry.contents) files[cursor.result.key] = new TextDecoder().decode(entry.contents);
        cursor.result.continue();
      };
    };
  }));
}

// Stores a file (text, or bytes as base64 with `base64`) as another tab, or an earlier version of
// the page, would have.
export function storeFileAsAnotherTab(page, path, text, {base64 = false} = {}) {
  return page.evaluate(([path, text, base64]) => new Promise((stored, failed) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => failed(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction('FILE_DATA', 'readwrite');
      transaction.objectStore('FILE_DATA').put(
        {timestamp: new Date(), mode: 0o100644,
         contents: base64 ? Uint8Array.from(atob(text), c => c.charCodeAt(0)) : new TextEncoder().encode(text)}, path);
      transaction.oncomplete = () => { open.result.close(); stored(); };
      transaction.onabort = () => failed(transaction.error);
    };
  }), [path, text, base64]);
}

// An init script: counts the frames the page shows (window.framesShown, with the time of each in
// window.frameTimes) and measures the loudest sample the game's audio produces.
export function watchFramesAndSound() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.framesShown = 0;
  window.frameTimes = [];
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const now = performance.now();
    if (window.framesShown++ === 0) window.firstFrameAt = now;
    if (window.frameTimes.length < 100000) window.frameTimes.push(now);
    return put.apply(this, args);
  };
  window.loudestSample = 0;
  const createProcessor = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = createProcessor.apply(this, args);
    let fill = null;
    Object.defineProperty(node, 'onaudioprocess', {set(handler) { fill = handler; }, get() { return fill; }});
    node.addEventListener('audioprocess', event => {
      fill?.(event);
      for (let c = 0; c < event.outputBuffer.numberOfChannels; c++) {
        for (const sample of event.outputBuffer.getChannelData(c)) {
          window.loudestSample = Math.max(window.loudestSample, Math.abs(sample));
        }
      }
    });
    return node;
  };
}

// Evaluates in the page without counting as the player's act: Playwright's own evaluations do
// count, and the page must not start its sound before the player acts.
export async function peeker(page) {
  const devTools = await page.context().newCDPSession(page);
  return async expression =>
    (await devTools.send('Runtime.evaluate', {expression, returnByValue: true, userGesture: false})).result.value;
}

// Until the page has shown `count` more frames: after a press that leaves a screen, the next one
// has loaded and drained what came before it (a press made while it loaded is dropped).
export async function framesGoOn(page, count = 15) {
  const start = await page.evaluate(() => window.framesShown);
  await page.waitForFunction(n => window.framesShown >= n, start + count, {timeout: STEP_TIMEOUT});
}

export async function waitForFrames(page, count) {
  await page.waitForFunction(count => window.framesShown >= count, count, {timeout: STEP_TIMEOUT});
}

// The message the page shows over the picture, or null.
export function shownMessage(page) {
  return page.evaluate(() => {
    const message = document.getElementById('message');
    if (message.hidden) return null;
    return {title: document.getElementById('message-title').textContent,
            text: document.getElementById('message-text').textContent, error: message.classList.contains('error')};
  });
}

export async function waitForMessage(page, title, timeout = STEP_TIMEOUT) {
  await page.waitForFunction(title => !document.getElementById('message').hidden &&
                                      document.getElementById('message-title').textContent.startsWith(title),
                             title, {timeout});
  return shownMessage(page);
}

// The canvas against a native frame (a PNG), in the page itself: the PNG is decoded without
// colour conversion, so equal pixels read back equal. The page's frame is written to `shownPath`.
export async function compareCanvas(page, expectedPath, shownPath) {
  const png = readFileSync(expectedPath).toString('base64');
  const result = await page.evaluate(async png => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                          {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const scratch = new OffscreenCanvas(image.width, image.height).getContext('2d');
    scratch.drawImage(image, 0, 0);
    const expected = scratch.getImageData(0, 0, image.width, image.height).data;
    const canvas = Module.canvas;
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0, first = null;
    if (canvas.width !== image.width || canvas.height !== image.height) return {size: [canvas.width, canvas.height]};
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] === expected[i] && shown[i + 1] === expected[i + 1] && shown[i + 2] === expected[i + 2]) continue;
      if (!first) first = {at: [(i / 4) % canvas.width, Math.floor(i / 4 / canvas.width)],
                           shown: [...shown.slice(i, i + 3)], expected: [...expected.slice(i, i + 3)]};
      differing++;
    }
    return {differing, first, frame: canvas.toDataURL('image/png')};
  }, png);
  if (result.frame) writeFileSync(shownPath, Buffer.from(result.frame.split(',')[1], 'base64'));
  assert.equal(result.size, undefined, `the canvas is 800x600, not ${result.size}`);
  assert.equal(result.differing, 0, `${expectedPath}: ${result.differing} pixels differ, the first ${JSON.stringify(result.first)}`);
}
