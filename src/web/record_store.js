// The record of games in the browser's storage as the module keeps it
// (browser_record.cpp calls these through Module.sleuthPage.store): a set
// in entries of its own keys (record_entries.js), written as it is played,
// and read back for the module's scores. Every call answers with its text:
// '' when all went well, what went wrong once the storage refuses (after
// which nothing more is written), or for `read` the record as lines of
// fields for ReadRecordText; the last is kept in `text` for the module to
// take.
import { SET_PREFIX, entryProblem } from './record_entries.js';

const SEPARATOR = String.fromCharCode(31);

// `resumedSetKey()` is the key of the set a run resumed over a reload began
// again, or null; `noteSetKey(key)` keeps a new set's key for such a run.
export function makeRecordStore({ resumedSetKey, noteSetKey }) {
  let key = null;
  // The set a practice plays a board of again: the one in play when it was
  // asked for.
  let practised = null;
  let failed = false;
  let practising = false;
  let finished = null;
  // The sets this page has begun: after the milliseconds since the second
  // of the set's time of play, they lead each set's tag, so that sets begun
  // in the same second (a practice and the set it plays again) sort, and
  // are numbered, in the order they began. The milliseconds count from that
  // second, not the clock's own: the clock may have gone on to the next
  // second since the time of play was read.
  let begun = 0;
  const sinceTimeOfPlay = (playedAt) => Math.min(Math.max(Date.now() - Date.parse(playedAt), 0), 9999) || 0;
  // The entries left out by the last read, as not sound.
  let skipped = 0;

  const store = {
    text: '',
    skipped: () => skipped,
  };
  const answer = (text) => {
    store.text = text;
    return text;
  };

  const write = (change) => {
    if (failed || key === null) return answer('');
    try {
      change(key);
      return answer('');
    } catch (error) {
      failed = true;
      const reason = error && error.name ? `${error.name}: ${error.message}` : String(error);
      return answer(`cannot record games in this browser's storage: ${reason}`);
    }
  };
  // An entry written once: a run resumed over a reload writes again what
  // is there already, and an entry is never overwritten by another run.
  const add = (entryKey, entry) => {
    if (localStorage.getItem(entryKey) === null) localStorage.setItem(entryKey, JSON.stringify(entry));
  };
  const change = (entryKey, edit) => {
    const entry = JSON.parse(localStorage.getItem(entryKey));
    edit(entry);
    localStorage.setItem(entryKey, JSON.stringify(entry));
  };

  store.beginSet = (set) => {
    practising = Boolean(set.practice);
    if (failed) return answer('');
    const resumed = resumedSetKey();
    if (resumed !== null && resumed !== undefined) {
      key = resumed;
      return answer('');
    }
    const order = `${String(sinceTimeOfPlay(set.playedAt)).padStart(4, '0')}${(begun++).toString(36).padStart(4, '0')}`;
    key = `${SET_PREFIX}${set.playedAt}.${order}${Math.random().toString(36).slice(2, 10)}`;
    noteSetKey(key);
    const entry = { ...set };
    if (set.practice) entry.practice = { of: practised, ...set.practice };
    else delete entry.practice;
    return write((setKey) => localStorage.setItem(setKey, JSON.stringify(entry)));
  };
  store.beginBoard = (board, pieces) => write((setKey) => add(`${setKey}/b${board}`,
    { board, pieces, solved: null, questions: 0 }));
  // Named by the board and the question's number, so that a run resumed
  // over a reload writes again only what is there already.
  store.appendQuestion = (board, question) => write((setKey) => add(
    `${setKey}/q${board}${String(question.number).padStart(8, '0')}`, { board, ...question }));
  store.endBoard = (board, solved, questions) => write((setKey) => change(`${setKey}/b${board}`,
    (entry) => Object.assign(entry, { solved, questions })));
  store.endSet = (total) => {
    if (!practising) finished = key;
    return write((setKey) => change(setKey, (set) => Object.assign(set, { total })));
  };
  // The key of the set in play, or played last, null before any; and of
  // the last set finished that is no practice, whose share line the page
  // offers.
  store.setKey = () => key;
  store.finishedKey = () => finished;
  // The par the coach worked out for the set of key `setKey`, once it has
  // (after the set's end, maybe once the next set has begun): written into
  // that set's entry where it is a sound one, not a practice's, with no par
  // yet. Whether it was written. Only a par: a storage that refuses it
  // leaves the record as it was and records on.
  store.notePar = (setKey, par) => {
    if (failed) return false;
    try {
      const entry = JSON.parse(localStorage.getItem(setKey));
      const noted = { ...entry, par };
      if (entryProblem(setKey, entry) !== null || entryProblem(setKey, noted) !== null ||
          entry.practice || entry.par !== undefined) return false;
      localStorage.setItem(setKey, JSON.stringify(noted));
      return true;
    } catch {
      return false;
    }
  };
  store.read = () => answer(readRecord().lines.join('\n'));
  // The set in play, or played last, is the one the next practice plays a
  // board of; false when there is none.
  store.notePractised = () => {
    practised = key;
    return key !== null;
  };
  // The lines of that set, for the module to set the practice up from.
  store.practisedText = () => answer(linesOfSet(practised).join('\n'));
  // The lines of the set numbered `id` as the module numbers the sets read
  // (from 1, in the order they began), or '' for none: for its report.
  store.setText = (id) => (linesBySet()[id - 1]?.lines ?? []).join('\n');

  // The lines of each set read, in order, with its key.
  function linesBySet() {
    const sets = [];
    const { lines, keys } = readRecord();
    for (const line of lines) {
      if (line.startsWith(`S${SEPARATOR}`)) sets.push({ key: keys[sets.length], lines: [] });
      sets.at(-1)?.lines.push(line);
    }
    return sets;
  }
  function linesOfSet(setKey) {
    return linesBySet().find((entry) => entry.key === setKey)?.lines ?? [];
  }

  // The record as lines of fields, and the key of each set in their order
  // (the module numbers the sets so): an entry that is not sound (edited,
  // or from a page of another kind) is left out and counted, and the rest
  // read as if it were not there; storage that cannot be read gives nothing.
  function readRecord() {
    skipped = 0;
    try {
      const sets = new Map();
      for (let index = 0; index < localStorage.length; ++index) {
        const entryKey = localStorage.key(index);
        if (!entryKey.startsWith(SET_PREFIX)) continue;
        let entry;
        try {
          entry = JSON.parse(localStorage.getItem(entryKey));
        } catch {
          entry = undefined;
        }
        if (entryProblem(entryKey, entry) !== null) {
          skipped += 1;
          continue;
        }
        const [setKey, part] = entryKey.split('/');
        if (!sets.has(setKey)) sets.set(setKey, { set: null, boards: [], asked: [] });
        const parts = sets.get(setKey);
        if (part === undefined) parts.set = entry;
        else if (part[0] === 'b') parts.boards.push(entry);
        else parts.asked.push([part, entry]);
      }
      const lines = [];
      const setKeys = Array.from(sets.keys()).sort().filter((setKey) => {
        const { set, boards, asked } = sets.get(setKey);
        if (!set) skipped += boards.length + asked.length;
        return Boolean(set);
      });
      const idOf = new Map(setKeys.map((setKey, index) => [setKey, index + 1]));
      for (const setKey of setKeys) {
        const { set, boards, asked } = sets.get(setKey);
        // A practice names the set it plays again by that set's number
        // here, 0 for one that is gone.
        const practice = set.practice ? [idOf.get(set.practice.of) ?? 0, set.practice.board, set.practice.question] : ['', '', ''];
        lines.push(['S', set.playedAt, set.gameNumber, set.seed, set.randomState, set.piecesShown ? 1 : 0,
          set.total === null ? '' : set.total, set.name, set.daily ?? '', ...practice, set.par ?? ''].join(SEPARATOR));
        boards.sort((first, second) => first.board - second.board);
        asked.sort((first, second) => (first[0] < second[0] ? -1 : 1));
        for (const board of boards) {
          lines.push(['B', board.board, board.pieces, board.solved === null ? '' : (board.solved ? 1 : 0),
            board.questions].join(SEPARATOR));
          for (const [, question] of asked) {
            if (question.board !== board.board) continue;
            lines.push(['Q', board.board, question.number, question.answer, question.piece, question.square,
              question.count].join(SEPARATOR));
          }
        }
      }
      return { lines, keys: setKeys };
    } catch {
      return { lines: [], keys: [] };
    }
  }

  return store;
}
