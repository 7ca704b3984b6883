// The page's pure parts without a browser: the wording of the game's events
// and of the board's cells, the console's size for a window, and the
// square under a point of the console.
//
//   node --test page_units_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  COLUMNS, ROWS, SMALLEST_WHOLE_CELL, arrangementOf, fitConsole, squareAtCell,
} from '../../src/web/layout.js';
import { learnWireNumbers, squareName, wordsOfCell, wordsOfEvent } from '../../src/web/words.js';

// The numbers the module tells the page (WireNumbersText, whose own test
// holds them to the wire).
learnWireNumbers({
  prompt: { gameNumber: 0, showPieces: 1, question: 2, position: 3, continue: 4, anotherRound: 5 },
  outcome: { found: 0, again: 1, missed: 2, cancelled: 3 },
  endReason: { left: 0, declined: 1, broken: 2 },
  piece: { R: 1, N: 2, B: 3, Q: 4, K: 5 },
});

test('the events in words', () => {
  const cases = [
    [{ kind: 'setBegan', gameNumber: 42, piecesShown: true }, 'Game 42, pieces marked'],
    [{ kind: 'setBegan', gameNumber: 0.5, piecesShown: false }, 'Game 0.5, pieces hidden'],
    [{ kind: 'setBegan', gameNumber: 0, piecesShown: true }, 'Random game, pieces marked'],
    [{ kind: 'boardBegan', board: 3 }, 'Board 3'],
    [{ kind: 'squareAsked', row: 4, column: 4, count: 2 }, 'e4: 2 pieces attack it'],
    [{ kind: 'squareAsked', row: 0, column: 7, count: 1 }, 'h8: 1 piece attacks it'],
    [{ kind: 'squareAsked', row: 7, column: 0, count: 0 }, 'a1: no piece attacks it'],
    [{ kind: 'placementTried', piece: 4, row: 3, column: 3, outcome: 0 }, 'Queen found at d5'],
    [{ kind: 'placementTried', piece: 1, row: 0, column: 7, outcome: 2 }, 'Rook at h8: not there'],
    [{ kind: 'placementTried', piece: 5, row: 6, column: 1, outcome: 1 }, 'King at b2: found before'],
    [{ kind: 'placementTried', piece: 2, row: -1, column: -1, outcome: 3 }, 'Knight: no square given'],
    [{ kind: 'boardEnded', board: 2, solved: true, questions: 9 }, 'Board 2 solved in 9 questions'],
    [{ kind: 'boardEnded', board: 5, solved: true, questions: 1 }, 'Board 5 solved in 1 question'],
    [{ kind: 'boardEnded', board: 1, solved: false, questions: 4 }, 'Board 1 given up after 4 questions'],
    [{ kind: 'setEnded', total: 57 }, 'Set over: 57 in all'],
    [{ kind: 'promptShown', prompt: 0, piece: 0 }, 'Game # [1 - 9999] [R]andom'],
    [{ kind: 'promptShown', prompt: 1, piece: 0 }, 'Show Pieces? (Y/n)'],
    [{ kind: 'promptShown', prompt: 2, piece: 0 }, 'Square or Piece:'],
    [{ kind: 'promptShown', prompt: 3, piece: 3 }, 'Bishop at position:'],
    [{ kind: 'promptShown', prompt: 4, piece: 0 }, 'Press Enter to continue:'],
    [{ kind: 'promptShown', prompt: 5, piece: 0 }, 'Another round? (Y/n)'],
    [{ kind: 'programEnded', reason: 0 }, 'You left the game'],
    [{ kind: 'programEnded', reason: 1 }, 'Game over'],
    [{ kind: 'programEnded', reason: 2 }, 'The game was broken off'],
    [{ kind: 'somethingElse' }, ''],
  ];
  for (const [event, words] of cases) assert.equal(wordsOfEvent(event), words, JSON.stringify(event));
});

test('the cells in words', () => {
  const cases = [
    ['', ''], ['  ', ''], ['\u03a9', 'marked'], ['3', 'attacked by 3'], ['R', 'Rook'],
    ['Q2', 'Queen, attacked by 2'], ['\u03a90', 'marked, attacked by 0'], ['K', 'King'],
  ];
  for (const [text, words] of cases) assert.equal(wordsOfCell(text), words, JSON.stringify(text));
});

test('squares by row and column', () => {
  assert.equal(squareName(0, 0), 'a8');
  assert.equal(squareName(7, 7), 'h1');
  assert.equal(squareName(4, 4), 'e4');
});

test('the square under a point of the console', () => {
  // Columns and rows from 0 at the top left, fractions kept: a8 spans
  // columns 2 to 7 and rows 1.5 to 3.5.
  const cases = [
    [2, 1.5, 'a8'], [6.99, 3.49, 'a8'], [7, 3.5, 'b7'], [4.5, 2.5, 'a8'], [41.99, 17.49, 'h1'],
    [24.5, 10.5, 'e4'], [1.99, 2.5, null], [42, 10, null], [10, 1.49, null], [10, 17.5, null],
    [0, 0, null], [60, 11, null],
  ];
  for (const [column, row, square] of cases) {
    assert.equal(squareAtCell(column, row), square, `column ${column}, row ${row}`);
  }
});

test('the console fits its space in its 80x25 shape', () => {
  for (const [width, height, ratio] of [
    [374, 820, 3], [374, 820, 1], [612, 374, 3], [1008, 700, 1], [784, 540, 2], [1904, 1000, 1],
    [300, 100, 1.5],
  ]) {
    const { cellWidth, cssWidth, whole } = fitConsole(width, height, ratio);
    const cssHeight = (cssWidth * 2 * ROWS) / COLUMNS;
    assert.ok(cssWidth <= width + 1e-9 && cssHeight <= height + 1e-9, `${width}x${height}@${ratio}`);
    // Sharp cells are whole device pixels; scaled ones are drawn finer
    // than shown, never coarser.
    assert.equal(whole, cellWidth >= SMALLEST_WHOLE_CELL);
    if (whole) assert.equal(cssWidth * ratio, cellWidth * COLUMNS);
    else assert.ok(cellWidth * COLUMNS >= cssWidth * ratio - 1e-9);
    // Nearly all of the space that the shape allows.
    const most = Math.min(width, (height * COLUMNS) / (2 * ROWS));
    assert.ok(cssWidth >= 0.9 * most, `${cssWidth} of ${most} at ${width}x${height}@${ratio}`);
  }
});

test('a larger window never gives a smaller console', () => {
  for (const ratio of [1, 1.5, 2, 2.625, 3]) {
    let before = 0;
    for (let width = 200; width <= 2000; width += 7) {
      const { cssWidth } = fitConsole(width, width * 0.75, ratio);
      assert.ok(cssWidth >= before, `at ${width} px and ${ratio} the console shrank`);
      before = cssWidth;
    }
  }
});

test('the arrangement for a window', () => {
  assert.equal(arrangementOf(390, 844, true), 'stacked');
  assert.equal(arrangementOf(844, 390, true), 'side');
  assert.equal(arrangementOf(1024, 768, false), 'stacked');
});
