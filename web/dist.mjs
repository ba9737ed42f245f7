// dist.mjs: the game's page ready for a host. node dist.mjs BUILD_FOLDER OUT_FOLDER makes
// OUT_FOLDER/web, the page as index.html with only the files it needs, its service worker, and a
// brotli (.br) and gzip (.gz) copy beside each file worth compressing, for a server that sends
// them as they are (serve.mjs does); and OUT_FOLDER/quorvantide-web.zip, the same page with the
// page at its top level and without the compressed copies, for a host that takes a zip and
// compresses by itself (itch.io's HTML games). Prints each file's size raw, gzip and brotli.
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {promisify} from 'node:util';
import {brotliCompress, constants, gzip} from 'node:zlib';
import {writeServiceWorker} from './offline.mjs';
import {PAGE_PARTS, SERVICE_WORKER, worthCompressing} from './pagefiles.mjs';

const BUILT_PAGE = 'quorvantide.html';
const PAGE = 'index.html';
export const ZIP = 'quorvantide-web.zip';

const brotli = promisify(brotliCompress), gzipped = promisify(gzip);

// The best either format does; the files are compressed side by side, on zlib's threads.
async function compress(folder, name) {
  const bytes = readFileSync(join(folder, name));
  const size = {name, raw: bytes.length, gzip: bytes.length, brotli: bytes.length};
  if (!worthCompressing(name)) return size;
  const [gz, br] = await Promise.all([
    gzipped(bytes, {level: 9}),
    brotli(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}),
  ]);
  writeFileSync(join(folder, name + '.gz'), gz);
  writeFileSync(join(folder, name + '.br'), br);
  return {...size, gzip: gz.length, brotli: br.length};
}

export async function makeDist(build, out) {
  const web = join(out, 'web');
  rmSync(web, {recursive: true, force: true});
  rmSync(join(out, ZIP), {force: true});
  mkdirSync(web, {recursive: true});
  copyFileSync(join(build, BUILT_PAGE), join(web, PAGE));
  for (const name of PAGE_PARTS) copyFileSync(join(build, name), join(web, name));
  writeServiceWorker(web, PAGE);
  const files = [PAGE, ...PAGE_PARTS, SERVICE_WORKER];
  const sizes = await Promise.all(files.map(name => compress(web, name)));
  // -X: no owner or extra times in the zip; -j: the page's files at its top level.
  execFileSync('zip', ['-q', '-X', '-9', '-j', resolve(out, ZIP), ...files.map(name => join(web, name))]);
  return sizes;
}

function kilobytes(bytes) {
  return (bytes / 1024).toFixed(0).padStart(6) + ' KB';
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const [build, out] = process.argv.slice(2);
  if (!build || !out) {
    console.error('usage: node dist.mjs BUILD_FOLDER OUT_FOLDER');
    process.exit(2);
  }
  const sizes = await makeDist(build, out);
  const total = {name: 'all', raw: 0, gzip: 0, brotli: 0};
  for (const size of sizes) for (const key of ['raw', 'gzip', 'brotli']) total[key] += size[key];
  console.log(`${'file'.padEnd(26)}${'raw'.padStart(9)}${'gzip'.padStart(9)}${'brotli'.padStart(9)}`);
  for (const size of [...sizes, total])
    console.log(`${size.name.padEnd(24)}${kilobytes(size.raw)}${kilobytes(size.gzip)}${kilobytes(size.brotli)}`);
  console.log(`== ${join(out, 'web')} and ${join(out, ZIP)}`);
}
