// What the game's events and the board's squares say in words, for the
// screen reader's mirror of the console (a11y.js). Pure functions of plain
// data, so that every wording is tested on its own.

export const PIECE_NAMES = { R: 'Rook', N: 'Knight', B: 'Bishop', Q: 'Queen', K: 'King' };
const FILES = 'abcdefgh';

// The numbers of the enumerations in the game's events by name, as the
// module tells them once it is ready (event_wire.h): PROMPT.question,
// PLACEMENT.found, END_REASON.left, PIECE.R; and the names by number.
export const PROMPT = {};
export const PLACEMENT = {};
export const END_REASON = {};
export const PIECE = {};
const NUMBERED = { prompt: PROMPT, outcome: PLACEMENT, endReason: END_REASON, piece: PIECE };
const names = { prompt: [], outcome: [], endReason: [], piece: [] };

export function learnWireNumbers(wire) {
  for (const [enumeration, numbers] of Object.entries(NUMBERED)) {
    Object.assign(numbers, wire[enumeration]);
    for (const [name, number] of Object.entries(wire[enumeration])) names[enumeration][number] = name;
  }
}

// The letter of a piece by its number in the events.
export function pieceLetter(piece) {
  return names.piece[piece];
}

// A square of the board by row (0 for rank 8) and column (0 for file a).
export function squareName(row, column) {
  return `${FILES[column]}${8 - row}`;
}

// The name of a piece by its number in the events.
export function pieceName(piece) {
  return PIECE_NAMES[pieceLetter(piece)];
}

function counted(number, one, many) {
  return `${number} ${number === 1 ? one : many}`;
}

// The prompts as the game shows them, by the prompt's name.
const PROMPTS = {
  gameNumber: () => 'Game # [1 - 9999] [R]andom',
  showPieces: () => 'Show Pieces? (Y/n)',
  question: () => 'Square or Piece:',
  position: (event) => `${pieceName(event.piece)} at position:`,
  continue: () => 'Press Enter to continue:',
  anotherRound: () => 'Another round? (Y/n)',
};

const PLACEMENTS = {
  found: (name, square) => `${name} found at ${square}`,
  again: (name, square) => `${name} at ${square}: found before`,
  missed: (name, square) => `${name} at ${square}: not there`,
  cancelled: (name) => `${name}: no square given`,
};

const ENDINGS = {
  left: 'You left the game', declined: 'Game over', broken: 'The game was broken off',
};

function countWords(event) {
  const square = squareName(event.row, event.column);
  if (event.count === 0) return `${square}: no piece attacks it`;
  return `${square}: ${counted(event.count, 'piece attacks', 'pieces attack')} it`;
}

// An answer and the question it was, as the status column counts them.
function withQuestion(words, event) {
  return event.question ? `${words}. Question ${event.question}.` : words;
}

// A board's end and what it adds to the set's total, where the event
// tells it.
function withScore(words, event) {
  return Number.isInteger(event.score) ? `${words}. Score ${event.score}.` : words;
}

// The words for one event of the game, or '' for one that says nothing.
export const EVENT_WORDS = {
  setBegan: (event) => `${event.gameNumber > 0 ? `Game ${event.gameNumber}` : 'Random game'}, ` +
    `pieces ${event.piecesShown ? 'marked' : 'hidden'}`,
  boardBegan: (event) => `Board ${event.board}`,
  squareAsked: (event) => withQuestion(countWords(event), event),
  // A cancelled placement has no square: row and column -1.
  placementTried: (event) => withQuestion(PLACEMENTS[names.outcome[event.outcome]](
    pieceName(event.piece), event.row < 0 ? '' : squareName(event.row, event.column)), event),
  boardEnded: (event) => withScore(event.solved
    ? `Board ${event.board} solved in ${counted(event.questions, 'question', 'questions')}`
    : `Board ${event.board} given up after ${counted(event.questions, 'question', 'questions')}`, event),
  setEnded: (event) => `Set over: ${event.total} in all`,
  promptShown: (event) => PROMPTS[names.prompt[event.prompt]](event),
  programEnded: (event) => ENDINGS[names.endReason[event.reason]],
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
  // What the Analysis panel's coach has worked out for the board in play
  // (`squaresLeft`: for each piece its letter, whether it is found and the
  // squares it may still stand on, in words), or null without it.
  piecesLeft: (squaresLeft, analysisOn) => {
    if (!analysisOn) return 'Turn Analysis on to hear where the pieces may be.';
    if (!squaresLeft) return 'Still working that out.';
    const unfound = squaresLeft.filter((piece) => !piece.found);
    if (unfound.length === 0) return 'Every piece is found.';
    return unfound.map((piece) => `${PIECE_NAMES[piece.piece]}: ${piece.squares}.`).join(' ');
  },
  // A board's par, once the coach has it.
  boardPar: ({ board, par }) => `Par for board ${board}: ${par}.`,
};
