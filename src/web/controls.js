// The page's controls around the console: the status line, the buttons
// that hide how to play and turn the sound off, and the key target that
// holds the focus.
import { bringIntoSight } from './panels.js';
import { isMuted, setMuted } from './sound.js';

// The elements, as wireControls is handed them.
let keyTarget = null;
let statusLine = null;
let consoleArea = null;

export function showStatus(text, problem) {
  statusLine.textContent = text;
  statusLine.classList.toggle('problem', Boolean(problem));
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

// Before the game has shown anything the empty console is put away, so
// that the words of a problem come first.
export function hideConsole() {
  consoleArea.hidden = true;
}

// The page's elements: the key target, the status line, the console's area,
// the two buttons and how to play. `relayout` is called when hiding or
// showing how to play changes the space left for the console. Before
// anything else of the page runs.
export function wireControls({ keys, status, area, helpToggle, soundToggle, help }, relayout) {
  keyTarget = keys;
  statusLine = status;
  consoleArea = area;
  helpToggle.addEventListener('click', () => {
    const hidden = document.body.classList.toggle('help-hidden');
    helpToggle.textContent = hidden ? 'Show how to play' : 'Hide how to play';
    helpToggle.setAttribute('aria-expanded', String(!hidden));
    relayout();
    if (hidden) focusKeys();
    else bringIntoSight(help);
  });
  soundToggle.addEventListener('click', () => {
    setMuted(!isMuted());
    soundToggle.textContent = isMuted() ? 'Sound: off' : 'Sound: on';
    soundToggle.setAttribute('aria-pressed', String(!isMuted()));
    focusKeys();
  });
}
