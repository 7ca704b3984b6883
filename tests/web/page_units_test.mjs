// The page's pure parts without a browser: the wording of the game's events
// and of the board's squares, what the reader keeps of a board, the
// console's size for a window, and the square under a point of the console.
//
//   node --test page_units_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  BANNER_ROWS, BOARD_COLUMNS, COLUMNS, PARTS, ROWS, SMALLEST_SQUARE, SMALLEST_WHOLE_CELL, STATUS_LINE_ROWS,
  arrangementOf, fitConsole, fitParts, linesOf, wrapRow,
  squareAtCell,
} from '../../src/web/layout.js';
import { makeReader } from '../../src/web/reader.js';
import { entryOfKey, entryProblem } from '../../src/web/record_entries.js';
import { makeRecordStore } from '../../src/web/record_store.js';
import {
  READER_WORDS, learnWireNumbers, squareName, wordsOfEvent, wordsOfSquare,
} from '../../src/web/words.js';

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
    // With the question's number, as the status column counts it.
    [{ kind: 'squareAsked', row: 4, column: 4, count: 2, question: 5 }, 'e4: 2 pieces attack it. Question 5.'],
    [{ kind: 'placementTried', piece: 1, row: 6, column: 0, outcome: 0, question: 6 },
      'Rook found at a2. Question 6.'],
    [{ kind: 'placementTried', piece: 2, row: -1, column: -1, outcome: 3, question: 1 },
      'Knight: no square given. Question 1.'],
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

test('the squares in words', () => {
  const cases = [
    [{ marked: false, piece: null, count: null }, ''],
    [{ marked: true, piece: null, count: null }, 'marked'],
    [{ marked: false, piece: null, count: 3 }, 'attacked by 3'],
    [{ marked: true, piece: 'R', count: null }, 'Rook'],
    [{ marked: true, piece: 'Q', count: 2 }, 'Queen, attacked by 2'],
    [{ marked: true, piece: null, count: 0 }, 'marked, attacked by 0'],
    [{ marked: false, piece: 'K', count: null }, 'King'],
  ];
  for (const [square, words] of cases) assert.equal(wordsOfSquare(square), words, JSON.stringify(square));
});

// Board 1 of a set as its events come: the pieces on a8 (rook), h4
// (knight), b8 (bishop), c2 (queen), a2 (king).
const PIECES = [[0, 0], [4, 7], [0, 1], [6, 2], [6, 0]];
function played(piecesShown, ...events) {
  const reader = makeReader();
  reader.take({ kind: 'setBegan', gameNumber: 1, piecesShown });
  reader.take({ kind: 'boardBegan', board: 1, pieces: PIECES });
  for (const event of events) reader.take(event);
  return reader;
}
const asked = (row, column, count, question) => ({ kind: 'squareAsked', board: 1, row, column, count, question });
const placed = (piece, row, column, outcome, question) =>
  ({ kind: 'placementTried', board: 1, piece, row, column, outcome, question });

test('the reader shows only what the game has revealed', () => {
  const events = [asked(4, 4, 2, 1), asked(6, 0, 1, 2), placed(1, 0, 0, 0, 3), placed(2, 4, 6, 2, 4),
    placed(3, 0, 1, 1, 5), placed(4, -1, -1, 3, 6)];
  const cases = [
    // [pieces shown, square, what it shows]
    [true, [0, 0], { marked: true, piece: 'R', count: null }],
    [false, [0, 0], { marked: false, piece: 'R', count: null }],
    [true, [4, 7], { marked: true, piece: null, count: null }],
    // Hidden, an unfound piece's square shows nothing, as an empty one.
    [false, [4, 7], { marked: false, piece: null, count: null }],
    [true, [6, 0], { marked: true, piece: null, count: 1 }],
    [false, [6, 0], { marked: false, piece: null, count: 1 }],
    [false, [4, 4], { marked: false, piece: null, count: 2 }],
    // A missed placement, one found before, a cancelled one: no letter.
    [true, [4, 6], { marked: false, piece: null, count: null }],
    [true, [0, 1], { marked: true, piece: null, count: null }],
    [true, [7, 7], { marked: false, piece: null, count: null }],
  ];
  for (const [shown, [row, column], wanted] of cases) {
    assert.deepEqual(played(shown, ...events).square(row, column), wanted, `${shown} ${row},${column}`);
  }
});

test('a new board or the set summary starts the reader afresh', () => {
  const reader = played(true, asked(4, 4, 2, 1), placed(1, 0, 0, 0, 2));
  reader.take({ kind: 'boardEnded', board: 1, solved: false, questions: 2 });
  assert.equal(reader.square(4, 4).count, 2, 'the board stays shown at its end');
  reader.take({ kind: 'boardBegan', board: 2, pieces: [[7, 7], [7, 6], [7, 5], [7, 4], [7, 3]] });
  assert.deepEqual(reader.square(4, 4), { marked: false, piece: null, count: null });
  assert.deepEqual(reader.square(0, 0), { marked: false, piece: null, count: null });
  assert.equal(reader.square(7, 7).marked, true);
  assert.deepEqual(reader.answers(), []);
  assert.equal(reader.lastAnswer(), null);
  reader.take(asked(0, 0, 3, 1));
  reader.take({ kind: 'setEnded', total: 40 });
  assert.deepEqual(reader.square(7, 7), { marked: false, piece: null, count: null });
  assert.deepEqual(reader.square(0, 0), { marked: false, piece: null, count: null });
});

test('the reader\'s questions in words', () => {
  const reader = played(true, asked(4, 4, 2, 1), asked(4, 1, 0, 2), placed(5, 6, 0, 0, 3),
    asked(2, 6, 1, 4), placed(1, 0, 7, 2, 5));
  const cases = [
    [READER_WORDS.last(reader.lastAnswer()), 'Rook at h8: not there. Question 5.'],
    [READER_WORDS.last(null), 'No answer yet.'],
    // The squares asked in asking order.
    [READER_WORDS.all(reader.answers()), 'Answers: e4 2, b4 0, g6 1.'],
    [READER_WORDS.all([]), 'Answers: none yet.'],
    // A rank from file a to h, a file from rank 8 to 1, with the marks and
    // the pieces found.
    [READER_WORDS.rank(4, reader.onRank(4)), 'Rank 4: b4 0, e4 2, h4 marked.'],
    [READER_WORDS.rank(2, reader.onRank(2)), 'Rank 2: a2 King, c2 marked.'],
    [READER_WORDS.rank(5, reader.onRank(5)), 'Rank 5: nothing shown.'],
    [READER_WORDS.file(0, reader.onFile(0)), 'File a: a8 marked, a2 King.'],
    [READER_WORDS.file(6, reader.onFile(6)), 'File g: g6 1.'],
    // Both diagonals, the square itself left out.
    [READER_WORDS.diagonals('e4', reader.onDiagonals(4, 4)), 'Diagonals through e4: a8 marked, g6 1, c2 marked.'],
    [READER_WORDS.diagonals('g6', reader.onDiagonals(2, 6)), 'Diagonals through g6: e4 2, c2 marked.'],
    [READER_WORDS.diagonals('d1', reader.onDiagonals(7, 3)), 'Diagonals through d1: c2 marked.'],
  ];
  for (const [said, wanted] of cases) assert.equal(said, wanted);
});

test('the coach\'s hints and a board\'s end in words', () => {
  const left = [
    { piece: 'R', found: true, squares: 'found on a2' },
    { piece: 'N', found: false, squares: 'a8, h4 or c2' },
    { piece: 'B', found: false, squares: '12 squares' },
    { piece: 'Q', found: true, squares: 'found on c2' },
    { piece: 'K', found: false, squares: 'f8' },
  ];
  const cases = [
    [READER_WORDS.piecesLeft(left, true), 'Knight: a8, h4 or c2. Bishop: 12 squares. King: f8.'],
    [READER_WORDS.piecesLeft(left.map((piece) => ({ ...piece, found: true })), true), 'Every piece is found.'],
    [READER_WORDS.piecesLeft(null, true), 'Still working that out.'],
    [READER_WORDS.piecesLeft(left, false), 'Turn Analysis on to hear where the pieces may be.'],
    [READER_WORDS.boardPar({ board: 2, score: 9, par: 7.4 }), 'Par for board 2: 7.4.'],
    [wordsOfEvent({ kind: 'boardEnded', board: 1, solved: false, questions: 4, score: 24 }),
      'Board 1 given up after 4 questions. Score 24.'],
    [wordsOfEvent({ kind: 'boardEnded', board: 3, solved: true, questions: 6, score: 6 }),
      'Board 3 solved in 6 questions. Score 6.'],
  ];
  for (const [said, wanted] of cases) assert.equal(said, wanted);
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
  const cases = [
    // [width, height, coarse pointer, a panel open, arrangement]
    [390, 844, true, false, 'split'],
    [390, 844, true, true, 'split'],
    [844, 390, true, false, 'side'],
    // A tablet upright has room for fingers on the whole console.
    [800, 1280, true, false, 'stacked'],
    [1024, 768, false, false, 'stacked'],
    [1024, 768, false, true, 'stacked'],
    [1366, 768, false, false, 'stacked'],
    [1366, 768, false, true, 'panels'],
    [1920, 1080, false, true, 'panels'],
    [1280, 800, false, true, 'panels'],
  ];
  for (const [width, height, coarse, panelOpen, arrangement] of cases) {
    assert.equal(arrangementOf(width, height, coarse, panelOpen), arrangement, `${width}x${height} ${coarse} ${panelOpen}`);
  }
});

test('upright, the board\'s squares take a finger and the status rows of play show above the pad', () => {
  // [width, height above the pad, device pixel ratio, the square's least
  // width]: a phone narrower than 44 columns of 8 px gets what it has.
  const cases = [[374, 640, 3, SMALLEST_SQUARE], [374, 640, 2, SMALLEST_SQUARE], [412, 700, 1, SMALLEST_SQUARE],
    [344, 560, 2.625, 38]];
  for (const [width, above, ratio, square] of cases) {
    // The board's part down to the banner, or with the summary under it;
    // the status part of the game's status rows.
    for (const boardLines of [BANNER_ROWS, BANNER_ROWS + 4]) {
      const [board, status] = fitParts(width, above, ratio, boardLines, STATUS_LINE_ROWS.length);
      const what = `${width} px, ${above} above the pad at ${ratio}, ${boardLines} lines`;
      assert.ok(board.cssWidth <= width + 1e-9 && board.cssWidth >= 0.95 * width, `${what}: board ${board.cssWidth}`);
      assert.ok((board.cssWidth / BOARD_COLUMNS) * 5 >= square, `${what}: square ${(board.cssWidth / BOARD_COLUMNS) * 5}`);
      const boardHeight = (board.cssWidth / BOARD_COLUMNS) * 2 * boardLines;
      const statusCell = status.cssWidth / (COLUMNS - BOARD_COLUMNS);
      assert.ok(statusCell <= board.cssWidth / BOARD_COLUMNS + 1e-9, `${what}: status cells no larger`);
      assert.ok(boardHeight + 8 + 2 * STATUS_LINE_ROWS.length * statusCell <= above + 1 || statusCell <= 6 + 1e-9,
                `${what}: the status rows above the pad`);
    }
  }
});

// A row of the console as text, and whether its cell at a column is blank.
const blankIn = (text) => (column) => column >= text.length || text[column] === ' ';

test('a row under the banner wraps at the width of the board\'s part, at blanks where it can', () => {
  const daily = 'End of round.  You took 1,000 moves to solve the five puzzles in set # (Daily 2027-01-02).';
  // [row, the lines' texts at 44 columns]
  const cases = [
    ['End of round.  You took 100 moves to solve the five puzzles in set #1.',
      ['End of round.  You took 100 moves to solve', 'the five puzzles in set #1.']],
    // The console itself wraps a row longer than 80 columns.
    [daily.slice(0, 80), ['End of round.  You took 1,000 moves to solve', 'the five puzzles in set # (Daily 20']],
    ['Another round? (Y/n)', ['Another round? (Y/n)']],
    ['', ['']],
    ['x'.repeat(44), ['x'.repeat(44)]],
    [`${'x'.repeat(44)} y`, ['x'.repeat(44), 'y']],
    // No blank to break at: within the word.
    ['y'.repeat(70), ['y'.repeat(44), 'y'.repeat(26)]],
    [`  ${'z'.repeat(50)}`, ['  ', 'z'.repeat(44), 'z'.repeat(6)]],
    [`${'w'.repeat(40)}    ${'v'.repeat(10)}`, ['w'.repeat(40), 'v'.repeat(10)]],
  ];
  for (const [row, wanted] of cases) {
    const lines = wrapRow(blankIn(row), BOARD_COLUMNS);
    const texts = lines.map(([first, count]) => row.slice(first, first + count));
    assert.deepEqual(texts.map((text) => text.trimEnd()), wanted.map((text) => text.trimEnd()), row);
    for (const [first, count] of lines) assert.ok(count >= 1 && count <= BOARD_COLUMNS && first + count <= COLUMNS, row);
  }
});

test('upright, the board\'s part shows the rows under the banner whole and the status part the game\'s rows', () => {
  // [what, rows of text (80 columns, the status from column 50), the rows
  // of the board's part's lines, the rows of the status part's lines]
  const summary = 'End of round.  You took 100 moves to solve the five puzzles in set #1.';
  const status = (text) => `${' '.repeat(49)}${text}`;
  const toBanner = [...Array(BANNER_ROWS).keys()];
  const cases = [
    ['in play', { 0: status('Set #1'), 2: status('Board # 1'), 11: status('Square or Piece:') }, toBanner,
      STATUS_LINE_ROWS],
    ['the summary', { 20: summary, 22: 'Another round? (Y/n)' }, [...toBanner, 20, 20, 21, 22], STATUS_LINE_ROWS],
    // The day's summary is a row longer: the console scrolls it up a row,
    // over the banner's.
    ['the summary scrolled up', { 19: summary.replace('#1.', '#'), 20: ' (Daily 2027-01-02).', 22: 'Another round? (Y/n)' },
      [...toBanner.slice(0, 19), 19, 19, 20, 21, 22], STATUS_LINE_ROWS],
    ['a break', { 11: status('Square or Piece: *Break*'), 12: 'Hit any key to return to system' }, toBanner,
      STATUS_LINE_ROWS],
    ['the key legend', { 24: 'Ins overwrite  Esc clear  Home End  Ctrl+Left Ctrl+Right words  Enter send' },
      [...toBanner, 24, 24], STATUS_LINE_ROWS],
    ['a status row of its own', { 8: status('something new') }, toBanner,
      [...STATUS_LINE_ROWS, 8].sort((a, b) => a - b)],
    ['a kept row running across', { 11: summary }, [...toBanner.slice(0, 11), 11, 11, ...toBanner.slice(12)],
      STATUS_LINE_ROWS.filter((row) => row !== 11)],
  ];
  for (const [what, texts, boardRows, statusRows] of cases) {
    const blank = (row, column) => blankIn(texts[row] ?? '')(column);
    const [boardPart, statusPart] = PARTS;
    const boardLines = linesOf(boardPart, blank);
    const statusLines = linesOf(statusPart, blank);
    assert.deepEqual(boardLines.map(({ row }) => row), boardRows, what);
    assert.deepEqual(statusLines.map(({ row }) => row), statusRows, what);
    // Every character is on one line of the two parts, and only one.
    for (let row = 0; row < ROWS; row += 1) {
      for (let column = 0; column < COLUMNS; column += 1) {
        if (blank(row, column)) continue;
        const shown = [...boardLines, ...statusLines].filter((line) => line.row === row && column >= line.first &&
          column < line.first + line.count);
        assert.equal(shown.length, 1, `${what}: row ${row}, column ${column}`);
      }
    }
  }
});

// The record's entries as the page writes them, and each field of them out
// of its range or of another type: only the first kind is read or imported.
test('the record entries that are sound', () => {
  const set = 'sleuth.set.2027-01-02T10:13:03Z.k3x9a1';
  const sound = {
    [set]: { playedAt: '2027-01-02T10:13:03Z', gameNumber: 42.5, seed: 42.5, randomState: 4294967295,
      name: '42.5', piecesShown: false, total: null },
    [`${set}/b5`]: { board: 5, pieces: 'a2 h4 a8 c2 f8', solved: null, questions: 0 },
    [`${set}/q300000012`]: { board: 3, number: 12, answer: 'cancelled', piece: 'K', square: '', count: 0 },
  };
  for (const [key, value] of Object.entries(sound)) assert.equal(entryProblem(key, value), null, key);
  assert.deepEqual(entryOfKey(`${set}/q300000012`), { kind: 'question', set, board: 3 });
  const cases = [
    [set, { gameNumber: 1e300 }, /gameNumber/],
    [set, { gameNumber: -1 }, /gameNumber/],
    [set, { gameNumber: '42' }, /gameNumber/],
    [set, { seed: Infinity }, /seed/],
    [set, { randomState: 2 ** 32 }, /randomState/],
    [set, { randomState: 1.5 }, /randomState/],
    [set, { name: '1\nS' }, /name/],
    [set, { name: 'x'.repeat(41) }, /name/],
    [set, { piecesShown: 1 }, /piecesShown/],
    [set, { total: -3 }, /total/],
    [set, { playedAt: '9"9' }, /playedAt/],
    [`${set}/b5`, { board: 4 }, /another board/],
    [`${set}/b5`, { pieces: 'a2 h4 a8 c2' }, /pieces/],
    [`${set}/b5`, { solved: 'yes' }, /solved/],
    [`${set}/b5`, { questions: 1e300 }, /questions/],
    [`${set}/q300000012`, { count: 6 }, /count/],
    [`${set}/q300000012`, { answer: 'maybe' }, /answer/],
    [`${set}/q300000012`, { piece: 'RN' }, /piece/],
    [`${set}/q300000012`, { square: 'i9' }, /square/],
    [`${set}/q300000012`, { number: 0 }, /number/],
    [set, { practice: { of: set, board: 2, question: 3 } }, /sound/],
    [set, { practice: { of: null, board: 2, question: 3 } }, /sound/],
    [set, { practice: { of: 'sleuth.run', board: 2, question: 3 } }, /practice/],
    [set, { practice: { of: set, board: 6, question: 3 } }, /practice/],
    [set, { practice: { of: set, board: 2, question: 0 } }, /practice/],
    [set, { practice: { of: set, board: 2 } }, /practice/],
    [set, { practice: [set, 2, 3] }, /practice/],
    [set, { practice: null }, /practice/],
    [set, { par: 27 }, /sound/],
    [set, { par: 36.7125 }, /sound/],
    [set, { par: 0 }, /sound/],
    [set, { par: -1 }, /par/],
    [set, { par: '27' }, /par/],
    [set, { par: null }, /par/],
    [set, { par: Infinity }, /par/],
    [set, { par: 1e300 }, /par/],
  ];
  for (const [key, fields, wanted] of cases) {
    assert.match(entryProblem(key, { ...sound[key], ...fields }) ?? 'sound', wanted, `${key} ${JSON.stringify(fields)}`);
  }
  for (const value of [null, [], 'text', 7]) assert.match(entryProblem(set, value), /no object/);
  for (const key of ['sleuth.set.x', `${set}/b6`, `${set}/q3`, `${set}/b5/q1`, `${set}/b500000001`, 'sleuth.run']) {
    assert.equal(entryOfKey(key), null, key);
    assert.match(entryProblem(key, {}), /no entry of the record/, key);
  }
});

// The browser's storage, as much of it as the record's store uses.
function fakeStorage() {
  const items = new Map();
  return {
    get length() { return items.size; },
    key: (index) => Array.from(items.keys())[index] ?? null,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => { items.set(key, String(value)); },
    removeItem: (key) => { items.delete(key); },
  };
}

test('sets begun in the same second are numbered in the order they began', (context) => {
  // [what, the clock when each set's time of play was read and when it
  // began, in ms after 14:02:57]: the second's turn may come between the
  // two.
  const cases = [
    ['far apart in the second', [[100, 100], [900, 900]]],
    ['the second turns before the later one begins', [[300, 300], [990, 1001]]],
    ['the second turns before the earlier one begins', [[995, 1004], [998, 1010]]],
    ['in the same millisecond', [[500, 500], [500, 500]]],
    ['three, the last after the turn', [[10, 10], [20, 20], [999, 1000]]],
  ];
  const second = Date.parse('2027-01-02T14:02:57Z');
  for (const [what, sets] of cases) {
    globalThis.localStorage = fakeStorage();
    let now = 0;
    context.mock.method(Date, 'now', () => now);
    const store = makeRecordStore({ resumedSetKey: () => null, noteSetKey: () => {} });
    for (const [index, [read, began]] of sets.entries()) {
      const playedAt = new Date(second + read).toISOString().replace(/\.[0-9]+Z$/, 'Z');
      now = second + began;
      store.beginSet({ playedAt, gameNumber: index + 1, seed: 7, randomState: 9, name: '', piecesShown: true,
        total: null });
    }
    const numbers = store.read().split('\n').map((line) => line.split(String.fromCharCode(31)))
      .filter((fields) => fields[0] === 'S').map((fields) => Number(fields[2]));
    assert.deepEqual(numbers, sets.map((_, index) => index + 1), what);
    context.mock.restoreAll();
  }
  delete globalThis.localStorage;
});

// A set's par, once the coach has it, is written into its set's entry and
// read back on its line, even once the next set has begun; never into a
// practice, an entry not sound, one gone, or one with a par already; and
// an entry written before pars were is read as before.
test('a set\'s par is written back to its entry and read on its line', () => {
  globalThis.localStorage = fakeStorage();
  const store = makeRecordStore({ resumedSetKey: () => null, noteSetKey: () => {} });
  const begin = (gameNumber, practice) => {
    store.beginSet({ playedAt: '2027-01-02T10:13:03Z', gameNumber, seed: gameNumber, randomState: 9, name: '',
      piecesShown: false, total: null, practice });
    return store.setKey();
  };
  const older = begin(1);
  store.endSet(107);
  const first = begin(2);
  store.endSet(110);
  assert.equal(store.finishedKey(), first);
  const practice = begin(2, { board: 1, question: 3 });
  store.endSet(21);
  assert.equal(store.finishedKey(), first, 'a practice is no set finished to share');
  const later = begin(3);
  const parOfLine = () => store.read().split('\n').map((line) => line.split(String.fromCharCode(31)))
    .filter((fields) => fields[0] === 'S').map((fields) => fields[12]);
  assert.deepEqual(parOfLine(), ['', '', '', ''], 'no par yet');
  assert.equal(store.notePar(first, 107), true, 'the set ended before this one began');
  assert.equal(store.notePar(first, 99), false, 'a par already there stays');
  assert.equal(store.notePar(practice, 20), false, 'a practice');
  assert.equal(store.notePar('sleuth.set.2027-01-02T10:13:03Z.gone', 20), false, 'a set no longer kept');
  assert.equal(store.notePar(later, -1), false, 'a par no set has');
  localStorage.setItem(older, JSON.stringify({ ...JSON.parse(localStorage.getItem(older)), total: -3 }));
  assert.equal(store.notePar(older, 27), false, 'an entry not sound');
  assert.equal(JSON.parse(localStorage.getItem(older)).par, undefined);
  assert.deepEqual(parOfLine(), ['107', '', ''], 'the unsound set left out, the par on its set\'s line');
  assert.equal(store.skipped(), 1);
  delete globalThis.localStorage;
});
