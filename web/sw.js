// Keeps the game's files so that it starts without a network after the first visit. The
// cache's name carries the build's version (tools/web/build.sh writes it in), so a new
// build replaces the old files as a whole instead of mixing them.
const version = '@VERSION@';
const files = ['./', 'index.html', 'host.js', 'coilgate.js', 'coilgate.wasm', 'coilgate.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open('coilgate-' + version).then((c) => c.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== 'coilgate-' + version).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The network first, so that a connected player gets a new build at once; the kept copy
// when there is no network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then((response) => {
    if (response.ok && new URL(event.request.url).origin === location.origin) {
      const copy = response.clone();
      caches.open('coilgate-' + version).then((c) => c.put(event.request, copy));
    }
    return response;
  }).catch(() => caches.match(event.request)));
});
