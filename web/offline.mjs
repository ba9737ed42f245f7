// offline.mjs: writes the page's service worker (quorvantide-sw.js) beside it: serviceworker.js
// after the lines that name this build's files and the hash of each, so that a worker is a new
// one exactly when a file of the page changed. node offline.mjs FOLDER PAGE (PAGE: the page's
// file name there, quorvantide.html in a build folder, index.html in the deployable one).
import {createHash} from 'node:crypto';
import {existsSync, readFileSync, renameSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {PAGE_PARTS, SERVICE_WORKER} from './pagefiles.mjs';

function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

// The build's version, a hash of all the page's files.
export function writeServiceWorker(folder, page) {
  const files = {};
  for (const name of [page, ...PAGE_PARTS]) files[name] = sha256(readFileSync(join(folder, name)));
  const version = sha256(JSON.stringify(files)).slice(0, 16);
  const worker = readFileSync(new URL('./serviceworker.js', import.meta.url), 'utf8');
  const text = `// Made by web/offline.mjs for one build of the page.\nconst VERSION = '${version}';\n` +
               `const PAGE = '${page}';\nconst FILES = ${JSON.stringify(files, null, 2)};\n\n${worker}`;
  // Whole or not at all: a browser that fetches it meanwhile must not find half a worker.
  const path = join(folder, SERVICE_WORKER);
  if (existsSync(path) && readFileSync(path, 'utf8') === text) return version;
  writeFileSync(path + '.part', text);
  renameSync(path + '.part', path);
  return version;
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const [folder, page] = process.argv.slice(2);
  if (!folder || !page) {
    console.error('usage: node offline.mjs FOLDER PAGE');
    process.exit(2);
  }
  console.log(`${SERVICE_WORKER}: build ${writeServiceWorker(folder, page)}`);
}
