// Figures of the web build (reported, never judged): the size of what the
// page loads (every file, and a first visit's by part, raw and compressed), the time from loading the page to the first full frame of the
// console in headless Chromium, from a key to the frame that shows it, and
// how long pastes of growing length take to arrive, with the longest time
// the page went without painting meanwhile; and with the Analysis panel on,
// over two sets of each game played through the page (from --game, --games
// of them), how soon the count, the best next question and each board's
// report show, how long the share workers took over their shares, and the
// memory of the page and all its workers at its peak; each answer once the
// worker has done its work ahead, or with --type-on 1 as soon as the count
// before it shows. With --cores N the page is told it has N cores (2: the
// coach's worker alone, no share workers). Each answer's count is broken
// down into when its lines reached the panel, when the console showed the
// answer, and whose lines they were (the page's own coach or the worker). With --no-deferral the browser runs tasks that come after a
// key without waiting for the frame after it (not what a player's browser
// does: a diagnostic, said so where the figures are printed).
//
//   node tests/web/benchmark.mjs [--site build/web] [--paste-mb 1]
//        [--only page|analysis] [--game 1] [--games 1] [--wait-s 600]
//        [--type-on 1] [--boards 5] [--cores N] [--no-deferral 1]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import {
  LAUNCH_ARGUMENTS, collectErrors, parseArguments, requirements, serve, typeScript,
} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = parseArguments(process.argv.slice(2));
const site = path.resolve(options.site || path.join(here, '..', '..', 'build', 'web'));
const LOADS = 7;
const KEYS = 30;
// The largest paste, in megabytes; the others are a tenth, a quarter and a
// half of it.
const PASTE_MB = Number(options['paste-mb'] || 1);
const VIEWPORT = { viewport: { width: 1100, height: 700 } };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// The size of every file of the site.
function printSizes() {
  const sizes = Object.fromEntries(fs.readdirSync(site)
    .filter((file) => fs.statSync(path.join(site, file)).isFile())
    .map((file) => [file, fs.statSync(path.join(site, file)).size]));
  const moduleBytes = sizes['sleuth.wasm'] + sizes['sleuth.js'];
  const allBytes = Object.values(sizes).reduce((sum, size) => sum + size, 0);
  console.log('sizes (uncompressed):');
  for (const [file, size] of Object.entries(sizes)) console.log(`  ${file.padEnd(12)} ${kib(size)}`);
  console.log(`  sleuth.wasm + sleuth.js: ${kib(moduleBytes)}; whole page ${kib(allBytes)}`);
}

// What a first visit loads, as the page fetches it up to the game's first
// prompt (no offline copy yet; the Analysis worker's files only come with
// its panel), raw and compressed as a server would send it, by part.
const PARTS = [
  ['the game\'s module', /^sleuth\.(js|wasm)$/],
  ['the record\'s scripts', /^(record_panel|resume|storage[a-z_]*)\.js$/],
  ['the reader\'s scripts', /^(a11y|reader|words)\.js$/],
  ['the page\'s other scripts', /\.js$/],
  ['the page and its style', /./],
];

async function firstLoad(browser, server) {
  const context = await browser.newContext({ ...VIEWPORT, serviceWorkers: 'block' });
  const page = await context.newPage();
  const fetched = new Set();
  page.on('requestfinished', (request) => {
    fetched.add(decodeURIComponent(new URL(request.url()).pathname.slice(1)) || 'index.html');
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting && window.sleuthScreen().firstFrameAt !== null);
  await page.waitForLoadState('networkidle');
  await context.close();
  const totals = new Map(PARTS.map(([name]) => [name, { raw: 0, gzip: 0, brotli: 0, files: [] }]));
  const all = { raw: 0, gzip: 0, brotli: 0 };
  for (const file of [...fetched].sort()) {
    const bytes = fs.readFileSync(path.join(site, file));
    const sizes = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes).length };
    const part = totals.get(PARTS.find(([, pattern]) => pattern.test(file))[0]);
    for (const [what, size] of Object.entries(sizes)) {
      part[what] += size;
      all[what] += size;
    }
    part.files.push(file);
  }
  const line = ({ raw, gzip, brotli }) => `${kib(raw)} raw, ${kib(gzip)} gzip, ${kib(brotli)} brotli`;
  console.log('first load (everything fetched up to the first prompt):');
  for (const [name, part] of totals) {
    if (part.files.length > 0) console.log(`  ${name}: ${line(part)} (${part.files.join(' ')})`);
  }
  console.log(`  in all: ${line(all)} (goal under 300 KB raw: ${all.raw < 300 * 1000 ? 'met' : 'missed'})`);
}

// The page's own figures: its first frame, a key's way to the screen and
// pastes.
async function pageFigures(browser, server) {
  const context = await browser.newContext(VIEWPORT);
  const loads = [];
  for (let run = 0; run < LOADS; run += 1) {
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.sleuthScreen?.().firstFrameAt !== null);
    // From the start of the navigation (performance.now's origin).
    loads.push(await page.evaluate(() => window.sleuthScreen().firstFrameAt));
    await page.close();
  }
  console.log(`load to first full frame: median ${median(loads).toFixed(1)} ms over ${LOADS} ` +
              `loads (min ${Math.min(...loads).toFixed(1)}, max ${Math.max(...loads).toFixed(1)}; ` +
              'goal under 300 ms)');

  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting);
  for (let key = 0; key < KEYS; key += 1) {
    const before = await page.evaluate(() => window.sleuthScreen().keyToFrame.length);
    // Typing, then taking it back, so that the reply stays short.
    await page.keyboard.press(key % 2 === 0 ? '7' : 'Backspace');
    await page.waitForFunction((count) => window.sleuthScreen().keyToFrame.length > count, before);
  }
  const delays = await page.evaluate(() => window.sleuthScreen().keyToFrame);
  console.log(`key to painted frame: median ${median(delays).toFixed(1)} ms over ${delays.length} ` +
              `keys (max ${Math.max(...delays).toFixed(1)}), including the wait for the next ` +
              'animation frame');
  const paint = await page.evaluate(() => {
    const started = performance.now();
    for (let frame = 0; frame < 50; frame += 1) window.dispatchEvent(new Event('resize'));
    return (performance.now() - started) / 50;
  });
  console.log(`a full repaint with layout: ${paint.toFixed(2)} ms`);
  await page.close();

  // Pasted into a board of game 1: questions, where the screen changes with
  // every line as the question count goes up, and one long line of
  // letters, most of them refused by the full reply with a bell.
  for (const [what, line] of [['questions', 'e4\n'], ['one line', 'abcdefghij']]) {
  for (const share of [0.1, 0.25, 0.5, 1]) {
    const bytes = Math.round(share * PASTE_MB * 1000 * 1000);
    // In a context of its own: the record in the browser's storage keeps
    // every question pasted, and would slow down the pastes after it.
    const pastingContext = await browser.newContext(VIEWPORT);
    const pasting = await pastingContext.newPage();
    await pasting.goto(`${server.url}#1`);
    await pasting.keyboard.press('Enter');
    // At the board's question prompt, on row 12.
    await pasting.waitForFunction(() => window.sleuthScreen?.().waiting &&
                                        window.sleuthScreen().cursor.row === 12);
    const figures = await pasting.evaluate(([length, pattern]) => new Promise((resolve) => {
      const text = pattern.repeat(Math.ceil(length / pattern.length)).slice(0, length);
      let longestGap = 0;
      let last = performance.now();
      let painted = 0;
      const started = last;
      const watch = () => {
        const now = performance.now();
        longestGap = Math.max(longestGap, now - last);
        last = now;
        const shown = window.sleuthScreen();
        if (shown.queued === 0 && shown.waiting) {
          resolve({ took: now - started, longestGap, painted });
          return;
        }
        painted += 1;
        requestAnimationFrame(watch);
      };
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      requestAnimationFrame(watch);
    }), [bytes, line]);
    console.log(`paste of ${(bytes / 1e6).toFixed(3)} MB of ${what}: ${figures.took.toFixed(0)} ms ` +
                `(${(figures.took / (bytes / 1e6)).toFixed(0)} ms per MB), ${figures.painted} ` +
                `frames meanwhile, longest without a frame ${figures.longestGap.toFixed(0)} ms`);
    await pastingContext.close();
  }
  }

  // Text an input method commits (Input.insertText, as dictation or a
  // suggestion sends it) with many line breaks, on a board of game 1: how
  // long it takes and what the page's JavaScript heap holds meanwhile.
  for (const breaks of [2000, 8000, 33000]) {
    const typingContext = await browser.newContext(VIEWPORT);
    const typing = await typingContext.newPage();
    await typing.goto(`${server.url}#1`);
    await typing.keyboard.press('Enter');
    await typing.waitForFunction(() => window.sleuthScreen?.().waiting &&
                                       window.sleuthScreen().cursor.row === 12);
    await typing.focus('#keys');
    const session = await typingContext.newCDPSession(typing);
    await session.send('HeapProfiler.collectGarbage');
    const before = (await session.send('Runtime.getHeapUsage')).usedSize;
    const started = Date.now();
    await session.send('Input.insertText', { text: 'e4\n'.repeat(breaks) });
    await typing.waitForFunction(() => window.sleuthScreen().waiting && window.sleuthScreen().queued === 0,
      null, { timeout: 0, polling: 20 });
    const took = Date.now() - started;
    const at = (await session.send('Runtime.getHeapUsage')).usedSize;
    console.log(`an input method's ${breaks} line breaks: ${took} ms, JavaScript heap ` +
                `${(before / 1e6).toFixed(1)} MB before, ${(at / 1e6).toFixed(1)} MB once taken`);
    await typingContext.close();
  }
}

// ---- The Analysis panel ----

// Set up in the page before any of its scripts: the time of every keydown
// and click, every text of the Analysis panel with the time it was set and
// the next frame's, and every message to and from the coach's worker.
function noteAnalysis() {
  const noted = { keys: [], clicks: [], panel: [], posted: [], replies: [] };
  window.benchmarkNoted = noted;
  window.addEventListener('keydown', (event) => noted.keys.push(event.timeStamp), true);
  window.addEventListener('click', (event) => noted.clicks.push(event.timeStamp), true);
  document.addEventListener('DOMContentLoaded', () => {
    const panel = document.getElementById('analysis');
    new MutationObserver(() => {
      // The coach's lines, without the figures' meanings below them.
      const lines = panel.querySelector('pre');
      const entry = { at: performance.now(), text: lines?.textContent ?? panel.textContent,
        from: lines?.dataset.from ?? '', shownAt: null };
      noted.panel.push(entry);
      requestAnimationFrame(() => {
        entry.shownAt = performance.now();
      });
    }).observe(panel, { childList: true, characterData: true, subtree: true });
  });
  const post = Worker.prototype.postMessage;
  const heard = new WeakSet();
  Worker.prototype.postMessage = function postNoted(message, ...rest) {
    if (!heard.has(this)) {
      heard.add(this);
      this.addEventListener('message', (reply) => {
        noted.replies.push({ at: performance.now(), data: reply.data });
      });
      // The coach's worker notes its times for the benchmark.
      post.call(this, { note: true });
    }
    noted.posted.push({ at: performance.now(), message });
    return post.call(this, message, ...rest);
  };
}

const GAME = Number(options.game || 1);
const GAMES = Math.max(1, Number(options.games || 1));
const CORES = options.cores === undefined ? null : Number(options.cores);
// The squares asked on every board: the first four of these where no piece
// stands.
const ASKED = ['e4', 'd5', 'c3', 'f6', 'b7', 'g2', 'a1', 'h8'];
const SQUARES_PER_BOARD = 4;
// The boards played of each set, from the first.
const BOARDS = Math.min(5, Number(options.boards || 5));
// A wait for the coach, long enough for the slowest best question.
const COACH_WAIT_MS = Number(options['wait-s'] || 600) * 1000;
// Each answer follows once the worker has done all its work ahead (the best
// next question and the board's par), as a player who thinks before
// answering; with --type-on 1 as soon as the count of the one before shows,
// as a player who does not wait.
const TYPE_ON = 'type-on' in options;

const squareName = ([row, column]) => `${'abcdefgh'[column]}${8 - row}`;
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// The questions of a board whose pieces stand on `pieces` (rook to king):
// four squares asked, the king tried where the rook stands, and the pieces
// placed, four of them with the marks shown and all five with them hidden.
function questionsOf(pieces, shown) {
  const taken = new Set(pieces.map(squareName));
  const questions = ASKED.filter((square) => !taken.has(square)).slice(0, SQUARES_PER_BOARD)
    .map((square) => ({ keys: `${square}\r`, asked: square.toUpperCase() }));
  questions.push({ keys: `K\r${squareName(pieces[0])}\r`, asked: `K ${squareName(pieces[0]).toUpperCase()}` });
  pieces.slice(0, shown ? 4 : 5).forEach((square, piece) => {
    questions.push({ keys: `${'RNBQK'[piece]}\r${squareName(square)}\r`,
                     asked: `${'RNBQK'[piece]} ${squareName(square).toUpperCase()}` });
  });
  return questions;
}

// How far each log of the page has come, to look only at what follows.
const marks = (page) => page.evaluate(() => ({
  ...Object.fromEntries(Object.entries(window.benchmarkNoted).map(([log, entries]) => [log, entries.length])),
  frames: window.sleuthScreen().keyToFrame.length,
}));

// Waits until the panel has shown a text matching `pattern` (a RegExp
// source) since `mark`, and gives the times it was set and shown.
async function panelShows(page, mark, pattern) {
  const wanted = [mark.panel, pattern];
  await page.waitForFunction(([from, source]) => {
    const matching = new RegExp(source);
    return window.benchmarkNoted.panel.slice(from)
      .some((entry) => entry.shownAt !== null && matching.test(entry.text));
  }, wanted, { timeout: COACH_WAIT_MS, polling: 10 });
  return page.evaluate(([from, source]) => {
    const matching = new RegExp(source);
    return window.benchmarkNoted.panel.slice(from).find((entry) => matching.test(entry.text));
  }, wanted);
}

// The time from the last key since `mark` to the panel's first text
// matching `pattern` shown, and whose lines those were; from the first
// event the key posted to the worker to the worker's first reply matching
// it (waited for, when the page's own coach showed it first); and from the
// last key to the console's frame that showed it (null if none has yet).
async function latency(page, mark, pattern, what) {
  const entry = await panelShows(page, mark, pattern);
  const wanted = [mark, pattern];
  await page.waitForFunction(([from, source]) => {
    const matching = new RegExp(source);
    return window.benchmarkNoted.replies.slice(from.replies)
      .some((heard) => heard.data.lines && matching.test(heard.data.lines.join('\n')));
  }, wanted, { timeout: COACH_WAIT_MS, polling: 10 });
  const figure = await page.evaluate(([from, source, shown]) => {
    const noted = window.benchmarkNoted;
    const matching = new RegExp(source);
    const posted = noted.posted[from.posted];
    const reply = noted.replies.slice(from.replies)
      .find((heard) => heard.data.lines && matching.test(heard.data.lines.join('\n')));
    const frames = window.sleuthScreen().keyToFrame;
    return {
      shown: shown.shownAt - noted.keys.at(-1), worker: reply.at - posted.at, set: shown.at - noted.keys.at(-1),
      console: frames.length > from.frames ? frames.at(-1) : null, from: shown.from,
    };
  }, [mark, pattern, entry]);
  return { ...figure, what };
}

const coachWorkerOf = (page) => page.workers().find((worker) => worker.url().endsWith('coach_worker.js'));

/* global idle, posted, coach, shareHeaps, shareTimes, stepTimes, takeTimes -- the coach worker's own, read through worker.evaluate */

// Waits until the coach's worker has done all its work ahead.
async function workerIdle(page) {
  const waited = coachWorkerOf(page).evaluate(() => new Promise((resolve) => {
    const check = () => (idle ? resolve(posted) : setTimeout(check, 10));
    check();
  })).then((last) => page.waitForFunction(
    // And the page has taken all it sent (the surveys go before the lines),
    // as a player who waits for the panel sees it.
    (text) => document.querySelector('#analysis pre')?.textContent === text,
    last.replace(/\n$/, ''), { timeout: COACH_WAIT_MS, polling: 10 }));
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error('the coach\'s worker is still busy')), COACH_WAIT_MS);
  });
  try {
    await Promise.race([waited, late]);
  } finally {
    clearTimeout(timer);
  }
}

// The memory of the page and its workers now: the WebAssembly heaps of
// the page, its own coach, the coach's worker and its share workers, and
// where the page is
// cross-origin isolated, what the browser measures of the JavaScript of
// each and of the page as a whole.
async function memoryOf(page) {
  // `coach` is the module as the worker's script holds it.
  const workers = await coachWorkerOf(page).evaluate(() => ({
    heap: coach.HEAP8.length, shares: shareHeaps.reduce((sum, heap) => sum + heap, 0),
  }));
  const measured = await page.evaluate(async () => ({
    pageHeap: window.Module.HEAP8.length,
    pageCoachHeap: window.sleuthScreen().pageCoachHeap ?? 0,
    browser: self.crossOriginIsolated ? await performance.measureUserAgentSpecificMemory() : null,
  }));
  const sample = {
    workerHeap: workers.heap, shareHeaps: workers.shares, pageHeap: measured.pageHeap,
    pageCoachHeap: measured.pageCoachHeap,
  };
  sample.heaps = sample.workerHeap + sample.shareHeaps + sample.pageHeap + sample.pageCoachHeap;
  if (measured.browser) {
    const scripts = (kept) => measured.browser.breakdown
      .filter((part) => part.types.includes('JavaScript') && part.attribution.some(kept))
      .reduce((sum, part) => sum + part.bytes, 0);
    const inWorker = (where) => where.scope === 'DedicatedWorkerGlobalScope';
    const ofShares = (where) => inWorker(where) && /share_worker\.js$/.test(where.url ?? '');
    sample.pageScript = scripts((where) => where.scope === 'Window');
    sample.shareScripts = scripts(ofShares);
    sample.workerScript = scripts((where) => inWorker(where) && !ofShares(where));
    sample.browserTotal = measured.browser.bytes;
    sample.heaps += sample.pageScript + sample.shareScripts + sample.workerScript;
  }
  return sample;
}

// One set of game `game` played through the page with the panel on: the
// figures of every answer and board, the share workers' times, and the
// memory after every board (and before each answer, when the work ahead is
// done).
async function playSet(context, url, game, shown) {
  const page = collectErrors(await context.newPage());
  await page.goto(`${url}#${game}`);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting);
  await typeScript(page, shown ? '\r' : 'n\r');
  // Turned on once the first board shows, when it has the set to count.
  await page.waitForFunction(() => window.sleuthScreen().cursor.row === 12);
  let mark = await marks(page);
  await page.click('#analysis-toggle');
  const panelOn = await panelShows(page, mark, '^Coach: board 1\\nArrangements that fit: [\\d,]+\\n');
  const turnedOn = panelOn.shownAt - (await page.evaluate(() => window.benchmarkNoted.clicks.at(-1)));
  const figures = { turnedOn, count: [], best: [], report: [], memory: [] };
  for (let board = 1; board <= BOARDS; board += 1) {
    if (board > 1) await panelShows(page, mark, `^Coach: board ${board}\\nArrangements that fit: [\\d,]+\\n`);
    const pieces = await page.evaluate((number) => window.benchmarkNoted.posted
      .find((post) => post.message.kind === 'boardBegan' && post.message.board === number)
      .message.pieces, board);
    const questions = questionsOf(pieces, shown);
    for (const [index, question] of questions.entries()) {
      if (!TYPE_ON) {
        await workerIdle(page);
        figures.memory.push(await memoryOf(page));
      }
      mark = await marks(page);
      await typeScript(page, question.keys);
      if (index === questions.length - 1) {
        figures.report.push(await latency(page, mark, `^Coach: board ${board}, `,
                                          `game ${game} board ${board}`));
        figures.memory.push(await memoryOf(page));
        break;
      }
      const row = `\\n *${index + 1} +${escaped(question.asked)} `;
      const what = `game ${game} board ${board} question ${index + 1} (${question.asked})`;
      // The answer's own count: the panel's count is the new row's "after".
      figures.count.push(await latency(
        page, mark, `\\nArrangements that fit: ([\\d,]+)\\n[\\s\\S]*${row}.* \\1(\\n|$)`, what));
      // The first answer's best question comes from the tables.
      if (!TYPE_ON && index > 0) {
        figures.best.push(await latency(page, mark, `\\nBest now: [\\s\\S]*${row}`, what));
      }
    }
    mark = await marks(page);
    if (board < BOARDS) await typeScript(page, '\r');
  }
  figures.replies = await page.evaluate(() => window.benchmarkNoted.replies
    .map((reply) => JSON.stringify(reply.data).length));
  figures.shares = await coachWorkerOf(page).evaluate(() => shareTimes);
  figures.steps = await coachWorkerOf(page).evaluate(() => stepTimes);
  figures.takes = await coachWorkerOf(page).evaluate(() => takeTimes);
  if (page.errors.length > 0) throw new Error(`the page failed: ${page.errors.join('\n')}`);
  await page.close();
  return figures;
}

const ms = (value) => `${value.toFixed(1)} ms`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

// The median and the worst of one figure of every answer or board, and
// which one was the worst.
function printTimes(what, figures, goal = '') {
  if (figures.length === 0) return;
  for (const share of ['shown', 'worker']) {
    const values = figures.map((figure) => figure[share]);
    const worst = figures[values.indexOf(Math.max(...values))];
    console.log(`  ${share === 'shown' ? what : '  the worker\'s share'}: median ` +
                `${ms(median(values))}, worst ${ms(worst[share])} (${worst.what}) over ` +
                `${values.length}${share === 'shown' ? goal : ''}`);
  }
}

// A step of work ahead longer than this keeps an answer that comes
// meanwhile waiting too long.
const LONG_STEP_MS = 10;

// The kinds of the coach's worker's longest steps: how many went over
// LONG_STEP_MS and the longest of each kind, else the kind of the longest.
function longSteps(steps) {
  const long = steps.filter((step) => step.took > LONG_STEP_MS);
  if (long.length === 0) {
    const longest = steps.reduce((most, step) => (step.took > most.took ? step : most), steps[0]);
    return `none over ${LONG_STEP_MS} ms (the longest ${longest?.kind ?? 'none'})`;
  }
  const kinds = new Map();
  for (const step of long) {
    const kind = kinds.get(step.kind) ?? { count: 0, longest: 0 };
    kinds.set(step.kind, { count: kind.count + 1, longest: Math.max(kind.longest, step.took) });
  }
  const byKind = [...kinds].sort(([, one], [, other]) => other.longest - one.longest)
    .map(([kind, { count, longest }]) => `${kind} ${count} (up to ${ms(longest)})`);
  return `${long.length} over ${LONG_STEP_MS} ms: ${byKind.join(', ')}`;
}

// The Analysis panel on two sets of each game, one with the marks shown and
// one with them hidden: from the key of an answer to the count shown and to
// the best next question shown, from the key that ends a board to its
// report shown, each also as the worker's share (from the event posted to
// its reply); the share workers' times; and the memory of the page and all
// its workers at its peak.
async function analysisFigures(browser, siteDirectory) {
  // Cross-origin isolated, so that the browser measures the page's memory.
  const server = await serve(siteDirectory, {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
  const games = Array.from({ length: GAMES }, (_, index) => GAME + index);
  try {
    const peak = {};
    let peakSample = null;
    for (const shown of [true, false]) {
      const all = {
        turnedOn: [], count: [], best: [], report: [], memory: [], replies: [], shares: [], steps: [], takes: [],
      };
      for (const game of games) {
        // Each set in a context of its own, as a first visit: the page keeps
        // the panel's setting, and a kept "on" would be turned off by the
        // click that times the panel's start.
        const context = await browser.newContext(VIEWPORT);
        await context.addInitScript(noteAnalysis);
        if (CORES !== null) {
          await context.addInitScript((cores) => {
            Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => cores });
          }, CORES);
        }
        const figures = await playSet(context, server.url, game, shown);
        await context.close();
        for (const [what, values] of Object.entries(figures)) {
          if (what === 'turnedOn') all.turnedOn.push(values);
          else all[what].push(...values);
        }
      }
      const boards = all.report.length;
      console.log(`Analysis, game${GAMES === 1 ? ` ${GAME}` : `s ${games[0]}-${games.at(-1)}`} ` +
                  `with the marks ${shown ? 'shown' : 'hidden'} (${boards} board${boards === 1 ? '' : 's'}, ` +
                  `${SQUARES_PER_BOARD} squares asked on each` +
                  `, each answer ${TYPE_ON ? 'typed as soon as the count before it shows'
                                          : 'once the worker has done its work ahead'}):`);
      console.log(`  panel turned on to its first lines shown: ${all.turnedOn.map(ms).join(', ')}`);
      printTimes('answer to the count shown', all.count, ' (goal under 16 ms)');
      if (all.count.length > 0) {
        const set = all.count.map((figure) => figure.set);
        console.log(`    answer to the count's lines in the panel (shown at the next frame): median ` +
                    `${ms(median(set))}, worst ${ms(Math.max(...set))} over ${set.length}`);
      }
      if (all.count.length > 0) {
        const fromPage = all.count.filter((figure) => figure.from === 'page').length;
        console.log(`    whose lines showed the count first: the page's own coach ${fromPage} times, ` +
                    `the coach's worker ${all.count.length - fromPage}`);
      }
      const consoleFrames = all.count.map((figure) => figure.console).filter((value) => value !== null);
      if (consoleFrames.length > 0) {
        console.log(`    answer to the console's frame showing it: median ${ms(median(consoleFrames))}, ` +
                    `worst ${ms(Math.max(...consoleFrames))} over ${consoleFrames.length}`);
      }
      printTimes('answer to the best next question shown, from the second answer on', all.best,
                 ' (goal under 100 ms)');
      printTimes('board\'s end to its report shown', all.report, ' (goal under 250 ms)');
      console.log(`  the coach's worker taking the game's events (the count, a rating at once, the lines): ` +
                  `${all.takes.length} times, median ${ms(median(all.takes))}, the longest ` +
                  `${ms(Math.max(...all.takes))}`);
      const took = all.steps.map((step) => step.took);
      console.log(`  the coach's worker's steps of work ahead: ${took.length}, median ` +
                  `${ms(median(took))}, the longest ${ms(Math.max(...took))}; ${longSteps(all.steps)}`);
      if (all.shares.length > 0) {
        console.log(`  the share workers' shares: ${all.shares.length}, median ${ms(median(all.shares))}, ` +
                    `the longest ${ms(Math.max(...all.shares))}, ` +
                    `${all.shares.filter((share) => share > LONG_STEP_MS).length} over ${LONG_STEP_MS} ms`);
      } else {
        console.log('  no share workers: every survey walked in the coach\'s worker');
      }
      if (GAMES === 1) {
        console.log(`  each board's report: ${all.report.map((figure) => ms(figure.shown)).join(', ')}`);
      }
      const replied = all.replies.reduce((sum, length) => sum + length, 0);
      console.log(`  the worker's replies: ${all.replies.length}, ${kib(replied)} as JSON ` +
                  `(the largest ${Math.max(...all.replies)} characters)`);
      for (const sample of all.memory) {
        for (const [what, bytes] of Object.entries(sample)) peak[what] = Math.max(peak[what] ?? 0, bytes);
        if (!peakSample || sample.heaps > peakSample.heaps) peakSample = sample;
      }
    }
    const measuredWhen = TYPE_ON ? 'after every board' : 'before every answer and after every board';
    console.log(`Analysis memory, measured ${measuredWhen}:`);
    console.log(`  WebAssembly heaps at most: page ${mb(peak.pageHeap)}, the page's own coach ` +
                `${mb(peak.pageCoachHeap)}, coach's worker ` +
                `${mb(peak.workerHeap)}, share workers ${mb(peak.shareHeaps)} together`);
    if (peak.browserTotal !== undefined) {
      console.log(`  JavaScript heaps at most: page ${mb(peak.pageScript)}, coach's worker ` +
                  `${mb(peak.workerScript)}, share workers ${mb(peak.shareScripts)} together; all the ` +
                  `browser measures of the page (scripts, DOM, canvas, shared) ${mb(peak.browserTotal)}`);
    }
    const scripts = peak.browserTotal === undefined ? ' (WebAssembly only: the browser measured no more)' : '';
    console.log(`  the page and all its workers at their peak, heaps together: ${mb(peakSample.heaps)}` +
                `${scripts} (goal under 16 MB: ${peakSample.heaps <= 16 * 1000 * 1000 ? 'met' : 'missed'})`);
  } finally {
    await server.close();
  }
}
const { chromium, executable } = await requirements(site);
const server = await serve(site);
// The browser measures memory at once rather than at the next garbage
// collection.
// Chromium holds the tasks that come after a key (a worker's reply among
// them) until the frame after the key; --no-deferral turns that off, to
// show what the page's own work costs apart from it.
const NO_DEFERRAL = 'no-deferral' in options;
const browser = await chromium.launch({
  executablePath: executable,
  args: [
    ...LAUNCH_ARGUMENTS, '--enable-blink-features=ForceEagerMeasureMemory',
    ...(NO_DEFERRAL ? ['--disable-features=DeferRendererTasksAfterInput'] : []),
  ],
});
if (NO_DEFERRAL) {
  console.log('(--no-deferral: tasks after a key are not held for the frame after it, ' +
              'unlike a player\'s browser)');
}
try {
  if (!options.only || options.only === 'page') {
    printSizes();
    await firstLoad(browser, server);
    await pageFigures(browser, server);
  }
  if (!options.only || options.only === 'analysis') await analysisFigures(browser, site);
} finally {
  await browser.close();
  await server.close();
}
