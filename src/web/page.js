// The page of the browser front end: shows the console of the game module
// on a canvas, feeds it the keyboard, sounds its bell and starts it again
// after it ends. The game itself runs in sleuth.wasm (page_keys.cpp); this
// module ties together the painting (screen.js), the keys (keys.js), the
// bell (sound.js), the module's loading (loading.js) and the controls
// (controls.js), and holds the runs of the program (phase.js).
import {
  announceEvent, copyOnKey, currentPrompt, flashConsole, flashCount, mirrorScreen, setMirrorLook,
} from './a11y.js';
import { focusKeys, hideConsole, showStatus, statusText, wireControls } from './controls.js';
import {
  SWALLOWED, discardKeys, gameIsWaiting, keyOf, keysOfDigits, keysOfText, keysQueued, pollKey,
  pushKeys, pushKeysFirst, setKeyCodes, waitKey,
} from './keys.js';
import { loadModule, runProgram } from './loading.js';
import { ENDED, FAILED, RUNNING, enterPhase, phase } from './phase.js';
import {
  hasPresented, layout, noteKey, present, schedulePaint, screenState, setLook,
} from './screen.js';
import { keepOffline } from './offline.js';
import { beep, beepsAsked, startSound } from './sound.js';
import { wireTouch } from './touch.js';

const canvas = document.getElementById('screen');
const keyTarget = document.getElementById('keys');

// ---- Runs of the program ----

let firstRun = true;
let bellsSounded = 0;

function fail(text) {
  enterPhase(FAILED);
  if (!hasPresented()) hideConsole();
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
  enterPhase(RUNNING);
  bellsSounded = 0;
  showStatus('', false);
  if (firstRun) {
    firstRun = false;
    const number = gameNumberOfAddress();
    if (number !== null) pushKeysFirst(keysOfDigits(number));
  }
  runProgram().then(() => {
    enterPhase(ENDED);
    discardKeys();
    showStatus('The game has ended. Press any key to start it again.', false);
    schedulePaint();
  }, (error) => fail(`The game stopped with an error: ${error}`));
}

function moduleReady({ glyphs, colours, keyCodes }) {
  try {
    setKeyCodes(keyCodes);
  } catch (error) {
    fail(`The game could not be loaded: ${error.message}`);
    return;
  }
  setLook(glyphs, colours);
  setMirrorLook(glyphs);
  startRun();
}

// ---- The module's side (page_keys.cpp, page_events.cpp) ----

// The bell, seen where it cannot be heard.
function ring() {
  if (!beep()) flashConsole();
}

const offline = keepOffline(hasPresented);

const side = {
  present(shown, row, column, cursorShown, insertMode, bellsRung) {
    if (bellsRung > bellsSounded) {
      bellsSounded = bellsRung;
      ring();
    }
    present(shown, row, column, cursorShown, insertMode);
    mirrorScreen(shown);
    offline?.gameReady();
  },
  pollKey,
  waitKey,
  discardKeys,
  refuseCharacter: ring,
  event: announceEvent,
};

// The prompts at which a square is a reply: "Square or Piece:" and the
// placement's " at position: ".
const SQUARE_PROMPTS = new Set([2, 3]);

function squaresWanted() {
  const prompt = currentPrompt();
  return phase() === RUNNING && prompt !== null && SQUARE_PROMPTS.has(prompt.prompt);
}

// ---- Keys and text from the browser ----

// Keys after the end only start the program again; after a failure they
// do nothing.
function take(keys) {
  if (phase() === FAILED) return;
  if (phase() === ENDED) {
    startRun();
    return;
  }
  pushKeys(...keys);
}

function onKeyDown(event) {
  startSound();
  noteKey();
  const key = keyOf(event);
  if (key === null) {
    copyOnKey(event);
    // A paste lands in the key target, wherever the focus was.
    const pastes = (event.ctrlKey && event.key.toLowerCase() === 'v') ||
      (event.shiftKey && event.key === 'Insert');
    if (pastes) focusKeys();
    return;
  }
  event.preventDefault();
  if (key !== SWALLOWED) take([key]);
}

// Typed or pasted text, as a terminal passes it on.
function typeText(text) {
  take(keysOfText(text));
}

function onPaste(event) {
  event.preventDefault();
  const text = (event.clipboardData || window.clipboardData).getData('text');
  if (text) typeText(text);
}

// ---- Page wiring ----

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
wireControls(layout);
wireTouch({
  pad: document.getElementById('pad'),
  area: document.getElementById('console'),
  canvas,
  squaresWanted,
});

// Hooks for the browser tests: the cells as the native screen dump writes
// them, where the cells lie on the canvas, and where the page stands.
window.sleuthScreen = () => ({
  ...screenState(),
  phase: phase(),
  running: phase() === RUNNING,
  ended: phase() === ENDED,
  failed: phase() === FAILED,
  waiting: gameIsWaiting(),
  queued: keysQueued(),
  status: statusText(),
  beeps: beepsAsked(),
  flashes: flashCount(),
});

layout();
focusKeys();
loadModule(side, moduleReady, fail);
