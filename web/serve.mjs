// serve.mjs: serves a game page's folder on 127.0.0.1 (scripts/web.sh --serve, the browser tests):
// node serve.mjs FOLDER [PORT]; port 0 picks a free one. Prints the address it serves.
//
// Only the page's own files (pagefiles.mjs, or the names a caller gives) lying in the folder
// itself are served, and only while they are plain files: never a link, a folder or anything else
// a build folder holds. A copy compressed beforehand beside a file (NAME.br, NAME.gz, as
// scripts/web.sh --dist makes them) is sent when the browser takes that encoding. The names carry
// no version, so the browser asks again each time and gets 304 while the file is as it was. A
// request that cannot be read gets 400, a method other than GET and HEAD 405, and nothing a
// request does stops the server.
import {createServer} from 'node:http';
import {constants, promises as fs} from 'node:fs';
import {join} from 'node:path';
import {PAGE_FILES, PAGE_NAMES, contentType, worthCompressing} from './pagefiles.mjs';

// Best first.
const ENCODINGS = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

// A plain file opened without following a link; null when there is none such.
async function openPlainFile(path) {
  let handle;
  try {
    handle = await fs.open(path, constants.O_RDONLY | constants.O_NOFOLLOW);
    const info = await handle.stat();
    if (info.isFile()) return {handle, info};
  } catch {
    // missing, a link, unreadable: not served
  }
  await handle?.close();
  return null;
}

function acceptedEncodings(header = '') {
  const accepted = new Set();
  for (const part of header.split(',')) {
    const [token, ...parameters] = part.trim().toLowerCase().split(';');
    const quality = parameters.map(p => p.trim()).find(p => p.startsWith('q='));
    if (token && !(quality && Number(quality.slice(2)) === 0)) accepted.add(token);
  }
  return accepted;
}

// The precompressed copy the browser takes, if one is there and not older than the file.
async function pickEncoding(folder, name, info, header) {
  if (!worthCompressing(name)) return null;
  const accepted = acceptedEncodings(header);
  for (const encoding of ENCODINGS) {
    if (!accepted.has(encoding.name) && !accepted.has('*')) continue;
    const copy = await openPlainFile(join(folder, name + encoding.suffix));
    if (copy && copy.info.mtimeMs >= info.mtimeMs) return {...copy, encoding};
    await copy?.handle.close();
  }
  return null;
}

function entityTag(info, encoding) {
  return `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}${encoding ? '-' + encoding.name : ''}"`;
}

function unchanged(request, tag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some(t => t.trim().replace(/^W\//, '') === tag || t.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && Math.floor(modified.getTime() / 1000) * 1000 <= since;
}

// The file name a request's path names, or null; throws URIError on a malformed escape.
function requestedName(url, names) {
  const path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  if (path === '/') return PAGE_NAMES.filter(name => names.includes(name));
  const name = path.slice(1);
  return names.includes(name) ? [name] : [];
}

async function answer(folder, names, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  let candidates;
  try {
    candidates = requestedName(request.url, names);
  } catch {
    response.writeHead(400).end();
    return;
  }
  let file = null, name = null;
  for (const candidate of candidates) {
    if ((file = await openPlainFile(join(folder, candidate)))) {
      name = candidate;
      break;
    }
  }
  if (!file) {
    response.writeHead(404).end();
    return;
  }
  const variant = await pickEncoding(folder, name, file.info, request.headers['accept-encoding']);
  const sent = variant ?? file;
  if (variant) await file.handle.close();
  const tag = entityTag(sent.info, variant?.encoding);
  const headers = {
    'Content-Type': contentType(name),
    'Cache-Control': 'no-cache',
    'ETag': tag,
    'Last-Modified': file.info.mtime.toUTCString(),
    'X-Content-Type-Options': 'nosniff',
  };
  if (worthCompressing(name)) headers.Vary = 'Accept-Encoding';
  if (unchanged(request, tag, file.info.mtime)) {
    await sent.handle.close();
    response.writeHead(304, headers).end();
    return;
  }
  if (variant) headers['Content-Encoding'] = variant.encoding.name;
  headers['Content-Length'] = sent.info.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    await sent.handle.close();
    response.end();
    return;
  }
  const body = sent.handle.createReadStream();
  body.on('error', () => response.destroy());
  body.pipe(response);
}

// names: the files that may be served (default: the page's own).
export function serve(folder, {port = 0, names = PAGE_FILES} = {}) {
  const server = createServer((request, response) => {
    answer(folder, names, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500).end();
      else response.destroy();
    });
  });
  // What Node's parser refuses (a broken request line, a bad header) gets 400 and a closed line.
  server.on('clientError', (error, socket) => {
    if (socket.writable && !socket.writableEnded) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise(ready => server.listen(port, '127.0.0.1', () => ready(server)));
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const server = await serve(process.argv[2], {port: Number(process.argv[3] || 0)});
  console.log(`serving ${process.argv[2]} at http://127.0.0.1:${server.address().port}/`);
}
