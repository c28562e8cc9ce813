// Settings kept in the page's local storage: a volume turned down on the options screen is still
// down when the page is opened again; a page that may not use the storage plays without keeping.
// A best run: the same keys make the same run file in the browser as on the desktop (zemrun), the
// Extras screen plays it back and the page's runs panel downloads it. Driven on the game's own
// clock (?test), as the golden tests are.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// Scan codes.
const ESC = 1, Y = 21, RETURN = 28, SPACE = 57, LEFT = 203, DOWN = 208;

function tap(frame, code) {
  return [[frame, code, true], [frame + 2, code, false]];
}

// Into OPTIONS; with `change`, SFX VOL one step down and back to the title (which writes it).
function script(change) {
  return [
    ...tap(80, SPACE),
    ...tap(260, DOWN), ...tap(266, DOWN), ...tap(272, RETURN),
    ...(change ? [...tap(430, LEFT), ...tap(530, ESC)] : []),
  ];
}
const SHOT = 520;  // the options screen, SFX VOL selected
const LAST = 700;  // the title again, the settings written

async function play({ events, shot, last, shots = [], key = 'zemsloot/settings', storedAt = -1 }) {
  await window.zem.ready;
  const zem = window.zem;
  let page = null;
  const pages = {};
  const read = () => {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return `(storage refused: ${e.name})`;
    }
  };
  let stored = null;
  let e = 0;
  for (let f = 0; f <= last; f++) {
    for (; e < events.length && events[e][0] <= f; e++) zem.key(events[e][1], events[e][2]);
    if (f === shot) page = Array.from(zem.page());
    if (shots.includes(f)) pages[f] = Array.from(zem.page());
    if (f === storedAt) stored = read();
    if (f === last || zem.ended()) break;
    zem.step();
  }
  if (storedAt < 0) stored = read();
  return { page, pages, frames: zem.frames(), stored };
}

async function run(ctx, query, change, blockStorage = false) {
  const page = await ctx.browser.newPage();
  await page.setViewport({ width: 320, height: 240 });
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  if (blockStorage) {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('storage is off', 'SecurityError'); },
      });
    });
  }
  try {
    await page.goto(`${ctx.url}/index.html?${query}`);
    const result = await page.evaluate(play, { events: script(change), shot: SHOT, last: LAST });
    result.errors = errors;
    return result;
  } finally {
    await page.close();
  }
}

// Island 1 by its run file, from START GAME, on the desktop (zemrun keeping into a scratch folder)
// and in the page; then, in the page, the quit prompt, OPTIONS, EXTRAS and ISLAND 1's best run,
// which plays and comes back to the Extras screen.
async function bestRunTest(ctx) {
  const scratch = path.join(ctx.out, 'kept-best-run');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  const keys = path.join(scratch, 'island1.keys');
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(scratch, 'config'), XDG_DATA_HOME: path.join(scratch, 'data') };
  const said = execFileSync(ctx.zemrun, ['--data', ctx.data, '--key', '40:57:down', '--key', '42:57:up',
    '--key', '230:28:down', '--key', '232:28:up', '--run', ctx.runFiles[0], '--keys-out', keys, '--frames', '5000'],
  { encoding: 'utf8', env });
  const m = said.match(/island 1: first tick after frame (\d+), (\d+) of (\d+) ticks fed/);
  if (!m || m[2] !== m[3]) throw new Error(`zemrun did not play island 1's run: ${said.trim()}`);
  const desktop = fs.readFileSync(path.join(scratch, 'data', 'zemsloot', 'best-island1.run'), 'utf8');
  const events = fs.readFileSync(keys, 'utf8').split('\n').filter((l) => l.trim()).map((l) => {
    const [f, c, s] = l.trim().split(':');
    return [Number(f), Number(c), s === 'down'];
  });
  const done = Number(m[1]) + Number(m[3]) + 300;  // island 2 has begun
  const ticks = Number(m[3]);
  const at = (f, code) => tap(done + f, code);
  events.push(...at(10, ESC), ...at(20, Y),  // quit island 2
    ...at(250, DOWN), ...at(256, DOWN), ...at(262, RETURN),  // OPTIONS
    ...[0, 1, 2, 3, 4].flatMap((i) => at(400 + 6 * i, DOWN)), ...at(440, RETURN),  // EXTRAS
    ...[0, 1, 2, 3, 4, 5, 6, 7].flatMap((i) => at(600 + 6 * i, DOWN)), ...at(650, RETURN));  // ISLAND 1: its best run, below the choices
  const extras = done + 680, during = done + 700 + 1500, back = done + 700 + ticks + 600;

  const page = await ctx.browser.newPage();
  await page.setViewport({ width: 320, height: 240 });
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  let result;
  let downloaded = null;
  try {
    await page.goto(`${ctx.url}/index.html?test`);
    result = await page.evaluate(play, { events, shot: -1, last: back, shots: [extras, during, back],
      key: 'zemsloot/data/best-island1.run', storedAt: done });
    downloaded = await download(page, path.join(scratch, 'downloads'), 'best-island1.run');
  } finally {
    await page.close();
  }
  const faults = errors.map((msg) => `page error: ${msg}`);
  if (downloaded === null) faults.push('the page offered no download of island 1\'s best run');
  else if (!downloaded.equals(Buffer.from(desktop, 'utf8'))) faults.push('the run downloaded differs from the desktop\'s');
  if (result.stored !== desktop) faults.push('the run kept in the browser differs from the desktop\'s');
  if (same(result.pages[during], result.pages[extras])) faults.push('the best run did not start from the Extras screen');
  if (!same(result.pages[back], result.pages[extras])) faults.push('the best run did not end back on the Extras screen');
  return {
    name: 'a best run kept and played back in the browser',
    ok: faults.length === 0,
    detail: faults.length ? faults.join('\n  ') : `island 1's run file as the desktop's (${desktop.length} bytes), played from the Extras screen, downloaded byte for byte`,
  };
}

// The page's runs panel asked for the kept run `name`: the bytes of the file the browser saved.
async function download(page, folder, name) {
  fs.mkdirSync(folder, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click('#runs');
  const offered = await page.$$eval('#run-list button', (bs) => bs.map((b) => b.textContent));
  const i = offered.indexOf(name);
  if (i < 0) return null;
  await (await page.$$('#run-list button'))[i].click();
  const file = path.join(folder, name);
  for (let wait = 0; wait < 100 && !fs.existsSync(file); wait++) await new Promise((r) => setTimeout(r, 50));
  return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
}

function same(a, b) {
  return a && b && a.length === b.length && a.every((v, i) => v === b[i]);
}

// ctx: { browser, url, zemrun, data, runFiles, out }. Returns [{ name, ok, detail }].
export async function keptTests(ctx) {
  const results = [];
  try {
    const changed = await run(ctx, 'test', true);
    const again = await run(ctx, 'test', false);
    const fresh = await run(ctx, 'test&nokeep', false);
    const faults = [];
    if (!changed.stored || !changed.stored.includes('\nsfx_volume = 95\n')) {
      faults.push(`the settings stored are ${JSON.stringify(changed.stored)}`);
    }
    if (!same(again.page, changed.page)) faults.push('the options screen opened again does not show the kept volume');
    if (same(fresh.page, changed.page)) faults.push('a page with ?nokeep shows the kept volume');
    faults.push(...[changed, again, fresh].flatMap((r) => r.errors.map((m) => `page error: ${m}`)));
    results.push({
      name: 'settings kept in the local storage',
      ok: faults.length === 0,
      detail: faults.length ? faults.join('\n  ') : 'SFX VOL 95 % written on leaving, read by the next page',
    });

    const blocked = await run(ctx, 'test', true, true);
    const blockedFaults = [];
    if (blocked.frames !== LAST) blockedFaults.push(`the game stopped after ${blocked.frames} frames`);
    if (!same(blocked.page, changed.page)) blockedFaults.push('the options screen did not play as usual');
    blockedFaults.push(...blocked.errors.map((m) => `page error: ${m}`));
    results.push({
      name: 'a page without local storage plays without keeping',
      ok: blockedFaults.length === 0,
      detail: blockedFaults.length ? blockedFaults.join('\n  ') : `${blocked.frames} frames played`,
    });
  } catch (err) {
    results.push({ name: 'settings kept in the local storage', ok: false, detail: err.message });
  }
  try {
    results.push(await bestRunTest(ctx));
  } catch (err) {
    results.push({ name: 'a best run kept and played back in the browser', ok: false, detail: err.message });
  }
  // Later tests start from an empty storage, as a first visit does.
  const page = await ctx.browser.newPage();
  await page.goto(`${ctx.url}/index.html?test`);
  await page.evaluate(() => window.localStorage.clear());
  await page.close();
  return results;
}
