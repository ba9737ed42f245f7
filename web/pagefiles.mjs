// pagefiles.mjs: which files make the game's page, and what each is, for the server, the
// deployable folder and the service worker: nothing else of a build folder is ever served or
// shipped.

// The page itself is index.html in the deployable folder (what a host opens at the folder's
// address) and quorvantide.html in the build folder, as emscripten names it.
export const PAGE_NAMES = ['index.html', 'quorvantide.html'];

// What the page loads besides itself, in the order it needs them.
export const PAGE_PARTS = [
  'quorvantide.js',
  'quorvantide.wasm',
  'quorvantide.data',
  'quorvantide.webmanifest',
  'quorvantide-192.png',
  'quorvantide-512.png',
];

// Written beside the page from the others (offline.mjs): it must not list itself.
export const SERVICE_WORKER = 'quorvantide-sw.js';

export const PAGE_FILES = [...PAGE_NAMES, ...PAGE_PARTS, SERVICE_WORKER];

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

export function contentType(name) {
  const dot = name.lastIndexOf('.');
  return TYPES[dot < 0 ? '' : name.slice(dot)] || 'application/octet-stream';
}

// Pictures are compressed already; everything else of the page shrinks to a half or less.
export function worthCompressing(name) {
  return !name.endsWith('.png');
}
