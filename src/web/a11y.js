// The console for a screen reader and beyond the canvas: a polite live
// region that says what each of the game's events means, the board as an
// 8x8 table of what its cells show, the screen's text for the clipboard, and
// a flash of the console where the bell cannot be heard.
import { COLUMNS, ROWS } from './screen.js';
import { EVENT_WORDS, wordsOfCell, wordsOfEvent } from './words.js';

const CELL_BYTES = 2;
// Announcements kept in the live region, the newest last.
const KEPT = 12;
const FLASH_MS = 150;
// At most one flash in this time, however fast the bell rings.
const FLASH_GAP_MS = 350;
// Glyphs of the board's own drawing, which are no content of a square.
const DRAWING = new Set([0x00, 0x20, 0xdb, 0xdc, 0xdf, 0xff]);

const live = document.getElementById('announcements');
const table = document.getElementById('board-table');
const consoleBox = document.getElementById('console');

let glyphs = null;
let cells = null;
let lastPrompt = null;
let prompt = null;
let flashes = 0;
let lastFlash = -Infinity;
let flashWaiting = null;

export function setMirrorLook(glyphOfByte) {
  glyphs = glyphOfByte;
}

function glyphAt(row, column) {
  return cells[(row * COLUMNS + column) * CELL_BYTES];
}

// What the square of board row `rank` (0 for rank 8) and column `file`
// shows: its cell is the middle row of the square, three columns from the
// square's second.
function squareText(rank, file) {
  let text = '';
  for (let column = 5 * file + 4; column <= 5 * file + 6; column += 1) {
    const glyph = glyphAt(2 * rank + 2, column);
    if (!DRAWING.has(glyph)) text += glyphs[glyph];
  }
  return text;
}

function buildTable() {
  const head = table.createTHead().insertRow();
  head.appendChild(document.createElement('td'));
  for (const file of 'abcdefgh') {
    const header = document.createElement('th');
    header.scope = 'col';
    header.textContent = file;
    head.appendChild(header);
  }
  const body = table.createTBody();
  for (let rank = 0; rank < 8; rank += 1) {
    const row = body.insertRow();
    const header = document.createElement('th');
    header.scope = 'row';
    header.textContent = String(8 - rank);
    row.appendChild(header);
    for (let file = 0; file < 8; file += 1) row.insertCell();
  }
}

// The screen as the game shows it now: the board table follows it.
export function mirrorScreen(shown) {
  cells = shown;
  if (!glyphs) return;
  const rows = table.tBodies[0].rows;
  for (let rank = 0; rank < 8; rank += 1) {
    for (let file = 0; file < 8; file += 1) {
      const words = wordsOfCell(squareText(rank, file));
      const cell = rows[rank].cells[file + 1];
      if (cell.textContent !== words) cell.textContent = words;
    }
  }
}

export function announce(text) {
  if (!text) return;
  const line = document.createElement('p');
  line.textContent = text;
  live.appendChild(line);
  while (live.childElementCount > KEPT) live.firstElementChild.remove();
}

// One event of the game (event_wire.h); the record's news is not the
// game's. A prompt shown again at once, as after a refused reply, is not
// said twice.
export function announceEvent(event) {
  if (!(event.kind in EVENT_WORDS)) return;
  if (event.kind === 'promptShown') {
    prompt = event;
    const words = wordsOfEvent(event);
    if (words === lastPrompt) return;
    lastPrompt = words;
    announce(words);
    return;
  }
  lastPrompt = null;
  if (event.kind === 'programEnded') prompt = null;
  announce(wordsOfEvent(event));
}

// The prompt the game waits at, as its event told it, or null.
export function currentPrompt() {
  return prompt;
}

// The console's 25 rows as Unicode text, blanks at their ends dropped.
export function screenText() {
  if (!cells || !glyphs) return '';
  const lines = [];
  for (let row = 0; row < ROWS; row += 1) {
    let line = '';
    for (let column = 0; column < COLUMNS; column += 1) {
      const glyph = glyphAt(row, column);
      line += glyph === 0 || glyph === 0xff ? ' ' : glyphs[glyph];
    }
    lines.push(line.trimEnd());
  }
  return lines.join('\n');
}

function nothingSelected() {
  const selection = window.getSelection();
  return !selection || selection.isCollapsed || selection.toString() === '';
}

// Ctrl+Shift+C with nothing selected copies the screen; the browser still
// has the key for itself.
export function copyOnKey(event) {
  const copies = event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey &&
    event.key.toLowerCase() === 'c' && nothingSelected();
  if (copies && navigator.clipboard) navigator.clipboard.writeText(screenText()).catch(() => {});
}

// A bell soon after a flash is shown once that flash is far enough behind,
// so that the console never flashes three times in a second.
export function flashConsole() {
  if (flashWaiting) return;
  const wait = lastFlash + FLASH_GAP_MS - performance.now();
  if (wait > 0) {
    flashWaiting = setTimeout(() => {
      flashWaiting = null;
      flashConsole();
    }, wait);
    return;
  }
  lastFlash = performance.now();
  flashes += 1;
  consoleBox.classList.add('flash');
  setTimeout(() => consoleBox.classList.remove('flash'), FLASH_MS);
}

export function flashCount() {
  return flashes;
}

buildTable();
// A copy with nothing selected (from the browser's menu, say) is the screen.
document.addEventListener('copy', (event) => {
  if (!nothingSelected() || !cells) return;
  event.clipboardData.setData('text/plain', screenText());
  event.preventDefault();
});
