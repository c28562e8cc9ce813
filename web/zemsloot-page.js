// The page around the game: starts it, runs its frames and joins the page's parts (picture,
// sound, keys and pads, the Runs panel) to it; full screen, the tab's visibility, and what the
// page says when the game cannot start.
'use strict';

(() => {
  const RESULT_NEW_FRAME = 1;
  const RESULT_ENDED = 2;
  const query = new URLSearchParams(location.search);

  // What the page's parts share.
  const game = {
    M: null,  // the program, once started
    running: false,
    haveFrame: false,
    testMode: query.has('test'),  // frames only by zem.step(), no sound, nothing kept for offline
    // Settings and progress live in the local storage; ?nokeep keeps nothing (the golden tests,
    // whose pages must not depend on what an earlier page kept).
    keeping: !query.has('nokeep'),
  };
  const stats = {
    busyMs: 0, firstFrameAt: 0, callbacks: 0, audioFrames: 0, audioPeak: 0, audioQueued: 0,
  };
  const errors = [];

  const message = document.getElementById('message');
  const messageTitle = document.getElementById('message-title');
  const messageSaid = document.getElementById('message-said');
  const messageText = document.getElementById('message-text');
  const messageAdvice = document.getElementById('message-advice');
  const again = document.getElementById('again');

  // title: the headline; text: the details (files); said, advice: a player's words around them.
  function show({ title, text = '', said = '', advice = '', button = '' }) {
    messageTitle.textContent = title;
    messageSaid.textContent = said;
    messageText.textContent = text;
    messageAdvice.textContent = advice;
    again.textContent = button;
    again.hidden = !button;
    message.hidden = false;
    message.classList.toggle('trouble', !!said);
  }

  function cannotStart(err) {
    const words = ZemParts.load.explain(err);
    show({ title: "Zem's Loot cannot start", text: words.files, said: words.said, advice: words.advice, button: 'Try again' });
  }

  // The page's other scripts; one that did not arrive is named (in plain words: the loader's own
  // may be the one missing).
  const parts = ['load', 'picture', 'sound', 'input', 'runs'];
  const missing = parts.filter((p) => typeof ZemParts !== 'object' || !ZemParts[p]);
  if (missing.length > 0) {
    again.addEventListener('click', () => location.reload());
    show({ title: "Zem's Loot cannot start", said: 'Part of the game could not be downloaded: the page.',
      text: missing.map((p) => `zemsloot-${p}.js could not be loaded.`).join('\n'),
      advice: "Check the connection, then try again. If it stays, clear this site's data in the browser's settings and try again.",
      button: 'Try again' });
    return;
  }

  const picture = ZemParts.picture(game);
  const sound = ZemParts.sound(game, stats);
  let runs = null;
  const input = ZemParts.input(game, {
    pressed: () => sound.start(),
    fullScreen: toggleFullScreen,
    panelOpen: () => runs.isOpen(),
    closePanel: () => runs.close(),
  });

  // The game rests while the Runs panel is open, as in a hidden tab.
  function setActive() {
    if (!game.running || game.testMode) return;
    const active = !document.hidden && !runs.isOpen();
    game.M._zem_set_active(active ? 1 : 0);
    sound.pause(!active);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  function ended() {
    game.running = false;
    sound.close();
    show({ title: "Zem's Loot has ended.", button: 'Play again' });
  }

  function tick(now) {
    if (!game.running) return;
    requestAnimationFrame(tick);
    if (document.hidden) return;
    const start = performance.now();
    stats.callbacks++;
    input.pollPads();
    const r = game.M._zem_run(now);
    if (r & RESULT_NEW_FRAME) {
      if (!game.haveFrame) {
        stats.firstFrameAt = performance.now();
        message.hidden = true;
      }
      game.haveFrame = true;
      picture.draw();
    }
    sound.feed();
    stats.busyMs += performance.now() - start;
    if (r & RESULT_ENDED) ended();
  }

  runs = ZemParts.runs(game, {
    activeChanged: setActive,
    restarted() {
      game.haveFrame = false;
      message.hidden = true;
      if (!game.running) {
        game.running = true;
        if (!game.testMode) requestAnimationFrame(tick);
      }
      setActive();
      sound.state();
    },
    took(answer) { zem.lastRun = answer; },
    failed(why) {
      show({ title: "Zem's Loot cannot start", text: why, button: 'Play again' });
      return `Zem's Loot cannot start: ${why}`;
    },
  });

  // ---- The interface tests and the page's other scripts use

  const zem = {
    ready: null,
    step() {
      if (game.running && (game.M._zem_step() & RESULT_ENDED)) game.running = false;
      game.haveFrame = true;
      picture.draw();
      return game.M._zem_frames();
    },
    frames: () => (game.M ? game.M._zem_frames() : 0),
    key(code, down) { game.M._zem_key(code, down ? 1 : 0); },
    // The on-screen controls (zemsloot-touch.js): shown, from then on named by the screens; the
    // pad buttons their fingers hold; the end of a touch, which lets the page make sound.
    touchShown() { if (game.M) game.M._zem_touch_shown(1); },
    touch(buttons) { if (game.running) game.M._zem_touch(buttons >>> 0); },
    gesture() { sound.start(); },
    // The page's size in pixels ({ w: 0, h: 0 } before the game starts).
    pageSize: () => picture.size(),
    page() {
      const { w, h } = picture.size();
      const at = game.M._zem_page();
      return at ? game.M.HEAPU8.slice(at, at + w * h) : new Uint8Array(w * h);
    },
    palette() {
      const at = game.M._zem_palette();
      return game.M.HEAPU8.slice(at, at + 1024);
    },
    ended: () => game.M !== null && !game.running,
    lastRun: null,  // what became of the last run file loaded: a promise of what the page said
    stats() {
      const box = picture.canvas.getBoundingClientRect();
      return {
        frames: game.M ? game.M._zem_frames() : 0,
        callbacks: stats.callbacks,  // animation callbacks run: the display's refresh
        busyMs: stats.busyMs,
        wallMs: stats.firstFrameAt ? performance.now() - stats.firstFrameAt : 0,
        firstFrameMs: stats.firstFrameAt,
        audioFrames: stats.audioFrames,
        audioPeak: stats.audioPeak,
        audioLeadMs: (stats.audioQueued * 1000) / 11025,  // sound waiting in the worklet
        canvasWidth: box.width,
        canvasHeight: box.height,
        active: !document.hidden,
      };
    },
  };
  window.zem = zem;

  // Once the game runs, the service worker keeps this build for play without a network (and
  // checks for a newer one at each visit). Test pages step the game alone and keep nothing.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('zemsloot-sw.js').catch((err) => {
      console.warn(`Zem's Loot cannot be kept for offline play: ${err}`);
    });
  }

  zem.ready = ZemParts.load.start(errors).then((M) => {
    game.M = M;
    M._zem_keep(game.keeping ? 1 : 0);
    M._zem_ask_play_style(game.testMode ? 0 : 1);  // test pages play their key scripts from the intro
    if (!M._zem_start()) throw new ZemParts.load.Trouble(errors.length ? errors : ["Zem's Loot cannot start"]);
    game.running = true;
    picture.layout();
    if (game.testMode) {
      message.hidden = true;
    } else {
      requestAnimationFrame(tick);
      keepForOffline();
    }
  });
  zem.ready.catch(cannotStart);

  window.addEventListener('resize', picture.layout);
  // Moved to a screen of another pixel density: the same CSS size, other device pixels.
  const watchDensity = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      picture.layout();
      watchDensity();
    }, { once: true });
  };
  watchDensity();
  document.addEventListener('visibilitychange', () => {
    if (game.running && document.hidden) game.M._zem_keep_now();  // a phone may never tell us more
    setActive();
  });
  window.addEventListener('pagehide', () => {
    if (!game.running) return;
    game.M._zem_keep_now();
    game.M._zem_close();
  });
  again.addEventListener('click', () => location.reload());
  // Buttons give the keys back to the game once clicked: Space and Return are its own.
  const button = (id, act) => document.getElementById(id).addEventListener('click', (e) => {
    e.currentTarget.blur();
    act();
  });
  button('fullscreen', toggleFullScreen);
  button('runs', () => (runs.isOpen() ? runs.close() : runs.open()));
  button('runs-close', () => runs.close());
  button('run-open', () => runs.choose());
  // The buttons fade while the mouse rests, so they do not sit on the picture during play.
  let stillTimer = 0;
  const stirred = () => {
    document.body.classList.remove('still');
    clearTimeout(stillTimer);
    stillTimer = setTimeout(() => document.body.classList.add('still'), 2500);
  };
  window.addEventListener('mousemove', stirred);
  stirred();
})();
