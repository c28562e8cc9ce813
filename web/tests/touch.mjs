// The touch controls in an emulated phone, portrait and landscape: hidden until the first touch
// (a mouse never shows them), clear of the status bar, and played by touch alone from the intro
// into the first island and back out through the quit prompt, page for page as the headless
// backend plays the keys the controls stand for.
import { playInPage } from './capture.mjs';
import { compare, references } from './golden.mjs';

// The keys each control (and each way of the d-pad) stands for, as a pad's buttons do.
const KEYS = {
  jump: [29, 21], fire: [56], back: [1], pause: [25, 28],
  right: [205], left: [203], up: [200], down: [208],
};
const DPAD = { right: [0.6, 0], left: [-0.6, 0], up: [0, -0.6], down: [0, 0.6] };

// The intro's bottom banner shows its first half whole about here (it swings back and forth).
const WORDS_AT = 200;

// [frame, 'down|up|tap NAME']: applied once that many frames have run. A tap puts the finger down
// and lifts it before the next frame: a touch shorter than a frame.
const SCRIPT = {
  name: 'touch',
  steps: [
    [40, 'tap jump'],  // the intro skipped
    [230, 'tap jump'],  // START GAME
    [380, 'down right'],  // run right ...
    [430, 'down jump'],  // ... and jump while running: two fingers
    [436, 'up jump'],
    [480, 'up right'],
    [500, 'tap fire'],
    [540, 'tap jump'],  // a jump standing still
    [580, 'tap pause'],
    [600, 'tap pause'],
    [620, 'tap back'],  // the quit prompt ...
    [640, 'tap jump'],  // ... answered yes: back to the title
    [840, 'tap down'],  // and the title menu by the d-pad
  ],
  checkpoints: [100, 300, 400, 434, 450, 490, 506, 548, 590, 610, 630, 660, 800, 860],
};

function keyEvents(steps) {
  const events = [];
  for (const [frame, what] of steps) {
    const [act, name] = what.split(' ');
    for (const code of KEYS[name]) {
      if (act !== 'up') events.push([frame, code, true]);
      if (act !== 'down') events.push([frame, code, false]);
    }
  }
  return events;
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
// The controls are round.
const touching = (a, b) => Math.hypot((a.left + a.right - b.left - b.right) / 2, (a.top + a.bottom - b.top - b.bottom) / 2) <
  (a.width + b.width) / 2;

// Where everything sits, in CSS pixels.
async function layoutOf(page) {
  return page.evaluate(() => {
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const controls = {};
    for (const el of document.querySelectorAll('#touch [data-control]')) controls[el.dataset.control] = box(el);
    const buttons = {};
    for (const el of document.querySelectorAll('#corner button')) {
      buttons[el.id] = { ...box(el), opacity: Number(getComputedStyle(el).opacity) * Number(getComputedStyle(el.parentElement).opacity) };
    }
    return { controls, buttons, picture: box(document.getElementById('screen')), w: innerWidth, h: innerHeight };
  });
}

function checkLayout(l, portrait) {
  const faults = [];
  const names = Object.keys(l.controls);
  if (names.length !== 5) faults.push(`${names.length} controls`);
  const hud = { ...l.picture, top: l.picture.bottom - l.picture.height * 16 / 200 };
  for (const [name, c] of Object.entries(l.controls)) {
    if (c.left < 0 || c.top < 0 || c.right > l.w + 0.5 || c.bottom > l.h + 0.5) faults.push(`${name} off the screen`);
    if (overlap(c, hud)) faults.push(`${name} on the status bar`);
    if (c.width < (name === 'dpad' ? 96 : 44)) faults.push(`${name} only ${c.width.toFixed(0)} px wide`);
    if (portrait && c.top < l.picture.bottom) faults.push(`${name} over the picture`);
    for (const other of names) if (other > name && touching(c, l.controls[other])) faults.push(`${name} on ${other}`);
  }
  // The page's buttons: tall enough for a finger, plainly seen, clear of the controls and, where
  // the screen leaves room beside or below it, of the picture.
  for (const [name, b] of Object.entries(l.buttons)) {
    if (b.height < 44) faults.push(`button ${name} only ${b.height.toFixed(0)} px tall`);
    if (b.opacity < 0.8) faults.push(`button ${name} at ${(b.opacity * 100).toFixed(0)} % opacity`);
    if (b.left < 0 || b.top < 0 || b.right > l.w + 0.5 || b.bottom > l.h + 0.5) faults.push(`button ${name} off the screen`);
    const roomy = l.w - l.picture.width >= 2 * 44 + 4 * 12 || l.h - l.picture.height >= 44 + 2 * 12;
    if (roomy && overlap(b, l.picture)) faults.push(`button ${name} over the picture`);
    for (const [other, c] of Object.entries(l.controls)) if (overlap(b, c)) faults.push(`button ${name} on ${other}`);
  }
  if (Object.keys(l.buttons).length !== 2) faults.push(`${Object.keys(l.buttons).length} page buttons`);
  if (Math.abs(l.picture.height - l.picture.width * 3 / 4) > 1) faults.push('the picture is not 4:3');
  if (portrait && l.picture.top !== 0) faults.push(`the picture ${l.picture.top} px from the top`);
  if (!portrait && Math.abs(l.picture.height - l.h) > 1) faults.push('the picture does not fill the height');
  return faults;
}

// Fingers through DevTools, as a touch screen gives them: each change lists the fingers down.
function fingers(cdp) {
  const down = new Map();
  const points = () => [...down.entries()].map(([id, [x, y]]) => ({ id, x, y }));
  return {
    async put(id, x, y) {
      down.set(id, [x, y]);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points() });
    },
    async lift(id) {
      const [x, y] = down.get(id);
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ id, x, y }] });
    },
  };
}

// ctx: { browser, url, zemrun, data, out }. Returns [{ name, ok, detail }].
export async function touchTests(ctx) {
  const results = [];
  const check = (name, ok, detail) => results.push({ name: `touch ${name}`, ok: !!ok, detail });
  let refs, words;
  try {
    refs = references(ctx, { name: SCRIPT.name, events: keyEvents(SCRIPT.steps), checkpoints: SCRIPT.checkpoints, touch: true });
    words = {
      keys: references(ctx, { name: 'words-keys', events: [], checkpoints: [WORDS_AT, WORDS_AT + 1] }),
      touch: references(ctx, { name: 'words-touch', events: [], checkpoints: [WORDS_AT, WORDS_AT + 1], touch: true }),
    };
  } catch (err) {
    check('headless side', false, err.message);
    return results;
  }
  for (const [orientation, w, h] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
    const page = await ctx.browser.newPage();
    const errors = [];
    page.on('pageerror', (err) => errors.push(err.message));
    try {
      await page.setViewport({ width: w, height: h, isMobile: true, hasTouch: true });
      await page.goto(`${ctx.url}/index.html?test&nokeep`);
      await page.evaluate(() => window.zem.ready);
      const shown = () => page.evaluate(() => document.querySelector('#touch') !== null);
      await page.mouse.click(w / 2, h / 4);
      await page.keyboard.press('KeyA');
      const byMouse = await shown();
      // The intro's banner calls for a key until the first touch, for the JUMP control after it.
      const beforeTouch = await page.evaluate(playInPage, { until: WORDS_AT, shots: [WORDS_AT] });
      const cdp = await page.createCDPSession();
      const hand = fingers(cdp);
      await hand.put(9, w / 2, h / 4);  // the first touch shows the controls and holds none
      await hand.lift(9);
      const byTouch = await shown();
      const afterTouch = await page.evaluate(playInPage, { until: WORDS_AT + 1, shots: [WORDS_AT + 1] });
      const wordFaults = [];
      const shotOf = (played, f) => Buffer.from(played.shots[f] ?? '', 'base64');
      if (words.keys.get(WORDS_AT + 1).equals(words.touch.get(WORDS_AT + 1))) wordFaults.push('zemrun shows the same banner with and without touch');
      for (const [played, f, want] of [[beforeTouch, WORDS_AT, words.keys], [afterTouch, WORDS_AT + 1, words.touch]]) {
        const fault = compare(ctx, `touch-words-${orientation}`, f, want.get(f), shotOf(played, f));
        if (fault) wordFaults.push(fault);
      }
      check(`${orientation}: the banner names a key before the first touch, the JUMP control after it`, wordFaults.length === 0,
        wordFaults.join('\n  '));
      // The script below starts from the first frame again, the controls shown by a first touch.
      await page.goto(`${ctx.url}/index.html?test&nokeep`);
      await page.evaluate(() => window.zem.ready);
      await hand.put(9, w / 2, h / 4);
      await hand.lift(9);
      check(`${orientation}: shown after the first touch only`, !byMouse && byTouch,
        `after a mouse click and a key: ${byMouse ? 'shown' : 'hidden'}; after a touch: ${byTouch ? 'shown' : 'hidden'}`);
      if (!byTouch) continue;
      const layout = await layoutOf(page);
      const faults = checkLayout(layout, orientation === 'portrait');
      const c = layout.controls;
      check(`${orientation}: layout`, faults.length === 0, faults.length ? faults.join('; ') :
        `picture ${layout.picture.width.toFixed(0)}x${layout.picture.height.toFixed(0)} at ${layout.picture.left.toFixed(0)},${layout.picture.top.toFixed(0)}, ` +
        `d-pad ${c.dpad.width.toFixed(0)} px, jump ${c.jump.width.toFixed(0)} px, buttons ` +
        Object.entries(layout.buttons).map(([n, b]) => `${n} ${b.width.toFixed(0)}x${b.height.toFixed(0)} at ${b.left.toFixed(0)},${b.top.toFixed(0)}`).join(', '));

      // The script by touch alone, each control's own finger.
      const centre = (b) => [(b.left + b.right) / 2, (b.top + b.bottom) / 2];
      const where = (name) => {
        if (!DPAD[name]) return centre(c[name]);
        const [x, y] = centre(c.dpad);
        return [x + DPAD[name][0] * c.dpad.width / 2, y + DPAD[name][1] * c.dpad.width / 2];
      };
      const ids = Object.fromEntries(Object.keys(KEYS).map((name, i) => [name, i + 1]));
      const shots = {};
      for (const [frame, what] of [...SCRIPT.steps, [Math.max(...SCRIPT.checkpoints), '']]) {
        Object.assign(shots, (await page.evaluate(playInPage, { until: frame, shots: SCRIPT.checkpoints })).shots);
        if ((await page.evaluate(() => window.zem.frames())) !== frame) break;
        const [act, name] = what.split(' ');
        if (act === 'down' || act === 'tap') await hand.put(ids[name], ...where(name));
        if (act === 'up' || act === 'tap') await hand.lift(ids[name]);
      }
      const mismatches = [...errors.map((m) => `page error: ${m}`)];
      for (const f of SCRIPT.checkpoints) {
        if (!(f in shots)) {
          mismatches.push(`frame ${f} not reached`);
          continue;
        }
        const fault = compare(ctx, `touch-${orientation}`, f, refs.get(f), Buffer.from(shots[f], 'base64'));
        if (fault) mismatches.push(fault);
      }
      check(`${orientation}: played by touch`, mismatches.length === 0, mismatches.length ? mismatches.join('\n  ') :
        `${SCRIPT.checkpoints.length} pages identical to the keys' pages`);
    } catch (err) {
      check(`${orientation}: run`, false, err.message);
    } finally {
      await page.close();
    }
  }

  // Other screens: a small phone sideways (narrow bars: the controls over the picture's edges,
  // above the status bar), a 4:3 tablet both ways.
  for (const [orientation, w, h] of [['landscape', 568, 320], ['landscape', 1024, 768], ['portrait', 768, 1024]]) {
    const page = await ctx.browser.newPage();
    try {
      await page.setViewport({ width: w, height: h, isMobile: true, hasTouch: true });
      await page.goto(`${ctx.url}/index.html?test&nokeep`);
      await page.evaluate(() => window.zem.ready);
      const hand = fingers(await page.createCDPSession());
      await hand.put(1, w / 2, h / 4);
      await hand.lift(1);
      const faults = checkLayout(await layoutOf(page), orientation === 'portrait');
      check(`${orientation} ${w}x${h}: layout`, faults.length === 0, faults.join('; '));
    } catch (err) {
      check(`${orientation} ${w}x${h}: layout`, false, err.message);
    } finally {
      await page.close();
    }
  }

  // The real-time page: a touch on a control is a press that lets the page make sound, as a key
  // is (browsers allow sound only once the player has touched or pressed something).
  const page = await ctx.browser.newPage();
  try {
    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
    await page.goto(`${ctx.url}/index.html`);
    await page.evaluate(() => window.zem.ready);
    await page.waitForFunction(() => window.zem.stats().frames > 0, { timeout: 10000 });
    const hand = fingers(await page.createCDPSession());
    await hand.put(1, 422, 100);
    await hand.lift(1);
    const jump = (await layoutOf(page)).controls.jump;
    await hand.put(2, (jump.left + jump.right) / 2, (jump.top + jump.bottom) / 2);
    await hand.lift(2);
    await page.waitForFunction(() => window.zem.stats().audioFrames > 0, { timeout: 5000 }).catch(() => {});
    const s = await page.evaluate(() => window.zem.stats());
    check('sound after a touch', s.audioFrames > 0, `${s.audioFrames} audio frames played`);
  } catch (err) {
    check('sound after a touch', false, err.message);
  } finally {
    await page.close();
  }
  return results;
}
