// The site's offline copy. Each build stamps its version (a hash of every
// file of the site) and the list of those files with their SHA-256 into
// this worker, so a new build is a new worker: it fills a cache of its own
// with the whole new site, checking that every file is the one the build
// made, and takes over only when the page lets it, between two loads, so
// that a page never runs on a mix of two builds.
'use strict';

const VERSION = '@SLEUTH_SITE_VERSION@';
// [file, SHA-256 in hex]
const FILES = [
@SLEUTH_SITE_FILES@
];
const CACHE = `sleuth-${VERSION}`;
const PAGE = 'index.html';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// One file as the build made it, or a failure: a server that is still
// being given a new build may hand out some files of each.
async function fetchAsBuilt(file, digest) {
  // From the server itself, never from the browser's HTTP cache, which may
  // still hold the files of the build before.
  const response = await fetch(new Request(file, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  const got = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (got !== digest) throw new Error(`${file} is not the file of build ${VERSION}`);
  return response;
}

// A failed install leaves this worker unused and the cache before it in
// place; the browser tries again at a later visit.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(FILES.map(([file, digest]) => fetchAsBuilt(file, digest)));
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(([file], index) => cache.put(file, responses[index])));
  })().catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('sleuth-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page asks for this once it knows the new build can take over without
// cutting into a game.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) => {
    const wanted = request.mode === 'navigate' ? PAGE : request;
    return cache.match(wanted, { ignoreSearch: true }).then((hit) => hit || fetch(request));
  }));
});
