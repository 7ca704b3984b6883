// The page of the browser front end: shows the console of the game module
// on a canvas, feeds it the keyboard, sounds its bell and starts it again
// after it ends. The game itself runs in sleuth.wasm (page_keys.cpp); this
// module ties together the painting (screen.js), the keys (keys.js), the
// bell (sound.js), the module's loading (loading.js) and the controls
// (controls.js), and holds the runs of the program (phase.js).
import {
  announce, announceEvent, coachSays, copyOnKey, currentPrompt, flashConsole, flashCount, holdWordsWhile,
  mirrorScreen, readerKey, setMirrorLook, wireMirror,
} from './a11y.js';
import { makeAnalysis } from './analysis.js';
import { buttonKey, focusKeys, hideConsole, showStatus, statusText, wireControls } from './controls.js';
import { makeLesson } from './learn.js';
import {
  SWALLOWED, beginSlice, discardKeys, endRun, gameIsWaiting, keyOf, keysOfDigits, keysQueued,
  onKeyTaken, pollKey, pushKeys, pushKeysFirst, pushReplayFirst, pushText, setKeyCodes, textQueued,
  waitKey,
} from './keys.js';
import { arrangeAround } from './layout.js';
import { loadModule, runProgram } from './loading.js';
import { ENDED, FAILED, LOADING, RESTARTING, RUNNING, enterPhase, phase } from './phase.js';
import {
  cellAtPoint, hasPresented, layout, noteKey, paintOn, present, schedulePaint, screenState, setLook,
} from './screen.js';
import { keepOffline } from './offline.js';
import { watchPanels } from './panels.js';
import { makeRecordPanel } from './record_panel.js';
import { makeRecordStore } from './record_store.js';
import {
  beginKeeping, endKeeping, holdRun, keepAddress, keptRun, noteSetKey, noteTaken, pauseKeeping,
  replaying, resumeKeeping, resumedSetKey, timeOfDay,
} from './resume.js';
import { beep, beepsAsked, startSound } from './sound.js';
import { wireTouch } from './touch.js';
import { PROMPT, learnWireNumbers } from './words.js';

// Every part is handed the elements it works on here, before anything of
// the page runs; no module looks one up for itself.
const element = (id) => document.getElementById(id);
const keyTarget = element('keys');
const consoleArea = element('console');
paintOn(element('screen'), element('screen-status'));
arrangeAround({
  status: element('status'), controls: element('controls'), side: element('side'), pad: element('pad'),
  help: element('help'), offer: element('learn-offer'),
});
wireMirror({ announcements: element('announcements'), boardTable: element('board-table'), area: consoleArea });
wireControls({
  keys: keyTarget, status: element('status'), area: consoleArea, helpToggle: element('help-toggle'),
  soundToggle: element('sound-toggle'), help: element('help'),
}, layout);
// The record of games in the browser's storage, which the module writes
// through the page's side and "Your games" reads.
const recordStore = makeRecordStore({ resumedSetKey, noteSetKey });
const recordPanel = makeRecordPanel(element('side'), element('controls'), recordStore,
  (text, title) => analysis.showReport(text, title));
// What the coach says goes to the reader, and a set's par to the record.
const analysis = makeAnalysis(element('analysis-toggle'), element('analysis'), (facts) => {
  coachSays(facts);
  recordPanel.coachSays(facts);
}, retryCostliest);
const lesson = makeLesson({
  panel: element('learn'), start: element('learn-start'), leave: element('learn-leave'),
  offer: element('learn-offer'), offerStart: element('learn-offer-start'),
  offerDecline: element('learn-offer-decline'), learn: learnToPlay, quit: leaveLesson, say: announce,
  relayout: layout,
});

// ---- Runs of the program ----

let bellsSounded = 0;
// The address whose game number the run started with.
let addressInForce = window.location.href;
// Only the page's first run may resume a run kept over a reload.
let firstRun = true;
// The sets the run has begun: only its first set's boards follow from the
// game number alone.
let setsBegun = 0;

function fail(text) {
  enterPhase(FAILED);
  if (!hasPresented()) hideConsole();
  showStatus(text, true);
}

// A game number of 1 to 9999 in digits, or null.
function gameNumberIn(wanted) {
  if (wanted === null || !/^[0-9]{1,4}$/.test(wanted)) return null;
  const number = Number(wanted);
  return number >= 1 && number <= 9999 ? wanted : null;
}

// "#42" or "?game=42": game 42 is typed into the first prompt of every
// run. The fragment comes first, as the one that changes while the page
// stays.
function gameNumberOfAddress() {
  return gameNumberIn(window.location.hash.replace(/^#/, '')) ??
    gameNumberIn(new URLSearchParams(window.location.search).get('game'));
}

// Whether the next run is the guided first board's, and whether the run in
// play is.
let lessonNext = false;
let inLesson = false;

// The guided first board: never kept over a reload, never recorded; once
// it ends, or is left, a run of the game starts.
function startLesson() {
  lessonNext = false;
  inLesson = true;
  analysis.allowRetry(false);
  enterPhase(RUNNING);
  bellsSounded = 0;
  showStatus('', false);
  endKeeping();
  beginSlice();
  runProgram(true).then(() => {
    inLesson = false;
    lesson.ended();
    discardKeys();
    startRun();
  }, (error) => fail(`The game stopped with an error: ${error}`));
}

// "Learn to play": the lesson at once, after asking while a board is in
// play, or as soon as the module is ready.
function learnToPlay() {
  if (inLesson) return;
  if (phase() === LOADING) {
    lessonNext = true;
    return;
  }
  if (phase() === ENDED) {
    startLesson();
    return;
  }
  if (phase() !== RUNNING) return;
  if (squaresWanted() && !window.confirm('Leave the board in play and learn to play?')) return;
  lessonNext = true;
  enterPhase(RESTARTING);
  endRun();
}

function leaveLesson() {
  if (!inLesson || phase() !== RUNNING) return;
  enterPhase(RESTARTING);
  endRun();
}

// "#daily" (or "?game=daily"): the day's set of today's date, on the
// page's calendar.
function dailyOfAddress() {
  return window.location.hash === '#daily' ||
    new URLSearchParams(window.location.search).get('game') === 'daily';
}

// Today's date on the page's calendar, "2027-01-02".
function todayText() {
  const now = new Date();
  const two = (value) => String(value).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

// ---- Practice of the costliest question ----

// The practice asked for next: the board and question, and the run it
// interrupts, held as a reload would find it kept (null after the end).
let practiceNext = null;
let inPractice = false;

// "Retry your costliest question": the run in play gives way to the
// practice and comes back after it where it was, as over a reload; after
// the end the practice comes and the page is back at its end.
function retryCostliest(where) {
  if (inLesson || inPractice || !recordStore.notePractised()) return;
  if (phase() === ENDED) {
    practiceNext = { ...where, held: null };
    startPractice();
  } else if (phase() === RUNNING) {
    practiceNext = { ...where, held: holdRun() };
    // The run held stays kept over a reload during the practice.
    if (practiceNext.held) pauseKeeping();
    enterPhase(RESTARTING);
    endRun();
  }
  focusKeys();
}

// After the practice, the run it interrupted, or the page's end.
function afterPractice(held) {
  if (held) {
    startRun(held);
    return;
  }
  enterPhase(ENDED);
  showStatus('The game has ended. Press any key to start it again.', false, true);
  schedulePaint();
}

function startPractice() {
  const { board, question, held } = practiceNext;
  practiceNext = null;
  if (!window.Module._sleuth_set_retry(board, question)) {
    afterPractice(held);
    showStatus('That question could not be found in the record to play again.', true);
    return;
  }
  inPractice = true;
  analysis.allowRetry(false);
  // The button is far below the console on a phone: the board comes back
  // into sight.
  consoleArea.scrollIntoView?.({ block: 'nearest' });
  enterPhase(RUNNING);
  bellsSounded = 0;
  showStatus(`Practice: board ${board} from question ${question}, recorded as practice.` +
    (held ? ' The set goes on after it.' : ''), false);
  // A practice is not kept over a reload; a reload meanwhile resumes the
  // run held.
  if (!held) endKeeping();
  beginSlice();
  runProgram().then(() => {
    inPractice = false;
    discardKeys();
    // Asked for something else meanwhile (another game, the lesson): that
    // comes in place of the run held.
    if (phase() === RESTARTING) {
      startRun();
      return;
    }
    afterPractice(held);
  }, (error) => fail(`The game stopped with an error: ${error}`));
}

// `resume` is a run held for a practice, to go on with.
function startRun(resume = null) {
  if (lessonNext) {
    startLesson();
    return;
  }
  if (practiceNext) {
    startPractice();
    return;
  }
  analysis.allowRetry(true);
  enterPhase(RUNNING);
  bellsSounded = 0;
  addressInForce = window.location.href;
  setsBegun = 0;
  showStatus('', false);
  // A day's set is kept under its date: one kept before midnight is not
  // resumed on the next day's boards.
  const today = dailyOfAddress() ? todayText() : null;
  const number = today ? `daily ${today}` : gameNumberOfAddress();
  const kept = resume ?? (firstRun ? keptRun(number) : null);
  firstRun = false;
  if (kept?.problem) showStatus(kept.problem, true);
  window.Module._sleuth_set_daily(today ? Number(today.replaceAll('-', '')) : 0);
  if (kept?.keys) {
    resumeKeeping(kept);
    pushReplayFirst(kept.keys);
  } else {
    beginKeeping(number);
    if (number !== null && !today) pushKeysFirst(keysOfDigits(number));
  }
  beginSlice();
  runProgram().then(() => {
    // A run held for a practice stays kept until it is resumed.
    if (!practiceNext?.held) endKeeping();
    if (phase() === RESTARTING) {
      startRun();
      return;
    }
    enterPhase(ENDED);
    discardKeys();
    showStatus('The game has ended. Press any key to start it again.', false, true);
    schedulePaint();
  }, (error) => fail(`The game stopped with an error: ${error}`));
}

// A new game number in the fragment starts that game: at once after the
// end, after asking while a board is in play (a no puts the address back).
// Changes made while the question was open come as events after it: the
// question was about the latest of them, so those that find the address
// in force again ask nothing.
function onAddressChange() {
  const number = dailyOfAddress() ? "today's set" : gameNumberIn(window.location.hash.replace(/^#/, ''));
  if (number === null || window.location.href === addressInForce) return;
  if (phase() === ENDED) {
    startRun();
    return;
  }
  // While loading the first run is yet to read the address, and while
  // restarting the next one is.
  if (phase() !== RUNNING) return;
  const what = dailyOfAddress() ? number : `game ${number}`;
  if (squaresWanted() && !window.confirm(`Leave the board in play and start ${what}?`)) {
    window.history.replaceState(window.history.state, '', addressInForce);
    return;
  }
  enterPhase(RESTARTING);
  endRun();
}

function moduleReady({ glyphs, colours, keyCodes, wire }) {
  learnWireNumbers(wire);
  try {
    setKeyCodes(keyCodes);
  } catch (error) {
    fail(`The game could not be loaded: ${error.message}`);
    return;
  }
  setLook(glyphs, colours);
  setMirrorLook(glyphs);
  startRun();
}

// Once a set's game number is chosen the address names it, so that a
// bookmark or a copied address plays the same set; a random set, or a later
// set of the run (whose boards depend on the sets before it), names none.
function showGameInAddress(event) {
  if (event.kind !== 'setBegan' || inPractice) return;
  setsBegun += 1;
  const number = event.gameNumber;
  const daily = setsBegun === 1 && Boolean(event.daily);
  const named = setsBegun === 1 && Number.isInteger(number) && number >= 1 && number <= 9999;
  const url = new URL(window.location.href);
  url.hash = daily ? '#daily' : (named ? `#${number}` : '');
  if (!named && url.searchParams.has('game')) url.searchParams.delete('game');
  const address = url.href.replace(/#$/, '');
  if (address !== window.location.href) window.history.replaceState(window.history.state, '', address);
  addressInForce = window.location.href;
  keepAddress(daily ? `daily ${event.daily}` : gameNumberOfAddress());
}

// ---- The module's side (page_keys.cpp, page_events.cpp) ----

// The bell, seen where it cannot be heard.
function ring() {
  if (!beep()) flashConsole();
}

const offline = keepOffline(hasPresented);

// The bells rung since the screen was last handed over sound as one: the
// game hands it over at least once a frame while it works through keys.
let characterRefused = false;

const side = {
  present(shown, row, column, cursorShown, insertMode, bellsRung) {
    const rung = bellsRung > bellsSounded;
    if (rung) bellsSounded = bellsRung;
    if (rung || characterRefused) ring();
    characterRefused = false;
    present(shown, row, column, cursorShown, insertMode);
    mirrorScreen(shown);
    offline?.gameReady();
  },
  pollKey,
  waitKey,
  discardKeys,
  refuseCharacter() {
    characterRefused = true;
  },
  // The one channel of the module's news: the game's events
  // (event_wire.h) and the record's.
  event(event) {
    if (event.kind === 'lessonShown') {
      lesson.show(event);
      return;
    }
    showGameInAddress(event);
    lesson.event(event);
    announceEvent(event);
    // The coach's worker is told which set of the record a set's end is, so
    // that the par it works out is written back to that set.
    if (event.kind === 'setEnded') event.record = recordStore.setKey();
    analysis.event(event);
    recordPanel.event(event);
  },
  timeOfDay,
  replaying,
  store: recordStore,
};
onKeyTaken(noteTaken);
holdWordsWhile(textQueued);

// The prompts at which a square is a reply: "Square or Piece:" and the
// placement's " at position: ". The game waits at one of them exactly while
// a board is in play.
function squaresWanted() {
  const prompt = currentPrompt();
  return phase() === RUNNING && prompt !== null &&
    (prompt.prompt === PROMPT.question || prompt.prompt === PROMPT.position);
}

// ---- Keys and text from the browser ----

// Keys are the game's while it loads or runs; after the end a key only
// starts the program again; while restarting or after a failure it does
// nothing.
function keysAreTaken() {
  if (phase() === ENDED) {
    startRun();
    return false;
  }
  return phase() === LOADING || phase() === RUNNING;
}

function onKeyDown(event) {
  startSound();
  noteKey();
  if (buttonKey(event)) return;
  if (readerKey(event)) {
    event.preventDefault();
    return;
  }
  const key = keyOf(event);
  if (key === null) {
    copyOnKey(event);
    // A paste lands in the key target, wherever the focus was.
    const pastes = (event.ctrlKey && event.key.toLowerCase() === 'v') ||
      (event.shiftKey && event.key === 'Insert');
    if (pastes) focusKeys();
    return;
  }
  event.preventDefault();
  if (key !== SWALLOWED && keysAreTaken()) pushKeys([key]);
}

// Typed or pasted text.
function typeText(text) {
  if (keysAreTaken()) pushText(text);
}

function onPaste(event) {
  event.preventDefault();
  const text = (event.clipboardData || window.clipboardData).getData('text');
  if (text) typeText(text);
}

// ---- Page wiring ----

window.addEventListener('keydown', onKeyDown, true);
document.addEventListener('paste', onPaste);
// Text that comes without a keydown of its own (an input method, a
// composed character) is typed as it arrives. Committed text is taken
// before it reaches the key target, whole, line breaks and all, as a paste
// is; the input events are for what the browser does not let be taken.
keyTarget.addEventListener('beforeinput', (event) => {
  if (event.inputType !== 'insertText' || event.isComposing || !event.data || !event.cancelable) return;
  event.preventDefault();
  typeText(event.data);
});
keyTarget.addEventListener('input', (event) => {
  if (event.inputType === 'insertText' && !event.isComposing && event.data) typeText(event.data);
  keyTarget.value = '';
});
keyTarget.addEventListener('compositionend', (event) => {
  if (event.data) typeText(event.data);
  keyTarget.value = '';
});
window.addEventListener('hashchange', onAddressChange);
window.addEventListener('resize', layout);
window.addEventListener('focus', () => { focusKeys(); schedulePaint(); });
document.addEventListener('visibilitychange', schedulePaint);
consoleArea.addEventListener('mousedown', focusKeys);
// A change of zoom changes the device pixel ratio.
(function watchPixelRatio() {
  const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  const changed = () => {
    query.removeEventListener('change', changed);
    layout();
    watchPixelRatio();
  };
  query.addEventListener('change', changed);
})();
// "Today's set" asks for the day's set as the address "#daily" does; when
// the address names it already, a run that has ended starts it again.
element('today-set').addEventListener('click', () => {
  if (window.location.hash !== '#daily') {
    window.location.hash = '#daily';
  } else if (phase() === ENDED) {
    startRun();
  } else if (phase() === RUNNING && window.location.href !== addressInForce) {
    onAddressChange();
  }
  focusKeys();
});
watchPanels(element('side'), element('pad'), layout);
wireTouch({
  keys: keyTarget,
  pad: element('pad'),
  area: consoleArea,
  cellAt: cellAtPoint,
  squaresWanted,
});

// Hooks for the browser tests: the cells as the native screen dump writes
// them, where the cells lie on the canvas, and where the page stands.
window.sleuthScreen = () => ({
  ...screenState(),
  phase: phase(),
  running: phase() === RUNNING,
  ended: phase() === ENDED,
  failed: phase() === FAILED,
  waiting: gameIsWaiting(),
  queued: keysQueued(),
  status: statusText(),
  beeps: beepsAsked(),
  flashes: flashCount(),
  pageCoachHeap: analysis.pageCoachHeap(),
});

layout();
focusKeys();
loadModule(side, moduleReady, fail);
