// The page-capture loop the browser tests share. Runs in a `?test` page (pass it to
// page.evaluate): from the frames presented so far until `until`, each event [frame, code, down]
// is applied once that many frames are presented, before the next step; at each frame listed in
// `shots` the page and its palette are taken (base64 of the page's pixels, then 256 x 4 bytes of
// palette, as `zemrun --page` writes them). Stops early when the game ends.
export async function playInPage({ events = [], until, shots = [] }) {
  const zem = window.zem;
  await zem.ready;
  const want = new Set(shots);
  const taken = {};
  const problems = [];
  const { w, h } = zem.pageSize();
  for (;;) {
    const f = zem.frames();
    for (const [at, code, down] of events) if (at === f) zem.key(code, down);
    if (want.has(f)) {
      const shot = new Uint8Array(w * h + 1024);
      shot.set(zem.page());
      shot.set(zem.palette(), w * h);
      let text = '';
      for (let i = 0; i < shot.length; i += 8192) text += String.fromCharCode(...shot.subarray(i, i + 8192));
      taken[f] = btoa(text);
    }
    if (f >= until || zem.ended()) break;
    const n = zem.step();
    if (n !== f + 1) {
      problems.push(`a step from ${f} frames left ${n} presented`);
      break;
    }
  }
  return { shots: taken, frames: zem.frames(), ended: zem.ended(), problems };
}
