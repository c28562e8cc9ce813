// The on-screen controls for touch screens: a d-pad on the left, jump and fire on the right, pause
// and back at the top. They appear with the first touch (a desktop with a mouse never sees them),
// follow several fingers at once and hand the game the pad buttons they stand for.
'use strict';

(() => {
  // Pad buttons by bit (platform/key_state.h): the game reads them as the keys a pad's do, so
  // jump selects in the menus and answers yes to the quit prompt, back is Escape, pause is P.
  const SOUTH = 1 << 0, WEST = 1 << 2, BACK = 1 << 3, START = 1 << 4;
  const UP = 1 << 5, DOWN = 1 << 6, LEFT = 1 << 7, RIGHT = 1 << 8;
  // The status bar: the picture's bottom 16 rows. No control ever sits on it.
  const HUD_ROWS = 16;
  const MARGIN = 12;  // CSS px from the screen's edges and the picture
  const TALL = 44;  // the least height of the page's buttons under a finger

  const canvas = document.getElementById('screen');
  const corner = document.getElementById('corner');  // the page's buttons: runs, full screen
  const message = document.getElementById('message');
  const runsPanel = document.getElementById('runs-panel');

  const controls = {
    dpad: { bits: 0 },
    jump: { bits: SOUTH, label: 'JUMP' },
    fire: { bits: WEST, label: 'FIRE' },
    pause: { bits: START, label: 'II' },
    back: { bits: BACK, label: 'BACK' },
  };
  let layer = null;  // made with the first touch
  const fingers = new Map();  // Touch.identifier -> { control, x, y }
  let held = 0;

  const style = document.createElement('style');
  style.textContent = `
    html, body { touch-action: none; -webkit-user-select: none; user-select: none;
                 -webkit-touch-callout: none; -webkit-tap-highlight-color: transparent; }
    #touch { position: fixed; inset: 0; z-index: 1; pointer-events: none; }
    #touch div { position: absolute; box-sizing: border-box; border-radius: 50%;
                 display: flex; align-items: center; justify-content: center;
                 border: 2px solid rgba(255, 255, 255, 0.45); background: rgba(255, 255, 255, 0.1);
                 color: rgba(255, 255, 255, 0.7); font: bold 14px sans-serif; }
    #touch div.on { background: rgba(255, 255, 255, 0.35); }
    #touch span { position: absolute; font-size: 20px; color: rgba(255, 255, 255, 0.6); }
    #touch span.on { color: #fff; }
    body.touch #corner { opacity: 1; transition: none; }
    body.touch #corner button { opacity: 0.85; }
    #corner.split { display: contents; }
    #corner.split button { position: fixed; z-index: 2; box-sizing: border-box; }
    #corner.narrow button { font-size: 13px; padding: 2px; line-height: 1.1; }
    body.touch-portrait #screen { top: 0 !important; }
  `;
  document.head.appendChild(style);

  function build() {
    layer = document.createElement('div');
    layer.id = 'touch';
    for (const [name, c] of Object.entries(controls)) {
      c.el = document.createElement('div');
      c.el.dataset.control = name;
      if (c.label) c.el.textContent = c.label;
      layer.appendChild(c.el);
    }
    // The d-pad's arrows light up with the directions held.
    controls.dpad.arrows = [[UP, '\u25B2', 50, 16], [DOWN, '\u25BC', 50, 84], [LEFT, '\u25C0', 16, 50],
      [RIGHT, '\u25B6', 84, 50]].map(([bit, text, x, y]) => {
      const s = document.createElement('span');
      s.textContent = text;
      s.style.left = `${x}%`;
      s.style.top = `${y}%`;
      s.style.transform = 'translate(-50%, -50%)';
      controls.dpad.el.appendChild(s);
      return { bit, el: s };
    });
    document.body.appendChild(layer);
    document.body.classList.add('touch');
    window.zem.touchShown();  // the screens name these controls from now on
  }

  function place(c, x, y, d) {
    Object.assign(c, { x, y, r: d / 2 });
    if (c.el) Object.assign(c.el.style, { left: `${x - d / 2}px`, top: `${y - d / 2}px`, width: `${d}px`, height: `${d}px` });
  }

  // Moves a group (a box with its controls) up until it is clear of the status bar.
  function clearOfHud(box, hud) {
    const overlaps = box.right > hud.left && box.left < hud.right && box.bottom > hud.top && box.top < hud.bottom;
    return overlaps ? hud.top - MARGIN - box.bottom : 0;
  }

  // Landscape: the picture fills the height, the controls sit in the bars beside it (or over its
  // edges when the bars are narrow). Portrait: the picture at the top, the controls below it.
  // A touch screen's page buttons have their places before the first touch too.
  const coarse = matchMedia('(pointer: coarse)');
  function layout() {
    if (!layer && !coarse.matches) return;
    const W = window.innerWidth, H = window.innerHeight;
    const portrait = H - W * 0.75 >= Math.max(180, W * 0.4);
    document.body.classList.toggle('touch-portrait', portrait && !!layer);
    const pic = canvas.getBoundingClientRect();
    const rows = window.zem.pageSize().h || 1;
    const hud = { left: pic.left, right: pic.right, top: pic.bottom - pic.height * HUD_ROWS / rows, bottom: pic.bottom };
    let top, bottom, pad, left, right;
    if (portrait) {
      // Below the picture: back, the page's buttons and pause in a row; the d-pad, and jump with
      // fire above it, at the bottom, as large as the width allows.
      const small = 56;
      top = pic.bottom + MARGIN;
      place(controls.back, MARGIN + small / 2, top + small / 2, small);
      place(controls.pause, W - MARGIN - small / 2, top + small / 2, small);
      corner.classList.remove('split', 'narrow');
      for (const b of corner.children) b.style.cssText = '';
      corner.style.cssText = `top: ${top + small / 2}px; left: 50%; right: auto; transform: translate(-50%, -50%)`;
      top += small + MARGIN;
      bottom = H - MARGIN;
      pad = Math.max(96, Math.min(W * 0.56, bottom - top, 260));
      left = MARGIN;
      right = W - MARGIN;
    } else {
      const small = 48;
      place(controls.back, MARGIN + small / 2, MARGIN + small / 2, small);
      place(controls.pause, W - MARGIN - small / 2, MARGIN + small / 2, small);
      bottom = H - MARGIN;
      pad = Math.max(96, Math.min(H * 0.38, 220));
      // In a bar wide enough the group is centred in it; otherwise it keeps to the screen's edge.
      left = pic.left >= pad + 2 * MARGIN ? (pic.left - pad) / 2 : MARGIN;
      right = W - pic.right >= pad + 2 * MARGIN ? W - (W - pic.right - pad) / 2 : W - MARGIN;
      placeButtonsInBars(pic, MARGIN + small + MARGIN);
    }
    // The d-pad, low on the left where the thumb rests.
    const dpad = { left, right: left + pad, bottom, top: bottom - pad };
    const dy = clearOfHud(dpad, hud);
    place(controls.dpad, left + pad / 2, bottom - pad / 2 + dy, pad);
    // Jump low on the right, fire above and inside it: the thumb rolls from one to the other.
    // Upright, where width is short and height plenty, fire stands nearly straight above jump.
    const j = pad * 0.46;
    const [fx, fy] = portrait ? [0.85, 1.6] : [1.45, 1.15];
    const group = { left: right - j * (fx + 0.5), right, bottom, top: bottom - j * (fy + 0.5) };
    const gy = clearOfHud(group, hud);
    place(controls.jump, right - j / 2, bottom - j / 2 + gy, j);
    place(controls.fire, right - j * fx, bottom - j * fy + gy, j);
  }

  // The page's buttons in landscape: Runs in the bar left of the picture under back, Full screen
  // in the bar right of it under pause, as wide as the bar (their words wrap in a narrow one).
  // Only a screen with no bars at all (a 4:3 tablet) has them on the picture.
  function placeButtonsInBars(pic, top) {
    const bar = Math.min(160, Math.max(TALL, Math.min(pic.left, innerWidth - pic.right) - 2 * MARGIN));
    corner.classList.add('split');
    corner.classList.toggle('narrow', bar < 100);
    corner.style.cssText = '';
    const common = `top: ${top}px; width: ${bar}px;`;
    document.getElementById('runs').style.cssText = `${common} left: ${MARGIN}px;`;
    document.getElementById('fullscreen').style.cssText = `${common} right: ${MARGIN}px;`;
  }

  function dpadBits(c, x, y) {
    const dx = x - c.x, dy = y - c.y;
    const d = Math.hypot(dx, dy);
    if (d < c.r * 0.2) return 0;  // the middle holds nothing
    // Running is what the thumb does most: across is held within 60 degrees of level, up or down
    // within 45 degrees of upright, both in the narrow sectors between.
    let bits = 0;
    if (dx > d * 0.5) bits |= RIGHT;
    if (dx < -d * 0.5) bits |= LEFT;
    if (dy > d * 0.7) bits |= DOWN;
    if (dy < -d * 0.7) bits |= UP;
    return bits;
  }

  // The control a finger put down at (x, y) holds: the nearest within a little more than its size.
  function hit(x, y, names) {
    let best = null, bestD = Infinity;
    for (const name of names) {
      const c = controls[name];
      const d = Math.hypot(x - c.x, y - c.y) / c.r;
      if (d <= (name === 'dpad' ? 1.4 : 1.25) && d < bestD) {
        best = name;
        bestD = d;
      }
    }
    return best;
  }

  function update() {
    let bits = 0, dir = 0;
    for (const f of fingers.values()) {
      if (f.control === 'dpad') dir |= dpadBits(controls.dpad, f.x, f.y);
      else bits |= controls[f.control].bits;
    }
    bits |= dir;
    if (bits === held) return;
    held = bits;
    window.zem.touch(bits);
    for (const [name, c] of Object.entries(controls)) {
      c.el.classList.toggle('on', name === 'dpad' ? dir !== 0 : (bits & c.bits) !== 0);
    }
    for (const a of controls.dpad.arrows) a.el.classList.toggle('on', (dir & a.bit) !== 0);
  }

  function playing() {
    return layer && message.hidden && runsPanel.hidden;
  }

  function onStart(e) {
    if (!layer) {
      build();
      layout();
      if (e.cancelable && !e.target.closest('button')) e.preventDefault();
      return;  // the first touch shows the controls; it holds none of them
    }
    if (!playing()) return;  // a page message or the runs panel: its buttons take the touch
    let ours = false;
    for (const t of e.changedTouches) {
      const control = hit(t.clientX, t.clientY, Object.keys(controls));
      if (control) {
        fingers.set(t.identifier, { control, x: t.clientX, y: t.clientY });
        ours = true;
      }
    }
    if (e.cancelable && (ours || !e.target.closest('button'))) e.preventDefault();
    update();
  }

  function onMove(e) {
    let ours = false;
    for (const t of e.changedTouches) {
      const f = fingers.get(t.identifier);
      if (!f) continue;
      ours = true;
      f.x = t.clientX;
      f.y = t.clientY;
      // A thumb may roll from jump to fire and back without lifting.
      if (f.control === 'jump' || f.control === 'fire') f.control = hit(f.x, f.y, ['jump', 'fire']) || f.control;
    }
    if (ours && e.cancelable) e.preventDefault();
    update();
  }

  function onEnd(e) {
    for (const t of e.changedTouches) fingers.delete(t.identifier);
    update();
    if (e.type === 'touchend') window.zem.gesture();  // a touch's end lets the page make sound
  }

  function letGo() {
    fingers.clear();
    update();
  }

  document.addEventListener('touchstart', onStart, { passive: false });
  document.addEventListener('touchmove', onMove, { passive: false });
  document.addEventListener('touchend', onEnd);
  document.addEventListener('touchcancel', onEnd);
  // A long press is a held control, not a call for the browser's menu.
  document.addEventListener('contextmenu', (e) => { if (layer) e.preventDefault(); });
  window.addEventListener('blur', letGo);
  document.addEventListener('visibilitychange', () => { if (document.hidden) letGo(); });
  // After the page's own layout of the picture: it comes first on a resize, and places the
  // picture for the first time once the game is ready.
  window.addEventListener('resize', layout);
  window.zem.ready.then(layout, () => {});
})();
