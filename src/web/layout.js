// Where the console and what goes around it stand, and how big the console
// is drawn: as large as the window allows, in the console's 80x25 shape.
// On a phone held upright the key pad goes below the console, held
// sideways beside it with the status line and the buttons; how to play goes
// beside the console only where that leaves the console as large as below.
import { squareName } from './words.js';

export const COLUMNS = 80;
export const ROWS = 25;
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
  const exact = Math.max(1, Math.min(width / COLUMNS, height / (2 * ROWS)));
  const device = exact * ratio;
  if (device >= SMALLEST_WHOLE_CELL) {
    const cell = Math.floor(device);
    return { cellWidth: cell, cssWidth: (cell * COLUMNS) / ratio, whole: true };
  }
  return { cellWidth: Math.max(2, Math.ceil(device)), cssWidth: exact * COLUMNS, whole: false };
}

// The arrangement for a window of `width` by `height`, with or without a
// coarse pointer: 'stacked' (the parts below the console), 'side' (the pad,
// the status line and the buttons beside it).
export function arrangementOf(width, height, coarse) {
  return coarse && width > height ? 'side' : 'stacked';
}

const ARRANGEMENTS = ['stacked', 'side'];

function outerHeight(element) {
  if (!element || element.offsetParent === null) return 0;
  const style = getComputedStyle(element);
  return element.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
}

// Arranges the page for the window as it is now, and gives the space left
// for the console in CSS pixels.
export function arrangePage() {
  // The layout viewport: on a phone, innerWidth can be that of a page
  // zoomed out to something too wide for it.
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  const coarse = window.matchMedia('(pointer: coarse)').matches;
  const arrangement = arrangementOf(width, height, coarse);
  for (const name of ARRANGEMENTS) document.body.classList.toggle(`arranged-${name}`, name === arrangement);
  const status = document.getElementById('status');
  const controls = document.getElementById('controls');
  if (arrangement === 'side') {
    const side = document.getElementById('side').offsetWidth;
    return { width: width - 2 * PADDING - GAP - side, height: height - 2 * PADDING };
  }
  return {
    width: width - 2 * PADDING,
    height: height - 2 * PADDING - outerHeight(status) - outerHeight(controls),
  };
}

// How to play beside the console where it fits there, else below.
export function placeHelp(consoleWidth) {
  const help = document.getElementById('help');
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
