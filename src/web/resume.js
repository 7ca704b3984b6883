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

function forget(store) {
  const kept = JSON.parse(store.getItem(META) || 'null');
  for (let chunk = 0; chunk < (kept?.chunks ?? 0); chunk += 1) store.removeItem(CHUNK + chunk);
  store.removeItem(META);
}

// The run kept in this tab for `address`, as key numbers and the times of
// day it read, or null.
export function keptRun(address) {
  const store = storage();
  if (!store) return null;
  try {
    const kept = JSON.parse(store.getItem(META) || 'null');
    if (!kept || kept.address !== address) return null;
    const keys = [];
    for (let chunk = 0; chunk < kept.chunks; chunk += 1) {
      const text = store.getItem(CHUNK + chunk) || '';
      if (text !== '') for (const number of text.split(',')) keys.push(Number(number));
    }
    return keys.length > 0 ? { kept, keys } : null;
  } catch {
    return null;
  }
}

// A fresh run: what was kept goes.
export function beginKeeping(address) {
  failed = false;
  replay = { clock: [], sets: [] };
  replayingNow = false;
  attempt(forget);
  journal = { address, chunks: 1, clock: [], sets: [] };
  lastChunk = [];
  attempt(writeMeta);
}

// A run resumed from what was kept: it keeps on in the same place.
export function resumeKeeping({ kept, keys }) {
  failed = false;
  journal = kept;
  const start = (kept.chunks - 1) * CHUNK_KEYS;
  lastChunk = keys.slice(start);
  replay = { clock: [...kept.clock], sets: [...kept.sets] };
  replayingNow = false;
}

// The run has ended: nothing is to be resumed.
export function endKeeping() {
  journal = null;
  attempt(forget);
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

// What is typed last before the page goes is kept too.
window.addEventListener('pagehide', () => { if (dirty) flush(); });
document.addEventListener('visibilitychange', () => { if (document.hidden && dirty) flush(); });
