// The entries of the record of games in the browser's storage, and whether
// one is sound. A set is kept in entries of its own key
// "sleuth.set.<when>.<tag>": the key itself for the set, "<key>/b<n>" for
// board n and "<key>/q<board><number>" for each question. The storage can
// be edited and an import can hold anything, so every entry is checked by
// the type and the range of each field before it is read or added.

export const SET_PREFIX = 'sleuth.set.';

// The most questions a board's total may count, and the most a set's
// total may: far beyond any board played, but a number a scores table can
// show.
export const MOST_QUESTIONS = 10_000_000;
const MOST_TOTAL = 5 * (MOST_QUESTIONS + 20);

const TIME = /^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$/;
const SET_KEY = /^sleuth\.set\.([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z)\.[0-9a-z]{1,16}$/;
const PART = /^(b|q)([1-5])([0-9]{8})?$/;
const SQUARE = /^[a-h][1-8]$/;
// The date of a day's set; other sets have none.
const DATE = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;
const PIECES = /^[a-h][1-8]( [a-h][1-8]){4}$/;
const ANSWERS = new Set(['count', 'found', 'again', 'missed', 'cancelled']);
const KEY_OF_SET = /^sleuth\.set\.[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\.[0-9a-z]{1,16}$/;

const isInteger = (value, least, most) => Number.isInteger(value) && value >= least && value <= most;
// A line of text: no control characters (a line feed would forge a line
// of the record as the module reads it).
const isControl = (character) => character < ' ' || (character >= '\u007f' && character <= '\u009f');
const isText = (value, most) => typeof value === 'string' && value.length <= most &&
  !Array.from(value).some(isControl);

// What each field of an entry must be, by the entry's kind.
const FIELDS = {
  set: {
    playedAt: (value) => typeof value === 'string' && TIME.test(value),
    // The number as typed (42.5 is one), 0 for a set seeded from the clock.
    gameNumber: (value) => Number.isFinite(value) && value >= 0 && value <= 9999,
    seed: (value) => Number.isFinite(value) && Math.abs(value) <= Number.MAX_SAFE_INTEGER,
    randomState: (value) => isInteger(value, 0, 2 ** 32 - 1),
    name: (value) => isText(value, 40),
    piecesShown: (value) => typeof value === 'boolean',
    total: (value) => value === null || isInteger(value, 0, MOST_TOTAL),
  },
  board: {
    board: (value) => isInteger(value, 1, 5),
    pieces: (value) => typeof value === 'string' && PIECES.test(value),
    solved: (value) => value === null || typeof value === 'boolean',
    questions: (value) => isInteger(value, 0, MOST_QUESTIONS),
  },
  question: {
    board: (value) => isInteger(value, 1, 5),
    number: (value) => isInteger(value, 1, MOST_QUESTIONS),
    answer: (value) => ANSWERS.has(value),
    piece: (value) => value === '' || (typeof value === 'string' && 'RNBQK'.includes(value) && value.length === 1),
    square: (value) => value === '' || (typeof value === 'string' && SQUARE.test(value)),
    count: (value) => isInteger(value, 0, 5),
  },
};

// A practice names the set it plays a board of again (null once that set
// is gone), the board and the question it starts from.
function isPractice(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value) &&
    (value.of === null || (typeof value.of === 'string' && KEY_OF_SET.test(value.of))) &&
    isInteger(value.board, 1, 5) && isInteger(value.question, 1, MOST_QUESTIONS);
}

// A par: questions, or an expected number of them, no more than a total.
const isPar = (value) => Number.isFinite(value) && value >= 0 && value <= MOST_TOTAL;

// What a storage key names: { kind, set, board } with `set` the key of its
// set, or null for a key that is no entry of the record.
export function entryOfKey(key) {
  const [set, part, ...more] = key.split('/');
  if (!SET_KEY.test(set) || more.length > 0) return null;
  if (part === undefined) return { kind: 'set', set, board: 0 };
  const named = PART.exec(part);
  if (!named || (named[1] === 'q') !== (named[3] !== undefined)) return null;
  return { kind: named[1] === 'b' ? 'board' : 'question', set, board: Number(named[2]) };
}

// Why the entry `value` (parsed) cannot be the entry `key` names, or null
// when it is sound.
export function entryProblem(key, value) {
  const entry = entryOfKey(key);
  if (!entry) return 'a key that is no entry of the record';
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return 'an entry that is no object';
  for (const [field, sound] of Object.entries(FIELDS[entry.kind])) {
    if (!sound(value[field])) return `a ${entry.kind} whose ${field} is out of range`;
  }
  if (entry.kind !== 'set' && value.board !== entry.board) return `a ${entry.kind} of another board than its key's`;
  if (entry.kind === 'set' && value.daily !== undefined && !(typeof value.daily === 'string' && DATE.test(value.daily))) {
    return 'a set whose daily is out of range';
  }
  if (entry.kind === 'set' && value.practice !== undefined && !isPractice(value.practice)) {
    return 'a set whose practice is out of range';
  }
  // The par the coach worked out, once it has; older entries have none.
  if (entry.kind === 'set' && value.par !== undefined && !isPar(value.par)) return 'a set whose par is out of range';
  return null;
}
