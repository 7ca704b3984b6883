// The Analysis panel beside the console: off at first, as it gives clues
// away, and after that as the player last left it. Turned on, it hands the
// game's events to the coach's worker, which counts and rates them away
// from the page, and shows the lines it sends back. Each answer is also
// counted on the page's own thread, in the key's task, by a coach of its
// own (page_coach.js): a browser holds the worker's reply until the frame
// after the key has been drawn, so the count shows with the console's
// answer and the worker's lines add the rest a frame later. The events are
// numbered; the worker's lines say up to which they reflect, and only
// lines that reflect at least as many events as those shown replace them.
// Where the page's coach cannot load, the worker's lines alone show. The
// lines: after every answer the arrangements that still fit, where each
// piece may stand and each question's grade, after each board its whole
// report, scrolling where it is long; and below them what each figure
// means, one line each, for the eye and the screen reader alike. What the
// worker tells the page's reader (where the pieces may still stand, a
// board's score and par) goes to `tellReader`, and null when the panel is
// turned off. Once a board of the set has ended, a button offers to play
// its costliest question again: `retry({ board, question })` is told which.

import { focusKeys } from './controls.js';
import { keepSetting, keptFlag } from './settings.js';

const kinds = new Set(['setBegan', 'boardBegan', 'squareAsked', 'placementTried', 'boardEnded',
  'setEnded']);
const answers = new Set(['squareAsked', 'placementTried']);

// Each figure the panel shows, and what it means.
export const figures = [
  ['Arrangements that fit', 'the ways the five pieces could still stand that agree with every answer so far.'],
  ['Best now', 'the question expected to leave the fewest arrangements, and how many it leaves on average.'],
  ['Rook to King', 'the squares each piece not yet found may still stand on, named up to six.'],
  ['Asked', 'each question of the board by its number, with its answer: a square\'s count, or a placement found or missed.'],
  ['After', 'the arrangements that still fitted once that question was answered.'],
  ['Grade', 'Best, Excellent, Good, Inaccuracy, Mistake or Blunder, by the bits a question lost against the best one; Needed for placing a piece whose square was certain.'],
  ['Lost', 'how many bits less the question was expected to teach than the best one then: one bit is twice the arrangements left.'],
  ['Best', 'in a board\'s report, the best question at that point, the one expected to leave the fewest arrangements.'],
  ['Score', 'the board\'s questions, and 20 more when it was given up; the fewer, the better.'],
  ['Par', 'with the pieces shown, the questions the best play is expected to take on the board; with them hidden, the questions the program\'s own play takes.'],
  ['Accuracy', 'what your graded questions were expected to teach, as a share of what the best questions at the same points would have; the program\'s own play scores 100%.'],
  ['Luck', 'in bits, how many fewer arrangements the answers left than the questions were expected to (the answers were kind), or more when below zero.'],
  ['Reasons', 'when a piece\'s square becomes certain, or a placement is tried where the answers had ruled it out: answers that force it, each of them needed.'],
  ['The board picture', 'where the pieces stood, by their letters, once a board ends.'],
];

// The answers of a board with its pieces hidden that the tables count.
const kTabledAnswers = 2;

// Where the reasons stand in the lines of a board in play: below its
// title, the count, the best question and the five pieces' squares.
const kReasonsRow = 8;

// What the panel says when the coach's worker cannot load, as the worker
// says it when its module cannot (coach_worker.js).
const UNLOADED = ['Coach: the analysis could not be loaded.', 'Turn Analysis off and on to try again.'];

// The share workers the coach's worker may start to walk its surveys side
// by side: one a core beyond the page's and the coach's own, up to four;
// none on a device of fewer than four cores, where they would only take
// turns (and memory) with the page.
export function shareWorkers(cores = navigator.hardwareConcurrency || 1) {
  return cores < 4 ? 0 : Math.min(4, cores - 1);
}

// The coach on the page's thread, once loaded: `tell(event)` gives the
// panel's lines after it, or null between boards, where the worker's
// report shows; `survey(buffer)` takes a stage's survey the worker made;
// `heap()` is the size of its memory. Null where the module cannot load.
async function loadPageCoach() {
  try {
    const { default: start } = await import('./page_coach.js');
    const coach = await start();
    return {
      tell({ told, ...event }) {
        const inPlay = coach.ccall('page_coach_event', 'number', ['string'], [JSON.stringify(event)]);
        return inPlay ? coach.UTF8ToString(coach._page_coach_lines()).split('\n').slice(0, -1) : null;
      },
      survey(buffer) {
        const words = new Uint32Array(buffer);
        coach.HEAPU32.set(words, coach._page_coach_survey_room(words.length) / 4);
        coach._page_coach_take_survey();
      },
      quick: () => coach._page_coach_counts_quickly() === 1,
      heap: () => coach.HEAP8.length,
    };
  } catch {
    return null;
  }
}

export function makeAnalysis(toggle, panel, tellReader = () => {}, retry = () => {}) {
  let worker = null;
  // The page's own coach, told the events of the board in play, and the
  // panel's setting it was loaded for: one turned off meanwhile is dropped.
  let pageCoach = null;
  let loading = 0;
  // The surveys the worker sent before the page's coach loaded.
  let early = [];
  // The events are numbered as they are handed on; `shownUpTo` is the
  // number of the last event the lines shown reflect, and `linesFrom` who
  // made them, 'page' or 'worker'.
  let numbered = 0;
  // The reasons the worker's lines will show after another answer, and the
  // title of the board they are of.
  let reasonsKept = { board: null, lines: [] };
  let shownUpTo = 0;
  let linesFrom = null;
  // The costliest question of the set's boards ended so far, and whether a
  // retry may start now (not while one is played, nor in the lesson).
  let costliest = null;
  let retryAllowed = false;
  // The events of the set in play, so that turning the panel on mid-set
  // counts from the set's start.
  let told = [];
  let lines = [];

  const shown = document.createElement('pre');
  const meanings = document.createElement('ul');
  meanings.setAttribute('aria-label', 'What the figures mean');
  for (const [figure, meaning] of figures) {
    const item = document.createElement('li');
    const name = document.createElement('b');
    name.textContent = figure;
    item.append(name, `: ${meaning}`);
    meanings.append(item);
  }

  const retryButton = document.createElement('button');
  retryButton.type = 'button';
  retryButton.id = 'analysis-retry';
  retryButton.textContent = 'Retry your costliest question';
  const retryWhere = document.createElement('span');
  retryWhere.id = 'analysis-retry-where';
  retryButton.setAttribute('aria-describedby', retryWhere.id);
  const retryLine = document.createElement('p');
  retryLine.className = 'analysis-retry';
  retryLine.append(retryButton, ' ', retryWhere);
  const showRetry = () => {
    retryLine.hidden = !(retryAllowed && costliest);
    retryWhere.textContent = costliest ? `board ${costliest.board}, question ${costliest.question}` : '';
  };
  showRetry();
  retryButton.addEventListener('click', () => {
    if (retryAllowed && costliest) retry({ ...costliest });
  });

  // A recorded set's report, counted by a worker of its own, is shown in
  // place of the set in play until the game tells the panel more.
  let report = null;
  // Busy from the panel's turning on until the worker has done the work
  // its first lines wait for (or could not load), so that it is brought
  // into sight again at its full size (panels.js).
  const ready = () => panel.removeAttribute('aria-busy');
  const show = () => {
    if (report) return;
    shown.textContent = lines.join('\n');
    shown.dataset.from = linesFrom ?? '';
  };

  // The page's coach counts the event; its lines show at once when the
  // board is in play, with the reasons the worker's lines will show after
  // another answer (the page's coach finds none), below the pieces'
  // squares, as the worker last sent them for the board.
  const count = (event) => {
    let counted = null;
    try {
      counted = pageCoach?.tell(event);
    } catch {
      // A module that fails leaves the counts to the worker, as where it
      // never loaded; the game's other listeners hear the event all the same.
      pageCoach = null;
    }
    // Its lines show for an answer: a board's beginning the worker shows
    // as it is (after a board given up, that board's report).
    if (!counted || event.told <= shownUpTo || !answers.has(event.kind)) return;
    if (reasonsKept.board === counted[0]) counted.splice(kReasonsRow, 0, ...reasonsKept.lines);
    lines = counted;
    shownUpTo = event.told;
    linesFrom = 'page';
    show();
  };

  // An answer the page's coach could count only by a walk from scratch
  // (the first after those the tables count, typed before the worker's
  // survey came) waits until the key's frame is drawn, with the events
  // after it, so that the console's answer is not held back: the count
  // then shows a frame later, the page's or the worker's, whichever first.
  let held = [];
  const later = new MessageChannel();
  later.port1.onmessage = () => {
    const events = held;
    held = [];
    for (const event of events) count(event);
  };
  const quick = () => {
    try {
      return pageCoach.quick();
    } catch {
      pageCoach = null;
      return true;
    }
  };
  const take = (event) => {
    if (!pageCoach) return;
    if (held.length === 0 && (!answers.has(event.kind) || quick())) {
      count(event);
      return;
    }
    if (held.length === 0) later.port2.postMessage(null);
    held.push(event);
  };

  // The events of the board in play, for a page coach that comes after
  // them: the set's beginning, and from the board's beginning on. With the
  // pieces hidden, a board of more answers than the tables count would be
  // walked again from scratch, answer by answer, in one long task (a tenth
  // of a second and more after six answers): the page's coach waits for
  // the next board then, the worker's lines showing meanwhile.
  const inPlay = () => {
    const began = told.findLastIndex((event) => event.kind === 'boardBegan');
    if (began < 0) return told;
    const board = told.slice(began);
    const answered = board.filter((event) => answers.has(event.kind)).length;
    return told[0].piecesShown || answered <= kTabledAnswers ? [told[0], ...board] : [told[0]];
  };

  const loadCoach = async () => {
    loading += 1;
    const load = loading;
    const coach = await loadPageCoach();
    if (load !== loading || !worker || !coach) return;
    pageCoach = coach;
    const events = inPlay();
    for (const event of events.slice(0, -1)) pageCoach.tell(event);
    if (events.length > 0 && events.at(-1).told > shownUpTo) count(events.at(-1));
    else if (events.length > 0) pageCoach.tell(events.at(-1));
    for (const survey of early) pageCoach.survey(survey);
    early = [];
  };

  const start = () => {
    worker = new Worker('coach_worker.js');
    tellReader({ board: 0, squaresLeft: null, ended: null });
    worker.onmessage = (message) => {
      if (message.data.reader) {
        const { retry: where, ...reader } = message.data.reader;
        costliest = where ?? null;
        showRetry();
        tellReader(reader);
        return;
      }
      if (message.data.survey) {
        if (pageCoach) pageCoach.survey(message.data.survey);
        else early.push(message.data.survey);
        return;
      }
      if (message.data.idle) {
        ready();
        return;
      }
      // A worker that could not load says so, and the page's coach stops:
      // the counts alone, never the rest, would hide that.
      if (message.data.failed) {
        pageCoach = null;
        loading += 1;
        held = [];
        ready();
      }
      // A count the page's coach already shows stays while the worker counts.
      if (message.data.working) {
        if (shownUpTo >= numbered) return;
        if (lines.length > 1) lines[1] = 'Arrangements that fit: counting...';
      } else {
        if (message.data.upTo < shownUpTo) return;
        lines = message.data.lines;
        shownUpTo = message.data.upTo ?? numbered;
        reasonsKept = { board: lines[0], lines: message.data.kept ?? [] };
        linesFrom = 'worker';
      }
      show();
    };
    // A worker whose own script cannot load says nothing: the page says for
    // it what it says when its module cannot load.
    let heard = false;
    const onmessage = worker.onmessage;
    worker.onmessage = (message) => {
      heard = true;
      onmessage(message);
    };
    worker.onerror = () => {
      if (!heard) onmessage({ data: { lines: UNLOADED, failed: true } });
    };
    worker.postMessage({ shares: shareWorkers() });
    for (const event of told) worker.postMessage(event);
    loadCoach();
  };

  const turn = (on) => {
    toggle.setAttribute('aria-pressed', String(on));
    toggle.textContent = on ? 'Analysis: on' : 'Analysis: off';
    panel.hidden = !on;
    if (on && !worker) {
      panel.setAttribute('aria-busy', 'true');
      panel.replaceChildren(shown, retryLine, meanings);
      start();
    }
    if (!on && worker) {
      worker.terminate();
      worker = null;
      pageCoach = null;
      early = [];
      held = [];
      reasonsKept = { board: null, lines: [] };
      loading += 1;
      shownUpTo = 0;
      linesFrom = null;
      lines = [];
      costliest = null;
      showRetry();
      show();
      panel.replaceChildren();
      ready();
      tellReader(null);
    }
  };

  toggle.addEventListener('click', () => {
    const on = toggle.getAttribute('aria-pressed') !== 'true';
    turn(on);
    keepSetting('analysis', on);
    focusKeys();
  });
  // Off unless the player left it on: it gives clues away.
  turn(keptFlag('analysis', false));

  const endReport = () => {
    report?.terminate();
    report = null;
    show();
  };

  return {
    event(given) {
      if (!kinds.has(given.kind)) return;
      numbered += 1;
      const event = { ...given, told: numbered };
      if (event.kind === 'setBegan') told = [];
      told.push(event);
      if (report) endReport();
      worker?.postMessage(event);
      take(event);
    },
    // The size of the page's own coach's memory, null while it is not
    // loaded, for the page's benchmark.
    pageCoachHeap: () => pageCoach?.heap() ?? null,
    // Whether the button may start a retry now.
    allowRetry(allowed) {
      retryAllowed = allowed;
      showRetry();
    },
    // `text` is the record's lines of the one set, `title` says which.
    showReport(text, title) {
      if (!text) return;
      if (toggle.getAttribute('aria-pressed') !== 'true') turn(true);
      endReport();
      report = new Worker('coach_worker.js');
      shown.textContent = `${title}\nCounting...`;
      report.onmessage = (message) => {
        if (!message.data.lines) return;
        shown.textContent = [title, ...message.data.lines].join('\n');
        ready();
      };
      report.postMessage({ replay: text });
      panel.scrollIntoView?.({ block: 'nearest' });
    },
  };
}
