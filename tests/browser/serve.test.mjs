// serve.test.mjs: web/serve.mjs as a host and an attacker meet it, on a small folder of its own:
// only the page's plain files are served, with their compressed copies when the browser takes
// them and 304 while they are unchanged; bad requests get 400, other methods 405, and the
// server answers on after every one of them.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {request} from 'node:http';
import {connect} from 'node:net';
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliCompressSync, gzipSync} from 'node:zlib';
import {serve} from '../../web/serve.mjs';

const SCRIPT = 'console.log("the page");\n'.repeat(50);
let folder, outside, server, port;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'qv-serve-'));
  outside = mkdtempSync(join(tmpdir(), 'qv-outside-'));
  writeFileSync(join(folder, 'index.html'), '<!doctype html><title>the page</title>');
  writeFileSync(join(folder, 'quorvantide.js'), SCRIPT);
  writeFileSync(join(folder, 'quorvantide.js.br'), brotliCompressSync(SCRIPT));
  writeFileSync(join(folder, 'quorvantide.js.gz'), gzipSync(SCRIPT));
  writeFileSync(join(folder, 'quorvantide-192.png'), 'not compressed again');
  writeFileSync(join(folder, 'CMakeCache.txt'), 'a build file');
  mkdirSync(join(folder, 'host'));
  writeFileSync(join(folder, 'host', 'CMakeCache.txt'), 'the native build');
  writeFileSync(join(outside, 'secret'), 'outside the page');
  symlinkSync(join(outside, 'secret'), join(folder, 'quorvantide.data'));
  server = await serve(folder);
  port = server.address().port;
});

after(() => {
  server?.close();
  rmSync(folder, {recursive: true, force: true});
  rmSync(outside, {recursive: true, force: true});
});

function ask(path, {method = 'GET', headers = {}} = {}) {
  return new Promise((done, failed) => {
    const sent = request({host: '127.0.0.1', port, path, method, headers}, response => {
      const chunks = [];
      response.on('data', chunk => chunks.push(chunk));
      response.on('end', () => done({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
    });
    sent.on('error', failed);
    sent.end();
  });
}

// Bytes as they are, for requests an HTTP client would not send; the status line of the answer.
function askRaw(text) {
  return new Promise((done, failed) => {
    const socket = connect(port, '127.0.0.1', () => socket.write(text));
    let answer = '';
    socket.on('data', chunk => { answer += chunk; });
    socket.on('end', () => done(answer.split('\r\n')[0]));
    socket.on('error', failed);
  });
}

test('only the page\'s plain files are served, and nothing a request does stops the server', async () => {
  const cases = [
    {name: 'the folder\'s address is the page', path: '/', status: 200, type: 'text/html; charset=utf-8'},
    {name: 'a file of the page', path: '/quorvantide.js', status: 200, type: 'text/javascript; charset=utf-8'},
    {name: 'a build file beside the page', path: '/CMakeCache.txt', status: 404},
    {name: 'a file in a folder of the build', path: '/host/CMakeCache.txt', status: 404},
    {name: 'a page name that is a link out of the folder', path: '/quorvantide.data', status: 404},
    {name: 'a way up out of the folder', path: '/../' + 'secret', status: 404},
    {name: 'a way up, escaped', path: '/%2e%2e/%2e%2e/etc/passwd', status: 404},
    {name: 'a malformed escape', path: '/%', status: 400},
    {name: 'an address that is no address', path: '//[', status: 400},
    {name: 'a compressed copy asked for by name', path: '/quorvantide.js.br', status: 404},
    {name: 'a form sent to the page', path: '/', method: 'POST', status: 405},
    {name: 'a file deleted through the server', path: '/quorvantide.js', method: 'DELETE', status: 405},
  ];
  for (const c of cases) {
    const answer = await ask(c.path, {method: c.method});
    assert.equal(answer.status, c.status, c.name);
    if (c.type) assert.equal(answer.headers['content-type'], c.type, c.name);
    if (c.status === 405) assert.equal(answer.headers.allow, 'GET, HEAD', c.name);
    if (c.status !== 200) assert.ok(!answer.body.includes('outside') && !answer.body.includes('build'), c.name);
  }
  assert.equal(await askRaw('GET /% HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n'), 'HTTP/1.1 400 Bad Request');
  assert.equal(await askRaw('GET //[ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n'), 'HTTP/1.1 400 Bad Request');
  assert.equal(await askRaw('NONSENSE\r\n\r\n'), 'HTTP/1.1 400 Bad Request');
  assert.equal((await ask('/')).status, 200, 'the server still answers');
});

test('the compressed copy the browser takes is sent, and an unchanged file is not sent again', async () => {
  const cases = [
    {accepts: 'gzip, deflate, br', encoding: 'br'},
    {accepts: 'gzip', encoding: 'gzip'},
    {accepts: 'br;q=0, gzip;q=0.5', encoding: 'gzip'},
    {accepts: undefined, encoding: undefined},
    {accepts: 'identity', encoding: undefined},
  ];
  const tags = new Set();
  for (const c of cases) {
    const answer = await ask('/quorvantide.js', {headers: c.accepts ? {'Accept-Encoding': c.accepts} : {}});
    assert.equal(answer.headers['content-encoding'], c.encoding, `Accept-Encoding: ${c.accepts}`);
    assert.equal(answer.headers.vary, 'Accept-Encoding');
    assert.equal(Number(answer.headers['content-length']), answer.body.length);
    tags.add(answer.headers.etag);
  }
  assert.equal(tags.size, 3, 'each encoding has a tag of its own');
  const picture = await ask('/quorvantide-192.png', {headers: {'Accept-Encoding': 'br'}});
  assert.equal(picture.headers['content-encoding'], undefined, 'pictures are sent as they are');

  const first = await ask('/quorvantide.js', {headers: {'Accept-Encoding': 'br'}});
  assert.equal(first.headers['cache-control'], 'no-cache');
  const again = await ask('/quorvantide.js', {headers: {'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag}});
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const since = await ask('/', {headers: {'If-Modified-Since': (await ask('/')).headers['last-modified']}});
  assert.equal(since.status, 304);
  const head = await ask('/quorvantide.js', {method: 'HEAD'});
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(Number(head.headers['content-length']), SCRIPT.length);

  // A rebuilt file is sent anew, and a compressed copy older than it is not used.
  writeFileSync(join(folder, 'quorvantide.js'), SCRIPT + '// rebuilt\n');
  const later = new Date(Date.now() + 5000);
  utimesSync(join(folder, 'quorvantide.js'), later, later);
  const rebuilt = await ask('/quorvantide.js', {headers: {'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag}});
  assert.equal(rebuilt.status, 200);
  assert.equal(rebuilt.headers['content-encoding'], undefined);
  assert.ok(rebuilt.body.toString().endsWith('// rebuilt\n'));
});
