// The page's coach, away from the page: the game's events come in as
// messages, the objects the module gave the page (event_wire.h), are counted
// and rated by the coach's own module (coach.js and coach.wasm), and the
// panel's lines go back after each.
importScripts('coach.js');

// Events wait here until the module is loaded, then are taken in order.
const waiting = [];
let coach = null;
// Whether the work ahead is all done since the last event, for the page's
// benchmark to wait on as a player who thinks before answering.
let idle = false;
// A worker that reports a recorded set sends the whole report, not the
// panel of a set in play.
let reporting = false; /* exported idle -- read by the page's benchmark */

// However many events wait, the page hears once that counting is under
// way, and once the lines after the last of them.
function take() {
  if (!coach || waiting.length === 0) return;
  idle = false;
  postMessage({ working: true });
  for (const event of waiting.splice(0)) {
    // A recorded set to report, as the record's lines of it, or an event.
    if (event.replay !== undefined) {
      coach.ccall('coach_replay', 'number', ['string'], [event.replay]);
      reporting = true;
    }
    else coach.ccall('coach_event', 'number', ['string'], [JSON.stringify(event)]);
  }
  // The page showed that it was counting: the lines go again, changed or not.
  posted = null;
  post();
  aheadLater();
}

// The work ahead (the ratings of the questions answered, the best next
// question, then the board's par), a share of a few milliseconds at a time
// in a task of its own, so that an answer that comes meanwhile is taken
// before the next share. One chain of shares, however many answers.
let aheadScheduled = false;
function aheadLater() {
  if (aheadScheduled) return;
  aheadScheduled = true;
  setTimeout(workAhead, 0);
}

// The panel's lines, sent when they differ from those sent last: most shares
// of the work ahead change nothing shown.
let posted = null;
let toldReader = null;
function post() {
  tellReader();
  const text = coach.UTF8ToString(reporting ? coach._coach_report_text() : coach._coach_lines());
  if (text === posted) return;
  posted = text;
  postMessage({ lines: text.split('\n').slice(0, -1) });
}

// What the page's reader may say (where the pieces may still stand, the
// last board's score and par), when it changes.
function tellReader() {
  const text = coach.UTF8ToString(coach._coach_reader());
  if (text === toldReader) return;
  toldReader = text;
  postMessage({ reader: JSON.parse(text) });
}

function workAhead() {
  aheadScheduled = false;
  if (!coach._coach_work_pending()) {
    idle = true;
    return;
  }
  coach._coach_work_ahead();
  post();
  aheadLater();
}

SleuthCoach().then((module) => {
  coach = module;
  take();
});

onmessage = (message) => {
  waiting.push(message.data);
  take();
};
