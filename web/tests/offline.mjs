// Play without a network and updates, against a copy of the build on a server of its own (an
// origin no other test has used, so nothing is kept yet): after one visit the page loads and
// plays offline (DevTools network emulation, the server stopped too); a build half deployed (new
// program and list, old data) leaves the visit on the whole old build; once the new build is
// complete, the next visit has both its program and its data. The page is installable.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from './serve.mjs';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// What the page fetched (the program and data it started with), recorded as it arrives.
function recordFetches() {
  const real = window.fetch.bind(window);
  window.fetched = {};
  window.fetch = async (input, init) => {
    const response = await real(input, init);
    const name = String(input);
    if (name === 'zemsloot.wasm' || name === 'zemsloot.data') {
      const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
      window.fetched[name] = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
    }
    return response;
  };
}

// The build a player's visit got: which program (the mark a new build's zemsloot.js sets) and
// which data, and whether the game runs with them.
async function visit(page, url) {
  const started = Date.now();
  await page.goto(`${url}/index.html`);
  await page.evaluate(() => window.zem.ready);
  await page.waitForFunction(() => window.zem.stats().frames > 0, { timeout: 10000 });
  const first = await page.evaluate(() => window.zem.stats().firstFrameMs);
  const f0 = await page.evaluate(() => window.zem.frames());
  await new Promise((r) => setTimeout(r, 1000));
  return page.evaluate((f0, first, ms) => ({
    mark: window.zemBuildMark || 'first',
    data: window.fetched['zemsloot.data'],
    wasm: window.fetched['zemsloot.wasm'],
    frames: window.zem.frames() - f0,
    firstFrameMs: first,
    visitMs: ms,
    controlled: !!navigator.serviceWorker.controller,
  }), f0, first, Date.now() - started);
}

// A new build: a program that marks itself and data with one colour changed, and its list.
function newBuild(dir) {
  const js = fs.readFileSync(path.join(dir, 'zemsloot.js'), 'utf8');
  const m = js.match(/"filename":"\/gfx\/game\.mpl","start":(\d+),"end":(\d+)/);
  if (!m) throw new Error('no palette in the data package');
  const data = fs.readFileSync(path.join(dir, 'zemsloot.data'));
  data[Number(m[2]) - 1] ^= 0x3f;  // the blue of the palette's last colour
  const program = `${js}\nwindow.zemBuildMark = 'second';\n`;
  // The page's own digest list must vouch for the new program and data too.
  const digests = JSON.parse(fs.readFileSync(path.join(dir, 'zemsloot-digests.json'), 'utf8'));
  digests.program['zemsloot.js'] = { size: Buffer.byteLength(program), sha256: sha256(program) };
  digests.program['zemsloot.data'] = { size: data.length, sha256: sha256(data) };
  const palette = digests.package.find((f) => f.name === 'gfx/game.mpl');
  if (!palette) throw new Error('no palette in the digest list');
  palette.sha256 = sha256(data.subarray(palette.start, palette.end));
  const digestText = JSON.stringify(digests);
  const list = JSON.parse(fs.readFileSync(path.join(dir, 'zemsloot-build.json'), 'utf8'));
  list.files['zemsloot.js'] = sha256(program);
  list.files['zemsloot.data'] = sha256(data);
  list.files['zemsloot-digests.json'] = sha256(digestText);
  list.build = sha256(JSON.stringify(list.files));
  return { program, data, digests: digestText, list: JSON.stringify(list), dataDigest: list.files['zemsloot.data'] };
}

// ctx: { browser, web, out }. Returns { results: [{ name, ok, detail }], figures }.
export async function offlineTests(ctx) {
  const results = [];
  const figures = {};
  const check = (name, ok, detail) => results.push({ name: `offline ${name}`, ok: !!ok, detail });
  const site = path.join(ctx.out, 'offline-site');
  fs.cpSync(ctx.web, site, { recursive: true });
  const firstData = sha256(fs.readFileSync(path.join(site, 'zemsloot.data')));
  let server = await serve(site);
  // Not an incognito profile: browsers do not install apps from one.
  const page = await ctx.browser.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  await page.evaluateOnNewDocument(recordFetches);
  await page.setViewport({ width: 640, height: 480 });
  try {
    const first = await visit(page, server.url);
    // The worker keeps the build once the game runs.
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return reg && reg.active && (await caches.keys()).some((k) => k.startsWith('zemsloot-build-'));
    }, { timeout: 20000, polling: 200 });
    check('first visit', first.data === firstData && first.frames > 0,
      `first frame ${first.firstFrameMs.toFixed(0)} ms after navigation start, ${first.frames} frames in a second`);
    // Installable: the browser finds nothing wanting in the manifest, its icons or the worker.
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const wanting = [...manifest.errors.map((e) => e.message),
      ...installabilityErrors.map((e) => [e.errorId, ...e.errorArguments.map((a) => `${a.name}=${a.value}`)].join(' '))];
    check('installable', manifest.url.endsWith('/zemsloot.webmanifest') && wanting.length === 0,
      wanting.join('; ') || manifest.url);

    // Again with the network: the kept build, now from the worker, once the server has said it
    // is still the newest.
    const again = await visit(page, server.url);
    figures.revisitFirstFrameMs = again.firstFrameMs;
    check('second visit', again.controlled && again.data === firstData && again.frames > 30,
      `first frame ${again.firstFrameMs.toFixed(0)} ms after navigation start, ${again.frames} frames in a second`);

    // The network off: the page from the kept build, and the game plays.
    await page.setOfflineMode(true);
    server.close();
    const off = await visit(page, server.url);
    figures.offlineFirstFrameMs = off.firstFrameMs;
    check('plays offline', off.controlled && off.data === firstData && off.mark === 'first' && off.frames > 30,
      `first frame ${off.firstFrameMs.toFixed(0)} ms after navigation start, ${off.frames} frames in a second`);

    // Online again, with a new build deployed halfway: its program and list, the old data. The
    // visit gets the whole old build.
    await page.setOfflineMode(false);
    server = await serve(site, server.port);
    const next = newBuild(site);
    fs.writeFileSync(path.join(site, 'zemsloot.js'), next.program);
    fs.writeFileSync(path.join(site, 'zemsloot-build.json'), next.list);
    const half = await visit(page, server.url);
    check('half a deployment is not mixed in', half.mark === 'first' && half.data === firstData && half.frames > 30,
      `program ${half.mark}, data ${half.data === firstData ? 'first' : 'other'}`);

    // The deployment complete: the next visit has the new program and the new data.
    fs.writeFileSync(path.join(site, 'zemsloot.data'), next.data);
    fs.writeFileSync(path.join(site, 'zemsloot-digests.json'), next.digests);
    const updated = await visit(page, server.url);
    figures.updateFirstFrameMs = updated.firstFrameMs;
    check('a new build replaces the old whole', updated.mark === 'second' && updated.data === next.dataDigest && updated.frames > 30,
      `program ${updated.mark}, data ${updated.data === next.dataDigest ? 'second' : 'other'}`);

    // And that new build is what plays offline from then on.
    await page.setOfflineMode(true);
    server.close();
    const later = await visit(page, server.url);
    check('the new build plays offline', later.mark === 'second' && later.data === next.dataDigest && later.frames > 30,
      `program ${later.mark}, data ${later.data === next.dataDigest ? 'second' : 'other'}`);
  } catch (err) {
    check('run', false, err.message);
  } finally {
    server.close();
  }
  check('no page errors', errors.length === 0, errors.join('\n  '));
  await page.close();
  return { results, figures };
}
