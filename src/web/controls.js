// The page's controls around the console: the status line, the buttons
// that hide how to play and turn the sound off, and the key target that
// holds the focus.
import { bringIntoSight } from './panels.js';
import { keepSetting, keptFlag } from './settings.js';
import { isMuted, setMuted } from './sound.js';

const keyTarget = document.getElementById('keys');
const statusLine = document.getElementById('status');
const helpToggle = document.getElementById('help-toggle');
const soundToggle = document.getElementById('sound-toggle');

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
  document.getElementById('console').hidden = true;
}

function showHelp(shown) {
  document.body.classList.toggle('help-hidden', !shown);
  helpToggle.textContent = shown ? 'Hide how to play' : 'Show how to play';
  helpToggle.setAttribute('aria-expanded', String(shown));
}

function turnSound(on) {
  setMuted(!on);
  soundToggle.textContent = on ? 'Sound: on' : 'Sound: off';
  soundToggle.setAttribute('aria-pressed', String(on));
}

// `relayout` is called when hiding or showing how to play changes the
// space left for the console. Both buttons start as the player last left
// them.
export function wireControls(relayout) {
  showHelp(keptFlag('howToPlay', true));
  turnSound(keptFlag('sound', true));
  helpToggle.addEventListener('click', () => {
    const shown = document.body.classList.contains('help-hidden');
    showHelp(shown);
    keepSetting('howToPlay', shown);
    relayout();
    if (!shown) focusKeys();
    else bringIntoSight(document.getElementById('help'));
  });
  soundToggle.addEventListener('click', () => {
    turnSound(isMuted());
    keepSetting('sound', !isMuted());
    focusKeys();
  });
}
