// The run of the program kept over a reload: every key the game takes and
// every time of day it reads go into this tab's session storage as they
// come, and a reload in the middle of a run hands them to a fresh run of
// the module before anything else, so that the deterministic game comes
// back to the same screen of the same set. The record of games is not
// written twice: its entries are named by what they hold, and the set a
// replayed run begins takes the entry its first run made (browser_record.cpp
// asks resumedSetKey).
const META = 'sleuth.run';
const CHUNK = 'sleuth.run.keys.';
// Key numbers per stored chunk: a write rewrites only the last one.
const CHUNK_KEYS = 2048;

let journal = null;  // { address, chunks, clock: [], sets: [] } of this run
let lastChunk = [];
let dirty = false;
let failed = false;
// What a resumed run is still to be handed back.
let replay = { clock: [], sets: [] };
// Whether the key the game took last came from the kept run.
let replayingNow = false;

function storage() {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

// Storage that refuses only ends the keeping: the game plays on.
function attempt(write) {
  const store = storage();
  if (failed || !store) return;
  try {
    write(store);
  } catch {
    failed = true;
  }
}

function writeMeta(store) {
  store.setItem(META, JSON.stringify(journal));
}

function flush() {
  dirty = false;
  if (!journal) return;
  attempt((store) => {
    store.setItem(CHUNK + (journal.chunks - 1), lastChunk.join(','));
  });
}

function scheduleFlush() {
  if (dirty) return;
  dirty = true;
  setTimeout(flush, 0);
}

// Every entry of a kept run, however many its count names.
function forgetAll(store) {
  const names = [];
  for (let index = 0; index < store.length; index += 1) {
    const name = store.key(index);
    if (name === META || name.startsWith(CHUNK)) names.push(name);
  }
  for (const name of names) store.removeItem(name);
}

// What the module numbers keys with (page_keys.cpp): none reaches 2^26.
const KEY_NUMBERS = 2 ** 26;
const HUNDREDTHS_A_DAY = 24 * 60 * 60 * 100;
const KEY_LIST = /^[0-9]{1,8}(,[0-9]{1,8})*$/;
// What a run keeps as its address: a game number, or the day's set's date.
const ADDRESS = /^([0-9]{1,4}|daily [0-9]{4}-[0-9]{2}-[0-9]{2})$/;

const isCount = (value, below) => Number.isInteger(value) && value >= 0 && value < below;

// The kept run read back and checked whole, or what is wrong with it: it
// may come from an older page or have been edited, and a run replayed from
// it must end, so nothing in it is taken on trust.
function readKept(store, text) {
  const kept = JSON.parse(text);
  const sound = kept !== null && typeof kept === 'object' &&
    (kept.address === null || (typeof kept.address === 'string' && ADDRESS.test(kept.address))) &&
    Number.isInteger(kept.chunks) && kept.chunks >= 1 && kept.chunks <= store.length &&
    Array.isArray(kept.clock) && kept.clock.every((time) => isCount(time, HUNDREDTHS_A_DAY)) &&
    Array.isArray(kept.sets) &&
    kept.sets.every((key) => typeof key === 'string' && /^sleuth\.set\.[^/]{1,80}$/.test(key));
  if (!sound) throw new Error('the kept run is not one this page writes');
  const keys = [];
  for (let chunk = 0; chunk < kept.chunks; chunk += 1) {
    const chunkText = store.getItem(CHUNK + chunk);
    // The last chunk is written a moment after the count that names it.
    if ((chunkText === null || chunkText === '') && chunk === kept.chunks - 1) break;
    if (chunkText === null || !KEY_LIST.test(chunkText)) throw new Error(`chunk ${chunk} is missing or spoilt`);
    const numbers = chunkText.split(',').map(Number);
    if (numbers.length > CHUNK_KEYS || !numbers.every((number) => number < KEY_NUMBERS)) {
      throw new Error(`chunk ${chunk} holds what is no key`);
    }
    keys.push(...numbers);
  }
  return { kept, keys };
}

// Whether another tab plays this run: a tab opened from this one, or
// duplicated, starts with a copy of its session storage, and the page that
// keeps the run marks it open until it goes.
const OPEN = 'sleuth.run.open';

function markOpen(open) {
  attempt((store) => {
    if (open) store.setItem(OPEN, '1');
    else store.removeItem(OPEN);
  });
}

// The run kept in this tab for `address`, as key numbers and the times of
// day it read; null for none, or for a run that another tab plays on (this
// tab is a copy of it, and begins afresh); { problem } for a kept run that
// cannot be read back, which is dropped.
export function keptRun(address) {
  const store = storage();
  if (!store) return null;
  try {
    const text = store.getItem(META);
    if (text === null || store.getItem(OPEN) !== null) return null;
    const run = readKept(store, text);
    if (run.kept.address !== address || run.keys.length === 0) return null;
    return run;
  } catch {
    try {
      forgetAll(store);
    } catch {
      // the next run's keeping tries the storage again
    }
    return { problem: 'The game kept in this tab over the reload could not be read back, so it starts afresh.' };
  }
}

// A fresh run: what was kept goes.
export function beginKeeping(address) {
  failed = false;
  replay = { clock: [], sets: [] };
  replayingNow = false;
  attempt(forgetAll);
  journal = { address, chunks: 1, clock: [], sets: [] };
  lastChunk = [];
  attempt(writeMeta);
  markOpen(true);
}

// A run resumed from what was kept: it keeps on in the same place.
export function resumeKeeping({ kept, keys }) {
  failed = false;
  journal = kept;
  const start = (kept.chunks - 1) * CHUNK_KEYS;
  lastChunk = keys.slice(start);
  replay = { clock: [...kept.clock], sets: [...kept.sets] };
  replayingNow = false;
  markOpen(true);
}

// The run in play as a reload would find it kept, to be resumed in its
// place (resumeKeeping) after a practice played meanwhile; null when it is
// not kept (the storage refused it).
export function holdRun() {
  const store = storage();
  if (!journal || failed || !store) return null;
  flush();
  try {
    return readKept(store, store.getItem(META));
  } catch {
    return null;
  }
}

// A practice is played in place of the run held: its keys are not kept,
// and the run held stays kept as it was, so that a reload meanwhile
// resumes that run.
export function pauseKeeping() {
  if (dirty) flush();
  journal = null;
  markOpen(false);
}

// The run has ended: nothing is to be resumed.
export function endKeeping() {
  journal = null;
  attempt(forgetAll);
  markOpen(false);
}

// A key the game took, and whether it came from the kept run.
export function noteTaken(number, replayed) {
  replayingNow = replayed;
  if (replayed || !journal) return;
  lastChunk.push(number);
  if (lastChunk.length > CHUNK_KEYS) {
    lastChunk.pop();
    flush();
    journal.chunks += 1;
    lastChunk = [number];
    attempt(writeMeta);
  }
  scheduleFlush();
}

export function replaying() {
  return replayingNow;
}

// The time of day for the game, in hundredths of a second since midnight:
// a resumed run reads again what its first run read.
export function timeOfDay() {
  if (replay.clock.length > 0) return replay.clock.shift();
  const now = new Date();
  const hundredths = ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
    Math.floor(now.getMilliseconds() / 10);
  if (journal) {
    journal.clock.push(hundredths);
    attempt(writeMeta);
  }
  return hundredths;
}

// The record's entry for the set a resumed run begins again, or null for
// a set of its own.
export function resumedSetKey() {
  return replayingNow && replay.sets.length > 0 ? replay.sets.shift() : null;
}

// The game number the address names once the run has chosen it.
export function keepAddress(address) {
  if (!journal) return;
  journal.address = address;
  attempt(writeMeta);
}

// The record's entry of a set this run began.
export function noteSetKey(key) {
  if (!journal) return;
  journal.sets.push(key);
  attempt(writeMeta);
}

// What is typed last before the page goes is kept too, and the run is
// free for the page that comes next in this tab.
window.addEventListener('pagehide', () => {
  if (dirty) flush();
  if (journal) markOpen(false);
});
window.addEventListener('pageshow', (event) => { if (event.persisted && journal) markOpen(true); });
document.addEventListener('visibilitychange', () => { if (document.hidden && dirty) flush(); });
