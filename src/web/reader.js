// What the game has revealed of the board in play, kept from its events
// alone: the marks while they are shown, each piece's letter once it is
// found, each count once it is asked, and the answers in asking order. The
// board table and the reader's questions (a11y.js) are read from here, so
// that a screen reader is told exactly what the screen shows and nothing of
// what it hides. Pure: no page, no screen.
import { PLACEMENT, pieceLetter, squareName } from './words.js';

const SIZE = 8;

function emptySquares() {
  return Array.from({ length: SIZE * SIZE }, () => ({ marked: false, piece: null, count: null }));
}

export function makeReader() {
  let piecesShown = true;
  let squares = emptySquares();
  // The squares asked, in asking order: { row, column, count, question }.
  let answers = [];
  // The last answer of any kind, as its event came.
  let last = null;

  const at = (row, column) => squares[row * SIZE + column];

  const clear = () => {
    squares = emptySquares();
    answers = [];
    last = null;
  };

  const taken = {
    setBegan(event) {
      piecesShown = event.piecesShown;
      clear();
    },
    boardBegan(event) {
      clear();
      if (!piecesShown) return;
      for (const [row, column] of event.pieces) at(row, column).marked = true;
    },
    squareAsked(event) {
      at(event.row, event.column).count = event.count;
      answers.push(event);
      last = event;
    },
    placementTried(event) {
      last = event;
      if (event.outcome !== PLACEMENT.found) return;
      at(event.row, event.column).piece = pieceLetter(event.piece);
    },
    // The summary's board is drawn empty.
    setEnded: clear,
  };

  // Everything revealed on the squares that `wanted` picks, a to h and
  // rank 8 to 1, as { square, marked, piece, count }.
  const revealedWhere = (wanted) => {
    const found = [];
    for (let row = 0; row < SIZE; row += 1) {
      for (let column = 0; column < SIZE; column += 1) {
        const square = at(row, column);
        const shown = square.marked || square.piece !== null || square.count !== null;
        if (shown && wanted(row, column)) found.push({ square: squareName(row, column), ...square });
      }
    }
    return found;
  };

  return {
    take(event) {
      taken[event.kind]?.(event);
    },
    // What a square shows: { marked, piece (a letter or null), count (or null) }.
    square: (row, column) => ({ ...at(row, column) }),
    answers: () => answers.slice(),
    lastAnswer: () => last,
    onRank: (rank) => revealedWhere((row) => row === SIZE - rank),
    onFile: (file) => revealedWhere((row, column) => column === file),
    // Both diagonals through the square, the square itself left out.
    onDiagonals: (row, column) => revealedWhere((r, c) => (r !== row || c !== column) &&
      Math.abs(r - row) === Math.abs(c - column)),
  };
}
