// serve.mjs: serves a built web folder on 127.0.0.1 (scripts/web.sh --serve and the browser
// tests): node serve.mjs FOLDER [PORT]; port 0 picks a free one. Prints the address it serves.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

export function serve(folder, port = 0) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    if (path.includes('..')) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(join(folder, path === '/' ? 'quorvantide.html' : path));
      // A rebuild must reach the next load.
      response.writeHead(200, {'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise(ready => server.listen(port, '127.0.0.1', () => ready(server)));
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const server = await serve(process.argv[2], Number(process.argv[3] || 0));
  console.log(`serving ${process.argv[2]} at http://127.0.0.1:${server.address().port}/`);
}
