// The module's loading: sleuth.wasm fetched so that a failure can be told
// on the page, the loader sleuth.js started with the page's side of the
// module, and what the module tells the page once it is ready (the glyphs,
// the colours, the numbers of the keys and those in the game's events).

// What the module tells the page, read once it is ready.
function tablesOf(module) {
  const glyphs = [];
  for (let byte = 0; byte < 256; byte += 1) glyphs.push(String.fromCodePoint(module._sleuth_glyph(byte)));
  const colours = [];
  for (let colour = 0; colour < 16; colour += 1) {
    colours.push(`#${module._sleuth_colour(colour).toString(16).padStart(6, '0')}`);
  }
  const named = {};
  for (let index = 0; index < module._sleuth_key_count(); index += 1) {
    named[module.UTF8ToString(module._sleuth_key_name(index))] = module._sleuth_key_number(index);
  }
  const keyCodes = {
    named,
    typed: (codePoint) => module._sleuth_typed_key(codePoint),
    altLetter: (letter) => module._sleuth_alt_letter_key(letter),
    none: module._sleuth_no_key(),
    end: module._sleuth_end_key(),
  };
  // The numbers of the enumerations in the game's events, by name.
  const wire = JSON.parse(module.UTF8ToString(module._sleuth_wire_numbers()));
  return { glyphs, colours, keyCodes, wire };
}

// The module is fetched here rather than by the loader, so that a failed
// fetch is reported on the page.
function instantiateWith(fail) {
  return (imports, receive) => {
    fetch('sleuth.wasm', { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok) throw new Error(`sleuth.wasm: ${response.status} ${response.statusText}`);
        const streams = typeof WebAssembly.instantiateStreaming === 'function' &&
          (response.headers.get('Content-Type') || '').startsWith('application/wasm');
        if (streams) return WebAssembly.instantiateStreaming(response, imports);
        return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      })
      .then((result) => receive(result.instance, result.module))
      .catch((error) => fail(`The game could not be loaded: ${error.message || error}`));
    return {};
  };
}

// Loads the module with `side` as the page's side of it (page_keys.cpp
// calls it); `ready` is given the module's tables, `fail` the words of a
// problem.
export function loadModule(side, ready, fail) {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This game needs WebAssembly, which this browser does not offer.');
    return;
  }
  window.Module = {
    sleuthPage: side,
    instantiateWasm: instantiateWith(fail),
    onRuntimeInitialized: () => ready(tablesOf(window.Module)),
    onAbort: (reason) => fail(`The game could not be loaded or stopped: ${reason}`),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  const loader = document.createElement('script');
  loader.src = 'sleuth.js';
  loader.onerror = () => fail('The game could not be loaded: sleuth.js is missing.');
  document.body.appendChild(loader);
}

// One run of the program, or with `lesson` of the guided first board;
// resolves when it ends, rejects when it stops with an error.
export function runProgram(lesson = false) {
  return new Promise((resolve) => {
    resolve(window.Module.ccall(lesson ? 'sleuth_learn' : 'sleuth_run', 'number', [], [], { async: true }));
  });
}
