// Canvas painting: the console's cells as the game last showed them, drawn
// in whole device pixels per cell, with the cursor and the character blink.
// The console is shown whole on one canvas or, upright on a phone, in two
// parts (layout.js), each a canvas with cells of its own size and lines of
// its own: a line is a row's columns from a first one.
import { COLUMNS, ROWS, arrangePage, fitCells, fitParts, linesOf, placeHelp } from './layout.js';
import { ENDED, phase } from './phase.js';

export { COLUMNS, ROWS };
const CELL_BYTES = 2;
// The VGA's character blink: 16 frames of 70 Hz on, 16 off.
const BLINK_MS = 229;
const FONT_FAMILY = 'ui-monospace, "DejaVu Sans Mono", "Cascadia Mono", Consolas, Menlo, monospace';

// The canvas of the whole console or its first part, and of the second.
let canvases = [];
// Each part shown: its canvas, its columns, its lines and how its cells
// are drawn.
let views = [];

// ---- What the game last showed ----

let cells = new Uint8Array(ROWS * COLUMNS * CELL_BYTES);
for (let index = 1; index < cells.length; index += 2) cells[index] = 0x07;
const cursor = { row: 1, column: 1, shown: false, insert: false };
let glyphs = null;   // code page byte -> string
let colours = null;  // colour number -> CSS colour
let frames = 0;
let presents = 0;

// For the benchmark: when the last key came, and how long each took to
// reach the screen.
let keyStamp = null;
let presentsAtKey = 0;
const keyToFrame = [];
let firstFrameAt = null;

// The glyph of every code page byte and the CSS colour of every colour
// number, as the module tells them.
export function setLook(glyphOfByte, colourOfNumber) {
  glyphs = glyphOfByte;
  colours = colourOfNumber;
}

export function present(shown, row, column, cursorShown, insertMode) {
  cells = shown;
  cursor.row = row;
  cursor.column = column;
  cursor.shown = cursorShown;
  cursor.insert = insertMode;
  presents += 1;
  // A row wrapped on more lines, or fewer, than before makes its part
  // taller or shorter.
  if (views.some((view) => linesOfView(view).length !== view.lines.length)) layoutPending = true;
  schedulePaint();
}

function blankAt(row, column) {
  const glyph = cells[(row * COLUMNS + column) * CELL_BYTES];
  return glyph === 0x20 || glyph === 0 || glyph === 0xff;
}

function linesOfView(view) {
  return linesOf(view, blankAt);
}

export function noteKey() {
  keyStamp = performance.now();
  presentsAtKey = presents;
}

// ---- Drawing ----

// The view being painted: its context and cells.
let context = null;

// The canvases to paint, as the page hands them; before the first layout.
export function paintOn(whole, second) {
  canvases = [whole, second];
  context = whole.getContext('2d', { alpha: false });
}
let cellWidth = 8;
let cellHeight = 16;
let paintPending = false;
let layoutPending = false;
let blinkOn = true;
let blinkTimer = null;

// The font that fills a view's cells, and its baseline in a cell.
function fontFor(view) {
  const measure = view.context;
  measure.font = `100px ${FONT_FAMILY}`;
  const probe = measure.measureText('M');
  const ascent = probe.fontBoundingBoxAscent || 80;
  const descent = probe.fontBoundingBoxDescent || 20;
  const size = Math.max(4, Math.floor(Math.min((view.cellHeight * 100) / (ascent + descent),
                                               (view.cellWidth * 100) / probe.width)));
  view.font = `${size}px ${FONT_FAMILY}`;
  view.baseline = Math.round((view.cellHeight - ((ascent + descent) * size) / 100) / 2 +
                             (ascent * size) / 100);
}

// Sizes the canvases to fit the space left for them (layout.js), keeping
// the console's shape, with every cell of a part alike.
export function layout() {
  layoutPending = false;
  const ratio = window.devicePixelRatio || 1;
  const space = arrangePage();
  const width = Math.max(space.width, 160);
  const lines = space.parts.map((part) => linesOf(part, blankAt));
  const fits = space.parts.length > 1
    ? fitParts(width, space.height, ratio, lines[0].length, lines[1].length, space.squeezed)
    : [fitCells(COLUMNS, width, Math.max(space.height, 100), ratio)];
  views = space.parts.map((part, index) => {
    const canvas = canvases[index];
    const fit = fits[index];
    const view = { ...part, lines: lines[index], canvas, context: canvas.getContext('2d', { alpha: false }) };
    view.cellWidth = fit.cellWidth;
    view.cellHeight = 2 * fit.cellWidth;
    canvas.width = view.cellWidth * part.columns;
    canvas.height = view.cellHeight * view.lines.length;
    canvas.style.width = `${fit.cssWidth}px`;
    canvas.style.height = `${(fit.cssWidth * 2 * view.lines.length) / part.columns}px`;
    // Scaled by a fraction, pixels are blended: dropped, a thin line could go.
    canvas.style.imageRendering = fit.whole ? '' : 'auto';
    canvas.dataset.firstColumn = String(part.first);
    canvas.dataset.columns = String(part.columns);
    canvas.dataset.lines = String(view.lines.length);
    canvas.hidden = false;
    fontFor(view);
    return view;
  });
  for (const canvas of canvases.slice(views.length)) canvas.hidden = true;
  placeHelp(fits[0].cssWidth);
  paint();
}

// The cell under a point of the page (client coordinates), in columns
// and rows from 0 at the console's top left, fractions kept; or null.
export function cellAtPoint(x, y) {
  for (const view of views) {
    const box = view.canvas.getBoundingClientRect();
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) continue;
    const down = ((y - box.top) / box.height) * view.lines.length;
    const line = view.lines[Math.floor(down)];
    return {
      column: line.first + ((x - box.left) / box.width) * view.columns,
      row: line.row + (down - Math.floor(down)),
    };
  }
  return null;
}

// What waits for the next paint: where the page stands once the console
// is drawn and sized.
const afterPaint = [];

// `then`, if given, is called once the next paint is done.
export function schedulePaint(then = null) {
  if (then) afterPaint.push(then);
  if (paintPending) return;
  paintPending = true;
  requestAnimationFrame(() => {
    paintPending = false;
    if (layoutPending) layout();
    else paint();
    for (const done of afterPaint.splice(0)) done();
  });
}

// Line drawing of the box characters: each arm up, right, down, left is
// 0 (none), 1 (single) or 2 (double).
const BOX = {
  0xb3: [1, 0, 1, 0], 0xb4: [1, 0, 1, 1], 0xb5: [1, 0, 1, 2], 0xb6: [2, 0, 2, 1],
  0xb7: [0, 0, 2, 1], 0xb8: [0, 0, 1, 2], 0xb9: [2, 0, 2, 2], 0xba: [2, 0, 2, 0],
  0xbb: [0, 0, 2, 2], 0xbc: [2, 0, 0, 2], 0xbd: [2, 0, 0, 1], 0xbe: [1, 0, 0, 2],
  0xbf: [0, 0, 1, 1], 0xc0: [1, 1, 0, 0], 0xc1: [1, 1, 0, 1], 0xc2: [0, 1, 1, 1],
  0xc3: [1, 1, 1, 0], 0xc4: [0, 1, 0, 1], 0xc5: [1, 1, 1, 1], 0xc6: [1, 2, 1, 0],
  0xc7: [2, 1, 2, 0], 0xc8: [2, 2, 0, 0], 0xc9: [0, 2, 2, 0], 0xca: [2, 2, 0, 2],
  0xcb: [0, 2, 2, 2], 0xcc: [2, 2, 2, 0], 0xcd: [0, 2, 0, 2], 0xce: [2, 2, 2, 2],
  0xcf: [1, 2, 0, 2], 0xd0: [2, 1, 0, 1], 0xd1: [0, 2, 1, 2], 0xd2: [0, 1, 2, 1],
  0xd3: [2, 1, 0, 0], 0xd4: [1, 2, 0, 0], 0xd5: [0, 2, 1, 0], 0xd6: [0, 1, 2, 0],
  0xd7: [2, 1, 2, 1], 0xd8: [1, 2, 1, 2], 0xd9: [1, 0, 0, 1], 0xda: [0, 1, 1, 0],
};

function drawBox(arms, x, y) {
  const [up, right, down, left] = arms;
  const thick = Math.max(1, Math.round(cellWidth / 8));
  const gap = Math.max(thick + 1, Math.round(cellWidth / 4));
  const cx = x + Math.floor(cellWidth / 2) - Math.floor(thick / 2);
  const cy = y + Math.floor(cellHeight / 2) - Math.floor(thick / 2);
  const x1 = x + cellWidth;
  const y1 = y + cellHeight;
  const across = (from, to, at) => context.fillRect(Math.min(from, to), at, Math.abs(to - from) + thick, thick);
  const upright = (from, to, at) => context.fillRect(at, Math.min(from, to), thick, Math.abs(to - from) + thick);
  // Where a horizontal stroke on side `side` (-1 above, +1 below the
  // middle) stops, coming from the right (sign +1) or the left (-1).
  const stopAcross = (side, sign) => {
    const meets = side < 0 ? up : down;
    if (meets === 2) return cx + sign * gap;
    if (meets === 1) return cx;
    return cx - sign * gap;
  };
  const stopUpright = (side, sign) => {
    const meets = side < 0 ? left : right;
    if (meets === 2) return cy + sign * gap;
    if (meets === 1) return cy;
    return cy - sign * gap;
  };
  const doubleUpright = up === 2 || down === 2;
  const doubleAcross = left === 2 || right === 2;
  if (right === 1) across(doubleUpright ? cx + gap : cx, x1 - thick, cy);
  if (left === 1) across(x, doubleUpright ? cx - gap : cx, cy);
  if (down === 1) upright(doubleAcross ? cy + gap : cy, y1 - thick, cx);
  if (up === 1) upright(y, doubleAcross ? cy - gap : cy, cx);
  for (const side of [-1, 1]) {
    if (right === 2) across(stopAcross(side, 1), x1 - thick, cy + side * gap);
    if (left === 2) across(x, stopAcross(side, -1), cy + side * gap);
    if (down === 2) upright(stopUpright(side, 1), y1 - thick, cx + side * gap);
    if (up === 2) upright(y, stopUpright(side, -1), cx + side * gap);
  }
}

// The block characters are rectangles, so that no seam shows between
// rows; true or false for whether `glyph` was one.
function drawBlock(glyph, x, y) {
  const half = Math.round(cellHeight / 2);
  const halfAcross = Math.round(cellWidth / 2);
  switch (glyph) {
    case 0xdb: context.fillRect(x, y, cellWidth, cellHeight); return true;
    case 0xdc: context.fillRect(x, y + half, cellWidth, cellHeight - half); return true;
    case 0xdf: context.fillRect(x, y, cellWidth, half); return true;
    case 0xdd: context.fillRect(x, y, halfAcross, cellHeight); return true;
    case 0xde: context.fillRect(x + halfAcross, y, cellWidth - halfAcross, cellHeight); return true;
    case 0xb0: case 0xb1: case 0xb2: {
      context.globalAlpha = (glyph - 0xaf) / 4;
      context.fillRect(x, y, cellWidth, cellHeight);
      context.globalAlpha = 1;
      return true;
    }
    default: return false;
  }
}

function paint() {
  frames += 1;
  if (presents > 0 && firstFrameAt === null) firstFrameAt = performance.now();
  if (keyStamp !== null && presents > presentsAtKey) {
    keyToFrame.push(performance.now() - keyStamp);
    keyStamp = null;
  }
  let blinking = false;
  for (const view of views) blinking = paintView(view) || blinking;
  // The blink runs only while something blinks: a plain wait costs nothing.
  if (blinking && blinkTimer === null) {
    blinkTimer = setInterval(() => { blinkOn = !blinkOn; schedulePaint(); }, BLINK_MS);
  } else if (!blinking && blinkTimer !== null) {
    clearInterval(blinkTimer);
    blinkTimer = null;
    blinkOn = true;
  }
}

// Where the cursor stands in a view's lines: the last line of its row
// that starts at or before its column, or null.
function cursorPlace(view, row, column) {
  let place = null;
  view.lines.forEach((line, index) => {
    if (line.row === row && line.first <= column && column < line.first + view.columns) {
      place = { line: index, across: Math.min(column - line.first, view.columns - 1) };
    }
  });
  return place;
}

// Paints one part of the console; true if a cell of it blinks.
function paintView(view) {
  ({ context, cellWidth, cellHeight } = view);
  if (!glyphs) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, view.canvas.width, view.canvas.height);
    return false;
  }
  context.font = view.font;
  context.textAlign = 'center';
  context.textBaseline = 'alphabetic';
  let blinking = false;
  for (const [index, { row, first, count }] of view.lines.entries()) {
    const y = index * cellHeight;
    // Past a wrapped line's end, the row's last cell's background.
    const rowEnd = (row * COLUMNS + COLUMNS - 1) * CELL_BYTES;
    context.fillStyle = colours[(cells[rowEnd + 1] >> 4) & 7];
    context.fillRect(count * cellWidth, y, (view.columns - count) * cellWidth, cellHeight);
    for (let column = first; column < first + count; column += 1) {
      const x = (column - first) * cellWidth;
      const at = (row * COLUMNS + column) * CELL_BYTES;
      const glyph = cells[at];
      const attribute = cells[at + 1];
      context.fillStyle = colours[(attribute >> 4) & 7];
      context.fillRect(x, y, cellWidth, cellHeight);
      if (attribute & 0x80) {
        blinking = true;
        if (!blinkOn) continue;
      }
      if (glyph === 0x20 || glyph === 0 || glyph === 0xff) continue;
      context.fillStyle = colours[attribute & 15];
      if (drawBlock(glyph, x, y)) continue;
      const arms = BOX[glyph];
      if (arms) {
        drawBox(arms, x, y);
        continue;
      }
      context.fillText(glyphs[glyph], x + cellWidth / 2, y + view.baseline);
    }
  }
  const column = Math.min(Math.max(cursor.column, 1), COLUMNS) - 1;
  const row = Math.min(Math.max(cursor.row, 1), ROWS) - 1;
  const place = cursorPlace(view, row, column);
  if (cursor.shown && place !== null && phase() !== ENDED) {
    const attribute = cells[(row * COLUMNS + column) * CELL_BYTES + 1];
    context.fillStyle = colours[attribute & 15];
    // Overwrite mode: the underline of scan lines 14 and 15 of 16;
    // insert mode: the whole cell, as the terminal's block.
    const height = cursor.insert ? cellHeight : Math.max(2, Math.round(cellHeight / 8));
    context.fillRect(place.across * cellWidth, (place.line + 1) * cellHeight - height, cellWidth, height);
  }
  return blinking;
}

// For the browser tests: the cells as the native screen dump writes them,
// and what the painting has done.
export function screenState() {
  const lines = [];
  for (let row = 0; row < ROWS; row += 1) {
    let line = '';
    for (let column = 0; column < COLUMNS * CELL_BYTES; column += 1) {
      line += cells[row * COLUMNS * CELL_BYTES + column].toString(16).padStart(2, '0');
    }
    lines.push(line);
  }
  return {
    cells: lines.join('\n'),
    cursor: { ...cursor },
    presents, frames,
    // The cells of the first part: the whole console but upright on a phone.
    cellWidth: views[0]?.cellWidth ?? cellWidth,
    cellHeight: views[0]?.cellHeight ?? cellHeight,
    parts: views.map(({ first, columns, lines }) => ({ first, columns, lines: lines.map((line) => ({ ...line })) })),
    blinking: blinkTimer !== null,
    firstFrameAt,
    keyToFrame: keyToFrame.slice(),
  };
}

export function hasPresented() {
  return presents > 0;
}
