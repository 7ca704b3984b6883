// Keys: which keydowns are the console's and which stay the browser's, the
// queue of keys that the game has not yet taken, and the numbers the module
// is handed for them, which the module itself tells (page_keys.cpp).

// A key is queued as the console names it ({ name: 'Left' }), as a typed
// character ({ typed: code point }) or as Alt with a letter
// ({ altLetter: 'x' }); it becomes a number only when the game takes it, so
// that keys typed while the module loads are kept too.
const named = (name) => ({ name });
// A keydown that the page takes from the browser and gives nobody.
export const SWALLOWED = Object.freeze({});
// What ends a run of the program from the page.
const END_OF_RUN = Object.freeze({});

// Ctrl+T, the line editor's key for its legend; F1 gives it too, as the
// browser keeps Ctrl+T for itself.
const LEGEND = 'CtrlT';

// The keys of the browser's names, by modifiers: plain, and with Ctrl.
const SPECIAL_KEYS = {
  Enter: ['Enter', null],
  Backspace: ['Backspace', null],
  Escape: ['Esc', null],
  ArrowLeft: ['Left', 'CtrlLeft'],
  ArrowRight: ['Right', 'CtrlRight'],
  ArrowUp: ['Up', null],
  ArrowDown: ['Down', null],
  Home: ['Home', 'CtrlHome'],
  End: ['End', 'CtrlEnd'],
  PageUp: ['PageUp', null],
  PageDown: ['PageDown', null],
  Delete: ['Delete', null],
  F1: [LEGEND, null],
};

// Ctrl with one of these characters (and no Shift) is the console's; the
// browser keeps Ctrl+F, Ctrl+N and Ctrl+T for itself (index.html says so).
const CTRL_KEYS = {
  b: 'CtrlB',
  e: 'CtrlE',
  k: 'CtrlK',
  r: 'CtrlR',
  u: 'CtrlU',
  t: LEGEND,
  '[': 'Esc',
  '\\': 'CtrlBackslash',
  ']': 'CtrlRightBracket',
};

// Every console key that the page names, which the module must number.
export const NAMES_USED = [
  ...new Set([
    ...Object.values(SPECIAL_KEYS).flat().filter(Boolean), ...Object.values(CTRL_KEYS),
    'Tab', 'Insert', 'Break', 'CtrlC', 'F2', 'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10',
  ]),
];

function selectionIsEmpty() {
  const selection = window.getSelection();
  return !selection || selection.isCollapsed || selection.toString() === '';
}

// The console key of a keydown, SWALLOWED, or null for keys left to the
// browser.
export function keyOf(event) {
  if (event.isComposing || event.metaKey) return null;
  const ctrl = event.ctrlKey && !event.altKey;
  const alt = event.altKey && !event.ctrlKey;
  const plain = !event.ctrlKey && !event.altKey;
  const special = SPECIAL_KEYS[event.key];
  if (special) {
    const name = plain ? special[0] : ctrl ? special[1] : null;
    return name ? named(name) : null;
  }
  switch (event.key) {
    case 'Tab': return event.ctrlKey || event.altKey ? null : (event.shiftKey ? SWALLOWED : named('Tab'));
    // Shift+Insert pastes, as on the terminal.
    case 'Insert': return plain && !event.shiftKey ? named('Insert') : null;
    case 'Pause': case 'Cancel': return event.ctrlKey ? named('Break') : null;
    default: break;
  }
  // F2..F4 and F6..F10; F5 (reload), F11 and F12 stay the browser's.
  const fn = /^F([0-9]+)$/.exec(event.key);
  if (fn) {
    const number = Number(fn[1]);
    if (!plain || number < 2 || number > 10 || number === 5) return null;
    return named(`F${number}`);
  }
  if (ctrl) {
    // With Shift these are the browser's (Ctrl+Shift+C inspects, ...).
    if (event.shiftKey) return null;
    const letter = event.key.length === 1 ? event.key.toLowerCase() : '';
    if (letter === 'c') return selectionIsEmpty() ? named('CtrlC') : null;  // break, unless copying
    const name = CTRL_KEYS[letter];
    return name ? named(name) : null;  // the rest are the browser's: reload, find, paste, ...
  }
  // Alt with a letter, as the terminal reports it; Alt+D, E and F open the
  // browser's address bar and menus.
  if (alt && /^[a-zA-Z]$/.test(event.key)) {
    const letter = event.key.toLowerCase();
    if ('def'.includes(letter)) return null;
    return { altLetter: letter };
  }
  // A typed character (AltGr gives Ctrl and Alt together).
  const characters = Array.from(event.key);
  if (characters.length === 1 && !alt) return { typed: characters[0].codePointAt(0) };
  return null;
}

// Typed or pasted text as a terminal passes it on: line ends as Enter,
// tabs as Tab, other control characters dropped. It is queued as it is and
// taken a key at a time, so that a long paste costs little when it comes.
// eslint-disable-next-line no-control-regex -- the control characters are what it drops
const DROPPED = /[\u0000-\u0008\u000b-\u001f\u007f]/g;
const SURROGATE_PAIR = /[\ud800-\udbff][\udc00-\udfff]/g;

function textRun(text) {
  const typed = text.replace(/\r\n?/g, '\n').replace(DROPPED, '');
  const pairs = typed.match(SURROGATE_PAIR);
  return { text: typed, at: 0, keys: typed.length - (pairs ? pairs.length : 0) };
}

// The next key of a run of text, which moves on past it.
function nextKeyOf(run) {
  const codePoint = run.text.codePointAt(run.at);
  run.at += codePoint > 0xffff ? 2 : 1;
  if (codePoint === 0x0a) return named('Enter');
  if (codePoint === 0x09) return named('Tab');
  return { typed: codePoint };
}

// ---- The numbers the module is handed ----

let codes = null;

// The module's numbers: `named` by the console's key names, `typed` and
// `altLetter` as functions of a code point and of a letter's code, `none`
// for no key, `end` for the end of the run. Throws when the module lacks a
// key that the page names.
export function setKeyCodes(moduleCodes) {
  const missing = NAMES_USED.filter((name) => !(name in moduleCodes.named));
  if (missing.length > 0) throw new Error(`the module does not name the keys ${missing.join(' ')}`);
  codes = moduleCodes;
}

function numberOf(key) {
  if (key === END_OF_RUN) return codes.end;
  if (key.number !== undefined) return key.number;
  if (key.name) return codes.named[key.name];
  if (key.altLetter) return codes.altLetter(key.altLetter.charCodeAt(0));
  return codes.typed(key.typed);
}

// ---- Keys waiting for the game ----

// The queue is read from `head` on, so that taking a key costs the same
// however many wait behind it. An entry is a key or a run of text.
let queue = [];
let head = 0;
let waitingKeys = 0;
// The runs of text (pastes, an input method's text) among them.
let textsWaiting = 0;
let waiter = null;

// The game works through waiting keys in slices of at most SLICE_MS, each
// followed by a painted frame, so that a long paste keeps the page painting
// and taking keys.
const SLICE_MS = 12;
let sliceStart = 0;
const resumption = new MessageChannel();
let resumeSlice = null;
resumption.port1.onmessage = () => {
  const resume = resumeSlice;
  resumeSlice = null;
  resume();
};

export function beginSlice() {
  sliceStart = performance.now();
}

const sliceIsOver = () => performance.now() - sliceStart > SLICE_MS;

export function keysQueued() {
  return waitingKeys;
}

// Whether pasted text is still being taken.
export function textQueued() {
  return textsWaiting > 0;
}

function dropEntry() {
  head += 1;
  if (head === queue.length) {
    queue = [];
    head = 0;
  } else if (head > 4096 && head * 2 > queue.length) {
    queue = queue.slice(head);
    head = 0;
  }
}

// Told of every key the game takes: its number, and whether it is one of
// a kept run handed back (resume.js).
let taken = () => {};

export function onKeyTaken(listener) {
  taken = listener;
}

function takeKey() {
  const entry = queue[head];
  let key = entry;
  if (entry.text !== undefined) {
    key = nextKeyOf(entry);
    if (entry.at >= entry.text.length) {
      dropEntry();
      textsWaiting -= 1;
    }
  } else {
    dropEntry();
  }
  waitingKeys -= 1;
  const number = numberOf(key);
  if (key !== END_OF_RUN) taken(number, key.replayed === true);
  return number;
}

// The next key for `resolve`, now or when one comes.
function handOver(resolve) {
  if (waitingKeys > 0) resolve(takeKey());
  else waiter = resolve;
}

// A game waiting for a key takes the first of those just queued.
function wakeTheGame() {
  if (!waiter || waitingKeys === 0) return;
  const resolve = waiter;
  waiter = null;
  beginSlice();
  resolve(takeKey());
}

export function pushKeys(keys) {
  for (const key of keys) queue.push(key);
  waitingKeys += keys.length;
  wakeTheGame();
}

export function pushText(text) {
  const run = textRun(text);
  if (run.keys === 0) return;
  queue.push(run);
  textsWaiting += 1;
  waitingKeys += run.keys;
  wakeTheGame();
}

// Keys to be taken before any waiting, as if typed first.
export function pushKeysFirst(keys) {
  queue = [...keys, ...queue.slice(head)];
  head = 0;
  waitingKeys += keys.length;
}

// No key once the slice is over: the game shows its screen and waits, and
// the wait goes on after the next frame.
export function pollKey() {
  return waitingKeys > 0 && !sliceIsOver() ? takeKey() : codes.none;
}

export function waitKey() {
  if (waitingKeys === 0) return new Promise((resolve) => { waiter = resolve; });
  if (!sliceIsOver()) return Promise.resolve(takeKey());
  return new Promise((resolve) => {
    resumeSlice = () => {
      beginSlice();
      handOver(resolve);
    };
    // A hidden page paints no frames, and its timers are slowed.
    if (document.hidden) resumption.port2.postMessage(null);
    else requestAnimationFrame(() => resumption.port2.postMessage(null));
  });
}

export function discardKeys() {
  queue = [];
  head = 0;
  waitingKeys = 0;
  textsWaiting = 0;
}

// The run of the program ends when the game takes this key: every key
// waiting before it is dropped.
export function endRun() {
  discardKeys();
  pushKeys([END_OF_RUN]);
}

export function gameIsWaiting() {
  return waiter !== null;
}

// The key numbers of a kept run, handed back before any key typed since.
export function pushReplayFirst(numbers) {
  pushKeysFirst(numbers.map((number) => ({ number, replayed: true })));
}

// Keys by their typed characters, for the game number of the address.
export function keysOfDigits(digits) {
  return [...Array.from(digits, (digit) => ({ typed: digit.codePointAt(0) })), named('Enter')];
}
