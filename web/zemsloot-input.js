// Keys and pads on the page, handed to the game by its scan codes and the pads' standard layout.
'use strict';

var ZemParts = ZemParts || {};

// game: { M, running }; page: { pressed() (a press lets the page make sound), fullScreen(),
// panelOpen(), closePanel() }.
ZemParts.input = (game, page) => {
  function isBrowserKey(e) {
    // Function keys and the system key's shortcuts stay the browser's.
    return e.metaKey || /^F\d+$/.test(e.code);
  }

  const keyCodes = new Map();  // KeyboardEvent.code -> the game's scan code (0: not ours)
  function onKey(e, down) {
    if (!game.running) return;
    if (e.code === 'F11') {
      e.preventDefault();
      if (down && !e.repeat) page.fullScreen();
      return;
    }
    if (page.panelOpen()) {  // the game rests meanwhile: its keys wait until the panel closes
      if (down && e.code === 'Escape') page.closePanel();
      return;
    }
    if (down) page.pressed();
    let code = keyCodes.get(e.code);
    if (code === undefined) {
      code = game.M.ccall('zem_key_code', 'number', ['string'], [e.code]);
      keyCodes.set(e.code, code);
    }
    if (code === 0) return;
    if (!isBrowserKey(e)) e.preventDefault();
    if (!e.repeat) game.M._zem_key(code, down ? 1 : 0);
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
      game.M._zem_pad(slot, buttons >>> 0, p.axes[0] || 0, p.axes[1] || 0);
      if ((buttons & ~padButtons[slot]) !== 0) page.pressed();
      padButtons[slot] = buttons;
    }
    for (const slot of padsSeen) {
      if (!now.has(slot)) {
        game.M._zem_unplug_pad(slot);
        padButtons[slot] = 0;
      }
    }
    padsSeen.clear();
    now.forEach((s) => padsSeen.add(s));
  }

  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('blur', () => { if (game.M) game.M._zem_release_keys(); });

  return { pollPads };
};
