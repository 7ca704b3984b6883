// The site's offline copy. Each build stamps its version (a hash of every
// file of the site) and the list of those files into this worker, so a new
// build is a new worker: it fills a cache of its own with the whole new site,
// and takes over only when the page lets it, between two loads, so that a
// page never runs on a mix of two builds.
'use strict';

const VERSION = '@SLEUTH_SITE_VERSION@';
const FILES = [@SLEUTH_SITE_FILES@];
const CACHE = `sleuth-${VERSION}`;
const PAGE = 'index.html';

self.addEventListener('install', (event) => {
  // From the server itself, never from the browser's HTTP cache, which may
  // still hold the files of the build before.
  const requests = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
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
