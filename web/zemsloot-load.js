// Fetches the program and its data, checks every file against the build's list before any of it
// runs, and says what went wrong in a player's words: which part of the game, the file, and what
// to do about it.
'use strict';

var ZemParts = ZemParts || {};

ZemParts.load = (() => {
  // What stopped the game: one line per file (a problem) and how it came about.
  class Trouble extends Error {
    constructor(problems, how = 'damaged') {
      super(problems.join('\n'));
      this.problems = problems;
      this.how = how;  // 'damaged' or 'unloaded' (nothing or an error came over the network)
    }
  }

  // The part of the game a file holds, as a player would call it; null for what is no file of ours.
  function partOf(file) {
    if (/^mods\//.test(file)) return 'the music';
    if (/^sfx\//.test(file)) return 'the sound effects';
    if (/^gfx\//.test(file)) return 'the pictures';
    const island = /^lvl(\d+)\./.exec(file);
    if (island) return `island ${island[1]}`;
    if (file === 'zemsloot.data') return "the game's data";
    if (file === 'zemsloot-digests.json') return "the list of the game's files";
    if (file === 'zemsloot.js' || file === 'zemsloot.wasm') return 'the program';
    if (/^zemsloot-[\w-]+\.js$/.test(file)) return 'the page';
    return null;
  }

  // The file a problem line names: a file inside the data package by its own name.
  const fileOf = (line) => (/^\s*(?:zemsloot\.data: )?([\w./-]+?):? /.exec(line) || [])[1] || '';

  // The page's words for a trouble: { said (what is wrong, in a player's words), files (the
  // problem lines), advice }.
  function explain(err) {
    const problems = err.problems || [String(err.message || err)];
    const how = err.how || 'damaged';
    const parts = [];
    for (const line of problems) {
      const part = partOf(fileOf(line));
      if (part && !parts.includes(part)) parts.push(part);
    }
    if (parts.length === 0) parts.push('the program');  // its own words name nothing of ours
    const names = parts.length > 1 ? `${parts.slice(0, -1).join(', ')} and ${parts.at(-1)}` : parts[0];
    const said = `Part of the game ${how === 'unloaded' ? 'could not be downloaded' : 'is damaged'}: ${names}.`;
    const advice = how === 'unloaded' ?
      'Check the connection, then try again. If it stays, clear this site\'s data in the browser\'s settings and try again.' :
      'Try again to download it afresh. If it stays, clear this site\'s data in the browser\'s settings and try again.';
    return { said, files: problems.join('\n'), advice };
  }

  function fetchFile(name) {
    // Asked again each time (an unchanged file costs a short "not modified"), so that a program
    // and data from different builds never meet after an update.
    return fetch(name, { cache: 'no-cache' }).then((r) => {
      if (!r.ok) throw new Trouble([`${name} could not be loaded (${r.status} ${r.statusText}).`], 'unloaded');
      return r.arrayBuffer();
    }, () => {
      throw new Trouble([`${name} could not be loaded.`], 'unloaded');
    });
  }

  // Resolves to { wasm, data } once every file has arrived intact.
  async function fetchChecked() {
    if (typeof ZemCheck === 'undefined') throw new Trouble(['zemsloot-check.js could not be loaded.'], 'unloaded');
    const names = ['zemsloot-digests.json', 'zemsloot.js', 'zemsloot.wasm', 'zemsloot.data'];
    const got = await Promise.all(names.map(fetchFile));
    let digests;
    try {
      digests = JSON.parse(new TextDecoder().decode(got[0]));
    } catch {
      throw new Trouble(['zemsloot-digests.json is damaged.']);
    }
    const files = { 'zemsloot.js': got[1], 'zemsloot.wasm': got[2], 'zemsloot.data': got[3] };
    const damaged = await ZemCheck.damaged(digests, files);
    if (damaged.length > 0) throw new Trouble(damaged);
    if (typeof ZemModule === 'undefined') throw new Trouble(['zemsloot.js could not be run.']);
    return { wasm: files['zemsloot.wasm'], data: files['zemsloot.data'] };
  }

  // Starts the program from the checked files; resolves to the module. errors collects what the
  // program says on its error stream (its own start-up check names damaged files there).
  async function start(errors) {
    const { wasm, data } = await fetchChecked();
    return ZemModule({
      wasmBinary: wasm,
      getPreloadedPackage: (name, size) => {
        if (data.byteLength !== size) {
          throw new Trouble([`zemsloot.data is damaged (${data.byteLength} bytes instead of ${size}).`]);
        }
        return data;
      },
      print: (t) => console.log(t),
      printErr: (t) => { errors.push(t); console.error(t); },
      onAbort: (what) => { errors.push(String(what)); },
    });
  }

  return { start, explain, Trouble };
})();
