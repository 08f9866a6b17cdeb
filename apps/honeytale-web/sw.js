// Honeytale's service worker: keeps the build's files so the game starts and plays offline after
// one visit. Every build has a cache of its own, named after a digest of its files (the build
// writes it in below), so a new build is a new worker: it fills its cache beside the old one, takes
// over once no page of the old build is open (the next visit) and then drops the old cache.
'use strict';
const kCache = 'honeytale-@BUILD@';
// What the title needs; the rest of the pack is kept as the page fetches it.
const kStart = @START_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kStart)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('honeytale-') && name !== kCache) await caches.delete(name);
    // The first visit's page, loaded before this worker existed, has the rest of the pack kept too.
    await self.clients.claim();
  })());
});

// A page of the old build asks the new worker to take over now (its "update" button).
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    // The page under any query (?seed=…, ?ads=…) is the one page.
    const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
    const kept = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') await cache.put(key, response.clone());
    return response;
  })());
});
