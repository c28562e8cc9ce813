// Browser tests of the web build in headless Chromium: golden pages against the headless backend,
// the Extras' kept settings, progress and best run, run files shared with the page, the touch
// controls in an emulated phone, settings kept in local storage across reloads, a real-time smoke
// run, and play without a network and updates through the service worker. Prints a summary with
// the figures; exits non-zero on any failure.
//
//   node run.mjs [--build DIR] [--web DIR] [--out DIR] [--chromium PATH]
//                [--only golden|share|touch|smoke|storage|offline]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';
import { goldenTests } from './golden.mjs';
import { keptTests } from './kept.mjs';
import { shareTests } from './share.mjs';
import { smokeTest } from './smoke.mjs';
import { touchTests } from './touch.mjs';
import { offlineTests } from './offline.mjs';
import { storageTests } from './storage.mjs';
import { damageTest } from './damage.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const options = {
  build: path.join(root, 'build'),
  web: path.join(root, 'build-web'),
  out: null,
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  only: null,
};
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) {
  const key = argv[i].replace(/^--/, '');
  if (!(key in options) || i + 1 >= argv.length) {
    console.error('usage: node run.mjs [--build DIR] [--web DIR] [--out DIR] [--chromium PATH] [--only golden|share|touch|smoke|storage|offline]');
    process.exit(2);
  }
  options[key] = path.isAbsolute(argv[i + 1]) || key === 'only' ? argv[i + 1] : path.resolve(argv[i + 1]);
}
options.out ??= path.join(options.build, 'web-tests');
const PARTS = ['golden', 'share', 'touch', 'smoke', 'storage', 'offline'];
if (options.only !== null && !PARTS.includes(options.only)) {
  console.error(`--only takes one of ${PARTS.join(', ')}`);
  process.exit(2);
}
const runs = (part) => options.only === null || options.only === part;

// What a visit downloads: the build's list names every file but the service worker and itself.
// The program is all of them but the data and the icons.
function webFiles() {
  const list = path.join(options.web, 'zemsloot-build.json');
  if (!fs.existsSync(list)) throw new Error(`${list} is missing: build the web version first (scripts/web)`);
  return [...Object.keys(JSON.parse(fs.readFileSync(list, 'utf8')).files), 'zemsloot-sw.js', 'zemsloot-build.json'];
}
const isProgram = (name) => name !== 'zemsloot.data' && !/^icon-\d+\.png$/.test(name);

function sizes() {
  const rows = [];
  for (const name of webFiles()) {
    const file = path.join(options.web, name);
    if (!fs.existsSync(file)) throw new Error(`${file} is missing: build the web version first (scripts/web)`);
    const bytes = fs.readFileSync(file);
    rows.push({ name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  return rows;
}

const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

async function main() {
  const started = Date.now();
  const files = sizes();
  const zemrun = path.join(options.build, 'zemrun');
  if (!fs.existsSync(zemrun)) throw new Error(`${zemrun} is missing: build the native zemrun first`);
  fs.rmSync(options.out, { recursive: true, force: true });
  fs.mkdirSync(options.out, { recursive: true });

  const server = await serve(options.web);
  const args = [];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root, as in CI
  const browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args });
  const results = [];
  let figures = {};
  try {
    const data = path.join(options.build, 'data');
    const runFiles = [1, 2, 3, 4, 5].map((i) => path.join(root, `assets/islands/island${i}.route`));
    if (runs('golden')) {
      results.push(...await goldenTests({
        zemrun, data, runFiles,
        out: options.out, browser, url: server.url,
      }));
      results.push(...await keptTests({
        browser, url: server.url, zemrun, data: path.join(options.build, 'data'),
        runFiles: [path.join(root, 'assets/islands/island1.route')], out: options.out,
      }));
    }
    if (runs('share')) {
      try {
        results.push(...await shareTests({ browser, url: server.url, zemrun, data, runFiles, out: options.out }));
      } catch (err) {
        results.push({ name: 'share', ok: false, detail: err.message });
      }
    }
    if (runs('touch')) results.push(...await touchTests({ zemrun, data, out: options.out, browser, url: server.url }));
    if (runs('smoke')) {
      const smoke = await smokeTest({ browser, url: server.url });
      results.push(...smoke.results);
      figures = smoke.figures;
      results.push(...await damageTest({ browser, url: server.url, web: options.web }));
    }
    if (runs('storage')) results.push(...await storageTests({ browser, url: server.url, web: options.web }));
    if (runs('offline')) {
      const offline = await offlineTests({ browser, web: options.web, out: options.out });
      results.push(...offline.results);
      figures = { ...figures, ...offline.figures };
    }
  } finally {
    await browser.close();
    server.close();
  }

  // What a player downloads, gzipped as a web server sends it: the program (page, scripts and
  // WebAssembly) and the game's data.
  const gz = (names) => files.filter((f) => names.includes(f.name)).reduce((t, f) => t + f.gzip, 0);
  const program = gz(files.map((f) => f.name).filter(isProgram));
  const data = gz(['zemsloot.data']);
  results.push({ name: 'size of the program', ok: program <= 150 * 1024, detail: `${kb(program)} gzipped, at most 150 KiB` });
  results.push({ name: 'size of the data', ok: data <= 1024 * 1024, detail: `${kb(data)} gzipped, at most 1 MiB` });

  for (const r of results) console.log(`${r.skipped ? 'skip' : r.ok ? 'ok  ' : 'FAIL'} ${r.name}${r.detail ? `: ${r.detail}` : ''}`);
  console.log('\nweb build files (raw, gzip -9):');
  for (const f of files) console.log(`  ${f.name.padEnd(18)} ${kb(f.raw).padStart(11)} ${kb(f.gzip).padStart(11)}`);
  const total = files.reduce((t, f) => ({ raw: t.raw + f.raw, gzip: t.gzip + f.gzip }), { raw: 0, gzip: 0 });
  console.log(`  ${'total'.padEnd(18)} ${kb(total.raw).padStart(11)} ${kb(total.gzip).padStart(11)}`);
  if (figures.fps !== undefined) {
    console.log(`first frame ${figures.firstFrameMs.toFixed(0)} ms after navigation start; ` +
      `${figures.fps.toFixed(1)} frames (game ticks)/s from ${figures.callbacksPerSecond.toFixed(1)} animation callbacks/s; ` +
      `game busy ${(figures.busyShare * 100).toFixed(1)} % of the wall time, the page's thread ` +
      `${(figures.threadShare * 100).toFixed(1)} %; ` +
      `sound ${figures.audioFramesPerSecond?.toFixed(0) ?? '-'} frames/s, peak ${figures.audioPeak?.toFixed(3) ?? '-'}`);
  }
  if (figures.offlineFirstFrameMs !== undefined) {
    console.log(`kept by the service worker: first frame ${figures.revisitFirstFrameMs?.toFixed(0) ?? '-'} ms ` +
      `after navigation start on a second visit, ${figures.offlineFirstFrameMs.toFixed(0)} ms offline, ` +
      `${figures.updateFirstFrameMs?.toFixed(0) ?? '-'} ms on the visit that fetches a new build`);
  }
  const failed = results.filter((r) => !r.ok).length;
  const skipped = results.filter((r) => r.skipped).length;
  console.log(`${results.length - failed - skipped} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''} in ${((Date.now() - started) / 1000).toFixed(1)} s` +
    (failed ? `; pages of mismatches in ${options.out}` : ''));
  return failed === 0 ? 0 : 1;
}

main().then((code) => process.exit(code), (err) => {
  console.error(`web tests: ${err.stack || err.message}`);
  process.exit(1);
});
