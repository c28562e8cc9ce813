// Golden pages: two key scripts (the front end, and the whole game played by the islands' runs)
// played by the headless backend (build/zemrun) and by the web build in test mode, their pages
// and palettes compared byte for byte at chosen frames.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { playInPage } from './capture.mjs';
import { writeIndexedPng } from './png.mjs';

const PAGE_BYTES = 320 * 200;
const SHOT_BYTES = PAGE_BYTES + 1024;

// Scan codes.
const ESC = 1, RETURN = 28, SPACE = 57, UP = 200, LEFT = 203, DOWN = 208;

function tap(frame, code) {
  return [[frame, code, true], [frame + 2, code, false]];
}

// The front end: the intro skipped, OPTIONS (BRIGHTNESS turned down, which changes the palette),
// CREDITS until the slides rest, HOW TO PLAY scrolled down, and back to the title each time.
const FRONT_END = {
  name: 'front-end',
  events: [
    ...tap(80, SPACE),
    ...tap(260, DOWN), ...tap(266, DOWN), ...tap(272, RETURN),  // OPTIONS
    ...tap(430, DOWN), ...tap(436, DOWN), [442, LEFT, true], [470, LEFT, false], ...tap(500, ESC),
    ...tap(730, DOWN), ...tap(736, DOWN), ...tap(742, DOWN), ...tap(748, RETURN),  // CREDITS
    ...tap(1250, ESC),
    ...tap(1480, DOWN), ...tap(1486, RETURN),  // HOW TO PLAY
    [1620, DOWN, true], [1700, DOWN, false], ...tap(1750, ESC),
  ],
  checkpoints: [20, 100, 200, 300, 420, 500, 620, 900, 1180, 1500, 1660, 1740, 1980],
};

// START GAME, then each island by its run file from the island's first tick.
const START_GAME = [...tap(40, SPACE), ...tap(230, RETURN)];

function keyArgs(events) {
  return events.flatMap(([f, c, d]) => ['--key', `${f}:${c}:${d ? 'down' : 'up'}`]);
}

function readKeyScript(file) {
  return fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.trim() && !l.startsWith('#')).map((l) => {
    const [f, c, s] = l.trim().split(':');
    return [Number(f), Number(c), s === 'down'];
  });
}

function zemrun(ctx, args) {
  return execFileSync(ctx.zemrun, ['--data', ctx.data, '--no-save', ...args], { encoding: 'utf8' });
}

// The whole game: the key script zemrun's player produced feeding each island its run, and
// checkpoints on each island's own ticks (its first view after the fade-in, the middle of its run,
// its last ticks) and through the ending.
function wholeGameScript(ctx) {
  const keys = path.join(ctx.out, 'whole-game.keys');
  const said = zemrun(ctx, [...keyArgs(START_GAME), ...ctx.runFiles.flatMap((f) => ['--run', f]),
    '--keys-out', keys, '--frames', '40000']);
  const islands = [...said.matchAll(/island (\d+): first tick after frame (\d+), (\d+) of (\d+) ticks fed/g)];
  if (islands.length !== ctx.runFiles.length || islands.some((m) => m[3] !== m[4])) {
    throw new Error(`zemrun did not play every run: ${said.trim()}`);
  }
  const checkpoints = [];
  for (const m of islands) {
    const first = Number(m[2]), ticks = Number(m[4]);
    // The page shows tick 110, the first picture after the fade-in, one frame later.
    checkpoints.push(first, first + 111, first + Math.round(ticks / 2), first + ticks - 20);
  }
  const end = Number(islands.at(-1)[2]) + Number(islands.at(-1)[4]);
  checkpoints.push(end + 100, end + 600, end + 1300);
  return { name: 'whole-game', events: readKeyScript(keys), checkpoints };
}

// The pages zemrun shows at the script's checkpoints (script.touch: as a page with its on-screen
// controls up).
export function references(ctx, script) {
  const keys = path.join(ctx.out, `${script.name}-replay.keys`);
  fs.writeFileSync(keys, script.events.map(([f, c, d]) => `${f}:${c}:${d ? 'down' : 'up'}\n`).join(''));
  const file = (f) => path.join(ctx.out, 'ref', `${script.name}-${f}.raw`);
  fs.mkdirSync(path.join(ctx.out, 'ref'), { recursive: true });
  const last = Math.max(...script.checkpoints);
  zemrun(ctx, ['--keys', keys, '--frames', String(last + 1), ...(script.touch ? ['--touch'] : []),
    ...script.checkpoints.flatMap((f) => ['--page', `${f}:${file(f)}`])]);
  const refs = new Map();
  for (const f of script.checkpoints) {
    const bytes = fs.readFileSync(file(f));
    if (bytes.length !== SHOT_BYTES) throw new Error(`${file(f)}: ${bytes.length} bytes`);
    refs.set(f, bytes);
  }
  return refs;
}

function firstDifference(a, b, from, to) {
  for (let i = from; i < to; i++) if (a[i] !== b[i]) return i;
  return -1;
}

// Compares one checkpoint; on a mismatch, a line saying where and both pages as PNG files.
export function compare(ctx, name, frame, native, web) {
  const pixel = firstDifference(native, web, 0, PAGE_BYTES);
  const colour = firstDifference(native, web, PAGE_BYTES, SHOT_BYTES);
  if (pixel < 0 && colour < 0) return null;
  const stem = path.join(ctx.out, `${name}-${frame}`);
  writeIndexedPng(`${stem}-native.png`, 320, 200, native.subarray(0, PAGE_BYTES), native.subarray(PAGE_BYTES));
  writeIndexedPng(`${stem}-web.png`, 320, 200, web.subarray(0, PAGE_BYTES), web.subarray(PAGE_BYTES));
  const parts = [];
  if (pixel >= 0) {
    const count = native.subarray(0, PAGE_BYTES).reduce((n, v, i) => n + (v !== web[i]), 0);
    parts.push(`first differing pixel (${pixel % 320}, ${Math.floor(pixel / 320)}): native ${native[pixel]}, ` +
      `web ${web[pixel]} (${count} pixels differ)`);
  }
  if (colour >= 0) {
    const entry = (colour - PAGE_BYTES) >> 2;
    const rgb = (s) => Array.from(s.subarray(PAGE_BYTES + entry * 4, PAGE_BYTES + entry * 4 + 4)).join(',');
    parts.push(`palette entry ${entry}: native ${rgb(native)}, web ${rgb(web)}`);
  }
  return `${name} frame ${frame}: ${parts.join('; ')} (see ${stem}-native.png, -web.png)`;
}

// ctx: { zemrun, data, runFiles, out, browser, url }. Returns [{ name, ok, detail }].
export async function goldenTests(ctx) {
  const results = [];
  for (const make of [() => FRONT_END, wholeGameScript]) {
    let script;
    let refs;
    try {
      script = make(ctx);
      refs = references(ctx, script);
    } catch (err) {
      results.push({ name: `golden ${script ? script.name : 'whole-game'}`, ok: false, detail: `headless side: ${err.message}` });
      continue;
    }
    const page = await ctx.browser.newPage();
    await page.setViewport({ width: 320, height: 240 });  // each step draws the canvas: keep it small
    const errors = [];
    page.on('pageerror', (err) => errors.push(err.message));
    const started = Date.now();
    let played = { shots: {}, problems: [] };
    try {
      await page.goto(`${ctx.url}/index.html?test&nokeep`);
      await page.evaluate(() => window.zem.ready);
      const before = await page.evaluate(() => window.zem.frames());
      const last = Math.max(...script.checkpoints);
      played = await page.evaluate(playInPage, { events: script.events, until: last, shots: script.checkpoints });
      if (before !== 0) played.problems.push(`${before} frames presented before the first step`);
      if (played.ended && played.frames < last) played.problems.push(`the game ended after ${played.frames} frames`);
    } catch (err) {
      played.problems.push(`the page failed: ${err.message}`);
    }
    await page.close();
    const faults = [...played.problems, ...errors.map((m) => `page error: ${m}`)];
    const missed = script.checkpoints.filter((f) => !(f in played.shots));
    if (missed.length) faults.push(`${missed.length} of ${script.checkpoints.length} checkpoints not reached, from frame ${missed[0]}`);
    for (const f of script.checkpoints) {
      if (!(f in played.shots)) continue;
      const fault = compare(ctx, script.name, f, refs.get(f), Buffer.from(played.shots[f], 'base64'));
      if (fault) faults.push(fault);
    }
    const last = Math.max(...script.checkpoints);
    results.push({
      name: `golden ${script.name}`,
      ok: faults.length === 0,
      detail: faults.length ? faults.join('\n  ') :
        `${script.checkpoints.length} frames of ${last} identical, ${script.events.length} key events, ` +
        `${((Date.now() - started) / 1000).toFixed(1)} s`,
    });
  }
  return results;
}
