// Runs shared with the page: a run file made on the desktop, loaded through the page's file input
// while the title shows, plays as `zemrun --replay` plays it (pages and palettes compared at chosen
// frames) and comes back to the front end, at its end and on Escape. Damaged, foreign and huge
// files, chosen or dropped, are refused in the desktop's words and change nothing. Driven on the
// game's own clock (?test).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { playInPage } from './capture.mjs';
import { compare } from './golden.mjs';

const ESC = 1, RETURN = 28, SPACE = 57, DOWN = 208;
const tap = (frame, code) => [[frame, code, true], [frame + 2, code, false]];
const keyArgs = (events) => events.flatMap(([f, c, d]) => ['--key', `${f}:${c}:${d ? 'down' : 'up'}`]);

// A run of island 1 kept by the desktop game: START GAME, then the island's winning run.
function desktopRun(ctx, scratch) {
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(scratch, 'config'), XDG_DATA_HOME: path.join(scratch, 'data') };
  execFileSync(ctx.zemrun, ['--data', ctx.data, '--key', '40:57:down', '--key', '42:57:up', '--key', '230:28:down',
    '--key', '232:28:up', '--run', ctx.runFiles[0], '--frames', '4000'], { encoding: 'utf8', env });
  return path.join(scratch, 'data', 'zemsloot', 'best-island1.run');
}

// zemrun's pages (and palettes) at the given frames, or what it says when it refuses the run.
function zemrun(ctx, args, frames, scratch, stem) {
  const file = (f) => path.join(scratch, `${stem}-${f}.raw`);
  const r = spawnSync(ctx.zemrun, ['--data', ctx.data, '--no-save', ...args, '--frames', String(Math.max(...frames, 1) + 1),
    ...frames.flatMap((f) => ['--page', `${f}:${file(f)}`])], { encoding: 'utf8' });
  const pages = new Map(frames.filter((f) => fs.existsSync(file(f))).map((f) => [f, fs.readFileSync(file(f))]));
  return { status: r.status, stdout: r.stdout, stderr: r.stderr, pages };
}

// The file chosen through the page's own file input, or dropped onto the page; resolves to what
// the page said about it ('' when it plays).
async function load(page, file, how) {
  await page.evaluate(() => { window.zem.lastRun = null; });
  if (how === 'drop') {
    const bytes = Array.from(fs.readFileSync(file));
    await page.evaluate((name, data) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(data)], name));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, path.basename(file), bytes);
  } else {
    await (await page.$('#run-file')).uploadFile(file);
  }
  await page.waitForFunction(() => window.zem.lastRun !== null);
  return page.evaluate(() => window.zem.lastRun);
}

// ctx: { browser, url, zemrun, data, runFiles, out }. Returns [{ name, ok, detail }].
export async function shareTests(ctx) {
  const scratch = path.join(ctx.out, 'share');
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  const results = [];
  const result = (name, faults, detail) =>
    results.push({ name, ok: faults.length === 0, detail: faults.length ? faults.join('\n  ') : detail });

  const run = desktopRun(ctx, scratch);
  const text = fs.readFileSync(run);
  const ticks = Number(/\nticks (\d+)\n/.exec(text.toString('latin1'))[1]);  // to the last coin
  // The files to refuse: one byte changed, a file of another kind, one larger than any run.
  const edited = path.join(scratch, 'edited.run');
  const bytes = Buffer.from(text);
  const at = text.indexOf('\nkeys\n') + 7;
  bytes[at] = bytes[at] === 0x32 ? 0x33 : 0x32;
  fs.writeFileSync(edited, bytes);
  const foreign = path.join(scratch, 'foreign.run');
  fs.writeFileSync(foreign, 'island 1\nkeys\n1 R\n');
  const huge = path.join(scratch, 'huge.run');
  fs.writeFileSync(huge, Buffer.concat([text, Buffer.alloc(5 << 20, 0x20)]));
  const desktopSays = (file) => {
    const said = zemrun(ctx, ['--replay', file], [], scratch, 'refused').stderr.trim();
    const m = /^zemrun: .*?: (.*; it is not played)$/.exec(said);
    if (!m) throw new Error(`zemrun did not refuse ${file}: ${said}`);
    return m[1];
  };
  const refusals = [
    { file: edited, how: 'choose', why: desktopSays(edited) },
    { file: foreign, how: 'drop', why: desktopSays(foreign) },
    { file: huge, how: 'choose', why: 'cannot be read' },  // zemsloot's words; the page never reads it whole
  ];

  // The front end: the intro skipped; the title shows from frame 300 on.
  const TITLE = 300, CHOSEN = 400, LOADED = 500;
  const frontEnd = tap(80, SPACE);
  const checkpoints = [2, 111, Math.round(ticks / 2), ticks - 20];
  const native = zemrun(ctx, ['--replay', run], checkpoints, scratch, 'replay');
  const frontRef = zemrun(ctx, keyArgs(frontEnd), [CHOSEN], scratch, 'front');
  const OPTIONS = 520;  // the options screen, faded in, opened from the first title
  const options = (from) => [...tap(from, DOWN), ...tap(from + 6, DOWN), ...tap(from + 12, RETURN)];
  const optionsRef = zemrun(ctx, keyArgs([...frontEnd, ...options(260)]), [OPTIONS], scratch, 'options');
  if (native.pages.size !== checkpoints.length || frontRef.pages.size !== 1 || optionsRef.pages.size !== 1) {
    throw new Error(`zemrun: ${native.stderr || native.stdout}`);
  }

  const page = await ctx.browser.newPage();
  await page.setViewport({ width: 320, height: 240 });
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  try {
    await page.goto(`${ctx.url}/index.html?test&nokeep`);
    await page.evaluate(playInPage, { events: frontEnd, until: TITLE, shots: [] });

    // Refused at the title: the page says why, and the game goes on as if nothing had been loaded.
    const refusedFaults = [];
    for (const r of refusals) {
      const said = await load(page, r.file, r.how);
      const want = `${path.basename(r.file)}: ${r.why}`;
      if (said !== want) refusedFaults.push(`${r.how}: the page says ${JSON.stringify(said)}, not ${JSON.stringify(want)}`);
    }
    const on = await page.evaluate(playInPage, { events: [], until: CHOSEN, shots: [CHOSEN] });
    const fault = compare(ctx, 'share-refused', CHOSEN, frontRef.pages.get(CHOSEN),
      Buffer.from(on.shots[CHOSEN] ?? '', 'base64'));
    if (fault) refusedFaults.push(`the front end did not go on as before: ${fault}`);
    result('share: damaged, foreign and huge run files refused', refusedFaults,
      `${refusals.map((r) => `"${r.why}"`).join(', ')}; the title played on`);

    // Played from the title at frame LOADED, as zemrun plays it from its first frame.
    const playFaults = [];
    await page.evaluate(playInPage, { events: [], until: LOADED, shots: [] });
    const said = await load(page, run, 'choose');
    if (said !== '') playFaults.push(`the page refused the desktop's run: ${said}`);
    const end = LOADED + ticks + 700;  // the island over, its fade and the title's fade-in
    const played = await page.evaluate(playInPage, { events: [], until: end, shots: checkpoints.map((f) => LOADED + f) });
    for (const f of checkpoints) {
      const web = played.shots[LOADED + f];
      const diff = web ? compare(ctx, 'share-replay', f, native.pages.get(f), Buffer.from(web, 'base64'))
        : `frame ${f} not reached`;
      if (diff) playFaults.push(diff);
    }
    if (played.ended) playFaults.push(`the game ended after the run, at frame ${played.frames}`);
    result('share: a desktop run file plays as zemrun --replay plays it', playFaults,
      `island 1's run (${text.length} bytes, ${ticks} ticks), pages and palettes at ${checkpoints.length} frames identical`);

    // Back at the title after the run, and after a second load stopped by Escape: OPTIONS opens
    // from it each time as from the first title.
    const backFaults = [];
    const firstOptions = end + 250, again = firstOptions + 260, stop = again + 300, title = stop + 300;
    const secondOptions = title + 250;
    let seen = await page.evaluate(playInPage, { events: [...options(end), ...tap(firstOptions + 10, ESC)], until: again,
      shots: [firstOptions] });
    if ((await load(page, run, 'choose')) !== '') backFaults.push('the second load was refused');
    const later = await page.evaluate(playInPage, { events: [...tap(stop, ESC), ...options(title)], until: secondOptions,
      shots: [secondOptions] });
    seen = { ...seen.shots, ...later.shots };
    for (const [f, how] of [[firstOptions, 'at the run\'s end'], [secondOptions, 'on Escape']]) {
      const diff = seen[f] ? compare(ctx, 'share-options', f, optionsRef.pages.get(OPTIONS), Buffer.from(seen[f], 'base64'))
        : `frame ${f} not reached`;
      if (diff) backFaults.push(`${how}: ${diff}`);
    }
    result('share: back to the front end at the run\'s end and on Escape', backFaults,
      'OPTIONS opened from the title after each, as from the first title');
  } finally {
    await page.close();
  }
  if (errors.length) results.push({ name: 'share: page errors', ok: false, detail: errors.join('\n  ') });
  return results;
}
