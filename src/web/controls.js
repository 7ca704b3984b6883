// The page's controls around the console: the status line, the buttons
// that hide how to play and turn the sound off, and the key target that
// holds the focus.
import { bringIntoSight, scrollIntoSight } from './panels.js';
import { schedulePaint } from './screen.js';
import { keepSetting, keptFlag } from './settings.js';
import { isMuted, setMuted } from './sound.js';

// The elements, as wireControls is handed them.
let keyTarget = null;
let statusLine = null;
let consoleArea = null;

// A problem, or a line `inSight` says the player must see (the end of the
// game), is scrolled into sight once the console is drawn and sized:
// upright on a phone the status line lies under the key pad otherwise.
export function showStatus(text, problem, inSight = problem) {
  statusLine.textContent = text;
  statusLine.classList.toggle('problem', Boolean(problem));
  if (text && inSight) schedulePaint(() => scrollIntoSight(statusLine));
}

export function statusText() {
  return statusLine.textContent;
}

// Not with a touch screen, where the focus would bring up the system
// keyboard over the game; its key pad has a key for that.
export function focusKeys() {
  if (window.matchMedia('(pointer: coarse)').matches) return;
  if (document.activeElement !== keyTarget) keyTarget.focus({ preventScroll: true });
}

// The page's buttons in sight, in the order they stand; the key pad's are
// keys of the game, not among them.
function buttonsInSight() {
  return Array.from(document.querySelectorAll('button'))
    .filter((button) => button.offsetParent !== null && !button.disabled && !button.closest('#pad'));
}

// Where the keyboard alone has brought the focus: a button, or a panel
// that a button opened. A button clicked with the mouse is not: the keys
// typed after the click are the game's, as they are anywhere else.
function keyboardStop() {
  const active = document.activeElement;
  if (!active || active === keyTarget || active === document.body || active.closest('#pad')) return null;
  const stop = active instanceof HTMLButtonElement || active.getAttribute('tabindex') === '-1';
  return stop && active.matches(':focus-visible') ? active : null;
}

// The keys that reach the buttons from the keyboard alone (Tab itself is
// the game's): Shift+Tab goes from the game to the first button; from a
// button or a panel Tab and Shift+Tab go to the next or the previous
// button, past the last (or before the first) back to the game, Enter and
// Space press the button, Esc goes back to the game, and any other key goes
// back to the game and is its. True where the key is done with here or
// left to the browser.
const MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock'];

export function buttonKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey || MODIFIERS.includes(event.key)) return false;
  const stop = keyboardStop();
  const buttons = buttonsInSight();
  if (!stop) {
    if (event.key !== 'Tab' || !event.shiftKey || buttons.length === 0) return false;
    event.preventDefault();
    buttons[0].focus();
    return true;
  }
  if (event.key === 'Tab') {
    event.preventDefault();
    // The first button after the stop: after a panel, the first in it.
    let following = buttons.findIndex((button) => button !== stop &&
      (stop.compareDocumentPosition(button) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0);
    if (following < 0) following = buttons.length;
    const before = stop instanceof HTMLButtonElement ? buttons.indexOf(stop) : following;
    const next = event.shiftKey ? before - 1 : following;
    if (next < 0 || next >= buttons.length) keyTarget.focus({ preventScroll: true });
    else buttons[next].focus();
    return true;
  }
  if (stop instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) return true;
  keyTarget.focus({ preventScroll: true });
  if (event.key !== 'Escape') return false;
  event.preventDefault();
  return true;
}

// Before the game has shown anything the empty console is put away, so
// that the words of a problem come first.
export function hideConsole() {
  consoleArea.hidden = true;
}

function showHelp(toggle, shown) {
  document.body.classList.toggle('help-hidden', !shown);
  toggle.textContent = shown ? 'Hide how to play' : 'Show how to play';
  toggle.setAttribute('aria-expanded', String(shown));
}

// Sound starts only once the player does something: turning it on again
// at the page's start leaves it to the first key.
function turnSound(toggle, on) {
  if (isMuted() === on) setMuted(!on);
  toggle.textContent = on ? 'Sound: on' : 'Sound: off';
  toggle.setAttribute('aria-pressed', String(on));
}

// The page's elements: the key target, the status line, the console's area,
// the two buttons and how to play. `relayout` is called when hiding or
// showing how to play changes the space left for the console. Before
// anything else of the page runs. Both buttons start as the player last
// left them.
export function wireControls({ keys, status, area, helpToggle, soundToggle, help }, relayout) {
  keyTarget = keys;
  statusLine = status;
  consoleArea = area;
  showHelp(helpToggle, keptFlag('howToPlay', true));
  turnSound(soundToggle, keptFlag('sound', true));
  helpToggle.addEventListener('click', () => {
    const shown = document.body.classList.contains('help-hidden');
    showHelp(helpToggle, shown);
    keepSetting('howToPlay', shown);
    relayout();
    if (!shown) focusKeys();
    else bringIntoSight(help);
  });
  soundToggle.addEventListener('click', () => {
    turnSound(soundToggle, isMuted());
    keepSetting('sound', !isMuted());
    focusKeys();
  });
}
