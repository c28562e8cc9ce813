// The game's picture on the page: the 4:3 box in the window and the newest page drawn into it.
'use strict';

var ZemParts = ZemParts || {};

// game: { M (the program, once started), haveFrame }.
ZemParts.picture = (game) => {
  const canvas = document.getElementById('screen');
  const screen = canvas.getContext('2d', { alpha: false });
  // The picture goes through two steps, as on the desktop: the page enlarged by whole numbers
  // with no smoothing into the canvas, which the browser then fits smoothly to the 4:3 box as it
  // composes the page (off this thread), so pixels stay sharp and even.
  const pageCanvas = document.createElement('canvas');
  const pageCtx = pageCanvas.getContext('2d', { alpha: false });

  // The page's size as the program opened its display.
  function size() {
    const M = game.M;
    return { w: M ? M._zem_page_width() : 0, h: M ? M._zem_page_height() : 0 };
  }

  function draw() {
    if (!game.haveFrame) {
      screen.fillStyle = '#000';
      screen.fillRect(0, 0, canvas.width, canvas.height);
      return;
    }
    const at = game.M._zem_rgba();
    if (!at) return;
    const { w, h } = size();
    if (pageCanvas.width !== w || pageCanvas.height !== h) Object.assign(pageCanvas, { width: w, height: h });
    pageCtx.putImageData(new ImageData(new Uint8ClampedArray(game.M.HEAPU8.buffer, at, w * h * 4), w, h), 0, 0);
    screen.imageSmoothingEnabled = false;
    screen.drawImage(pageCanvas, 0, 0, canvas.width, canvas.height);
  }

  function layout() {
    const M = game.M;
    if (!M) return;
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(window.innerWidth * dpr));
    const h = Math.max(1, Math.round(window.innerHeight * dpr));
    const fit = new Int32Array(M.HEAP32.buffer, M._zem_fit(w, h), 6).slice();
    const page = size();
    canvas.width = page.w * Math.max(1, fit[4]);
    canvas.height = page.h * Math.max(1, fit[5]);
    canvas.style.left = `${fit[0] / dpr}px`;
    canvas.style.top = `${fit[1] / dpr}px`;
    canvas.style.width = `${fit[2] / dpr}px`;
    canvas.style.height = `${fit[3] / dpr}px`;
    draw();
  }

  return { canvas, size, draw, layout };
};
