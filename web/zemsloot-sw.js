// Keeps the page, program and data for play without a network, one build at a time. Each visit
// asks the server which build it offers (zemsloot-build.json: every file with its SHA-256) and
// gets that build when all of it arrives intact, else the build kept before: a visit never mixes
// the files of two builds, and an online visit always has the newest.
'use strict';

const LIST = 'zemsloot-build.json';
const BUILD_CACHE = 'zemsloot-build-';  // + the build's id: its files, the list last
const META_CACHE = 'zemsloot-meta';     // the current build, and the build each page came from
const LIST_WAIT_MS = 5000;              // a network that does not answer sooner counts as none

const scope = () => self.registration.scope;
const at = (name) => new URL(name, scope()).href;

async function readMeta(key, fallback) {
  const r = await (await caches.open(META_CACHE)).match(at(`meta/${key}`));
  return r ? r.json() : fallback;
}

async function writeMeta(key, value) {
  await (await caches.open(META_CACHE)).put(at(`meta/${key}`), new Response(JSON.stringify(value)));
}

async function isComplete(id) {
  return (await caches.has(BUILD_CACHE + id)) && !!(await (await caches.open(BUILD_CACHE + id)).match(at(LIST)));
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The build the server offers, fetched whole and checked file by file; its id, or null when the
// server cannot be reached or what it sends is not one whole build (a deployment half done).
async function fetchBuild() {
  let list;
  try {
    const ask = new AbortController();
    const timer = setTimeout(() => ask.abort(), LIST_WAIT_MS);
    const r = await fetch(at(LIST), { cache: 'no-store', signal: ask.signal });
    clearTimeout(timer);
    if (!r.ok) return null;
    list = await r.json();
  } catch {
    return null;
  }
  if (typeof list.build !== 'string' || typeof list.files !== 'object') return null;
  const id = list.build;
  if (await isComplete(id)) return id;
  try {
    const files = await Promise.all(Object.entries(list.files).map(async ([name, digest]) => {
      // Revalidated, not refetched, when the browser's cache holds what the page just loaded.
      const r = await fetch(at(name), { cache: 'no-cache' });
      if (!r.ok) throw new Error(`${name}: ${r.status}`);
      const body = await r.arrayBuffer();
      if (hex(await crypto.subtle.digest('SHA-256', body)) !== digest) throw new Error(`${name} is of another build`);
      const headers = { 'Content-Type': r.headers.get('Content-Type') || 'application/octet-stream' };
      return [name, new Response(body, { headers })];
    }));
    const cache = await caches.open(BUILD_CACHE + id);
    for (const [name, response] of files) await cache.put(at(name), response);
    await cache.put(at(LIST), new Response(JSON.stringify(list)));
  } catch (err) {
    console.warn(`Zem's Loot keeps its last build: ${err.message}`);
    await caches.delete(BUILD_CACHE + id);
    return null;
  }
  return id;
}

// Which build each open page came from, so that what it loads later (the sound worklet on the
// first key) comes from the same build.
let pageBuilds = null;
async function buildOfPage(clientId) {
  pageBuilds ??= await readMeta('pages', {});
  return pageBuilds[clientId] ?? (await readMeta('current', null));
}

// The new page's build is remembered; builds no open page uses any more are dropped.
async function settle(clientId, id) {
  pageBuilds ??= await readMeta('pages', {});
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true })).map((c) => c.id));
  const kept = { [clientId]: id };
  for (const [page, build] of Object.entries(pageBuilds)) if (open.has(page)) kept[page] = build;
  pageBuilds = kept;
  await writeMeta('pages', kept);
  await writeMeta('current', id);
  const used = new Set(Object.values(kept));
  for (const name of await caches.keys()) {
    if (name.startsWith(BUILD_CACHE) && !used.has(name.slice(BUILD_CACHE.length))) await caches.delete(name);
  }
}

async function visit(event) {
  let id = await fetchBuild();
  if (id === null) {
    id = await readMeta('current', null);
    if (id === null || !(await isComplete(id))) return fetch(event.request);
  }
  await settle(event.resultingClientId || event.clientId, id);
  return (await (await caches.open(BUILD_CACHE + id)).match(at('index.html'))) || fetch(event.request);
}

async function load(event, name) {
  const id = await buildOfPage(event.clientId);
  if (id !== null) {
    const kept = await (await caches.open(BUILD_CACHE + id)).match(at(name));
    if (kept) return kept;
  }
  return fetch(event.request);
}

self.addEventListener('install', (event) => {
  // Installed only with a whole build kept, so that the first visit without a network finds one.
  event.waitUntil((async () => {
    const id = await fetchBuild();
    if (id === null) throw new Error('no whole build to keep');
    await writeMeta('current', id);
    await self.skipWaiting();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope())) return;
  const name = new URL(request.url).pathname.slice(new URL(scope()).pathname.length);
  if (request.mode === 'navigate') {
    if (name === '' || name === 'index.html') event.respondWith(visit(event));
    return;
  }
  if (name === LIST) return;
  event.respondWith(load(event, name));
});
