// Damaged or missing files of the web build, served in place of the real ones: each is named on
// the page before anything of it runs, and a data file the digests cannot vouch for meets the
// program's own check, whose message reaches the page.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

export async function damageTest(ctx) {
  const results = [];
  const check = (name, ok, detail) => results.push({ name: `damage ${name}`, ok: !!ok, detail });
  const file = (name) => fs.readFileSync(path.join(ctx.web, name));
  const digests = JSON.parse(file('zemsloot-digests.json'));
  const data = file('zemsloot.data');
  const place = (name) => digests.package.find((f) => f.name === name);

  // The same size, a few bytes changed inside some files of the package.
  const spoil = (...names) => {
    const bytes = Buffer.from(data);
    for (const name of names) {
      const { start, end } = place(name);
      for (let i = start + 10; i < Math.min(end, start + 200); i += 7) bytes[i] ^= 0x5a;
    }
    return bytes;
  };
  // A package whose digests were made again to match it: only the program's own check is left.
  const vouched = Buffer.from(data);
  vouched.fill(0, place('gfx/game.mss').start, place('gfx/game.mss').end);
  const vouchedDigests = JSON.parse(JSON.stringify(digests));
  vouchedDigests.program['zemsloot.data'].sha256 = sha256(vouched);
  const sheet = place('gfx/game.mss');
  vouchedDigests.package.find((f) => f.name === 'gfx/game.mss').sha256 = sha256(vouched.subarray(sheet.start, sheet.end));

  // An island's level file, by the name the package gives it.
  const ISLAND = digests.package.map((f) => f.name).find((n) => /^lvl2\./.test(n)) ?? 'lvl2.dat';
  const body = (bytes, type = 'application/octet-stream') => ({ status: 200, contentType: type, body: bytes });
  // [what, files served instead, the lines naming the files, the part of the game in a player's
  // words]
  const DAMAGED = 'Part of the game is damaged: ', UNLOADED = 'Part of the game could not be downloaded: ';
  const cases = [
    ['a sheet inside the data', { 'zemsloot.data': body(spoil('gfx/game.mss')) }, ['zemsloot.data: gfx/game.mss is damaged'],
      `${DAMAGED}the pictures.`],
    ['the backdrop and an effect', { 'zemsloot.data': body(spoil('gfx/p_8.bmp', 'sfx/jump.wav')) },
      ['gfx/p_8.bmp is damaged', 'sfx/jump.wav is damaged'], /^Part of the game is damaged: (the pictures and the sound effects|the sound effects and the pictures)\.$/],
    ['a tune', { 'zemsloot.data': body(spoil('mods/nb.mod')) }, ['zemsloot.data: mods/nb.mod is damaged'], `${DAMAGED}the music.`],
    ['an island', { 'zemsloot.data': body(spoil(ISLAND)) }, [`zemsloot.data: ${ISLAND} is damaged`], `${DAMAGED}island 2.`],
    ['a cut program', { 'zemsloot.wasm': body(file('zemsloot.wasm').subarray(0, 5000), 'application/wasm') }, ['zemsloot.wasm is damaged (5000 bytes instead of'],
      `${DAMAGED}the program.`],
    ['a replaced program', { 'zemsloot.wasm': body(Buffer.from(file('zemsloot.wasm')).fill(1, 100, 108), 'application/wasm') }, ['zemsloot.wasm is damaged or from another build'],
      `${DAMAGED}the program.`],
    ['a missing script', { 'zemsloot.js': { status: 404, body: 'not here' } }, ['zemsloot.js could not be loaded'], `${UNLOADED}the program.`],
    ['a cut script', { 'zemsloot.js': body(file('zemsloot.js').subarray(0, 3000), 'text/javascript') }, ['zemsloot.js is damaged'], `${DAMAGED}the program.`],
    ['the check missing', { 'zemsloot-check.js': { status: 404, body: 'not here' } }, ['zemsloot-check.js could not be loaded'], `${UNLOADED}the page.`],
    ['the program\'s own check', { 'zemsloot.data': body(vouched), 'zemsloot-digests.json': body(JSON.stringify(vouchedDigests), 'application/json') },
      ['gfx/game.mss: is not a sprite sheet'], `${DAMAGED}the pictures.`],
  ];
  for (const [what, replace, expected, part] of cases) {
    const page = await ctx.browser.newPage();
    await page.setBypassServiceWorker(true);  // the kept build would stand in for the damaged file
    await page.setRequestInterception(true);
    let serving = replace;
    page.on('request', (r) => {
      const name = new URL(r.url()).pathname.slice(1);
      if (serving[name]) r.respond(serving[name]); else r.continue();
    });
    try {
      await page.goto(`${ctx.url}/index.html`);
      await page.waitForFunction(() => document.getElementById('message-title').textContent.includes('cannot start') &&
        document.getElementById('message-said').textContent !== '', { timeout: 15000 });
      const m = await page.evaluate(() => Object.fromEntries(['title', 'said', 'text', 'advice'].map((k) =>
        [k, document.getElementById(`message-${k}`).textContent])));
      const offered = await page.evaluate(() => {
        const b = document.getElementById('again');
        return b.hidden ? '' : b.textContent;
      });
      const running = await page.evaluate(() => !!window.zem && window.zem.stats().frames > 0);
      // Each expected file named, and no other one; the part of the game and what to do in words.
      const named = (m.text.match(/damaged/g) || []).length;
      const partSaid = typeof part === 'string' ? m.said === part : part.test(m.said);
      const advised = /try again/i.test(m.advice) && m.advice.includes("clear this site's data");
      check(what, expected.every((e) => m.text.includes(e)) && named <= expected.length && !running && partSaid && advised &&
        offered === 'Try again', `${m.said} | ${m.text} | ${m.advice} | button: ${offered || 'none'}`);
      if (what === 'a tune') {
        // The damage mended (a download gone wrong once), the button tries again and the game starts.
        serving = {};
        await page.click('#again');
        await page.waitForFunction(() => window.zem && window.zem.stats().frames > 0, { timeout: 15000 });
        const hidden = await page.evaluate(() => document.getElementById('message').hidden);
        check('try again after a damaged download', hidden, hidden ? 'the game runs' : 'the message stays');
      }
    } catch (err) {
      check(what, false, err.message);
    }
    await page.close();
  }

  // The places in the list tile the package, and each file's digest holds for the real package.
  const places = [...digests.package].sort((a, b) => a.start - b.start);
  const tiled = places.every((f, i) => f.start === (i === 0 ? 0 : places[i - 1].end) && f.end > f.start) &&
    places[places.length - 1].end === data.length;
  const wrong = places.filter((f) => sha256(data.subarray(f.start, f.end)) !== f.sha256).map((f) => f.name);
  check('digest list covers the package', tiled && wrong.length === 0,
    `${places.length} files${tiled ? '' : ', places do not tile the package'}${wrong.length ? `; wrong: ${wrong.join(' ')}` : ''}`);

  // Pages on a plain http address have no crypto.subtle: the page's own SHA-256 stands in.
  const box = {};
  vm.runInNewContext(`${file('zemsloot-check.js')}; box.check = ZemCheck;`, { box, Uint8Array, Uint32Array, DataView, Math, Array });
  const samples = [0, 1, 55, 56, 64, 1000].map((n) => crypto.randomBytes(n)).concat([data]);
  check('own SHA-256 agrees with Node\'s', samples.every((b) => box.check.sha256Here(new Uint8Array(b)) === sha256(b)), '');
  return results;
}
