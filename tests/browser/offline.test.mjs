// offline.test.mjs: the deployable page (scripts/web.sh --dist) as a host and a player meet it: it
// holds the page's files alone with their compressed copies, its zip has the page at its top, a
// plain static server plays it, and served with its compressed copies it is installable, plays
// offline after a first visit and gives way to a new build cleanly.
//
// QV_WEB_DIST the folder web/dist.mjs made (its web/ and the zip).
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {writeServiceWorker} from '../../web/offline.mjs';
import {PAGE_FILES, worthCompressing} from '../../web/pagefiles.mjs';
import {serve} from '../../web/serve.mjs';
import {closePage, launchBrowser, launchProfile, openPage, waitForFrames, watchFramesAndSound} from './pages.mjs';

const DIST = process.env.QV_WEB_DIST;
const DEPLOYED = PAGE_FILES.filter(name => name !== 'quorvantide.html');

let browser, scratch;
const servers = [];

before(async () => {
  assert.ok(DIST, 'QV_WEB_DIST names the deployable folder');
  browser = await launchBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'qv-dist-'));
});

after(async () => {
  for (const server of servers) server.close();
  await browser?.close();
  rmSync(scratch, {recursive: true, force: true});
});

test('the deployable folder holds the page\'s files alone, each with its compressed copies, and its zip the page at its top', () => {
  const web = join(DIST, 'web');
  const expected = DEPLOYED.flatMap(name => worthCompressing(name) ? [name, `${name}.br`, `${name}.gz`] : [name]);
  assert.deepEqual(readdirSync(web).sort(), expected.sort());
  for (const name of DEPLOYED.filter(worthCompressing)) {
    const bytes = readFileSync(join(web, name));
    assert.ok(brotliDecompressSync(readFileSync(join(web, `${name}.br`))).equals(bytes), `${name}.br`);
    assert.ok(gunzipSync(readFileSync(join(web, `${name}.gz`))).equals(bytes), `${name}.gz`);
  }
  const listing = execFileSync('unzip', ['-Z1', join(DIST, 'quorvantide-web.zip')], {encoding: 'utf8'});
  assert.deepEqual(listing.trim().split('\n').sort(), [...DEPLOYED].sort());
});

// python3's own static server: nothing the page needs may depend on serve.mjs.
async function plainServer(folder) {
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '0'], {cwd: folder});
  const port = await new Promise((found, failed) => {
    let said = '';
    server.stdout.on('data', chunk => {
      said += chunk;
      const match = / port (\d+) /.exec(said);
      if (match) found(Number(match[1]));
    });
    server.on('exit', status => failed(new Error(`python3 -m http.server: ${status}`)));
  });
  return {server, base: `http://127.0.0.1:${port}`};
}

test('a plain static server plays the deployable page', async () => {
  const {server, base} = await plainServer(join(DIST, 'web'));
  try {
    const page = await openPage(browser);
    await page.addInitScript(watchFramesAndSound);
    await page.goto(`${base}/`);
    await waitForFrames(page, 60);
    await closePage(page);
  } finally {
    server.kill();
  }
});

function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

test('served with its compressed copies, the page is installable, plays offline after a first visit, and a new build takes over cleanly', async () => {
  const folder = join(scratch, 'web');
  cpSync(join(DIST, 'web'), folder, {recursive: true});
  const server = await serve(folder);
  servers.push(server);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = await launchProfile(join(scratch, 'profile'));
  const page = await openPage(browser, profile);
  await page.addInitScript(watchFramesAndSound);
  const encodings = {};
  page.on('response', response => {
    const name = response.url().split('/').pop();
    (encodings[name] ??= new Set()).add(response.headers()['content-encoding']);
  });
  await page.goto(`${base}/`);
  await waitForFrames(page, 30);
  // Chromium asks for brotli over HTTPS and for its own address; gzip otherwise.
  for (const name of ['quorvantide.data', 'quorvantide.wasm', 'quorvantide.js']) {
    assert.ok([...encodings[name]].every(encoding => encoding === 'br' || encoding === 'gzip'), `${name}: ${[...encodings[name]]}`);
  }

  const devTools = await page.context().newCDPSession(page);
  assert.deepEqual((await devTools.send('Page.getInstallabilityErrors')).installabilityErrors, [], 'installable');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
  const [firstCache] = await cacheNames(page);
  assert.match(firstCache, /^quorvantide-[0-9a-f]{16}$/);

  await page.context().setOffline(true);
  await page.reload();
  await waitForFrames(page, 60);
  await page.context().setOffline(false);

  // A new build on the host: its page differs, so its worker names another version.
  const built = readFileSync(join(folder, 'index.html'), 'utf8');
  writeFileSync(join(folder, 'index.html'), built.replace('</body>', '<i id="next-build"></i></body>'));
  writeServiceWorker(folder, 'index.html');
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('update').hidden, null, {timeout: 30000});
  const nextBuild = () => page.evaluate(() => document.getElementById('next-build') !== null);
  assert.equal(await nextBuild(), false, 'the old build plays on until the player takes the new one');
  await Promise.all([page.waitForNavigation(), page.click('#update')]);
  await waitForFrames(page, 30);
  assert.ok(await nextBuild(), 'the new build plays');
  const caches = await cacheNames(page);
  assert.equal(caches.length, 1, `one build's files are kept: ${caches}`);
  assert.notEqual(caches[0], firstCache);
  await closePage(page);
});
