// The game's sound on the page: a worklet fed with what the program mixed. Browsers allow sound
// only once the player has pressed or touched something.
'use strict';

var ZemParts = ZemParts || {};

// game: { M, running, testMode }; stats gets the worklet's figures.
ZemParts.sound = (game, stats) => {
  let sound = null;  // { ctx, node } once a press has let the page make sound

  // The game keeps its sound for the page only while the page can play it.
  function state() {
    const on = game.running && sound && sound.ctx && sound.ctx.state === 'running' && !document.hidden;
    if (game.M) game.M._zem_sound_output(on ? 1 : 0);
  }

  async function start() {
    if (game.testMode || !game.running) return;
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
      ctx.onstatechange = state;
      state();
      if (ctx.state !== 'running' && !document.hidden) ctx.resume().catch(() => {});
    } catch (err) {
      console.warn(`Zem's Loot plays silent: ${err}`);
    }
  }

  function feed() {
    if (!sound || !sound.node) return;
    const M = game.M;
    for (;;) {
      const n = M._zem_take_sound(4096);
      if (n === 0) return;
      const at = M._zem_sound_frames() >> 1;
      const pcm = M.HEAP16.slice(at, at + n * 2);
      sound.node.port.postMessage(pcm, [pcm.buffer]);
    }
  }

  function pause(paused) {
    if (!sound || !sound.node) return;
    if (paused) {
      game.M._zem_sound_output(0);
      sound.node.port.postMessage('flush');  // never play stale sound on return
      sound.ctx.suspend();
    } else {
      sound.ctx.resume().catch(() => {});  // its state change turns the game's sound on
    }
  }

  function close() {
    if (sound && sound.ctx) sound.ctx.close();
    sound = null;
  }

  return { start, state, feed, pause, close };
};
