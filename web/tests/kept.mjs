// Settings kept in the page's local storage: a volume turned down on the options screen is still
// down when the page is opened again; a page that may not use the storage plays without keeping.
// Driven on the game's own clock (?test&keep), as the golden tests are.

// Scan codes.
const ESC = 1, RETURN = 28, SPACE = 57, LEFT = 203, DOWN = 208;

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

async function play({ events, shot, last }) {
  await window.zem.ready;
  const zem = window.zem;
  let page = null;
  let e = 0;
  for (let f = 0; f <= last; f++) {
    for (; e < events.length && events[e][0] <= f; e++) zem.key(events[e][1], events[e][2]);
    if (f === shot) page = Array.from(zem.page());
    if (f === last || zem.ended()) break;
    zem.step();
  }
  let stored = null;
  try {
    stored = window.localStorage.getItem('zemsloot/settings');
  } catch (e) {
    stored = `(storage refused: ${e.name})`;
  }
  return { page, frames: zem.frames(), stored };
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

function same(a, b) {
  return a && b && a.length === b.length && a.every((v, i) => v === b[i]);
}

// ctx: { browser, url }. Returns [{ name, ok, detail }].
export async function keptTests(ctx) {
  const results = [];
  try {
    const changed = await run(ctx, 'test&keep', true);
    const again = await run(ctx, 'test&keep', false);
    const fresh = await run(ctx, 'test', false);
    const faults = [];
    if (!changed.stored || !changed.stored.includes('\nsfx_volume = 95\n')) {
      faults.push(`the settings stored are ${JSON.stringify(changed.stored)}`);
    }
    if (!same(again.page, changed.page)) faults.push('the options screen opened again does not show the kept volume');
    if (same(fresh.page, changed.page)) faults.push('a test page without keeping shows the kept volume');
    faults.push(...[changed, again, fresh].flatMap((r) => r.errors.map((m) => `page error: ${m}`)));
    results.push({
      name: 'settings kept in the local storage',
      ok: faults.length === 0,
      detail: faults.length ? faults.join('\n  ') : 'SFX VOL 95 % written on leaving, read by the next page',
    });

    const blocked = await run(ctx, 'test&keep', true, true);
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
  // Later tests start from an empty storage, as a first visit does.
  const page = await ctx.browser.newPage();
  await page.goto(`${ctx.url}/index.html?test`);
  await page.evaluate(() => window.localStorage.clear());
  await page.close();
  return results;
}
