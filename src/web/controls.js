// The page's controls around the console: the status line, the buttons
// that hide how to play and turn the sound off, and the key target that
// holds the focus.
import { bringIntoSight } from './panels.js';
import { keepSetting, keptFlag } from './settings.js';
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
