// Settings kept in the page's local storage: a changed option survives a reload, and a page that
// may not use storage (private mode, storage blocked) still plays.

const SPACE = 57, RETURN = 28, ESC = 1, DOWN = 208, LEFT = 203;
const tap = (frame, code) => [[frame, code, true], [frame + 2, code, false]];
// The intro skipped, OPTIONS opened from the title (third row), BRIGHTNESS (third row) turned down
// and the options left; then, after a reload, OPTIONS opened again.
const TO_OPTIONS = [...tap(80, SPACE), ...tap(260, DOWN), ...tap(266, DOWN), ...tap(272, RETURN)];
// The title fades out for 100 frames after RETURN, then the options fade in for 100 more.
const CHANGE = [...tap(530, DOWN), ...tap(536, DOWN), [542, LEFT, true], [570, LEFT, false], ...tap(600, ESC)];
const SEEN = 520;  // the options page, faded in, before any change
const CHANGED = 590;  // the same page with the brightness lowered

// Runs in the page: the events, then the palette at each wanted frame (brightness shows there).
async function palettesAt({ events, frames }) {
  await window.zem.ready;
  const out = {};
  const last = Math.max(...frames);
  let e = 0;
  for (let f = 0; f <= last; f++) {
    for (; e < events.length && events[e][0] <= f; e++) window.zem.key(events[e][1], events[e][2]);
    if (frames.includes(f)) out[f] = Array.from(window.zem.palette()).join(',');
    window.zem.step();
  }
  return out;
}

// ctx: { browser, url }. Returns [{ name, ok, detail }].
export async function storageTests(ctx) {
  const results = [];
  const check = (name, ok, detail) => results.push({ name: `storage ${name}`, ok: !!ok, detail });
  const profile = await ctx.browser.createBrowserContext();
  try {
    const page = await profile.newPage();
    await page.goto(`${ctx.url}/index.html?test`);
    const before = await page.evaluate(palettesAt, { events: [...TO_OPTIONS, ...CHANGE], frames: [SEEN, CHANGED, 800] });
    await page.goto(`${ctx.url}/index.html?test`);
    const after = await page.evaluate(palettesAt, { events: TO_OPTIONS, frames: [SEEN] });
    check('a changed option survives a reload', before[SEEN] !== before[CHANGED] && after[SEEN] === before[CHANGED],
      before[SEEN] === before[CHANGED] ? 'the brightness did not change the palette' :
        after[SEEN] === before[CHANGED] ? '' : 'after the reload the options page shows another brightness');
    await page.close();
  } catch (err) {
    check('a changed option survives a reload', false, err.message);
  }
  await profile.close();

  // Storage that throws on any use, as in private mode with storage blocked.
  const blocked = await ctx.browser.createBrowserContext();
  try {
    const page = await blocked.newPage();
    const errors = [];
    page.on('pageerror', (err) => errors.push(err.message));
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('storage is blocked', 'SecurityError'); },
      });
    });
    await page.goto(`${ctx.url}/index.html`);
    await page.evaluate(() => window.zem.ready);
    await page.waitForFunction(() => window.zem.stats().frames > 0, { timeout: 10000 });
    const f0 = await page.evaluate(() => window.zem.frames());
    await new Promise((r) => setTimeout(r, 1000));
    const frames = (await page.evaluate(() => window.zem.frames())) - f0;
    check('a page with storage blocked still plays', frames > 30 && errors.length === 0,
      `${frames} frames in a second${errors.length ? `; ${errors.join('; ')}` : ''}`);
    await page.close();
  } catch (err) {
    check('a page with storage blocked still plays', false, err.message);
  }
  await blocked.close();
  return results;
}
