// The real-time page: its first frame, its pace, keys from real keyboard events, sound from the
// audio worklet, and a 4:3 picture in a tall and a wide window.

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The menu rows of the title (the ticker under them moves on its own) with the palette, which
// changes while a screen fades (when keys are ignored).
async function menuRows(page) {
  return page.evaluate(() => [...window.zem.page().subarray(50 * 320, 160 * 320), ...window.zem.palette()].join(','));
}

// ctx: { browser, url }. Returns { results: [{ name, ok, detail }], figures }.
export async function smokeTest(ctx) {
  const results = [];
  const figures = {};
  const check = (name, ok, detail) => results.push({ name: `smoke ${name}`, ok: !!ok, detail });
  const page = await ctx.browser.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err.message));
  page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
  await page.setViewport({ width: 960, height: 720 });
  // A pad the page can find through the Gamepad API, unplugged until the test plugs it in.
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.fakePad = { id: 'test pad', index: 0, connected: false, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [window.fakePad.connected ? window.fakePad : null, null, null, null];
    window.tapPadButton = async (i) => {
      buttons[i].pressed = true;
      await new Promise((r) => setTimeout(r, 60));
      buttons[i].pressed = false;
    };
  });
  const stats = () => page.evaluate(() => window.zem.stats());
  try {
    await page.goto(`${ctx.url}/index.html`);
    await page.evaluate(() => window.zem.ready);
    await page.waitForFunction(() => window.zem.stats().frames > 0, { timeout: 10000 });
    const first = await stats();
    figures.firstFrameMs = first.firstFrameMs;
    check('first frame', first.firstFrameMs > 0, `${first.firstFrameMs.toFixed(0)} ms after navigation start`);

    // The pace, over about three seconds of the intro.
    const a = await stats();
    const ma = await page.metrics();
    await sleep(3000);
    const b = await stats();
    const mb = await page.metrics();
    const seconds = (b.wallMs - a.wallMs) / 1000;
    figures.fps = (b.frames - a.frames) / seconds;
    // Each frame is one game tick, whatever the display's refresh (the animation callbacks).
    figures.callbacksPerSecond = (b.callbacks - a.callbacks) / seconds;
    figures.busyShare = (b.busyMs - a.busyMs) / (b.wallMs - a.wallMs);
    // Everything the page's thread did meanwhile (the game, drawing, the browser's own tasks).
    figures.threadShare = (mb.TaskDuration - ma.TaskDuration) / (mb.Timestamp - ma.Timestamp);
    check('frame rate', figures.fps >= 60 && figures.fps <= 80,
      `${figures.fps.toFixed(1)} frames/s from ${figures.callbacksPerSecond.toFixed(1)} animation callbacks/s over ${seconds.toFixed(1)} s`);

    // Space leaves the intro for the title; once it has faded in, its menu stands still until
    // Down moves the highlight, and Return opens HOW TO PLAY.
    const press = async (key) => {
      await page.keyboard.down(key);
      await sleep(50);
      await page.keyboard.up(key);
    };
    // Polls the menu rows until they differ from `from` (or, with none, stand still for 300 ms).
    const settle = async (from, ms) => {
      let last = await menuRows(page);
      for (const end = Date.now() + ms; Date.now() < end;) {
        await sleep(300);
        const now = await menuRows(page);
        if (from === undefined ? now === last : now !== from) return now;
        last = now;
      }
      return null;
    };
    check('silent before a key', (await stats()).audioFrames === 0, 'browsers allow sound only after a key');
    await press('Space');
    // A fresh profile keeps nothing yet: the first start asks how to play, and Return answers
    // CLASSIC before the title.
    const question = await settle(undefined, 6000);
    check('the first start asks how to play', question !== null, question !== null ? '' : 'the question kept changing for 6 s');
    await press('Enter');
    const leaving = await settle(question, 3000);
    check('Return answers the question', leaving !== null, leaving !== null ? '' : 'the page did not change after Return');
    const title = await settle(undefined, 6000);
    check('title menu still without keys', title !== null, title !== null ? '' : 'the menu rows kept changing for 6 s');
    // Down and up again as taps far shorter than a frame: each still counts once.
    await page.keyboard.press('ArrowDown');
    const moved = await settle(title, 2000);
    check('a tap of Down moves the menu', moved !== null, moved !== null ? '' : 'the menu rows did not change after Down');
    await page.keyboard.press('ArrowUp');
    const back = await settle(moved, 2000);
    check('a tap of Up moves it back', back === title, back === title ? '' : 'the menu did not come back to its first row');
    // A pad's d-pad, through the browser's Gamepad API, moves it as the arrows do.
    await page.evaluate(() => { window.fakePad.connected = true; });
    await page.evaluate(() => window.tapPadButton(13));
    const byPad = await settle(title, 2000);
    check('the pad moves the menu', byPad === moved, byPad === moved ? '' : 'the d-pad did not move the highlight down one row');
    await press('Enter');
    const opened = await settle(moved, 3000);
    check('Return opens HOW TO PLAY', opened !== null, opened !== null ? '' : 'the page did not change after Return');
    await sleep(1000);

    // Sound: the first key started the worklet; it keeps playing, and not silence.
    const s1 = await stats();
    await sleep(2000);
    const s2 = await stats();
    figures.audioFramesPerSecond = (s2.audioFrames - s1.audioFrames) / ((s2.wallMs - s1.wallMs) / 1000);
    figures.audioPeak = s2.audioPeak;
    check('sound plays', s2.audioFrames > s1.audioFrames && s2.audioPeak > 0,
      `${figures.audioFramesPerSecond.toFixed(0)} audio frames/s, peak ${s2.audioPeak.toFixed(3)}`);
    // The worklet keeps a short lead of sound: enough to ride out a late frame, never stale.
    figures.audioLeadMs = s2.audioLeadMs;
    check('sound lead', s2.audioLeadMs > 10 && s2.audioLeadMs < 250, `${s2.audioLeadMs.toFixed(0)} ms queued`);

    // A tab in the background is a minimised window: no frames, no sound; back, both go on.
    const other = await ctx.browser.newPage();
    await other.bringToFront();
    await sleep(300);
    const h1 = await stats();
    await sleep(1000);
    const h2 = await stats();
    await page.bringToFront();
    await sleep(1000);
    const h3 = await stats();
    await other.close();
    check('hidden tab pauses', !h2.active && h2.frames === h1.frames && h2.audioFrames === h1.audioFrames,
      `${h2.frames - h1.frames} frames and ${h2.audioFrames - h1.audioFrames} audio frames while hidden`);
    check('shown tab goes on', h3.active && h3.frames > h2.frames + 35 && h3.audioFrames > h2.audioFrames,
      `${h3.frames - h2.frames} frames and ${h3.audioFrames - h2.audioFrames} audio frames in the second after`);

    // The picture stays 4:3 and inside the window, tall or wide.
    for (const [w, h] of [[480, 900], [1400, 500]]) {
      await page.setViewport({ width: w, height: h });
      await sleep(300);
      const s = await stats();
      const fits = s.canvasWidth <= w + 0.5 && s.canvasHeight <= h + 0.5;
      const fills = Math.abs(s.canvasWidth - w) <= 1 || Math.abs(s.canvasHeight - h) <= 1;
      check(`picture in ${w}x${h}`, Math.abs(s.canvasHeight - s.canvasWidth * 3 / 4) <= 1 && fits && fills,
        `${s.canvasWidth.toFixed(1)} x ${s.canvasHeight.toFixed(1)} CSS px`);
    }

    // Escape leads back to the title, to its EXIT and out: the page says so and offers another
    // game, which starts from the beginning.
    const endText = () => page.evaluate(() => (document.getElementById('message').hidden ? ''
      : document.getElementById('message-title').textContent));
    let ended = '';
    for (let i = 0; i < 15 && !ended.includes('ended'); i++) {
      await press('Escape');
      await sleep(700);
      ended = await endText();
    }
    const offered = await page.evaluate(() => !document.getElementById('again').hidden);
    check('EXIT ends the game', ended.includes('has ended') && offered && (await page.evaluate(() => window.zem.ended())),
      ended || 'no end page after Escape pressed 15 times');
    if (offered) {
      await Promise.all([page.waitForNavigation(), page.click('#again')]);
      await page.evaluate(() => window.zem.ready);
      await page.waitForFunction(() => window.zem.stats().frames > 0, { timeout: 10000 });
      check('Play again starts a new game', !(await page.evaluate(() => window.zem.ended())), '');
    }
  } catch (err) {
    check('run', false, err.message);
  }
  check('no page errors', errors.length === 0, errors.join('\n  '));
  await page.close();

  // A data file that cannot be loaded, or arrives cut short, is named on the page.
  for (const [what, respond] of [
    ['missing', { status: 404, body: 'not here' }],
    ['cut short', { status: 200, contentType: 'application/octet-stream', body: Buffer.alloc(1000) }],
  ]) {
    const broken = await ctx.browser.newPage();
    await broken.setBypassServiceWorker(true);  // the kept build would stand in for the broken file
    await broken.setRequestInterception(true);
    broken.on('request', (r) => (r.url().endsWith('/zemsloot.data') ? r.respond(respond) : r.continue()));
    try {
      await broken.goto(`${ctx.url}/index.html`);
      await broken.waitForFunction(() => document.getElementById('message-title').textContent.includes('cannot start'),
        { timeout: 10000 });
      const text = await broken.evaluate(() => document.getElementById('message').innerText);
      check(`data ${what}`, text.includes('zemsloot.data') && text.includes(what === 'missing' ? 'could not be downloaded' : 'is damaged'), text);
    } catch (err) {
      check(`data ${what}`, false, err.message);
    }
    await broken.close();
  }
  return { results, figures };
}
