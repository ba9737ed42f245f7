// storage.test.mjs: the player's files in the browser's storage, as players meet them: a second
// tab of the game waits and says why, no tab deletes a file another stored, and a setting changed
// in the page is kept when the tab is closed without QUIT.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {CONF, SAVES, closePage, framesGoOn, openGame, servedBuildAndBrowser, shownMessage, storeFileAsAnotherTab, storedFile,
        waitForFrames, waitForMessage} from './pages.mjs';

const served = servedBuildAndBrowser();

// Off the intro and the title's logos, down the menu to QUIT, and chosen.
async function quitFromTheTitle(page) {
  await page.keyboard.press(' ');
  await framesGoOn(page);
  for (const [key, wait] of [[' ', 1000], ['ArrowDown', 300], ['ArrowDown', 300], ['Control', 300]]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(wait);
  }
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Thank you'));
}

async function waitForStored(page, path, text) {
  for (const deadline = Date.now() + 10000; (await storedFile(page, path)) !== text;) {
    assert.ok(Date.now() < deadline, `${path} is stored as ${JSON.stringify(text)}`);
    await page.waitForTimeout(50);
  }
}

test('a second tab waits and says why, and neither tab deletes what the other stored', async () => {
  const first = await openGame(served);
  await waitForFrames(first, 30);
  const second = await openGame(served, {context: first.context()});
  await waitForMessage(second, 'Quorvantide is already open in another tab');
  await second.waitForTimeout(1000);
  assert.equal(await second.evaluate(() => window.framesShown), 0, 'the second tab does not start the game');

  // A save stored meanwhile by someone else (a tab of an earlier version of the page, say).
  const save = 'x'.repeat(476);
  await storeFileAsAnotherTab(second, `${SAVES}/save03.dat`, save);
  await first.bringToFront(); // a tab in the background runs slowly
  await first.keyboard.press('F11'); // a setting: "conf" is written at once
  await waitForStored(first, CONF, '1 1 1\n');
  await quitFromTheTitle(first);
  assert.equal(await storedFile(first, `${SAVES}/save03.dat`), save, 'the first tab left the other save alone');

  // The first tab is done: the second starts, with what both stored.
  await second.bringToFront();
  await waitForFrames(second, 30);
  assert.equal(await shownMessage(second), null, 'the message goes when the game starts');
  const found = await second.evaluate(saves => [FS.readFile(saves + '/save03.dat').length,
                                                FS.readFile('/home/web_user/.config/quorvantide/conf', {encoding: 'utf8'})],
                                      SAVES);
  assert.deepEqual(found, [476, '1 1 1\n']);
  await second.close();
  await closePage(first);
  assert.deepEqual(second.errors, [], 'the console of the second tab reports no error');
});

test('a setting changed in the page is kept when the tab is closed without QUIT, and the storage is asked to stay', async () => {
  const page = await openGame(served, {scripts: [() => {
    window.persistenceAsked = 0;
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => (window.persistenceAsked++, persist());
  }]});
  await waitForFrames(page, 30);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});
  const shown = await page.evaluate(() => window.framesShown);
  await waitForFrames(page, shown + 5); // the game has taken the key; the player closes the tab
  assert.equal(await page.evaluate(() => window.persistenceAsked), 1, 'persistent storage is asked for once');
  const context = page.context();
  await page.close();

  const again = await openGame(served, {context});
  assert.equal(await storedFile(again, CONF), '1 1 1\n');
  await waitForFrames(again, 10);
  await again.keyboard.press('ArrowDown'); // full screen needs the player's key; the first one
  await again.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});
  await closePage(again);
  assert.deepEqual(page.errors, []);
});
