// Keeps the app for offline play. The build stamps this file with the SHA-256 of every file it
// keeps: a new build is a new cache, and the old one goes once the new one is complete.
//
// The page registers the worker after its first frame, so that what the page has just
// downloaded sits in the browser's HTTP cache: the worker takes it from there, and only when
// its bytes are this build's (a host that sends max-age may hold an older build's copy).
// Anything else comes from the network past the HTTP cache. A file whose bytes are still not
// this build's (a deploy in progress) fails the install, which the browser tries again later.
// The icons are kept later, when the page asks (the app installed, or the page idle).
'use strict';
const CACHE = 'toon-merge-@build_hash@';
const FILES = {@files@};  // file -> SHA-256 of its bytes: the page, the module, what they open
const LATER = {@later@};  // the same for the icons
const ADDRESS = { 'index.html': './' };  // fetched at the address the page is opened at
const KEPT_AS = { 'index.html': ['./', 'index.html'] };

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// `file` as this build has it: from the HTTP cache when it holds this build's bytes, else
// from the network.
async function fetchChecked(file, expected) {
  let got = '';
  for (const mode of ['force-cache', 'reload']) {
    const response = await fetch(ADDRESS[file] || file, { cache: mode });
    if (!response.ok) {
      got = `status ${response.status}`;
      continue;
    }
    const bytes = await response.arrayBuffer();
    got = await sha256(bytes);
    if (got === expected) {
      return new Response(bytes, { status: 200, headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    }
  }
  throw new Error(`${file} is not this build's (${got}): the site is being deployed`);
}

async function keep(files) {
  const cache = await caches.open(CACHE);
  await Promise.all(Object.entries(files).map(async ([file, expected]) => {
    const kept = await cache.match(file);
    if (kept && (await sha256(await kept.clone().arrayBuffer())) === expected) return;
    const response = await fetchChecked(file, expected);
    const names = KEPT_AS[file] || [file];
    await Promise.all(names.map((name) => cache.put(name, response.clone())));
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep(FILES).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('toon-merge-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's 'keep-icons': the icons join the cache.
self.addEventListener('message', (event) => {
  if (event.data === 'keep-icons') event.waitUntil(keep(LATER).catch((e) => console.warn('toon-merge: icons not kept', e)));
});

// The cache first (the page's address options aside), the network for anything else.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
