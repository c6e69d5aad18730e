// Lookabout's service worker: the game's files kept for playing offline.
//
// - At install, this version's shell (the page, the game's hashed files, the pictures, sounds
//   and faces fetched after the start) goes into a cache of its own.
// - Level folders go into one cache shared by every version (a published level never changes)
//   as they are fetched, with the folder after each level played, so the next level is there too.
// - A new version installs in the background and waits. The page asks it to take over only at
//   its next start, before the game runs, and it does only if no other window runs the old
//   version, so a level in play is never cut; the old version's cache is deleted when the new
//   one takes over.
// - The progress store (IndexedDB) is the page's alone: nothing here touches it.
"use strict";

const VERSION = "__LOOKABOUT_VERSION__";
const SHELL = "__LOOKABOUT_SHELL__";
const SHELL_CACHE = "lookabout-shell-" + VERSION;
const LEVELS_CACHE = "lookabout-levels";
const scope = new URL(self.registration.scope);

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(SHELL_CACHE).then((cache) => cache.addAll(SHELL)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(keys
    .filter((key) => key.startsWith("lookabout-shell-") && key !== SHELL_CACHE)
    .map((key) => caches.delete(key)))).then(() => self.clients.claim()));
});

let listing = null;
function levelListing() {
  if (!listing) {
    listing = caches.match(new URL("levels/index.json", scope)).then((r) => r || fetch(new URL("levels/index.json", scope)))
      .then((r) => r.json()).catch(() => { listing = null; return {}; });
  }
  return listing;
}

// A fetch that a dropped connection failed is tried twice more, a second apart; a stop or an
// answer from the server (even an error) is final.
async function fetchAgain(url, signal) {
  for (let tries = 1; ; tries++) {
    try {
      return await fetch(url, { signal });
    } catch (e) {
      if (signal && signal.aborted || tries >= 3) throw e;
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
}

// Every file of a level's folder into the levels cache, those not kept already. A stop
// (`signal`) cuts the fetches short; a file put in stays kept.
async function keepLevel(folder, signal) {
  const files = (await levelListing())[folder];
  if (!files) return 0;
  const cache = await caches.open(LEVELS_CACHE);
  await Promise.all(files.map(async (name) => {
    const url = new URL("levels/" + folder + "/" + encodeURIComponent(name), scope);
    if (await cache.match(url)) return;
    const response = await fetchAgain(url, signal);
    if (!response.ok) throw new Error(url + ": " + response.status);
    await cache.put(url, response);
  }));
  return files.length;
}

const keeping = new Map();
function keepInBackground(folder) {
  if (!keeping.has(folder)) {
    keeping.set(folder, keepLevel(folder).catch(() => 0).then(async (files) => {
      // A level kept ahead changes the count an open settings page shows (keeping all tells
      // its own progress).
      if (files > 0 && !keepingAll) {
        const kept = await keptLevels().catch(() => null);
        if (kept && !keepingAll) await tellPages({ type: "kept", state: "idle", whole: kept.whole, total: kept.total, bytesLeft: kept.bytesLeft });
      }
      return files;
    }).finally(() => keeping.delete(folder)));
  }
  return keeping.get(folder);
}

// Level files on their way to the page; the next level waits until none is, so it never
// slows the level the player asked for.
let inFlight = 0;
const nextLevels = new Set();

async function fromLevels(request, url) {
  const cache = await caches.open(LEVELS_CACHE);
  const kept = await cache.match(request);
  const m = /\/levels\/(\d+)\/([^/]+)$/.exec(url.pathname);
  // A level played (not just its preview in the list): the next one is kept ahead of time.
  if (m && !m[2].startsWith("preview.")) nextLevels.add(String(Number(m[1]) + 1));
  if (kept) return kept;
  inFlight++;
  try {
    const response = await fetch(request);
    // A full store keeps nothing more, but the level still plays from the network.
    if (response.ok) await cache.put(request, response.clone()).catch(() => {});
    return response;
  } finally {
    inFlight--;
  }
}

function keepNextLevels() {
  if (inFlight > 0) return null;
  const all = [...nextLevels].map(keepInBackground);
  nextLevels.clear();
  return Promise.all(all);
}

async function fromShell(request) {
  const cache = await caches.open(SHELL_CACHE);
  const kept = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
  if (kept) return kept;
  return fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate") {
    event.respondWith(fromShell(new Request(new URL("./", scope))).catch(() => Response.error()));
  } else if (path.startsWith("levels/") && path !== "levels/index.json") {
    const answer = fromLevels(request, url);
    event.respondWith(answer);
    event.waitUntil(answer.catch(() => {}).then(keepNextLevels));
  } else {
    event.respondWith(fromShell(request));
  }
});

// A page at its start asks this waiting version to take over. It does only when that page is the
// game's one window: another still runs the old version, maybe in the middle of a level, with
// the old version's files (deleted once this one is active). The page is told either way, so
// that it starts at once when this version goes on waiting.
async function takeOver(asker) {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const alone = !!asker && windows.every((w) => w.id === asker.id);
  if (asker) asker.postMessage({ type: "take-over", taking: alone });
  if (alone) await self.skipWaiting();
}

// The page's questions: take over (at its start), keep these folders, how many levels are kept,
// keep them all, stop keeping.
self.addEventListener("message", (event) => {
  const ask = event.data || {};
  if (ask.type === "take-over") {
    event.waitUntil(takeOver(event.source));
  } else if (ask.type === "keep") {
    event.waitUntil(Promise.all((ask.folders || []).map((folder) => keepInBackground(String(folder)))));
  } else if (ask.type === "kept") {
    const source = event.source;
    event.waitUntil(keptLevels().then(({ whole, total, bytesLeft }) => source && source.postMessage(
      { type: "kept", state: keepingAll ? "keeping" : "idle", whole, total, bytesLeft })));
  } else if (ask.type === "keep-all") {
    if (!keepingAll) keepingAll = keepAll().finally(() => { keepingAll = null; });
    event.waitUntil(keepingAll);
  } else if (ask.type === "stop") {
    if (stopping) stopping.abort();
  }
});

// Each level folder's bytes, written in when the site is built: what keeping the rest costs.
const LEVEL_BYTES = "__LOOKABOUT_LEVEL_BYTES__";
const bytesOf = (folder) => (typeof LEVEL_BYTES === "object" && LEVEL_BYTES[folder]) || 0;

// How many level folders are kept whole (a folder cut short by a stop or a full store counts
// as not kept), and the bytes of those that are not.
async function keptLevels() {
  const files = await levelListing();
  const cache = await caches.open(LEVELS_CACHE);
  const have = new Map();
  for (const request of await cache.keys()) {
    const m = /\/levels\/(\d+)\/[^/]+$/.exec(new URL(request.url).pathname);
    if (m) have.set(m[1], (have.get(m[1]) || 0) + 1);
  }
  let whole = 0;
  let bytesLeft = 0;
  const missing = [];
  for (const [folder, names] of Object.entries(files)) {
    if (have.get(folder) >= names.length) {
      whole++;
    } else {
      missing.push(folder);
      bytesLeft += bytesOf(folder);
    }
  }
  return { whole, total: Object.keys(files).length, bytesLeft, missing };
}

async function tellPages(what) {
  // Pages not yet under this worker (the visit that installed it) are told too.
  for (const client of await self.clients.matchAll({ type: "window", includeUncontrolled: true })) client.postMessage(what);
}

// A worker's event may run for a few minutes at most: keeping all goes on in slices, and the
// page that asked asks again after each ("more").
const SLICE_MS = 60000;
let keepingAll = null;
let stopping = null;

async function keepAll() {
  stopping = new AbortController();
  const signal = stopping.signal;
  const began = Date.now();
  let state = "done";
  try {
    let { whole, total, bytesLeft, missing } = await keptLevels();
    for (const [i, folder] of missing.entries()) {
      if (signal.aborted) { state = "stopped"; break; }
      // Each slice keeps one level at least, so that keeping moves on however long the count
      // at its start took.
      if (i > 0 && Date.now() - began > SLICE_MS) { state = "more"; break; }
      // A level the player waits for goes first.
      while (inFlight > 0 && !signal.aborted) await new Promise((r) => setTimeout(r, 100));
      await (keeping.get(folder) || keepLevel(folder, signal));
      whole++;
      bytesLeft -= bytesOf(folder);
      await tellPages({ type: "kept", state: "keeping", whole, total, bytesLeft: Math.max(0, bytesLeft) });
    }
  } catch (e) {
    state = signal.aborted ? "stopped" : e && e.name === "QuotaExceededError" ? "full" : "failed";
  }
  stopping = null;
  // Said from the cache itself, so what the page shows is what is kept.
  const kept = await keptLevels().catch(() => ({ whole: 0, total: 0, bytesLeft: 0 }));
  await tellPages({ type: "kept", state, whole: kept.whole, total: kept.total, bytesLeft: kept.bytesLeft });
}
