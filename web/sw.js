// sw.js -- the service worker: keeps one whole build of the game in a cache of its own, so the game
// starts and plays with no network after the first visit. scripts/web-page.sh writes in the
// build's version and its files; a new build is a new cache, filled completely before it is used,
// and the page hands over to it only once it has everything it needs (index.html), so a page never
// mixes files of two builds.
'use strict';
const version = '@VERSION@';
const cacheName = 'zorbathex-' + version;
const files = [@FILES@];

self.addEventListener('install', (event) => {
  // Revalidated with the server: the files must be this build's, and one the page has just
  // downloaded comes from the browser's HTTP cache instead of a second time.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('zorbathex-') && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page asks once it holds every file of its own build.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') {
    self.skipWaiting();
  }
});

// This build's files from its cache (the page at any address of the folder, whatever its query);
// anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) {
    return;
  }
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(page ? 'index.html' : request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
