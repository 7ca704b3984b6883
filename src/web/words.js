// What the game's events and the board's cells say in words, for the
// screen reader's mirror of the console (a11y.js). Pure functions of plain
// data, so that every wording is tested on its own.

export const PIECE_NAMES = { R: 'Rook', N: 'Knight', B: 'Bishop', Q: 'Queen', K: 'King' };
const PIECE_LETTERS = ['R', 'N', 'B', 'Q', 'K'];
const FILES = 'abcdefgh';

// A square of the board by row (0 for rank 8) and column (0 for file a).
export function squareName(row, column) {
  return `${FILES[column]}${8 - row}`;
}

// The name of a piece by its number, 1 (rook) to 5 (king).
export function pieceName(piece) {
  return PIECE_NAMES[PIECE_LETTERS[piece - 1]];
}

function counted(number, one, many) {
  return `${number} ${number === 1 ? one : many}`;
}

// The prompts' numbers in the game's events (page_events.cpp).
export const PROMPT = Object.freeze({
  gameNumber: 0, showPieces: 1, question: 2, position: 3, continue: 4, anotherRound: 5,
});

// The prompts as the game shows them, by the event's prompt number.
const PROMPTS = [
  () => 'Game # [1 - 9999] [R]andom',
  () => 'Show Pieces? (Y/n)',
  () => 'Square or Piece:',
  (event) => `${pieceName(event.piece)} at position:`,
  () => 'Press Enter to continue:',
  () => 'Another round? (Y/n)',
];

const PLACEMENTS = [
  (name, square) => `${name} found at ${square}`,
  (name, square) => `${name} at ${square}: found before`,
  (name, square) => `${name} at ${square}: not there`,
  (name) => `${name}: no square given`,
];

const ENDINGS = ['You left the game', 'Game over', 'The game was broken off'];

// The words for one event of the game, or '' for one that says nothing.
export const EVENT_WORDS = {
  setBegan: (event) => `${event.gameNumber > 0 ? `Game ${event.gameNumber}` : 'Random game'}, ` +
    `pieces ${event.piecesShown ? 'marked' : 'hidden'}`,
  boardBegan: (event) => `Board ${event.board}`,
  squareAsked: (event) => {
    const square = squareName(event.row, event.column);
    if (event.count === 0) return `${square}: no piece attacks it`;
    return `${square}: ${counted(event.count, 'piece attacks', 'pieces attack')} it`;
  },
  // A cancelled placement has no square: row and column -1.
  placementTried: (event) => PLACEMENTS[event.outcome](
    pieceName(event.piece), event.row < 0 ? '' : squareName(event.row, event.column)),
  boardEnded: (event) => (event.solved
    ? `Board ${event.board} solved in ${counted(event.questions, 'question', 'questions')}`
    : `Board ${event.board} given up after ${counted(event.questions, 'question', 'questions')}`),
  setEnded: (event) => `Set over: ${event.total} in all`,
  promptShown: (event) => PROMPTS[event.prompt](event),
  programEnded: (event) => ENDINGS[event.reason],
};

export function wordsOfEvent(event) {
  const words = EVENT_WORDS[event.kind];
  return words ? words(event) : '';
}

// What a square's cell shows, in words: the marker of a hidden piece, a
// piece's letter, the count answered; '' for nothing.
export function wordsOfCell(text) {
  const parts = [];
  for (const character of text.trim()) {
    if (PIECE_NAMES[character]) parts.push(PIECE_NAMES[character]);
    else if (character === '\u03a9') parts.push('marked');
    else if (/[0-9]/.test(character)) parts.push(`attacked by ${character}`);
    else parts.push(character);
  }
  return parts.join(', ');
}
