// The page of the browser front end: shows the console of the game module
// on a canvas, feeds it the keyboard, sounds its bell and starts it again
// after it ends. The game itself runs in sleuth.wasm (page_keys.cpp).
'use strict';

(function () {
  const COLUMNS = 80;
  const ROWS = 25;
  const CELL_BYTES = 2;
  // What the module is handed for a key (page_keys.cpp): a typed character
  // as TYPED + its code point, Alt with a letter as ALT_LETTER + the letter's
  // code, any other key as code + 256 * scan code.
  const TYPED = 0x1000000;
  const ALT_LETTER = 0x2000000;
  const NO_KEY = -1;
  const extended = (scan) => scan * 256;
  // Ctrl+T, the line editor's key for its legend; F1 gives it too, as the
  // browser keeps Ctrl+T for itself.
  const LEGEND_KEY = 20;
  // The VGA's character blink: 16 frames of 70 Hz on, 16 off.
  const BLINK_MS = 229;

  const canvas = document.getElementById('screen');
  const keyTarget = document.getElementById('keys');
  const statusLine = document.getElementById('status');
  const consoleArea = document.getElementById('console-area');
  const controls = document.getElementById('controls');
  const helpToggle = document.getElementById('help-toggle');
  const soundToggle = document.getElementById('sound-toggle');
  const context = canvas.getContext('2d', { alpha: false });

  // ---- What the game last showed ----

  let cells = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
  for (let index = 1; index < cells.length; index += 2) cells[index] = 0x07;
  const cursor = { row: 1, column: 1, shown: false, insert: false };
  let glyphs = null;   // code page byte -> string
  let colours = null;  // colour number -> CSS colour

  // ---- Keys ----

  const queue = [];
  let waiter = null;
  let running = false;
  let ended = false;
  let failed = false;
  let firstRun = true;
  let frames = 0;
  let presents = 0;

  function push(key) {
    if (waiter) {
      const resolve = waiter;
      waiter = null;
      resolve(key);
    } else {
      queue.push(key);
    }
  }

  function selectionIsEmpty() {
    const selection = window.getSelection();
    return !selection || selection.isCollapsed || selection.toString() === '';
  }

  // The console key of a keydown, or null for keys left to the browser.
  function keyOf(event) {
    if (event.isComposing || event.metaKey) return null;
    const ctrl = event.ctrlKey && !event.altKey;
    const alt = event.altKey && !event.ctrlKey;
    const plain = !event.ctrlKey && !event.altKey;
    switch (event.key) {
      case 'Enter': return plain ? 13 : null;
      case 'Backspace': return plain ? 8 : null;
      case 'Tab': return event.ctrlKey || event.altKey ? null : (event.shiftKey ? NO_KEY : 9);
      case 'Escape': return plain ? 27 : null;
      case 'ArrowLeft': return ctrl ? extended(115) : plain ? extended(75) : null;
      case 'ArrowRight': return ctrl ? extended(116) : plain ? extended(77) : null;
      case 'ArrowUp': return plain ? extended(72) : null;
      case 'ArrowDown': return plain ? extended(80) : null;
      case 'Home': return ctrl ? extended(119) : plain ? extended(71) : null;
      case 'End': return ctrl ? extended(117) : plain ? extended(79) : null;
      case 'PageUp': return plain ? extended(73) : null;
      case 'PageDown': return plain ? extended(81) : null;
      // Shift+Insert pastes, as on the terminal.
      case 'Insert': return plain && !event.shiftKey ? extended(82) : null;
      case 'Delete': return plain ? extended(83) : null;
      case 'Pause': case 'Cancel': return event.ctrlKey ? extended(0) : null;  // Ctrl+Break
      case 'F1': return plain ? LEGEND_KEY : null;
      default: break;
    }
    // F2..F4 and F6..F10; F5 (reload), F11 and F12 stay the browser's.
    const fn = /^F([0-9]+)$/.exec(event.key);
    if (fn) {
      const number = Number(fn[1]);
      if (!plain || number < 2 || number > 10 || number === 5) return null;
      return extended(59 + number - 1);
    }
    if (ctrl) {
      // With Shift these are the browser's (Ctrl+Shift+C inspects, ...).
      if (event.shiftKey) return null;
      const letter = event.key.length === 1 ? event.key.toLowerCase() : '';
      if (letter === 'c') return selectionIsEmpty() ? 3 : null;  // break, unless copying
      if (letter === 't') return LEGEND_KEY;
      if (letter === '[') return 27;
      if (letter === '\\') return 28;
      if (letter === ']') return 29;
      return null;  // the browser's shortcuts: reload, find, paste, ...
    }
    // Alt with a letter, as the terminal reports it; Alt+D, E and F open the
    // browser's address bar and menus.
    if (alt && /^[a-zA-Z]$/.test(event.key)) {
      const letter = event.key.toLowerCase();
      if ('def'.includes(letter)) return null;
      return ALT_LETTER + letter.charCodeAt(0);
    }
    // A typed character (AltGr gives Ctrl and Alt together).
    const characters = Array.from(event.key);
    if (characters.length === 1 && !alt) return TYPED + characters[0].codePointAt(0);
    return null;
  }

  // For the benchmark: when the last key came, and how long each took to
  // reach the screen.
  let keyStamp = null;
  let presentsAtKey = 0;
  const keyToFrame = [];
  let firstFrameAt = null;

  function onKeyDown(event) {
    startSound();
    keyStamp = performance.now();
    presentsAtKey = presents;
    const key = keyOf(event);
    if (key === null) {
      // A paste lands in the key target, wherever the focus was.
      const pastes = (event.ctrlKey && event.key.toLowerCase() === 'v') ||
        (event.shiftKey && event.key === 'Insert');
      if (pastes) focusKeys();
      return;
    }
    event.preventDefault();
    if (key === NO_KEY || failed) return;
    if (ended) {
      startRun();
      return;
    }
    push(key);
  }

  // Typed or pasted text, as a terminal passes it on: line ends as Enter,
  // tabs as Tab, other control characters dropped.
  function typeText(text) {
    if (failed) return;
    // As with a key, text that comes after the end only starts it again.
    if (ended) {
      startRun();
      return;
    }
    for (const character of text.replace(/\r\n?/g, '\n')) {
      const codePoint = character.codePointAt(0);
      if (character === '\n') push(13);
      else if (character === '\t') push(9);
      else if (codePoint >= 0x20 && codePoint !== 0x7f) push(TYPED + codePoint);
    }
  }

  function onPaste(event) {
    event.preventDefault();
    const text = (event.clipboardData || window.clipboardData).getData('text');
    if (text) typeText(text);
  }

  // ---- The module's side (page_keys.cpp) ----

  const page = {
    present(shown, row, column, cursorShown, insertMode, bellsRung) {
      cells = shown;
      cursor.row = row;
      cursor.column = column;
      cursor.shown = cursorShown;
      cursor.insert = insertMode;
      presents += 1;
      if (bellsRung > bellsSounded) {
        bellsSounded = bellsRung;
        beep();
      }
      schedulePaint();
    },
    pollKey() {
      return queue.length > 0 ? queue.shift() : NO_KEY;
    },
    waitKey() {
      if (queue.length > 0) return Promise.resolve(queue.shift());
      return new Promise((resolve) => { waiter = resolve; });
    },
    discardKeys() {
      queue.length = 0;
    },
    refuseCharacter() {
      beep();
    },
  };

  // ---- Sound ----

  let audio = null;
  let muted = false;
  let bellsSounded = 0;

  // Browsers let sound start only after the player has done something.
  function startSound() {
    if (audio || muted || !window.AudioContext) return;
    try {
      audio = new AudioContext();
    } catch (error) {
      audio = null;
    }
  }

  let beeps = 0;

  function beep() {
    beeps += 1;
    if (!audio || muted) return;
    if (audio.state === 'suspended') audio.resume();
    const now = audio.currentTime;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.setValueAtTime(0.0001, now);
    gain.gain.exponentialRampToValueAtTime(0.08, now + 0.01);
    gain.gain.setValueAtTime(0.08, now + 0.14);
    gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.18);
    tone.connect(gain).connect(audio.destination);
    tone.start(now);
    tone.stop(now + 0.2);
  }

  // ---- Drawing ----

  let cellWidth = 8;
  let cellHeight = 16;
  let font = '';
  let baseline = 12;
  let paintPending = false;
  let blinkOn = true;
  let blinkTimer = null;

  const FONT_FAMILY = 'ui-monospace, "DejaVu Sans Mono", "Cascadia Mono", Consolas, Menlo, monospace';

  // Sizes the canvas to fit the space left for it, keeping the console's
  // shape, in whole device pixels per cell so that every cell is alike.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const reserved = statusLine.offsetHeight + controls.offsetHeight + 24;
    const width = Math.max(consoleArea.clientWidth, 160);
    const height = Math.max(window.innerHeight - reserved, 100);
    const across = Math.floor((width * ratio) / COLUMNS);
    const down = Math.floor((height * ratio) / (2 * ROWS));
    cellWidth = Math.max(2, Math.min(across, down));
    cellHeight = 2 * cellWidth;
    canvas.width = cellWidth * COLUMNS;
    canvas.height = cellHeight * ROWS;
    canvas.style.width = `${canvas.width / ratio}px`;
    canvas.style.height = `${canvas.height / ratio}px`;

    context.font = `100px ${FONT_FAMILY}`;
    const probe = context.measureText('M');
    const ascent = probe.fontBoundingBoxAscent || 80;
    const descent = probe.fontBoundingBoxDescent || 20;
    const size = Math.max(4, Math.floor(Math.min((cellHeight * 100) / (ascent + descent),
                                                  (cellWidth * 100) / probe.width)));
    font = `${size}px ${FONT_FAMILY}`;
    baseline = Math.round((cellHeight - ((ascent + descent) * size) / 100) / 2 + (ascent * size) / 100);
    paint();
  }

  function schedulePaint() {
    if (paintPending) return;
    paintPending = true;
    requestAnimationFrame(() => {
      paintPending = false;
      paint();
    });
  }

  // Line drawing of the box characters: each arm up, right, down, left is
  // 0 (none), 1 (single) or 2 (double).
  const BOX = {
    0xb3: [1, 0, 1, 0], 0xb4: [1, 0, 1, 1], 0xb5: [1, 0, 1, 2], 0xb6: [2, 0, 2, 1],
    0xb7: [0, 0, 2, 1], 0xb8: [0, 0, 1, 2], 0xb9: [2, 0, 2, 2], 0xba: [2, 0, 2, 0],
    0xbb: [0, 0, 2, 2], 0xbc: [2, 0, 0, 2], 0xbd: [2, 0, 0, 1], 0xbe: [1, 0, 0, 2],
    0xbf: [0, 0, 1, 1], 0xc0: [1, 1, 0, 0], 0xc1: [1, 1, 0, 1], 0xc2: [0, 1, 1, 1],
    0xc3: [1, 1, 1, 0], 0xc4: [0, 1, 0, 1], 0xc5: [1, 1, 1, 1], 0xc6: [1, 2, 1, 0],
    0xc7: [2, 1, 2, 0], 0xc8: [2, 2, 0, 0], 0xc9: [0, 2, 2, 0], 0xca: [2, 2, 0, 2],
    0xcb: [0, 2, 2, 2], 0xcc: [2, 2, 2, 0], 0xcd: [0, 2, 0, 2], 0xce: [2, 2, 2, 2],
    0xcf: [1, 2, 0, 2], 0xd0: [2, 1, 0, 1], 0xd1: [0, 2, 1, 2], 0xd2: [0, 1, 2, 1],
    0xd3: [2, 1, 0, 0], 0xd4: [1, 2, 0, 0], 0xd5: [0, 2, 1, 0], 0xd6: [0, 1, 2, 0],
    0xd7: [2, 1, 2, 1], 0xd8: [1, 2, 1, 2], 0xd9: [1, 0, 0, 1], 0xda: [0, 1, 1, 0],
  };

  function drawBox(arms, x, y) {
    const [up, right, down, left] = arms;
    const thick = Math.max(1, Math.round(cellWidth / 8));
    const gap = Math.max(thick + 1, Math.round(cellWidth / 4));
    const cx = x + Math.floor(cellWidth / 2) - Math.floor(thick / 2);
    const cy = y + Math.floor(cellHeight / 2) - Math.floor(thick / 2);
    const x1 = x + cellWidth;
    const y1 = y + cellHeight;
    const across = (from, to, at) => context.fillRect(Math.min(from, to), at, Math.abs(to - from) + thick, thick);
    const upright = (from, to, at) => context.fillRect(at, Math.min(from, to), thick, Math.abs(to - from) + thick);
    // Where a horizontal stroke on side `side` (-1 above, +1 below the
    // middle) stops, coming from the right (sign +1) or the left (-1).
    const stopAcross = (side, sign) => {
      const meets = side < 0 ? up : down;
      if (meets === 2) return cx + sign * gap;
      if (meets === 1) return cx;
      return cx - sign * gap;
    };
    const stopUpright = (side, sign) => {
      const meets = side < 0 ? left : right;
      if (meets === 2) return cy + sign * gap;
      if (meets === 1) return cy;
      return cy - sign * gap;
    };
    const doubleUpright = up === 2 || down === 2;
    const doubleAcross = left === 2 || right === 2;
    if (right === 1) across(doubleUpright ? cx + gap : cx, x1 - thick, cy);
    if (left === 1) across(x, doubleUpright ? cx - gap : cx, cy);
    if (down === 1) upright(doubleAcross ? cy + gap : cy, y1 - thick, cx);
    if (up === 1) upright(y, doubleAcross ? cy - gap : cy, cx);
    for (const side of [-1, 1]) {
      if (right === 2) across(stopAcross(side, 1), x1 - thick, cy + side * gap);
      if (left === 2) across(x, stopAcross(side, -1), cy + side * gap);
      if (down === 2) upright(stopUpright(side, 1), y1 - thick, cx + side * gap);
      if (up === 2) upright(y, stopUpright(side, -1), cx + side * gap);
    }
  }

  // The block characters are rectangles, so that no seam shows between
  // rows; true or false for whether `glyph` was one.
  function drawBlock(glyph, x, y) {
    const half = Math.round(cellHeight / 2);
    const halfAcross = Math.round(cellWidth / 2);
    switch (glyph) {
      case 0xdb: context.fillRect(x, y, cellWidth, cellHeight); return true;
      case 0xdc: context.fillRect(x, y + half, cellWidth, cellHeight - half); return true;
      case 0xdf: context.fillRect(x, y, cellWidth, half); return true;
      case 0xdd: context.fillRect(x, y, halfAcross, cellHeight); return true;
      case 0xde: context.fillRect(x + halfAcross, y, cellWidth - halfAcross, cellHeight); return true;
      case 0xb0: case 0xb1: case 0xb2: {
        context.globalAlpha = (glyph - 0xaf) / 4;
        context.fillRect(x, y, cellWidth, cellHeight);
        context.globalAlpha = 1;
        return true;
      }
      default: return false;
    }
  }

  function paint() {
    frames += 1;
    if (presents > 0 && firstFrameAt === null) firstFrameAt = performance.now();
    if (keyStamp !== null && presents > presentsAtKey) {
      keyToFrame.push(performance.now() - keyStamp);
      keyStamp = null;
    }
    if (!glyphs) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      return;
    }
    context.font = font;
    context.textAlign = 'center';
    context.textBaseline = 'alphabetic';
    let blinking = false;
    for (let row = 0; row < ROWS; row += 1) {
      const y = row * cellHeight;
      for (let column = 0; column < COLUMNS; column += 1) {
        const x = column * cellWidth;
        const at = (row * COLUMNS + column) * CELL_BYTES;
        const glyph = cells[at];
        const attribute = cells[at + 1];
        context.fillStyle = colours[(attribute >> 4) & 7];
        context.fillRect(x, y, cellWidth, cellHeight);
        if (attribute & 0x80) {
          blinking = true;
          if (!blinkOn) continue;
        }
        if (glyph === 0x20 || glyph === 0 || glyph === 0xff) continue;
        context.fillStyle = colours[attribute & 15];
        if (drawBlock(glyph, x, y)) continue;
        const arms = BOX[glyph];
        if (arms) {
          drawBox(arms, x, y);
          continue;
        }
        context.fillText(glyphs[glyph], x + cellWidth / 2, y + baseline);
      }
    }
    if (cursor.shown && !ended) {
      const row = Math.min(Math.max(cursor.row, 1), ROWS) - 1;
      const column = Math.min(Math.max(cursor.column, 1), COLUMNS) - 1;
      const attribute = cells[(row * COLUMNS + column) * CELL_BYTES + 1];
      context.fillStyle = colours[attribute & 15];
      // Overwrite mode: the underline of scan lines 14 and 15 of 16;
      // insert mode: the whole cell, as the terminal's block.
      const height = cursor.insert ? cellHeight : Math.max(2, Math.round(cellHeight / 8));
      context.fillRect(column * cellWidth, (row + 1) * cellHeight - height, cellWidth, height);
    }
    // The blink runs only while something blinks: a plain wait costs nothing.
    if (blinking && blinkTimer === null) {
      blinkTimer = setInterval(() => { blinkOn = !blinkOn; schedulePaint(); }, BLINK_MS);
    } else if (!blinking && blinkTimer !== null) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkOn = true;
    }
  }

  // ---- Runs of the program ----

  function showStatus(text, problem) {
    statusLine.textContent = text;
    statusLine.classList.toggle('problem', Boolean(problem));
  }

  // A problem in words. Before the game has shown anything the empty
  // console is put away, so that the words come first.
  function fail(text) {
    failed = true;
    running = false;
    if (presents === 0) document.getElementById('console').hidden = true;
    showStatus(text, true);
  }

  // "#42" or "?game=42": game 42 is typed into the first prompt.
  function gameNumberOfAddress() {
    const fromQuery = new URLSearchParams(window.location.search).get('game');
    const fromHash = window.location.hash.replace(/^#/, '');
    const wanted = fromQuery !== null ? fromQuery : fromHash;
    if (!/^[0-9]{1,4}$/.test(wanted)) return null;
    const number = Number(wanted);
    return number >= 1 && number <= 9999 ? wanted : null;
  }

  function startRun() {
    ended = false;
    running = true;
    bellsSounded = 0;
    showStatus('', false);
    if (firstRun) {
      firstRun = false;
      const number = gameNumberOfAddress();
      if (number !== null) {
        queue.unshift(...Array.from(number, (digit) => TYPED + digit.charCodeAt(0)), 13);
      }
    }
    let result;
    try {
      result = Module.ccall('sleuth_run', 'number', [], [], { async: true });
    } catch (error) {
      fail(`The game stopped with an error: ${error}`);
      return;
    }
    Promise.resolve(result).then(() => {
      running = false;
      ended = true;
      queue.length = 0;
      showStatus('The game has ended. Press any key to start it again.', false);
      schedulePaint();
    }, (error) => fail(`The game stopped with an error: ${error}`));
  }

  function moduleReady() {
    glyphs = [];
    for (let byte = 0; byte < 256; byte += 1) glyphs.push(String.fromCodePoint(Module._sleuth_glyph(byte)));
    colours = [];
    for (let colour = 0; colour < 16; colour += 1) {
      const value = Module._sleuth_colour(colour);
      colours.push(`#${value.toString(16).padStart(6, '0')}`);
    }
    startRun();
  }

  // ---- Page wiring ----

  function focusKeys() {
    if (document.activeElement !== keyTarget) keyTarget.focus({ preventScroll: true });
  }

  window.addEventListener('keydown', onKeyDown, true);
  document.addEventListener('paste', onPaste);
  // Text that comes without a keydown of its own (an input method, a
  // composed character) is typed as it arrives.
  keyTarget.addEventListener('input', (event) => {
    if (event.inputType === 'insertText' && !event.isComposing && event.data) typeText(event.data);
    keyTarget.value = '';
  });
  keyTarget.addEventListener('compositionend', (event) => {
    if (event.data) typeText(event.data);
    keyTarget.value = '';
  });
  window.addEventListener('resize', layout);
  window.addEventListener('focus', () => { focusKeys(); schedulePaint(); });
  document.addEventListener('visibilitychange', schedulePaint);
  canvas.addEventListener('mousedown', focusKeys);
  // A change of zoom changes the device pixel ratio.
  (function watchPixelRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    const changed = () => {
      query.removeEventListener('change', changed);
      layout();
      watchPixelRatio();
    };
    query.addEventListener('change', changed);
  })();

  helpToggle.addEventListener('click', () => {
    const hidden = document.body.classList.toggle('help-hidden');
    helpToggle.textContent = hidden ? 'Show how to play' : 'Hide how to play';
    helpToggle.setAttribute('aria-expanded', String(!hidden));
    layout();
    focusKeys();
  });
  soundToggle.addEventListener('click', () => {
    muted = !muted;
    soundToggle.textContent = muted ? 'Sound: off' : 'Sound: on';
    soundToggle.setAttribute('aria-pressed', String(muted));
    if (!muted) startSound();
    focusKeys();
  });

  // Hooks for the browser tests: the cells as the native screen dump writes
  // them, and where the cells lie on the canvas.
  window.sleuthScreen = () => {
    const lines = [];
    for (let row = 0; row < ROWS; row += 1) {
      let line = '';
      for (let column = 0; column < COLUMNS * CELL_BYTES; column += 1) {
        line += cells[row * COLUMNS * CELL_BYTES + column].toString(16).padStart(2, '0');
      }
      lines.push(line);
    }
    return {
      cells: lines.join('\n'),
      cursor: { ...cursor },
      running, ended, failed, presents, frames,
      waiting: waiter !== null,
      queued: queue.length,
      cellWidth, cellHeight,
      status: statusLine.textContent,
      beeps,
      blinking: blinkTimer !== null,
      firstFrameAt,
      keyToFrame: keyToFrame.slice(),
    };
  };

  layout();
  focusKeys();

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This game needs WebAssembly, which this browser does not offer.');
    return;
  }
  // The module is fetched here rather than by the loader, so that a failed
  // fetch is reported on the page.
  function instantiateWasm(imports, receive) {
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
  }

  window.Module = {
    sleuthPage: page,
    instantiateWasm,
    onRuntimeInitialized: moduleReady,
    onAbort: (reason) => fail(`The game could not be loaded or stopped: ${reason}`),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  const loader = document.createElement('script');
  loader.src = 'sleuth.js';
  loader.onerror = () => fail('The game could not be loaded: sleuth.js is missing.');
  document.body.appendChild(loader);
})();
