// The page around the game: loads it, runs its frames, draws its picture and carries keys, pads,
// sound, full screen and the tab's visibility to it.
'use strict';

(() => {
  const testMode = new URLSearchParams(location.search).has('test');
  // Settings and progress live in the local storage; ?nokeep keeps nothing (the golden tests,
  // whose pages must not depend on what an earlier page kept).
  const keeping = !new URLSearchParams(location.search).has('nokeep');
  const PAGE_W = 320;
  const PAGE_H = 200;
  const RESULT_NEW_FRAME = 1;
  const RESULT_ENDED = 2;

  const canvas = document.getElementById('screen');
  const screen = canvas.getContext('2d', { alpha: false });
  // The picture goes through two steps, as on the desktop: the page enlarged by whole numbers
  // with no smoothing into the canvas, which the browser then fits smoothly to the 4:3 box as it
  // composes the page (off this thread), so pixels stay sharp and even.
  const pageCanvas = document.createElement('canvas');
  pageCanvas.width = PAGE_W;
  pageCanvas.height = PAGE_H;
  const pageCtx = pageCanvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const again = document.getElementById('again');

  let M = null;
  let running = false;
  let haveFrame = false;
  const errors = [];
  const stats = {
    busyMs: 0, firstFrameAt: 0, callbacks: 0, audioFrames: 0, audioPeak: 0, audioQueued: 0,
  };
  let sound = null;  // { ctx, node } once the first key has let the page make sound

  function show(text, offerRestart) {
    messageText.textContent = text;
    again.hidden = !offerRestart;
    message.hidden = false;
  }

  // ---- Picture

  function layout() {
    if (!M) return;
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(window.innerWidth * dpr));
    const h = Math.max(1, Math.round(window.innerHeight * dpr));
    const fit = new Int32Array(M.HEAP32.buffer, M._zem_fit(w, h), 6).slice();
    canvas.width = PAGE_W * Math.max(1, fit[4]);
    canvas.height = PAGE_H * Math.max(1, fit[5]);
    canvas.style.left = `${fit[0] / dpr}px`;
    canvas.style.top = `${fit[1] / dpr}px`;
    canvas.style.width = `${fit[2] / dpr}px`;
    canvas.style.height = `${fit[3] / dpr}px`;
    draw();
  }

  function draw() {
    if (!haveFrame) {
      screen.fillStyle = '#000';
      screen.fillRect(0, 0, canvas.width, canvas.height);
      return;
    }
    const at = M._zem_rgba();
    if (!at) return;
    pageCtx.putImageData(
      new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, at, PAGE_W * PAGE_H * 4), PAGE_W, PAGE_H),
      0, 0);
    screen.imageSmoothingEnabled = false;
    screen.drawImage(pageCanvas, 0, 0, canvas.width, canvas.height);
  }

  // ---- Sound: browsers allow it only after the player has pressed something

  async function startSound() {
    if (testMode || !running) return;
    if (sound) {
      // Made before the browser allowed sound (a pad plugged in, say): try again on this press.
      if (sound.ctx && sound.ctx.state === 'suspended' && !document.hidden) {
        sound.ctx.resume().catch(() => {});
      }
      return;
    }
    sound = {};
    try {
      const ctx = new AudioContext({ sampleRate: 11025, latencyHint: 'interactive' });
      await ctx.audioWorklet.addModule('zemsloot-audio.js');
      const node = new AudioWorkletNode(ctx, 'zem-output',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      node.port.onmessage = (e) => {
        stats.audioFrames = e.data.played;
        stats.audioPeak = e.data.peak;
        stats.audioQueued = e.data.queued;
      };
      node.connect(ctx.destination);
      sound = { ctx, node };
      ctx.onstatechange = soundState;
      soundState();
      if (ctx.state !== 'running' && !document.hidden) ctx.resume().catch(() => {});
    } catch (err) {
      console.warn(`Zem's Loot plays silent: ${err}`);
    }
  }

  // The game keeps its sound for the page only while the page can play it.
  function soundState() {
    const on = running && sound && sound.ctx && sound.ctx.state === 'running' && !document.hidden;
    if (M) M._zem_sound_output(on ? 1 : 0);
  }

  function feedSound() {
    if (!sound || !sound.node) return;
    for (;;) {
      const n = M._zem_take_sound(4096);
      if (n === 0) return;
      const at = M._zem_sound_frames() >> 1;
      const pcm = M.HEAP16.slice(at, at + n * 2);
      sound.node.port.postMessage(pcm, [pcm.buffer]);
    }
  }

  function pauseSound(paused) {
    if (!sound || !sound.node) return;
    if (paused) {
      M._zem_sound_output(0);
      sound.node.port.postMessage('flush');  // never play stale sound on return
      sound.ctx.suspend();
    } else {
      sound.ctx.resume().catch(() => {});  // its state change turns the game's sound on
    }
  }

  // ---- Keys and pads

  function isBrowserKey(e) {
    // Function keys and the system key's shortcuts stay the browser's.
    return e.metaKey || /^F\d+$/.test(e.code);
  }

  const keyCodes = new Map();  // KeyboardEvent.code -> the game's scan code (0: not ours)
  function onKey(e, down) {
    if (!running) return;
    if (e.code === 'F11') {
      e.preventDefault();
      if (down && !e.repeat) toggleFullScreen();
      return;
    }
    if (!runsPanel.hidden) {  // the game rests meanwhile: its keys wait until the panel closes
      if (down && e.code === 'Escape') closeRuns();
      return;
    }
    if (down) startSound();
    let code = keyCodes.get(e.code);
    if (code === undefined) {
      code = M.ccall('zem_key_code', 'number', ['string'], [e.code]);
      keyCodes.set(e.code, code);
    }
    if (code === 0) return;
    if (!isBrowserKey(e)) e.preventDefault();
    if (!e.repeat) M._zem_key(code, down ? 1 : 0);
  }

  const padsSeen = new Set();
  const padButtons = [0, 0, 0, 0];
  function pollPads() {
    if (!navigator.getGamepads) return;
    const pads = navigator.getGamepads();
    const now = new Set();
    for (let slot = 0; slot < Math.min(pads.length, 4); slot++) {
      const p = pads[slot];
      if (!p || !p.connected) continue;
      now.add(slot);
      let buttons = 0;
      for (let i = 0; i < Math.min(p.buttons.length, 17); i++) {
        if (p.buttons[i].pressed) buttons |= 1 << i;
      }
      M._zem_pad(slot, buttons >>> 0, p.axes[0] || 0, p.axes[1] || 0);
      if ((buttons & ~padButtons[slot]) !== 0) startSound();  // a press lets the page make sound
      padButtons[slot] = buttons;
    }
    for (const slot of padsSeen) {
      if (!now.has(slot)) {
        M._zem_unplug_pad(slot);
        padButtons[slot] = 0;
      }
    }
    padsSeen.clear();
    now.forEach((s) => padsSeen.add(s));
  }

  // ---- Window

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  function ended() {
    running = false;
    if (sound && sound.ctx) sound.ctx.close();
    sound = null;
    show("Zem's Loot has ended.", true);
  }

  function tick(now) {
    if (!running) return;
    requestAnimationFrame(tick);
    if (document.hidden) return;
    const start = performance.now();
    stats.callbacks++;
    pollPads();
    const r = M._zem_run(now);
    if (r & RESULT_NEW_FRAME) {
      if (!haveFrame) {
        stats.firstFrameAt = performance.now();
        message.hidden = true;
      }
      haveFrame = true;
      draw();
    }
    feedSound();
    stats.busyMs += performance.now() - start;
    if (r & RESULT_ENDED) ended();
  }

  // ---- Runs: a run file from elsewhere played back, the kept best runs taken out

  const runsPanel = document.getElementById('runs-panel');
  const runNote = document.getElementById('run-note');
  const runList = document.getElementById('run-list');
  const runFile = document.getElementById('run-file');

  // The game rests while the panel is open, as in a hidden tab.
  function setActive() {
    if (!running || testMode) return;
    const active = !document.hidden && runsPanel.hidden;
    M._zem_set_active(active ? 1 : 0);
    pauseSound(!active);
  }

  function openRuns(note) {
    if (!M) return;
    runNote.textContent = note || '';
    runList.replaceChildren();
    for (let island = 1; ; island++) {
      const name = M.ccall('zem_best_run_name', 'string', ['number'], [island]);
      if (!name) break;
      const text = M.ccall('zem_best_run', 'string', ['number'], [island]);
      if (!text) continue;
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = name;
      b.addEventListener('click', () => download(name, text));
      runList.appendChild(b);
    }
    if (!runList.firstChild) runList.textContent = keeping ? 'None kept yet.' : 'This page keeps nothing.';
    if (runsPanel.hidden) {
      M._zem_release_keys();  // nothing stays held while the game rests
      runsPanel.hidden = false;
      setActive();
    }
  }

  function closeRuns() {
    if (runsPanel.hidden) return;
    runsPanel.hidden = true;
    setActive();
  }

  function download(name, text) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([text], { type: 'application/octet-stream' }));
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  // A run file is outside input: the game reads it within the room it made for it (none for a file
  // larger than any run) and refuses anything it cannot play as recorded. Resolves to what the
  // page said about it, or '' once it plays.
  async function playRunFile(file) {
    if (!M) return 'the game has not started yet';
    const refuse = (why) => {
      openRuns(`${file.name}: ${why}`);
      return runNote.textContent;
    };
    let at = M._zem_run_room(file.size);
    if (!at) return refuse('cannot be read');
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      return refuse('cannot be read');
    }
    at = M._zem_run_room(bytes.length);  // it may have changed meanwhile
    if (!at) return refuse('cannot be read');
    M.HEAPU8.set(bytes, at);
    const why = M.ccall('zem_replay', 'string', ['number'], [bytes.length]);
    if (why) {
      if (!running) {  // the game could not start again
        show(`Zem's Loot cannot start: ${why}`, true);
        return messageText.textContent;
      }
      return refuse(`${why}; it is not played`);
    }
    // The game has started afresh with the run.
    haveFrame = false;
    message.hidden = true;
    if (!running) {
      running = true;
      if (!testMode) requestAnimationFrame(tick);
    }
    runsPanel.hidden = true;
    setActive();
    soundState();
    return '';
  }

  // ---- The interface tests and the page use

  const zem = {
    ready: null,
    step() {
      if (running && (M._zem_step() & RESULT_ENDED)) running = false;
      haveFrame = true;
      draw();
      return M._zem_frames();
    },
    frames: () => (M ? M._zem_frames() : 0),
    key(code, down) { M._zem_key(code, down ? 1 : 0); },
    // The on-screen controls (zemsloot-touch.js): the pad buttons their fingers hold, and the end
    // of a touch, which lets the page make sound.
    touch(buttons) { if (running) M._zem_touch(buttons >>> 0); },
    gesture() { startSound(); },
    page() {
      const at = M._zem_page();
      return at ? M.HEAPU8.slice(at, at + PAGE_W * PAGE_H) : new Uint8Array(PAGE_W * PAGE_H);
    },
    palette() {
      const at = M._zem_palette();
      return M.HEAPU8.slice(at, at + 1024);
    },
    ended: () => M !== null && !running,
    lastRun: null,  // what became of the last run file loaded: a promise of playRunFile's answer
    stats() {
      const box = canvas.getBoundingClientRect();
      return {
        frames: M ? M._zem_frames() : 0,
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

  // The program and its data are fetched here, side by side, so that a missing file is named.
  function load(name) {
    // Asked again each time (an unchanged file costs a short "not modified"), so that a program
    // and data from different builds never meet after an update.
    return fetch(name, { cache: 'no-cache' }).then((r) => {
      if (!r.ok) {
        throw new Error(`Zem's Loot cannot start: ${name} could not be loaded (${r.status} ${r.statusText}).`);
      }
      return r.arrayBuffer();
    }, () => {
      throw new Error(`Zem's Loot cannot start: ${name} could not be loaded.`);
    });
  }

  // Every file is checked against the build's digests before any of it runs.
  async function loadChecked() {
    if (typeof ZemCheck === 'undefined') {
      throw new Error("Zem's Loot cannot start: zemsloot-check.js could not be loaded.");
    }
    const names = ['zemsloot-digests.json', 'zemsloot.js', 'zemsloot.wasm', 'zemsloot.data'];
    const got = await Promise.all(names.map(load));
    let digests;
    try {
      digests = JSON.parse(new TextDecoder().decode(got[0]));
    } catch {
      throw new Error("Zem's Loot cannot start: zemsloot-digests.json is damaged.");
    }
    const files = { 'zemsloot.js': got[1], 'zemsloot.wasm': got[2], 'zemsloot.data': got[3] };
    const damaged = await ZemCheck.damaged(digests, files);
    if (damaged.length > 0) throw new Error(`Zem's Loot cannot start:\n${damaged.join('\n')}`);
    if (typeof ZemModule === 'undefined') {
      throw new Error("Zem's Loot cannot start: zemsloot.js could not be run.");
    }
    return [files['zemsloot.wasm'], files['zemsloot.data']];
  }

  zem.ready = loadChecked()
    .then(([wasm, data]) => ZemModule({
      wasmBinary: wasm,
      getPreloadedPackage: (name, size) => {
        if (data.byteLength !== size) {
          throw new Error(`Zem's Loot cannot start: zemsloot.data is damaged (${data.byteLength} bytes instead of ${size}).`);
        }
        return data;
      },
      print: (t) => console.log(t),
      printErr: (t) => { errors.push(t); console.error(t); },
      onAbort: (what) => { errors.push(String(what)); },
    }))
    .then((mod) => {
      M = mod;
      M._zem_keep(keeping ? 1 : 0);
      if (!M._zem_start()) {
        throw new Error(errors.join('\n') || "Zem's Loot cannot start");
      }
      running = true;
      layout();
      if (testMode) {
        message.hidden = true;
      } else {
        requestAnimationFrame(tick);
        keepForOffline();
      }
    });
  zem.ready.catch((err) => show(`${err.message || err}`, false));

  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('blur', () => { if (M) M._zem_release_keys(); });
  window.addEventListener('resize', layout);
  // Moved to a screen of another pixel density: the same CSS size, other device pixels.
  const watchDensity = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      layout();
      watchDensity();
    }, { once: true });
  };
  watchDensity();
  document.addEventListener('visibilitychange', () => {
    if (running && document.hidden) M._zem_keep_now();  // a phone may never tell us more
    setActive();
  });
  window.addEventListener('pagehide', () => {
    if (!running) return;
    M._zem_keep_now();
    M._zem_close();
  });
  again.addEventListener('click', () => location.reload());
  // Buttons give the keys back to the game once clicked: Space and Return are its own.
  const button = (id, act) => document.getElementById(id).addEventListener('click', (e) => {
    e.currentTarget.blur();
    act();
  });
  button('fullscreen', toggleFullScreen);
  button('runs', () => (runsPanel.hidden ? openRuns() : closeRuns()));
  button('runs-close', closeRuns);
  button('run-open', () => runFile.click());
  runFile.addEventListener('change', () => {
    const file = runFile.files[0];
    runFile.value = '';  // the same file chosen again is a change again
    if (file) zem.lastRun = playRunFile(file);
  });
  const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
  window.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = M ? 'copy' : 'none';
  });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();  // never the browser's own opening of the file in place of the game
    const files = e.dataTransfer.files;
    if (files.length > 1) openRuns('One run file at a time, please.');
    else if (files.length === 1) zem.lastRun = playRunFile(files[0]);
  });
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
