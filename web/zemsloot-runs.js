// The Runs panel: a run file from elsewhere played back, the kept best runs taken out.
'use strict';

var ZemParts = ZemParts || {};

// game: { M, running, keeping }; page: { activeChanged() (the game rests while the panel is
// open), restarted() (the game started afresh with a run), failed(why) (it could not start; says
// what the page shows), took(answer) (a run file taken: a promise of what the page said of it) }.
ZemParts.runs = (game, page) => {
  const panel = document.getElementById('runs-panel');
  const note = document.getElementById('run-note');
  const list = document.getElementById('run-list');
  const input = document.getElementById('run-file');

  const isOpen = () => !panel.hidden;

  function open(why) {
    const M = game.M;
    if (!M) return;
    note.textContent = why || '';
    list.replaceChildren();
    for (let island = 1; ; island++) {
      const name = M.ccall('zem_best_run_name', 'string', ['number'], [island]);
      if (!name) break;
      const text = M.ccall('zem_best_run', 'string', ['number'], [island]);
      if (!text) continue;
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = name;
      b.addEventListener('click', () => download(name, text));
      list.appendChild(b);
    }
    if (!list.firstChild) list.textContent = game.keeping ? 'None kept yet.' : 'This page keeps nothing.';
    if (panel.hidden) {
      M._zem_release_keys();  // nothing stays held while the game rests
      panel.hidden = false;
      page.activeChanged();
    }
  }

  function close() {
    if (panel.hidden) return;
    panel.hidden = true;
    page.activeChanged();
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
  async function play(file) {
    const M = game.M;
    if (!M) return 'the game has not started yet';
    const refuse = (why) => {
      open(`${file.name}: ${why}`);
      return note.textContent;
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
      if (!game.running) return page.failed(why);  // the game could not start again
      return refuse(`${why}; it is not played`);
    }
    panel.hidden = true;
    page.restarted();
    return '';
  }

  const take = (file) => page.took(play(file));

  input.addEventListener('change', () => {
    const file = input.files[0];
    input.value = '';  // the same file chosen again is a change again
    if (file) take(file);
  });
  const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
  window.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = game.M ? 'copy' : 'none';
  });
  window.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();  // never the browser's own opening of the file in place of the game
    const files = e.dataTransfer.files;
    if (files.length > 1) open('One run file at a time, please.');
    else if (files.length === 1) take(files[0]);
  });

  return { isOpen, open, close, choose: () => input.click() };
};
