// The game's sound in the browser: 11025 Hz stereo frames from the game, played with a short lead.
'use strict';

const GAME_RATE = 11025;
const LEAD = Math.round(GAME_RATE * 0.085);  // frames gathered before playing starts again
const MOST = Math.round(GAME_RATE * 0.15);  // more than this queued (after a stall): back to the lead

class ZemOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];     // Int16Array pieces, interleaved left/right
    this.offset = 0;      // frames of chunks[0] already played
    this.queued = 0;      // frames waiting
    this.playing = false; // false while gathering the lead
    this.step = GAME_RATE / sampleRate;  // 1 when the context runs at the game's rate
    this.phase = 0;
    this.played = 0;
    this.peak = 0;
    this.sinceReport = 0;
    this.port.onmessage = (e) => {
      if (e.data === 'flush') {
        this.chunks = [];
        this.offset = 0;
        this.queued = 0;
        this.playing = false;
        return;
      }
      this.chunks.push(e.data);
      this.queued += e.data.length / 2;
      while (this.queued > MOST && this.chunks.length > 1) this.drop(this.queued - LEAD);
    };
  }

  drop(frames) {
    while (frames > 0 && this.chunks.length > 0) {
      const left = this.chunks[0].length / 2 - this.offset;
      const n = Math.min(left, frames);
      this.offset += n;
      this.queued -= n;
      frames -= n;
      if (this.offset * 2 >= this.chunks[0].length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out[1] || out[0];
    if (!this.playing && this.queued >= LEAD) this.playing = true;
    for (let i = 0; i < left.length; i++) {
      if (!this.playing || this.chunks.length === 0) {
        this.playing = false;  // ran dry: gather a lead again
        left[i] = 0;
        right[i] = 0;
        continue;
      }
      const c = this.chunks[0];
      const l = c[this.offset * 2] / 32768;
      const r = c[this.offset * 2 + 1] / 32768;
      left[i] = l;
      right[i] = r;
      const a = Math.max(Math.abs(l), Math.abs(r));
      if (a > this.peak) this.peak = a;
      this.phase += this.step;
      while (this.phase >= 1) {
        this.phase -= 1;
        this.drop(1);
        this.played++;
      }
    }
    this.sinceReport += left.length;
    if (this.sinceReport >= sampleRate / 4) {
      this.sinceReport = 0;
      this.port.postMessage({ played: this.played, peak: this.peak, queued: this.queued });
    }
    return true;
  }
}

registerProcessor('zem-output', ZemOutput);
