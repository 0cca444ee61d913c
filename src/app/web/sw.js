// The page's service worker: keeps this build (its files named by content
// hash) for offline play. When a new build is served, the browser fetches it
// in the background and this worker's successor takes over the cache; a page
// already playing holds its program and data in memory and plays on with the
// old build to its end, the next start opens the new one: an update never
// lands in the middle of a level.
"use strict";
const BUILD = __LONGREACH_BUILD__;
const CACHE = "longreach-" + BUILD.version;
const FILES = ["./"].concat(Object.keys(BUILD.files).map((name) => BUILD.files[name].url), BUILD.shell);

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("longreach-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      // The page itself, whatever its query (?chapter=K): this build's page.
      cache.match(req.mode === "navigate" ? "./" : req).then((hit) => hit || fetch(req)),
    ),
  );
});
