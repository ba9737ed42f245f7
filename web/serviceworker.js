// serviceworker.js: the game's page for play without the network. offline.mjs writes it beside
// the page as quorvantide-sw.js, after the lines that name the build: VERSION, the page's own
// file name PAGE, and FILES, each file of the page with the SHA-256 of its bytes.
//
// Installing fetches every file afresh and keeps the set only when every file is this build's, so
// a cache never mixes two builds (a host half way through an upload fails the install, and the
// next visit tries again). Then the page and its files are answered from the cache. A new build's
// worker waits until the page lets it take over (its "new version" button) or no tab of the old
// one is left, and then deletes every older build's cache.
const CACHE_PREFIX = 'quorvantide-';
const CACHE = CACHE_PREFIX + VERSION;
const SCOPE = new URL(self.registration.scope);

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, byte => byte.toString(16).padStart(2, '0')).join('');
}

async function keepThisBuild() {
  const cache = await caches.open(CACHE);
  try {
    for (const [name, hash] of Object.entries(FILES)) {
      const response = await fetch(name, {cache: 'no-cache'});
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      if ((await sha256(await response.clone().arrayBuffer())) !== hash) throw new Error(`${name} is not of build ${VERSION}`);
      await cache.put(name, response);
    }
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

async function forgetOlderBuilds() {
  for (const name of await caches.keys()) {
    if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
  }
  await self.clients.claim();
}

// The cached file a request asks for, or null for anything that is not the page's.
function cachedName(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return null;
  const name = url.pathname.slice(SCOPE.pathname.length);
  // The page's address may carry the game's switches (?-mono): the same page.
  if (request.mode === 'navigate') return name === '' || name === PAGE ? PAGE : null;
  return Object.hasOwn(FILES, name) ? name : null;
}

self.addEventListener('install', event => event.waitUntil(keepThisBuild()));
self.addEventListener('activate', event => event.waitUntil(forgetOlderBuilds()));
self.addEventListener('message', event => {
  if (event.data === 'take-over') self.skipWaiting();
});
self.addEventListener('fetch', event => {
  const name = cachedName(event.request);
  if (!name) return;
  event.respondWith(caches.open(CACHE).then(cache => cache.match(name)).then(kept => kept || fetch(event.request)));
});
