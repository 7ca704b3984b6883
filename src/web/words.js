// What the game's events and the board's cells say in words, for the
// screen reader's mirror of the console (a11y.js). Pure functions of plain
// data, so that every wording is tested on its own.

export const PIECE_NAMES = { R: 'Rook', N: 'Knight', B: 'Bishop', Q: 'Queen', K: 'King' };
const FILES = 'abcdefgh';

// The numbers of the enumerations in the events, by name, as the module
// tells them (event_wire.h), and the names by number.
let numbers = null;
const names = {};

export function learnWireNumbers(wire) {
  numbers = wire;
  for (const [enumeration, values] of Object.entries(wire)) {
    names[enumeration] = [];
    for (const [name, number] of Object.entries(values)) names[enumeration][number] = name;
  }
}

// The wire's number for a value of one of its enumerations.
export function wireNumber(enumeration, name) {
  return numbers[enumeration][name];
}

// A square of the board by row (0 for rank 8) and column (0 for file a).
export function squareName(row, column) {
  return `${FILES[column]}${8 - row}`;
}

// The name of a piece by its number on the wire.
export function pieceName(piece) {
  return PIECE_NAMES[names.piece[piece]];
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
  placementTried: (event) => PLACEMENTS[names.outcome[event.outcome]](
    pieceName(event.piece), event.row < 0 ? '' : squareName(event.row, event.column)),
  boardEnded: (event) => (event.solved
    ? `Board ${event.board} solved in ${counted(event.questions, 'question', 'questions')}`
    : `Board ${event.board} given up after ${counted(event.questions, 'question', 'questions')}`),
  setEnded: (event) => `Set over: ${event.total} in all`,
  promptShown: (event) => PROMPTS[names.prompt[event.prompt]](event),
  programEnded: (event) => ENDINGS[names.endReason[event.reason]],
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
