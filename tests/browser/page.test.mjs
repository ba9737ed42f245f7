// page.test.mjs: the game's page as players meet it: its address takes the game's play switches
// and nothing else, it says why the game could not start or stopped and how far the download is,
// a run recorded in the page replays in the desktop build with the same checksums, and back (one
// played on a phone by taps and the on-screen controls too), and the Display page's scale reaches
// the page's own scaling.
//
// QV_NATIVE_BUILD the native build whose game replays the page's recording; QV_BROWSER_REFERENCE
// the folder where the native suite left its recording (BrowserRuns.*).
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {PAGE_FILES} from '../../web/pagefiles.mjs';
import {serve} from '../../web/serve.mjs';
import {PHONE_LANDSCAPE, SAVES, WEB, canvasPoint, closePage, fingers, framesGoOn, openGame, openPage, servedBuildAndBrowser,
        shownMessage, storeFileAsAnotherTab, storedFile, waitForFrames, waitForLine, waitForMessage,
        watchFramesAndSound} from './pages.mjs';

const NATIVE = process.env.QV_NATIVE_BUILD;
const REFERENCE = process.env.QV_BROWSER_REFERENCE;

const served = servedBuildAndBrowser();
let scratch;

before(() => {
  assert.ok(NATIVE && REFERENCE, 'QV_NATIVE_BUILD and QV_BROWSER_REFERENCE name the native build and its recording');
  scratch = mkdtempSync(join(tmpdir(), 'qv-page-'));
});

after(() => rmSync(scratch, {recursive: true, force: true}));

// The outcome line of the desktop build's --fast replay, and its exit status.
function replayNatively(file) {
  const played = spawnSync(join(NATIVE, 'quorvantide'), ['--replay', file, '--fast'],
                           {encoding: 'utf8', env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'}});
  return {status: played.status, output: played.stdout, checksum: /Checksum ([0-9a-f]{8}), as recorded/.exec(played.stdout)?.[1]};
}

// The page takes the file, then loads again to play it.
async function chooseReplay(page, name, buffer) {
  const chooser = page.waitForEvent('filechooser');
  await page.click('#replay');
  const reloaded = page.waitForNavigation();
  await (await chooser).setFiles({name, mimeType: 'application/octet-stream', buffer});
  await reloaded;
}

test('the address carries the game\'s play switches and nothing else', async () => {
  const save = Buffer.alloc(476, 7).toString('base64');
  const cases = [
    {name: 'a play switch, beside a host\'s own parameter', address: '?-mono&utm_source=news', plays: 'Mono sound output'},
    {name: 'an option the page does not know', address: '?-bogus', refused: '"-bogus"'},
    {name: 'a recording into a save', address: `?--record&${encodeURIComponent(SAVES + '/save02.dat')}`,
     refused: '"--record"', keeps: `${SAVES}/save02.dat`},
    {name: 'a replay of a file', address: '?--replay&/usr/share/quorvantide/demos/demo1.qvr', refused: '"--replay"'},
  ];
  for (const c of cases) {
    const page = await openPage(served.browser);
    await page.addInitScript(watchFramesAndSound);
    if (c.keeps) {
      await page.goto(`${served.base}/quorvantide.html`);
      await waitForFrames(page, 5);
      await storeFileAsAnotherTab(page, c.keeps, save, {base64: true});
    }
    await page.goto(`${served.base}/quorvantide.html${c.address}`);
    if (c.plays) {
      await waitForLine(page, c.plays);
      await waitForFrames(page, 10);
    } else {
      const message = await waitForMessage(page, 'This address asks for something the page does not take');
      assert.ok(message.error && message.text.includes(c.refused), `${c.name}: ${message.text}`);
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(() => window.framesShown), 0, `${c.name}: the game does not start`);
    }
    if (c.keeps) assert.equal(Buffer.from(await storedFile(page, c.keeps), 'latin1').length, 476, c.name);
    await closePage(page);
  }
});

test('the page shows how far the download is, and why the game could not start or stopped', async () => {
  // Slowed to 4 MB a second, the download is seen going.
  const slow = await openPage(served.browser);
  await slow.addInitScript(() => {
    window.progressSeen = [];
    const look = setInterval(() => {
      const bar = document.getElementById('progress');
      if (bar && !bar.hidden) window.progressSeen.push(bar.value);
      if (typeof Module === 'object' && Module.calledRun) clearInterval(look);
    }, 50);
  });
  const devTools = await slow.context().newCDPSession(slow);
  await devTools.send('Network.emulateNetworkConditions',
                      {offline: false, latency: 0, downloadThroughput: 4e6, uploadThroughput: 4e6});
  await slow.goto(`${served.base}/quorvantide.html`);
  await slow.waitForFunction(() => typeof Module === 'object' && Module.calledRun, null, {timeout: 60000});
  const seen = await slow.evaluate(() => window.progressSeen);
  assert.ok(seen.some(share => share > 0.2 && share < 0.8), `the bar moves on: ${seen.join(' ')}`);
  assert.ok(seen.every((share, i) => i === 0 || share >= seen[i - 1]), 'and never back');
  assert.equal(await slow.evaluate(() => document.getElementById('progress').hidden), true, 'then goes');
  await closePage(slow);

  // Its data missing on the host.
  const missing = await serve(WEB, {names: PAGE_FILES.filter(name => name !== 'quorvantide.data')});
  const lost = await openPage(served.browser);
  await lost.goto(`http://127.0.0.1:${missing.address().port}/quorvantide.html`);
  const notLoaded = await waitForMessage(lost, 'The game could not be loaded');
  assert.ok(notLoaded.error && notLoaded.text.includes('quorvantide.data'), notLoaded.text);
  await lost.context().close();
  missing.close();

  // A file that is not a recording.
  const page = await openGame(served);
  await waitForFrames(page, 5);
  await chooseReplay(page, 'not a recording.qvr', Buffer.from('this is no recording'));
  const refused = await waitForMessage(page, 'The game stopped');
  assert.ok(refused.error && refused.text.startsWith('Cannot play not-a-recording.qvr: '), refused.text);
  assert.deepEqual(page.errors, [refused.text.split('\n')[0]], 'the game\'s error is its only one on the console');
  await page.context().close();
});

test('a run recorded in the page replays in the desktop build with the same checksums', async () => {
  const page = await openGame(served);
  await waitForFrames(page, 5);
  await Promise.all([page.waitForNavigation(), page.click('#record')]);
  await page.waitForFunction(() => !document.getElementById('recording').hidden && window.framesShown > 30);
  // Off the intro and the logos, a new game, its cutscene and briefing skipped, and some flight.
  for (const [key, wait] of [[' ', 500], [' ', 500], [' ', 1500], ['Control', 1500], ['Escape', 1500], ['Control', 2000]]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(wait);
  }
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('Control');
  await page.waitForTimeout(1500);
  await page.keyboard.up('Control');
  await page.keyboard.press('ArrowLeft', {delay: 400});
  await page.keyboard.up('ArrowUp');
  const download = page.waitForEvent('download');
  await page.click('#stop');
  const file = join(scratch, (await download).suggestedFilename());
  await (await download).saveAs(file);
  assert.match(file, /quorvantide-\d{4}-\d\d-\d\d-\d{6}\.qvr$/);
  assert.ok(!(await shownMessage(page)), 'a recording that ends as asked is no error');

  const played = replayNatively(file);
  assert.equal(played.status, 0, played.output);
  assert.ok(played.checksum, played.output);
  assert.ok(Number(/: (\d+) frames/.exec(played.output)[1]) > 300, played.output);
  await closePage(page);
});

// Touch is input like the others: a phone's run, by taps and the stick and buttons, replays too.
test('a run recorded in the page on a phone by touch replays in the desktop build as recorded', async () => {
  const context = await served.browser.newContext({...PHONE_LANDSCAPE, acceptDownloads: true});
  const page = await openGame(served, {context});
  await waitForFrames(page, 5);
  await Promise.all([page.waitForNavigation(), page.tap('#record')]);
  await page.waitForFunction(() => !document.getElementById('recording').hidden && window.framesShown > 30);
  const hand = await fingers(page);
  // The intro, the logos, START NEW GAME, the cutscene and the briefing, each by a tap.
  const intro = await canvasPoint(page, 400, 300, {exact: false});
  await hand.tap(intro.x, intro.y);
  await framesGoOn(page); // off the intro: the title has loaded
  for (const [x, y, wait] of [[400, 300, 500], [400, 350, 1500], [400, 300, 1500], [400, 300, 2000]]) {
    const point = await canvasPoint(page, x, y, {exact: false});
    await hand.tap(point.x, point.y);
    await page.waitForTimeout(wait);
  }
  await page.waitForFunction(() => !document.getElementById('touch-controls').hidden);
  const centre = async selector => {
    const box = await page.locator(selector).boundingBox();
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
  };
  const stick = await centre('#stick'), fire = await centre('.touch-button[data-main]');
  const steering = await hand.put(stick.x, stick.y - 50); // up
  const firing = await hand.put(fire.x, fire.y);
  await page.waitForTimeout(1500);
  await hand.move(steering, stick.x + 50, stick.y); // right
  await page.waitForTimeout(1500);
  await hand.lift(firing);
  await hand.lift(steering);
  await page.waitForTimeout(300);
  const download = page.waitForEvent('download');
  await page.tap('#stop');
  const file = join(scratch, (await download).suggestedFilename());
  await (await download).saveAs(file);

  const played = replayNatively(file);
  assert.equal(played.status, 0, played.output);
  assert.ok(played.checksum, played.output);
  assert.ok(Number(/: (\d+) frames/.exec(played.output)[1]) > 300, played.output);
  await closePage(page);
});

test('a run recorded by the desktop build replays in the page to the same checksum', async () => {
  const recording = join(REFERENCE, 'native-run.qvr');
  const native = replayNatively(recording);
  assert.equal(native.status, 0, native.output);
  const page = await openGame(served);
  await waitForFrames(page, 5);
  await chooseReplay(page, 'native-run.qvr', readFileSync(recording));
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Replaying native-run.qvr');
  const over = await waitForMessage(page, 'The replay is over', 60000);
  assert.ok(!over.error, over.text);
  assert.ok(over.text.includes(`Checksum ${native.checksum}, as recorded`), `${over.text}\nnatively:\n${native.output}`);
  await closePage(page);
});

test('the Display page\'s scale reaches the page and is kept, and the address takes --window and --fullscreen', async () => {
  const page = await openGame(served, {address: '?--window'});
  await waitForFrames(page, 10);
  assert.equal(await shownMessage(page), null, '--window is a play switch');
  const canvasWidth = () => page.evaluate(() => parseFloat(Module.canvas.style.width));
  assert.equal(await canvasWidth(), 800, 'whole multiples in a 1000x700 page: 1x');
  // Off the intro and the logos, OPTIONS (no save yet), its DISPLAY page, SCALE one step on: fit.
  await page.keyboard.press(' ');
  await framesGoOn(page); // off the intro: the title has loaded
  for (const key of [' ', 'ArrowDown', 'Enter', ...Array(7).fill('ArrowDown'), 'Enter', 'ArrowDown', 'ArrowRight']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
  }
  // Fit: the largest 4:3 picture the page's area holds, at any size.
  const fitWidth = () => page.evaluate(() => {
    const area = Module.canvas.parentElement;
    return Math.min(area.clientWidth, area.clientHeight * 4 / 3);
  });
  const fitted = await fitWidth();
  assert.ok(fitted > 850, `the area holds more than 1x: ${fitted}`);
  await page.waitForFunction(() => parseFloat(Module.canvas.style.width) > 800, null, {timeout: 10000});
  assert.ok(Math.abs(await canvasWidth() - fitted) < 1, 'fit fills the page\'s area');
  const settings = await storedFile(page, '/home/web_user/.config/quorvantide/settings.txt');
  assert.ok(settings && settings.includes('\nscale = fit\n'), `settings.txt: ${settings}`);
  await page.reload();
  await waitForFrames(page, 10);
  assert.ok(Math.abs(await canvasWidth() - fitted) < 1, 'and is kept for the next visit');

  await page.goto(`${served.base}/quorvantide.html?--fullscreen`);
  await waitForFrames(page, 10);
  await page.keyboard.press('ArrowDown'); // full screen needs the player's key; the first one
  await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});
  await closePage(page);
});
