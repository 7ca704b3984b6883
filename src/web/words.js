// What the game's events and the board's squares say in words, for the
// screen reader's mirror of the console (a11y.js). Pure functions of plain
// data, so that every wording is tested on its own.

export const PIECE_NAMES = { R: 'Rook', N: 'Knight', B: 'Bishop', Q: 'Queen', K: 'King' };
// The pieces by their number in the game's events, 1 (rook) to 5 (king).
export const PIECE_LETTERS = ['R', 'N', 'B', 'Q', 'K'];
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

// The placements' outcomes in the game's events (page_events.cpp).
export const PLACEMENT = Object.freeze({ found: 0, again: 1, missed: 2, cancelled: 3 });

const PLACEMENTS = [
  (name, square) => `${name} found at ${square}`,
  (name, square) => `${name} at ${square}: found before`,
  (name, square) => `${name} at ${square}: not there`,
  (name) => `${name}: no square given`,
];

const ENDINGS = ['You left the game', 'Game over', 'The game was broken off'];

function countWords(event) {
  const square = squareName(event.row, event.column);
  if (event.count === 0) return `${square}: no piece attacks it`;
  return `${square}: ${counted(event.count, 'piece attacks', 'pieces attack')} it`;
}

// An answer and the question it was, as the status column counts them.
function withQuestion(words, event) {
  return event.question ? `${words}. Question ${event.question}.` : words;
}

// The words for one event of the game, or '' for one that says nothing.
export const EVENT_WORDS = {
  setBegan: (event) => `${event.gameNumber > 0 ? `Game ${event.gameNumber}` : 'Random game'}, ` +
    `pieces ${event.piecesShown ? 'marked' : 'hidden'}`,
  boardBegan: (event) => `Board ${event.board}`,
  squareAsked: (event) => withQuestion(countWords(event), event),
  // A cancelled placement has no square: row and column -1.
  placementTried: (event) => withQuestion(PLACEMENTS[event.outcome](
    pieceName(event.piece), event.row < 0 ? '' : squareName(event.row, event.column)), event),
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

// What a square shows, in words (the board table's cell): the mark of a
// hidden piece or the piece found there, then the count asked; '' for
// nothing.
export function wordsOfSquare({ marked, piece, count }) {
  const parts = [];
  if (piece) parts.push(PIECE_NAMES[piece]);
  else if (marked) parts.push('marked');
  if (count !== null && count !== undefined) parts.push(`attacked by ${count}`);
  return parts.join(', ');
}

// One square of a list the reader asks for, as short as it can be said:
// "e4 2", "a2 Rook", "d4 marked 1".
function shortSquare({ square, marked, piece, count }) {
  const parts = [square];
  if (piece) parts.push(PIECE_NAMES[piece]);
  else if (marked) parts.push('marked');
  if (count !== null && count !== undefined) parts.push(String(count));
  return parts.join(' ');
}

function listed(heading, entries, none) {
  if (entries.length === 0) return `${heading}: ${none}.`;
  return `${heading}: ${entries.map(shortSquare).join(', ')}.`;
}

// The reader's questions (reader.js gives what they list).
export const READER_WORDS = {
  last: (event) => (event ? wordsOfEvent(event) : 'No answer yet.'),
  all: (answers) => listed('Answers', answers.map((event) => ({
    square: squareName(event.row, event.column), count: event.count,
  })), 'none yet'),
  rank: (rank, entries) => listed(`Rank ${rank}`, entries, 'nothing shown'),
  file: (file, entries) => listed(`File ${FILES[file]}`, entries, 'nothing shown'),
  diagonals: (square, entries) => listed(`Diagonals through ${square}`, entries, 'nothing shown'),
};
