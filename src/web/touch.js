// Playing by touch: the key pad of the game's keys, a tap on a square of
// the board typing its name, and the system keyboard's edits (beforeinput)
// for keyboards that send no key codes of their own. Every key goes the way
// of a real key: a keydown at the key target, which the page's keydown
// handler takes as it takes the keyboard's.
import { squareAtCell } from './layout.js';

// The pad's keys: what each is labelled, and the browser's name of the key
// it presses.
export const PAD_KEYS = [
  ...'RNBQK'.split('').map((letter) => [letter, letter]),
  ['Y', 'Y'], ['Z', 'Z'], ['X', 'X'],
  ...'1234567890'.split('').map((digit) => [digit, digit]),
  ['Esc', 'Escape'], ['F1', 'F1'], ['Backspace', 'Backspace'], ['Enter', 'Enter'],
];

// The edits a system keyboard asks for, as the keys that make them.
const EDIT_KEYS = {
  deleteContentBackward: 'Backspace',
  deleteContentForward: 'Delete',
  insertLineBreak: 'Enter',
  insertParagraph: 'Enter',
};

let keyTarget = null;

export function pressKey(key) {
  keyTarget.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
}

function typeWord(text) {
  for (const character of text) pressKey(character);
}

// `cellAt` gives the console's cell under a point of the page (screen.js);
// `squaresWanted` says whether the game now takes a square.
export function wireTouch({ keys, pad, area, cellAt, squaresWanted }) {
  keyTarget = keys;
  for (const [label, key] of PAD_KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;
    button.textContent = label;
    button.dataset.key = key;
    if (label.length > 2) button.classList.add('wide');
    pad.appendChild(button);
  }
  // Keeps the focus (and so a system keyboard) where it is.
  pad.addEventListener('pointerdown', (event) => event.preventDefault());
  pad.addEventListener('mousedown', (event) => event.preventDefault());
  pad.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button) pressKey(button.dataset.key);
  });
  const keyboard = document.createElement('button');
  keyboard.type = 'button';
  keyboard.tabIndex = -1;
  keyboard.id = 'system-keyboard';
  keyboard.className = 'wide';
  keyboard.textContent = 'Keyboard';
  keyboard.addEventListener('click', () => keyTarget.focus({ preventScroll: true }));
  pad.appendChild(keyboard);

  // A touch on the console neither focuses the key target (which would
  // bring up the system keyboard) nor lets a mouse click follow.
  let pointer = 'mouse';
  area.addEventListener('pointerdown', (event) => {
    pointer = event.pointerType;
    if (pointer !== 'mouse') event.preventDefault();
  });
  area.addEventListener('click', (event) => {
    if (pointer === 'mouse' || !squaresWanted()) return;
    const cell = cellAt(event.clientX, event.clientY);
    const square = cell && squareAtCell(cell.column, cell.row);
    if (square) typeWord(square);
  });

  keyTarget.addEventListener('beforeinput', (event) => {
    const key = EDIT_KEYS[event.inputType];
    if (!key) return;
    event.preventDefault();
    pressKey(key);
  });
}
