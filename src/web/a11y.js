// The console for a screen reader and beyond the canvas: a polite live
// region that says what each of the game's events means, the board as an
// 8x8 table of what the game has revealed on it, the reader's own keys for
// the answers so far, the screen's text for the clipboard, and a flash of
// the console where the bell cannot be heard.
import { makeReader } from './reader.js';
import { COLUMNS, ROWS } from './screen.js';
import {
  EVENT_WORDS, PROMPT, READER_WORDS, wordsOfEvent, wordsOfSquare,
} from './words.js';

const CELL_BYTES = 2;
// Announcements kept in the live region, the newest last.
const KEPT = 12;
const FLASH_MS = 150;
// At most one flash in this time, however fast the bell rings.
const FLASH_GAP_MS = 350;

// The live region, the board's table and the console's box, as
// wireMirror is handed them.
let live = null;
let table = null;
let consoleBox = null;

let glyphs = null;
let cells = null;
let lastPrompt = null;
let prompt = null;
// Whether "Square or Piece:" has been said on the board in play.
let questionPromptSaid = false;
const reader = makeReader();
// The board in play and the last board ended, by the game's events; what
// the Analysis panel's coach last told (null with the panel off); the last
// board whose par has been said.
let boardInPlay = 0;
let lastEnded = 0;
let coach = null;
let parSaid = 0;
let flashes = 0;
let lastFlash = -Infinity;
let flashWaiting = null;

export function setMirrorLook(glyphOfByte) {
  glyphs = glyphOfByte;
}

function glyphAt(row, column) {
  return cells[(row * COLUMNS + column) * CELL_BYTES];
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

// The board table: what the game has revealed of each square.
function fillTable() {
  const rows = table.tBodies[0].rows;
  for (let rank = 0; rank < 8; rank += 1) {
    for (let file = 0; file < 8; file += 1) {
      const words = wordsOfSquare(reader.square(rank, file));
      const cell = rows[rank].cells[file + 1];
      if (cell.textContent !== words) cell.textContent = words;
    }
  }
}

// The screen as the game shows it now, for the clipboard.
export function mirrorScreen(shown) {
  cells = shown;
}

// What the game's events say goes into the live region once a frame, the
// frame's words together. While pasted text is being worked through they
// are held, and then said as one summary when there were many: how many
// went by and the last words, so that a paste says no more than a reader
// can follow.
const SAID_APART = 6;
const SUMMED_UP = 3;
let toSay = [];
let heldCount = 0;
let pasteSaid = false;
let sayingScheduled = false;
let pasting = () => false;
// Whether the board table is behind the events: it follows them once a frame.
let tableStale = false;

// `busy` says whether pasted text waits to be taken.
export function holdWordsWhile(busy) {
  pasting = busy;
}

function scheduleSaying() {
  if (sayingScheduled) return;
  sayingScheduled = true;
  // A hidden page paints no frames.
  if (document.hidden) setTimeout(sayHeld, 50);
  else requestAnimationFrame(sayHeld);
}

function append(texts) {
  const lines = document.createDocumentFragment();
  for (const text of texts) {
    const line = document.createElement('p');
    line.textContent = text;
    lines.append(line);
  }
  live.append(lines);
  while (live.childElementCount > KEPT) live.firstElementChild.remove();
}

function sayHeld() {
  sayingScheduled = false;
  if (tableStale) {
    tableStale = false;
    fillTable();
  }
  if (toSay.length === 0) return;
  if (pasting()) {
    scheduleSaying();
    return;
  }
  const summed = pasteSaid && heldCount > SAID_APART;
  const summary = `${heldCount.toLocaleString('en')} messages went by; the last: ${toSay.join(' ')}`;
  const texts = summed ? [summary] : toSay;
  toSay = [];
  heldCount = 0;
  pasteSaid = false;
  append(texts);
}

function sayAtTheFrame(text) {
  if (!text) return;
  toSay.push(text);
  heldCount += 1;
  if (pasting()) pasteSaid = true;
  if (pasteSaid && heldCount > SAID_APART && toSay.length > SUMMED_UP) {
    toSay.splice(0, toSay.length - SUMMED_UP);
  }
  scheduleSaying();
}

// Said at once, after what the game's events still have to say: the
// answer to one of the reader's keys.
export function announce(text) {
  if (!text) return;
  if (toSay.length > 0 && !pasting()) sayHeld();
  append([text]);
}

// Whether a prompt is worth saying: "Square or Piece:" once a board, as
// every answer is followed by it; any prompt not twice running, as after a
// refused reply.
function promptSaid(event, words) {
  if (event.prompt === PROMPT.question) {
    if (questionPromptSaid) return false;
    questionPromptSaid = true;
  }
  if (words === lastPrompt) return false;
  lastPrompt = words;
  return true;
}

// One event of the game (event_wire.h); the record's news on the same
// channel is not the game's.
export function announceEvent(event) {
  if (!(event.kind in EVENT_WORDS)) return;
  reader.take(event);
  tableStale = true;
  scheduleSaying();
  if (event.kind === 'promptShown') {
    prompt = event;
    const words = wordsOfEvent(event);
    if (promptSaid(event, words)) sayAtTheFrame(words);
    return;
  }
  lastPrompt = null;
  if (event.kind === 'boardBegan') {
    questionPromptSaid = false;
    boardInPlay = event.board;
  }
  if (event.kind === 'boardEnded') lastEnded = event.board;
  if (event.kind === 'setBegan') {
    lastEnded = 0;
    parSaid = 0;
  }
  if (event.kind === 'programEnded') prompt = null;
  sayAtTheFrame(wordsOfEvent(event));
}

// What the Analysis panel's coach has worked out (analysis.js), or null
// once the panel is off. A board's par is said once, as soon as it is known
// for the board that has just ended.
export function coachSays(facts) {
  coach = facts;
  const ended = facts?.ended;
  if (!ended || ended.board !== lastEnded || parSaid === ended.board) return;
  parSaid = ended.board;
  announce(READER_WORDS.boardPar(ended));
}

// ---- The reader's keys: Alt with a letter, some followed by a rank, a
// file or a square. The game takes none of them. ----

const FILE_KEYS = 'abcdefgh';

// The reader's questions, by the letter that asks each: the words said at
// once, or the question's argument to wait for ({ ask, wants, answer }).
const READER_KEYS = {
  KeyL: () => READER_WORDS.last(reader.lastAnswer()),
  KeyP: () => READER_WORDS.piecesLeft(coach?.board === boardInPlay ? coach.squaresLeft : null, coach !== null),
  KeyA: () => READER_WORDS.all(reader.answers()),
  KeyR: () => ({
    ask: 'Which rank?',
    wants: /^[1-8]$/,
    answer: (rank) => READER_WORDS.rank(Number(rank), reader.onRank(Number(rank))),
  }),
  KeyC: () => ({
    ask: 'Which file?',
    wants: /^[a-h]$/,
    answer: (file) => READER_WORDS.file(FILE_KEYS.indexOf(file), reader.onFile(FILE_KEYS.indexOf(file))),
  }),
  KeyB: () => ({
    ask: 'Diagonals through which square?',
    wants: /^[a-h][1-8]?$/,
    complete: 2,
    answer: (square) => {
      const row = 8 - Number(square[1]);
      const column = FILE_KEYS.indexOf(square[0]);
      return READER_WORDS.diagonals(square, reader.onDiagonals(row, column));
    },
  }),
};

// The question waiting for its rank, file or square, and what is typed of it.
let pending = null;

function readerLetter(event) {
  return event.altKey && !event.ctrlKey && !event.metaKey ? READER_KEYS[event.code] : undefined;
}

// A keydown that the reader takes: its words are said and the game never
// sees it. False for any other key, which cancels a question left waiting.
export function readerKey(event) {
  const question = readerLetter(event);
  if (question) {
    const asked = question();
    pending = typeof asked === 'string' ? null : { ...asked, typed: '' };
    announce(typeof asked === 'string' ? asked : asked.ask);
    return true;
  }
  if (!pending || event.altKey || event.ctrlKey || event.metaKey) {
    pending = null;
    return false;
  }
  const typed = pending.typed + event.key.toLowerCase();
  if (!pending.wants.test(typed)) {
    pending = null;
    return event.key === 'Escape';
  }
  if (typed.length < (pending.complete || 1)) {
    pending.typed = typed;
    return true;
  }
  const { answer } = pending;
  pending = null;
  announce(answer(typed));
  return true;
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

// The page's elements: the live region, the board's table and the console's
// box (which flashes); before any event comes.
export function wireMirror({ announcements, boardTable, area }) {
  live = announcements;
  table = boardTable;
  consoleBox = area;
  buildTable();
  fillTable();
  // A copy with nothing selected (from the browser's menu, say) is the screen.
  document.addEventListener('copy', (event) => {
    if (!nothingSelected() || !cells) return;
    event.clipboardData.setData('text/plain', screenText());
    event.preventDefault();
  });
}
