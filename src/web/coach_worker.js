// The page's coach, away from the page: the game's events come in as
// messages, the objects the module gave the page (event_wire.h), are counted
// and rated by the coach's own module (coach.js and coach.wasm), and the
// panel's lines go back after each. Where the page gives it share workers
// (a first message { shares }), the surveys of the work ahead go to them,
// a share of the queen's squares each, walked side by side while this
// worker waits free for the next answer.

// The module's script and its WebAssembly, loaded once; a script that
// cannot load fails the load as the WebAssembly would.
const loading = new Promise((resolve) => {
  importScripts('coach.js');
  resolve(SleuthCoach());
});

// Events wait here until the module is loaded, then are taken in order.
const waiting = [];
let coach = null;
// Whether the work ahead is all done since the last event, for the page's
// benchmark to wait on as a player who thinks before answering.
let idle = false;
// A worker that reports a recorded set sends the whole report, not the
// panel of a set in play.
let reporting = false;
// The share workers, those with no share to walk, and the size of each
// one's heap as it last said; for the page's benchmark (once it asks, with
// a message { note }), how long each share took to walk, and how long each
// step of the work ahead and each taking of the game's events took here.
let shares = [];
let free = [];
const shareHeaps = [];
let noting = false;
const shareTimes = [];
const stepTimes = [];
const takeTimes = []; /* exported idle, shareHeaps, shareTimes, stepTimes, takeTimes -- read by the page's benchmark */

function note(times, started) {
  if (noting) times.push(performance.now() - started);
}

// The share workers started, or none: the surveys are walked here, a share
// at a time between answers. A share worker that fails leaves the work to
// this one, and so does a browser whose workers cannot start workers.
function useShares(wanted) {
  for (const share of shares) share.terminate();
  shares = [];
  free = [];
  const count = typeof Worker === 'function' ? wanted : 0;
  coach._coach_use_shares(count);
  for (let index = 0; index < count; index += 1) {
    const share = new Worker('share_worker.js');
    const alone = () => {
      useShares(0);
      aheadLater();
    };
    share.onmessage = ({ data }) => {
      if (data.failed) {
        alone();
        return;
      }
      shareHeaps[index] = data.heap;
      if (noting) shareTimes.push(data.took);
      const words = new Uint32Array(data.found);
      coach.HEAPU32.set(words, coach._coach_share_room(words.length / 2) / 4);
      coach._coach_share_back();
      free.push(share);
      postTasks();
      aheadLater();
    };
    share.onerror = alone;
    shares.push(share);
    free.push(share);
  }
}

// The shares waiting, each to a share worker free.
function postTasks() {
  while (free.length > 0 && coach._coach_share_tasks() > 0) {
    const from = coach._coach_share_task() / 4;
    const words = coach.HEAPU32.slice(from, from + 2 * coach._coach_share_task_words());
    coach._coach_share_posted();
    free.pop().postMessage({ task: words.buffer }, [words.buffer]);
  }
}

// A board's end rates at once every question not yet rated and plays its
// par out. With share workers that waits (the page showing it counts)
// until the work ahead has done that side by side; unless more of the game
// comes meanwhile, when the end is taken as it is.
function holds(event, behind) {
  return event.kind === 'boardEnded' && shares.length > 0 &&
         behind.every((later) => later.kind === 'setEnded') && coach._coach_end_pending();
}

// The number the page gave the last of its events taken, which every
// reply of lines carries, so that the page shows no lines older than those
// it counted itself.
let upTo = 0;

function apply(message) {
  const { told, ...event } = message;
  if (told !== undefined) upTo = told;
  if (event.shares !== undefined) useShares(event.shares);
  else if (event.note !== undefined) noting = true;
  // A recorded set to report, as the record's lines of it, or an event.
  else if (event.replay !== undefined) {
    coach.ccall('coach_replay', 'number', ['string'], [event.replay]);
    reporting = true;
  }
  else {
    coach.ccall('coach_event', 'number', ['string'], [JSON.stringify(event)]);
    // A set's par goes at once, with the record's key the page gave its end:
    // the next set may begin before the lines go.
    if (event.kind === 'setEnded') tellReader(event.record);
  }
}

// However many events wait, the page hears once that counting is under
// way, and once the lines after the last of them.
function take() {
  if (!coach || waiting.length === 0) return;
  const started = performance.now();
  idle = false;
  postMessage({ working: true });
  while (waiting.length > 0 && !holds(waiting[0], waiting.slice(1))) apply(waiting.shift());
  postTasks();
  // The page showed that it was counting: the lines go again, changed or not.
  post(true);
  note(takeTimes, started);
  aheadLater();
}

// The work ahead (the ratings of the questions answered, the best next
// question, then the board's par), a share of a few milliseconds at a time
// in a task of its own, so that an answer that comes meanwhile is taken
// before the next share. One chain of shares, however many answers; while
// it waits for the share workers, none, until one sends its share back.
// Each share is a message to this worker's own port, queued behind any
// answer already come: a chain of timeouts would wait 4 ms a share, as
// browsers make nested timeouts wait.
let aheadScheduled = false;
const ahead = new MessageChannel();
ahead.port1.onmessage = () => workAhead();
function aheadLater() {
  if (aheadScheduled) return;
  aheadScheduled = true;
  ahead.port2.postMessage(null);
}

// The panel's lines, sent when they differ from those sent last (or
// `again`): most shares of the work ahead change nothing shown, and then
// the panel says so and nothing is made again. A survey made goes to the
// page whatever the lines.
let posted = null;
let postedChanges = null;
let toldReader = null;
function post(again = false) {
  sendSurveys();
  const changes = coach._coach_changes();
  if (changes === postedChanges && !again) return;
  postedChanges = changes;
  tellReader();
  const text = coach.UTF8ToString(reporting ? coach._coach_report_text() : coach._coach_lines());
  if (text === posted && !again) return;
  posted = text;
  // With the reasons the lines will show after another answer, for the
  // page's own coach, which counts that answer and finds no reasons.
  const kept = reporting ? [] : coach.UTF8ToString(coach._coach_reasons_kept()).split('\n').slice(0, -1);
  postMessage({ lines: text.split('\n').slice(0, -1), upTo, kept });
}

// The surveys of the board's stages made since, for the page's own coach,
// which rates from them at once as this one does.
function sendSurveys() {
  if (reporting) return;
  for (let words = coach._coach_next_survey(); words > 0; words = coach._coach_next_survey()) {
    const from = coach._coach_survey_words() / 4;
    const survey = coach.HEAPU32.slice(from, from + words);
    postMessage({ survey: survey.buffer }, [survey.buffer]);
  }
}

// What the page's reader may say (where the pieces may still stand, the
// last board's score and par), when it changes.
function tellReader(record = null) {
  const text = coach.UTF8ToString(coach._coach_reader());
  if (text === toldReader) return;
  toldReader = text;
  const reader = JSON.parse(text);
  if (reader.setEnded) reader.setEnded.record = record;
  postMessage({ reader });
}

function workAhead() {
  aheadScheduled = false;
  // A board's end held back goes once its work is done.
  if (waiting.length > 0 && !holds(waiting[0], waiting.slice(1))) {
    take();
    return;
  }
  if (!coach._coach_work_pending()) {
    idle = waiting.length === 0;
    // The page's panel is busy until its lines are whole.
    if (idle) postMessage({ idle: true });
    return;
  }
  const started = performance.now();
  const waits = coach._coach_work_ahead();
  if (noting) stepTimes.push({ took: performance.now() - started, kind: coach.UTF8ToString(coach._coach_last_step()) });
  postTasks();
  post();
  if (!waits) aheadLater();
}

// A module that cannot load (a file missing from an old offline copy, a
// network that failed) says so in the panel, which would stay empty else.
const unloaded = ['Coach: the analysis could not be loaded.', 'Turn Analysis off and on to try again.'];
loading.then((module) => {
  coach = module;
  take();
}, () => postMessage({ lines: unloaded, failed: true }));

onmessage = (message) => {
  waiting.push(message.data);
  take();
};
