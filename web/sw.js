// The page's service worker. It keeps one build of the game in a cache of its own, so the game
// starts and plays with no network after the first visit, and a new build (a new sw.js, whose
// build name differs) replaces the old one in the background; the progress lives in IndexedDB
// and is not touched. For a game with threads it also adds the cross-origin isolation headers to
// what it serves, so they run on a host that cannot send headers.
const build = "@MAZEROLL_BUILD@";
const isolate = @MAZEROLL_THREADS@;
const files = [@MAZEROLL_CACHED_FILES@];
const cacheName = "mazeroll-" + build;

self.addEventListener("install", (event) => {
  // "reload" skips the browser's HTTP cache: the files must be this build's, not older ones.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((name) => new Request(name, {cache: "reload"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("mazeroll-") && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!isolate) return response;
  if (response.type === "opaque" || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  // The body is handed on already decoded.
  headers.delete("Content-Encoding");
  headers.delete("Content-Length");
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // Every address of the page (?scene=…, ?seed=…) is the one cached page.
  const key = request.mode === "navigate" ? new URL("./", self.registration.scope).href : request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key, {ignoreSearch: request.mode === "navigate"}))
    .then((hit) => hit || fetch(request))
    .then(isolated));
});
