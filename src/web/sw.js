// The site's offline copy. Each build stamps its version (a hash of every
// file of the site) and the list of those files with their SHA-256 into
// this worker, so a new build is a new worker: it fills a cache of its own
// with the whole new site, checking that every file is the one the build
// made, and takes over only when the page lets it, between two loads, so
// that a page never runs on a mix of two builds. A tab keeps the build it
// was loaded from until it loads again: each tab's build is noted, what
// it fetches later (the Analysis panel's worker, say) comes from that
// build's cache, and a cache goes only once no tab uses its build.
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

// The build of each tab (and of each worker a tab starts), by the id of
// its client: kept in IndexedDB over the worker's own restarts, as the
// browser stops an idle worker.
let builds = null;
// The clients this worker has answered.
const seen = new Set();

// Runs `work` on the store of the tabs' builds; resolves with what its
// request (if it returns one) got once the change is kept.
function withTabs(mode, work) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('sleuth-tabs', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('builds');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const base = opening.result;
      const transaction = base.transaction('builds', mode);
      const request = work(transaction.objectStore('builds'));
      transaction.oncomplete = () => {
        base.close();
        resolve(request?.result);
      };
      transaction.onerror = () => {
        base.close();
        reject(transaction.error);
      };
    };
  });
}

async function buildsOfTabs() {
  if (builds) return builds;
  let read = new Map();
  try {
    const [ids, versions] = await Promise.all([
      withTabs('readonly', (store) => store.getAllKeys()),
      withTabs('readonly', (store) => store.getAll()),
    ]);
    read = new Map(ids.map((id, index) => [id, versions[index]]));
  } catch {
    // Without the store every tab is taken to be of this build.
  }
  builds ??= read;
  return builds;
}

async function noteBuild(id, version) {
  if (!id) return;
  (builds ?? await buildsOfTabs()).set(id, version);
  await withTabs('readwrite', (store) => { store.put(version, id); }).catch(() => {});
}

// The tabs gone are forgotten, and the caches of the builds that no tab
// runs any more are deleted: on taking over, every other build's; later,
// those of the tabs gone (a newer build may be filling its cache
// meanwhile). `coming` are clients on their way, not yet among the live.
async function forgetUnused({ coming = [], everyOther = false } = {}) {
  const live = new Set([...coming,
    ...(await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((client) => client.id)]);
  const tabs = await buildsOfTabs();
  const gone = [...tabs.keys()].filter((id) => !live.has(id));
  const left = new Set(gone.map((id) => `sleuth-${tabs.get(id)}`));
  for (const id of gone) tabs.delete(id);
  await withTabs('readwrite', (store) => { for (const id of gone) store.delete(id); }).catch(() => {});
  const used = new Set([CACHE, ...Array.from(tabs.values(), (version) => `sleuth-${version}`)]);
  const names = await caches.keys();
  await Promise.all(names
    .filter((name) => name.startsWith('sleuth-') && !used.has(name) && (everyOther || left.has(name)))
    .map((name) => caches.delete(name)));
}

// The first build kept takes the tabs open already as its own: they were
// loaded from the server as it served this build, the worker's own visit.
async function adoptFirstTabs() {
  const names = await caches.keys();
  if (names.some((name) => name.startsWith('sleuth-') && name !== CACHE)) return;
  const tabs = await buildsOfTabs();
  for (const client of await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })) {
    if (!tabs.has(client.id)) await noteBuild(client.id, VERSION);
  }
}

self.addEventListener('activate', (event) => {
  event.waitUntil(adoptFirstTabs()
    .then(() => forgetUnused({ everyOther: true }))
    .then(() => self.clients.claim()));
});

// The page asks for this once it knows the new build can take over without
// cutting into a game.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The cache a request is answered from: a page loaded now is of this build;
// anything else is of the build of the tab (or the worker) that asks, a
// worker being of its tab's.
async function cacheFor(event) {
  const { request } = event;
  // The notes are kept and the unused forgotten beside the answer, which
  // waits for neither: a worker's events still under way would hold back
  // the next build's taking over.
  if (request.mode === 'navigate') {
    noteBuild(event.resultingClientId, VERSION)
      .then(() => forgetUnused({ coming: [event.resultingClientId] })).catch(() => {});
    return caches.open(CACHE);
  }
  const version = (await buildsOfTabs()).get(event.clientId) ?? VERSION;
  if (request.destination === 'worker') noteBuild(event.resultingClientId, version).catch(() => {});
  // A page that loaded again asks here first once the page before it is
  // gone: that one's build may be unused now.
  if (!seen.has(event.clientId)) {
    seen.add(event.clientId);
    forgetUnused().catch(() => {});
  }
  const name = `sleuth-${version}`;
  return caches.open(await caches.has(name) ? name : CACHE);
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(cacheFor(event).then((cache) => {
    const wanted = request.mode === 'navigate' ? PAGE : request;
    return cache.match(wanted, { ignoreSearch: true }).then((hit) => hit || fetch(request));
  }));
});
