// The record of games on the page: the notice when the browser's storage
// refuses, "Your games" (the best of each game number in each mode, how
// each mode goes with a chart of the questions a solved board took, and
// every set, with export and import) and the Share button after a set. The module
// writes the record itself (browser_record.cpp) and hands over what to show
// as events of its own ("recordShown", "recordProblem"); this shows it.

import { SET_PREFIX, entryOfKey, entryProblem } from './record_entries.js';

// What the module last handed over: it is not called into while the game
// waits for a key.
let shown = { scores: { games: [], modes: [], latest: [] }, record: { sets: [] }, shareLine: '' };
// Where the panel, the notice and the shared line go, and the buttons.
let side = null;
let controls = null;
let reportShower = () => {};
// The record as the module keeps it (record_store.js).
let store = null;

function scores() {
  return shown.scores;
}

function shareLine() {
  return shown.shareLine;
}

// The pars the coach worked out, as it writes them, by the record's key of
// their set; the key of the set whose share line is offered.
const parTexts = new Map();
let shareKey = null;

// The share line ends with its set's par once the coach has it, as the
// terminal's does with --coach.
function showPar() {
  const text = parTexts.get(shareKey);
  if (!shown.shareLine || text === undefined || shown.shareLine.endsWith(`, par ${text}`)) return;
  shown = { ...shown, shareLine: `${shown.shareLine}, par ${text}` };
}

function button(text, id, action) {
  const element = document.createElement('button');
  element.type = 'button';
  element.id = id;
  element.tabIndex = -1;
  element.textContent = text;
  element.addEventListener('click', action);
  return element;
}

// Says once, in the page, that nothing is being recorded.
function showNotice(text) {
  if (document.getElementById('record-notice')) return;
  const notice = document.createElement('p');
  notice.id = 'record-notice';
  notice.setAttribute('role', 'status');
  const reason = text.replace(/^.*storage: /, '');
  notice.textContent = `Your games are not being kept: this browser's storage refused them (${reason}).`;
  side.append(notice);
}

function gameName(entry) {
  if (entry.daily) return `daily ${entry.daily}`;
  if (entry.game === null) return 'random';
  return entry.ownBoards ? `#${entry.game}` : String(entry.game);
}

// What became of a set: nothing to say of a finished one.
function noteOf(entry) {
  const notes = [];
  const of = entry.practiceOf;
  if (of) {
    notes.push(`practice of ${of.set === null ? 'a set no longer kept' : `set ${of.set}`}, ` +
      `board ${of.board} from question ${of.question}`);
  } else if (entry.practice) {
    notes.push('practice');
  }
  if (entry.total === null) notes.push('unfinished');
  return notes.join(', ');
}

const numberOrDash = (value) => (value === null || value === undefined ? '-' : String(value));
const signed = (value) => (value === null ? '-' : `${value > 0 ? '+' : ''}${value.toFixed(1)}`);

function boardsText(entry) {
  return entry.boards.map((board) => (board.solved ? String(board.questions) : 'Z')).join(' ');
}

function tableOf(caption, heads, rows) {
  const table = document.createElement('table');
  table.createCaption().textContent = caption;
  const head = table.createTHead().insertRow();
  for (const text of heads) {
    const cell = document.createElement('th');
    cell.textContent = text;
    head.append(cell);
  }
  const body = table.createTBody();
  for (const values of rows) {
    const row = body.insertRow();
    for (const value of values) row.insertCell().textContent = value;
  }
  return table;
}

// Every set kept, as the storage holds it: what an export writes.
function storedSets() {
  const sets = {};
  for (let index = 0; index < localStorage.length; ++index) {
    const key = localStorage.key(index);
    if (key.startsWith(SET_PREFIX)) sets[key] = JSON.parse(localStorage.getItem(key));
  }
  return sets;
}

function exportRecord(panel) {
  let sets;
  try {
    sets = storedSets();
  } catch (error) {
    fillPanel(panel, `Nothing to export: this browser's storage cannot be read (${error.name || error}).`);
    return;
  }
  const blob = new Blob([JSON.stringify({ sleuthRecord: 1, sets })], { type: 'application/json' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'sleuth-record.json';
  link.click();
  URL.revokeObjectURL(link.href);
}

// The largest file an import reads: far more than the browser's storage
// holds (a few megabytes), so a larger one is no record it could take.
export const MOST_IMPORTED_BYTES = 16 * 1024 * 1024;
// What an import leaves free for the sets still to be played, in
// characters of storage: a few long sets.
export const ROOM_KEPT = 256 * 1024;
const ROOM_PROBE = 'sleuth.room-check';

const plural = (count, one, many = `${one}s`) => `${count.toLocaleString('en')} ${count === 1 ? one : many}`;

// The entries of an export to add: those not here yet, each checked; a
// board or a question whose set is neither here nor in the export is left
// out with the unsound ones.
// A file's JSON, or null for one that is no JSON: it is said as a file
// of no record, not in the parser's words.
function parsedOrNull(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function entriesToAdd(record) {
  if (record === null || typeof record !== 'object' || record.sleuthRecord !== 1 ||
      record.sets === null || typeof record.sets !== 'object' || Array.isArray(record.sets)) {
    throw new Error('this file is not a record of Sleuth games');
  }
  const adding = [];
  const skipped = [];
  const sets = new Set();
  for (const [key, value] of Object.entries(record.sets)) {
    const problem = entryProblem(key, value);
    if (problem) {
      skipped.push(problem);
      continue;
    }
    if (entryOfKey(key).kind === 'set') sets.add(key);
    if (localStorage.getItem(key) === null) adding.push([key, JSON.stringify(value)]);
  }
  const ofASet = ([key]) => {
    const { set } = entryOfKey(key);
    return sets.has(set) || localStorage.getItem(set) !== null;
  };
  for (const orphan of adding.filter((entry) => !ofASet(entry))) skipped.push(`${orphan[0]}, a part of no set`);
  return { adding: adding.filter(ofASet), skipped };
}

// Whether the storage has room for `characters` more beside ROOM_KEPT: a
// probe of that size is written and taken away again.
function hasRoomFor(characters) {
  try {
    localStorage.setItem(ROOM_PROBE, 'x'.repeat(characters + ROOM_KEPT));
    return true;
  } catch {
    return false;
  } finally {
    localStorage.removeItem(ROOM_PROBE);
  }
}

function checkSize(bytes) {
  if (bytes > MOST_IMPORTED_BYTES) {
    throw new Error(`the file is larger than any record this browser can keep (${Math.round(bytes / 1e6)} MB)`);
  }
}

// Adds the entries of an export that are not here yet; an entry already
// here is kept as it is, so an import never loses anything. The whole
// import goes in or nothing of it does: it is checked for size and room
// first, and a write the storage refuses takes back those before it.
// Returns the sets added and the reasons of the entries left out; throws
// with the words of what kept it out.
export function mergeRecord(text) {
  checkSize(text.length);
  const { adding, skipped } = entriesToAdd(parsedOrNull(text));
  const characters = adding.reduce((sum, [key, value]) => sum + key.length + value.length, 0);
  if (!hasRoomFor(characters)) {
    throw new Error(`this browser's storage has no room for it (${Math.ceil(characters / 1024).toLocaleString('en')} kB) ` +
                    'beside the games it keeps and room for the next ones');
  }
  const written = [];
  try {
    for (const [key, value] of adding) {
      localStorage.setItem(key, value);
      written.push(key);
    }
  } catch (error) {
    for (const key of written) localStorage.removeItem(key);
    throw new Error(`this browser's storage refused it (${error.name || error})`);
  }
  return { added: adding.filter(([key]) => entryOfKey(key).kind === 'set').length, skipped };
}

// What an import says once done.
function importedText({ added, skipped }) {
  let text = `${plural(added, 'set')} added; they count from the next set on.`;
  if (skipped.length > 0) {
    text += ` ${plural(skipped.length, 'entry', 'entries')} of the file left out, as not a sound record ` +
      `(the first: ${skipped[0]}).`;
  }
  return text;
}

function importRecord(panel) {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = 'application/json,.json';
  input.addEventListener('change', async () => {
    const file = input.files[0];
    if (!file) return;
    try {
      checkSize(file.size);
      fillPanel(panel, importedText(mergeRecord(await file.text())));
    } catch (error) {
      fillPanel(panel, `Nothing imported: ${error.message}`);
    }
  });
  input.click();
}

const SVG = 'http://www.w3.org/2000/svg';

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

function bandName(band) {
  return band.to === null ? `${band.from} or more` : `${band.from} to ${band.to}`;
}

// The questions each solved board took, in bands, as a bar chart drawn in
// SVG and the same numbers as a table, which a screen reader reads: the
// picture itself is hidden from it. The last set's boards are marked.
function chartOf(mode) {
  const figure = document.createElement('figure');
  figure.className = 'chart';
  const caption = document.createElement('figcaption');
  caption.textContent = `Questions a solved board, pieces ${mode.pieces}`;
  const most = Math.max(1, ...mode.bands.map((band) => band.boards));
  const rowHeight = 18;
  const labelWidth = 70;
  const barWidth = 200;
  const svg = svgElement('svg', {
    viewBox: `0 0 ${labelWidth + barWidth + 90} ${rowHeight * mode.bands.length}`,
    width: '100%', 'aria-hidden': 'true', focusable: 'false',
  });
  mode.bands.forEach((band, index) => {
    const y = index * rowHeight;
    const label = svgElement('text', { x: labelWidth - 6, y: y + 13, 'text-anchor': 'end' });
    label.textContent = band.to === null ? `${band.from}+` : `${band.from}-${band.to}`;
    const width = (band.boards / most) * barWidth;
    const bar = svgElement('rect', {
      x: labelWidth, y: y + 3, width, height: rowHeight - 6,
      class: band.lastSet > 0 ? 'bar last-set' : 'bar',
    });
    const count = svgElement('text', { x: labelWidth + width + 4, y: y + 13 });
    count.textContent = band.boards > 0 ? String(band.boards) : '';
    if (band.lastSet > 0) count.textContent += ` (${band.lastSet} last set)`;
    svg.append(label, bar, count);
  });
  const numbers = tableOf(`The same in numbers, pieces ${mode.pieces}`,
    ['Questions', 'Boards', 'Of the last set'],
    mode.bands.map((band) => [bandName(band), String(band.boards), String(band.lastSet)]));
  numbers.className = 'chart-numbers';
  figure.append(caption, svg, numbers);
  return figure;
}

// How many entries of the record could not be read, as the module last
// read it.
function entriesLeftOut() {
  return store ? store.skipped() : 0;
}

// Every set, each with a button that opens its report in the Analysis
// panel.
function setsTable(sets) {
  const table = tableOf('Your sets', ['Set', 'When', 'Game', 'Pieces', 'Total', 'Boards', '', 'Report'],
    sets.map((entry) => [String(entry.id), new Date(entry.date).toLocaleString(), gameName(entry),
      entry.pieces, numberOrDash(entry.total), boardsText(entry), noteOf(entry), '']));
  Array.from(table.tBodies[0].rows).forEach((row, index) => {
    const entry = sets[index];
    const open = button('Report', `report-set-${entry.id}`, () => {
      const title = `Set ${entry.id}: ${gameName(entry)}, pieces ${entry.pieces}` +
        (entry.practiceOf ? `, ${noteOf(entry).replace(/, unfinished$/, '')}` : '') +
        (entry.total === null ? ', unfinished' : `, total ${entry.total}`);
      reportShower(store.setText(entry.id), title);
    });
    open.setAttribute('aria-label', `Report of set ${entry.id}`);
    row.cells[row.cells.length - 1].append(open);
  });
  return table;
}

function fillPanel(panel, message = '') {
  const { games, modes = [], latest } = scores();
  const sets = shown.record?.sets ?? latest;
  panel.replaceChildren();
  const heading = document.createElement('h2');
  heading.textContent = 'Your games';
  panel.append(heading);
  const leftOut = entriesLeftOut();
  if (leftOut > 0) {
    const note = document.createElement('p');
    note.id = 'record-left-out';
    note.textContent = `${plural(leftOut, 'entry', 'entries')} of the record could not be read and ` +
      `${leftOut === 1 ? 'is' : 'are'} left out.`;
    panel.append(note);
  }
  if (sets.length === 0) {
    const none = document.createElement('p');
    none.textContent = 'No sets recorded yet.';
    panel.append(none);
  } else {
    panel.append(
      tableOf('Best of each game', ['Game', 'Pieces', 'Best', 'Solved', 'Played'],
        games.map((game) => [`#${game.game}`, game.pieces, numberOrDash(game.best),
          game.solved === null ? '-' : `${game.solved} of 5`, String(game.played)])),
      tableOf('Each way of playing', ['Pieces', 'Sets', 'Boards solved', 'Questions a solved board',
        'Above par', "Days in a row with today's set", 'Longest'],
      modes.map((mode) => [mode.pieces, String(mode.sets), String(mode.boardsSolved),
        mode.averageSolved === null ? '-' : mode.averageSolved.toFixed(1), signed(mode.abovePar),
        String(mode.streak), String(mode.longestStreak)])),
      ...modes.filter((mode) => mode.boardsSolved > 0).map(chartOf),
      setsTable(sets));
  }
  const actions = document.createElement('p');
  actions.append(button('Export', 'record-export', () => exportRecord(panel)),
    button('Import', 'record-import', () => importRecord(panel)));
  panel.append(actions);
  if (message) {
    const said = document.createElement('p');
    said.setAttribute('role', 'status');
    said.textContent = message;
    panel.append(said);
  }
}

function togglePanel() {
  let panel = document.getElementById('games');
  const toggle = document.getElementById('games-toggle');
  if (panel) {
    panel.remove();
    toggle.setAttribute('aria-expanded', 'false');
    return;
  }
  panel = document.createElement('section');
  panel.id = 'games';
  side.append(panel);
  fillPanel(panel);
  toggle.setAttribute('aria-expanded', 'true');
}

// The share line with the page's address of the game, through the Web Share
// API where there is one, else the clipboard, else a selected text box.
export async function share() {
  const line = shareLine();
  if (!line) return 'none';
  const number = /^Sleuth #(\d+) /.exec(line);
  const fragment = number ? number[1] : (/^Sleuth daily /.test(line) ? 'daily' : null);
  const text = fragment ? `${line} ${location.origin}${location.pathname}#${fragment}` : line;
  if (navigator.share) {
    try {
      await navigator.share({ text });
      return 'shared';
    } catch (error) {
      if (error.name === 'AbortError') return 'cancelled';
    }
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      showShared(text, 'Copied to the clipboard:');
      return 'copied';
    } catch (error) {
      // no clipboard for this page: the text box below
    }
  }
  showShared(text, 'Copy this line:');
  return 'shown';
}

function showShared(text, label) {
  let box = document.getElementById('share-text');
  if (!box) {
    const holder = document.createElement('p');
    holder.id = 'share-holder';
    const caption = document.createElement('label');
    caption.htmlFor = 'share-text';
    caption.id = 'share-label';
    box = document.createElement('textarea');
    box.id = 'share-text';
    box.readOnly = true;
    box.rows = 2;
    holder.append(caption, box);
    side.append(holder);
  }
  document.getElementById('share-label').textContent = label;
  box.value = text;
  box.select();
}

function offerShare() {
  if (document.getElementById('share-button')) return;
  controls.append(button('Share', 'share-button', share));
}

// The record's news from the module: what to show, once a set is recorded
// (then the Share button is offered), or that nothing is being kept.
const NEWS = {
  recordShown(event) {
    shown = event;
    shareKey = store.finishedKey();
    showPar();
    if (shown.shareLine) offerShare();
    const panel = document.getElementById('games');
    if (panel) fillPanel(panel);
  },
  recordProblem(event) {
    showNotice(event.text);
  },
  questionsNotKept({ board, kept }) {
    let note = document.getElementById('record-note');
    if (!note) {
      note = document.createElement('p');
      note.id = 'record-note';
      note.setAttribute('role', 'status');
      side.append(note);
    }
    note.textContent = `Board ${board} has more than ${kept.toLocaleString('en')} questions: the record keeps ` +
      `the first ${kept.toLocaleString('en')} of them one by one, and the count of them all.`;
  },
};

// Puts "Your games" among `controlsElement`'s buttons, its panel and
// notices in `sideElement`, reading what the module keeps in `recordStore`;
// the module's events go to the result's `event`.
// `showReport(text, title)` shows the report of a set, given as the
// record's lines of that one set, in the Analysis panel.
export function makeRecordPanel(sideElement, controlsElement, recordStore, showReport = () => {}) {
  side = sideElement;
  controls = controlsElement;
  store = recordStore;
  reportShower = showReport;
  const toggle = button('Your games', 'games-toggle', togglePanel);
  toggle.setAttribute('aria-expanded', 'false');
  toggle.setAttribute('aria-controls', 'games');
  controls.append(toggle);
  return {
    event(event) {
      NEWS[event.kind]?.(event);
    },
    // What the coach's worker says: a set's par, once its end is counted,
    // with the record's key the page gave that end (setEnded.record), is
    // written back to the record, and ends the share line of that set.
    coachSays(facts) {
      const ended = facts?.setEnded;
      if (!ended?.record) return;
      store.notePar(ended.record, ended.par);
      parTexts.set(ended.record, ended.parText);
      showPar();
    },
  };
}
