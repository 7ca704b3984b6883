// Where the console and what goes around it stand, and how big the console
// is drawn: as large as the window allows, in the console's 80x25 shape.
// On a phone held upright the console is shown in two parts, the board's
// columns across the whole width and the status columns below them, with
// the key pad held at the foot of the window; held sideways the pad, the
// status line and the buttons go beside the console. How to play goes
// beside the console only where that leaves the console as large as below;
// an open panel (Analysis, Your games, Share) goes beside it where the
// window is wide enough, else below it.
import { squareName } from './words.js';

export const COLUMNS = 80;
export const ROWS = 25;
// Upright on a phone: the board's columns (from the first) of the rows
// down to the banner, and the status columns of the same rows, each part a
// canvas of its own. The rows below the banner (the set's summary, the key
// legend) are shown whole in the board's part, each wrapped at its width,
// from the first that holds something to the last. The status part shows the rows
// the game writes its status lines and prompts on (from 0: the set, the
// board, the question, Enter to continue, "Square or Piece:", the
// placement), and any other that holds something, without the blank rows
// between them: a short phone has no room for those above the pad.
export const BOARD_COLUMNS = 44;
export const BANNER_ROWS = 20;
// Where every status line starts (from 0): a row with something between
// the board's columns and it runs across both parts (a summary the console
// has scrolled up), and is shown whole in the board's part, wrapped.
const STATUS_START = 49;
export const STATUS_LINE_ROWS = Object.freeze([0, 2, 4, 6, 11, 13]);
export const PARTS = Object.freeze([
  { first: 0, columns: BOARD_COLUMNS, rows: BANNER_ROWS, wrapped: true },
  { first: BOARD_COLUMNS, columns: COLUMNS - BOARD_COLUMNS, rows: BANNER_ROWS, kept: STATUS_LINE_ROWS },
]);
const WHOLE = Object.freeze([{ first: 0, columns: COLUMNS, rows: ROWS }]);
// A square is 5 columns wide; a finger wants at least this many CSS px.
export const SMALLEST_SQUARE = 40;
const SQUARE_COLUMNS = 5;
// The status part's cells are never drawn smaller than this (CSS px wide).
const SMALLEST_STATUS_CELL = 6;
// The width of the column of open panels beside the console (CSS px), and
// how much of the console's size (against it below) that may cost.
export const PANEL_WIDTH = 360;
const PANELS_BESIDE_KEEP = 0.75;
// What the status line and the buttons below the console take (CSS px),
// for the choice of where panels go.
const BELOW_CONSOLE = 70;
// From this many device pixels per column on, cells are whole device
// pixels, alike and sharp; below it the canvas is scaled to fill its space,
// since a whole pixel less would then lose a tenth of the console or more.
export const SMALLEST_WHOLE_CELL = 10;
// Space kept free around the page's parts (CSS px): the page's padding
// and the gap between the console and what stands beside it.
const PADDING = 8;
const GAP = 16;
// How to play's width beside the console (page.css).
const HELP_WIDTH_EM = 19;

// The cell width in device pixels, the console's width in CSS pixels and
// whether its cells are whole device pixels, for a space of `width` by
// `height` CSS pixels at `ratio` device pixels each.
// The console never gets smaller as the space grows.
export function fitConsole(width, height, ratio) {
  return fitCells(COLUMNS, width, height, ratio);
}

// The same for `columns` of the console's columns, all 25 rows.
export function fitCells(columns, width, height, ratio) {
  const exact = Math.max(1, Math.min(width / columns, height / (2 * ROWS)));
  const device = exact * ratio;
  if (device >= SMALLEST_WHOLE_CELL) {
    const cell = Math.floor(device);
    return { cellWidth: cell, cssWidth: (cell * columns) / ratio, whole: true };
  }
  return { cellWidth: Math.max(2, Math.ceil(device)), cssWidth: exact * columns, whole: false };
}

// Whether the console beside the column of panels keeps enough of the size
// it has with them below.
function panelsFitBeside(width, height) {
  const below = Math.min(width - 2 * PADDING, ((height - 2 * PADDING - BELOW_CONSOLE) * COLUMNS) / (2 * ROWS));
  const beside = Math.min(width - 2 * PADDING - GAP - PANEL_WIDTH, ((height - 2 * PADDING) * COLUMNS) / (2 * ROWS));
  return beside >= PANELS_BESIDE_KEEP * below;
}

// The arrangement for a window of `width` by `height`, with or without a
// coarse pointer and a panel open: 'stacked' (the parts below the console),
// 'side' (the pad, the status line and the buttons beside it), 'split'
// (upright on a phone too narrow for fingers on the whole console's
// squares: its two parts one above the other), 'panels' (the status line,
// the buttons and the open panels in a column beside the console).
export function arrangementOf(width, height, coarse, panelOpen = false) {
  if (coarse && width > height) return 'side';
  if (coarse && ((width - 2 * PADDING) * SQUARE_COLUMNS) / COLUMNS < SMALLEST_SQUARE) return 'split';
  if (!coarse && panelOpen && panelsFitBeside(width, height)) return 'panels';
  return 'stacked';
}

// The parts the console is shown in for an arrangement.
export function partsOf(arrangement) {
  return arrangement === 'split' ? PARTS : WHOLE;
}

// The lines a row of the console takes at `width` columns: [first, count]
// pairs of its columns, broken where a blank is (the blanks at a break are
// left out), or within a word longer than the width. `blank(column)` says
// whether the row's cell there is blank. A row that fits is one line.
export function wrapRow(blank, width) {
  let end = COLUMNS;
  while (end > 0 && blank(end - 1)) end -= 1;
  const lines = [];
  let first = 0;
  while (end - first > width) {
    let cut = first + width;
    while (cut > first && !blank(cut)) cut -= 1;
    if (cut === first) cut = first + width;
    let count = cut - first;
    while (count > 1 && blank(first + count - 1)) count -= 1;
    lines.push([first, count]);
    first = cut;
    while (first < end && blank(first)) first += 1;
  }
  lines.push([first, Math.max(end - first, 1)]);
  return lines;
}

// The lines a part of the console shows, each { row, first, count } (rows
// and columns from 0), given whether the cell at a row and column is blank.
export function linesOf(part, blank) {
  const holds = (row, first, columns) => Array.from({ length: columns }, (_, at) => first + at)
    .some((column) => !blank(row, column));
  const across = (row) => holds(row, BOARD_COLUMNS, STATUS_START - BOARD_COLUMNS);
  const wrapped = (row) => wrapRow((column) => blank(row, column), part.columns)
    .map(([first, count]) => ({ row, first, count }));
  // The status part leaves out a row the board's part shows whole.
  const shown = (row) => !part.kept ||
    (!across(row) && (part.kept.includes(row) || holds(row, part.first, part.columns)));
  const lines = [];
  for (let row = 0; row < part.rows; row += 1) {
    if (part.wrapped && across(row)) lines.push(...wrapped(row));
    else if (shown(row)) lines.push({ row, first: part.first, count: part.columns });
  }
  if (!part.wrapped) return lines;
  // From the first row under the banner that holds something to the last.
  let last = ROWS - 1;
  while (last >= part.rows && !holds(last, 0, COLUMNS)) last -= 1;
  let first = part.rows;
  while (first < last && !holds(first, 0, COLUMNS)) first += 1;
  for (let row = first; row <= last; row += 1) lines.push(...wrapped(row));
  return lines;
}

// Upright, the sizes of the two parts for a window `width` wide with
// `above` CSS px between the page's top and the pad, the parts of
// `boardLines` and `statusLines` lines: the board's part across the width
// (or, `squeezed`, as wide as lets both parts show above the pad), the
// status part as large as lets it show above the pad, never larger than
// the board's cells nor smaller than legible.
export function fitParts(width, above, ratio, boardLines = BANNER_ROWS,
  statusLines = STATUS_LINE_ROWS.length, squeezed = false) {
  // Squeezed, both parts fit above the pad at the board's cells, whatever
  // that costs the board.
  const across = squeezed ? Math.min(width, ((above - GAP / 2) * BOARD_COLUMNS) / (2 * (boardLines + statusLines)))
    : width;
  const board = fitCells(BOARD_COLUMNS, across, Infinity, ratio);
  const boardCell = board.cssWidth / BOARD_COLUMNS;
  const boardHeight = 2 * boardLines * boardCell;
  const room = (above - boardHeight - GAP / 2) / (2 * statusLines);
  const cell = Math.min(boardCell, Math.max(SMALLEST_STATUS_CELL, room));
  const statusColumns = COLUMNS - BOARD_COLUMNS;
  return [board, fitCells(statusColumns, cell * statusColumns, Infinity, ratio)];
}

const ARRANGEMENTS = ['stacked', 'side', 'split', 'panels'];

// The panels that may open beside the console, by their ids, and whether
// one of them is open.
export const PANEL_IDS = ['analysis', 'games', 'share-holder', 'learn'];

function anyPanelOpen() {
  return PANEL_IDS.some((id) => {
    const panel = document.getElementById(id);
    return panel !== null && !panel.hidden;
  });
}

function outerHeight(element) {
  if (!element || element.offsetParent === null) return 0;
  const style = getComputedStyle(element);
  return element.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
}

// The page's parts that the console's space is measured around, as the page
// hands them: the status line, the controls, the side, the key pad, how to
// play and the first visit's offer, which stands under the console. The panels that open beside the console are found by their ids,
// as they come and go.
let around = null;
export function arrangeAround({ status, controls, side, pad, help, offer }) {
  around = { status, controls, side, pad, help, offer };
}

// Arranges the page for the window as it is now, and gives the space left
// for the console in CSS pixels.
export function arrangePage() {
  // The layout viewport: on a phone, innerWidth can be that of a page
  // zoomed out to something too wide for it.
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  const coarse = window.matchMedia('(pointer: coarse)').matches;
  const arrangement = arrangementOf(width, height, coarse, anyPanelOpen());
  for (const name of ARRANGEMENTS) document.body.classList.toggle(`arranged-${name}`, name === arrangement);
  const { status, controls } = around;
  const parts = partsOf(arrangement);
  const offer = outerHeight(around.offer);
  // While the offer stands, all of the console's parts make room for it.
  const squeezed = offer > 0;
  if (arrangement === 'side' || arrangement === 'panels') {
    const side = around.side.offsetWidth;
    return { parts, squeezed, width: width - 2 * PADDING - GAP - side, height: height - 2 * PADDING - offer };
  }
  if (arrangement === 'split') {
    // The pad stands at the foot of the window, the page kept clear of it.
    const pad = around.pad.getBoundingClientRect().height;
    document.body.style.setProperty('--pad-height', `${pad}px`);
    return { parts, squeezed, width: width - 2 * PADDING, height: height - PADDING - pad - offer };
  }
  return {
    parts,
    squeezed,
    width: width - 2 * PADDING,
    height: height - 2 * PADDING - outerHeight(status) - outerHeight(controls) - offer,
  };
}

// How to play beside the console where it fits there, else below.
export function placeHelp(consoleWidth) {
  const { help } = around;
  document.body.classList.remove('help-beside');
  const room = document.documentElement.clientWidth - 2 * PADDING - GAP - consoleWidth;
  const helpWidth = HELP_WIDTH_EM * parseFloat(getComputedStyle(help).fontSize);
  const beside = document.body.classList.contains('arranged-stacked') && room >= helpWidth;
  document.body.classList.toggle('help-beside', beside);
}

// The square under a point of the console (in cells from the top left,
// fractions kept), or null: a square is 5 columns wide from the third
// column, and two rows high from the middle of the second row (the lower
// half of one row, a whole row, the upper half of the next).
export function squareAtCell(column, row) {
  const file = Math.floor((column - 2) / 5);
  const rank = Math.floor((row - 1.5) / 2);
  if (column < 2 || file > 7 || row < 1.5 || rank > 7) return null;
  return squareName(rank, file);
}
