// The Analysis panel beside the console: off at first, as it gives clues
// away. Turned on, it hands the game's events to the coach's worker, which
// counts and rates them away from the page, and shows the lines it sends
// back: after every answer the arrangements that still fit, after each
// board its report. What the worker tells the page's reader (where the
// pieces may still stand, a board's score and par) goes to `tellReader`,
// and null when the panel is turned off.

import { focusKeys } from './controls.js';

const kinds = new Set(['setBegan', 'boardBegan', 'squareAsked', 'placementTried', 'boardEnded',
  'setEnded']);

export function makeAnalysis(toggle, panel, tellReader = () => {}) {
  let worker = null;
  // The events of the set in play, so that turning the panel on mid-set
  // counts from the set's start.
  let told = [];
  let lines = [];

  const show = () => {
    panel.textContent = lines.join('\n');
  };

  const start = () => {
    worker = new Worker('coach_worker.js');
    tellReader({ board: 0, squaresLeft: null, ended: null });
    worker.onmessage = (message) => {
      if (message.data.reader) {
        tellReader(message.data.reader);
        return;
      }
      if (message.data.working) {
        if (lines.length > 1) lines[1] = 'Arrangements that fit: counting...';
      } else {
        lines = message.data.lines;
      }
      show();
    };
    for (const event of told) worker.postMessage(event);
  };

  const turn = (on) => {
    toggle.setAttribute('aria-pressed', String(on));
    toggle.textContent = on ? 'Analysis: on' : 'Analysis: off';
    panel.hidden = !on;
    if (on && !worker) start();
    if (!on && worker) {
      worker.terminate();
      worker = null;
      lines = [];
      show();
      tellReader(null);
    }
  };

  toggle.addEventListener('click', () => {
    turn(toggle.getAttribute('aria-pressed') !== 'true');
    focusKeys();
  });
  turn(false);

  return {
    event(event) {
      if (!kinds.has(event.kind)) return;
      if (event.kind === 'setBegan') told = [];
      told.push(event);
      worker?.postMessage(event);
    },
  };
}
