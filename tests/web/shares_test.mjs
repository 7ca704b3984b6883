// The Analysis panel with its surveys walked by share workers side by side
// shows what one worker alone shows: the same counts, best questions,
// grades and report, whether the player waits for the panel or types on.
// The page starts share workers by the cores the browser says it has;
// told two, it walks every survey in the coach's worker alone.
//
//   node shares_test.mjs CASE --site build/web
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import { collectErrors, parseArguments, runCase, settle, typeScript } from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 60000;

// Board 1 of game 1 with the pieces hidden (rook a2, knight h4, bishop a8,
// queen c2, king f8): three squares, a bishop placed in vain, a square
// more, then the five pieces placed.
const QUESTIONS = [
  { keys: 'e4\r', asked: 'E4' }, { keys: 'd5\r', asked: 'D5' }, { keys: 'c3\r', asked: 'C3' },
  { keys: 'B\rb8\r', asked: 'B B8' }, { keys: 'f6\r', asked: 'F6' },
  ...['a2', 'h4', 'a8', 'c2', 'f8'].map((square, piece) => ({
    keys: `${'RNBQK'[piece]}\r${square}\r`, asked: `${'RNBQK'[piece]} ${square.toUpperCase()}` })),
];
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/* global aheadScheduled, coach, free, idle, posted, shares, shareHeaps, waiting -- the coach worker's own, read through worker.evaluate */

// A page whose browser says it has `cores` cores, at board 1 of game 1
// with the pieces hidden and the Analysis panel on, showing `shown` (the
// panel's first lines unless told). The file `refused`, if given, never
// loads; the file `held` loads only once `page.release()` is called, and
// then the panel is not waited for.
async function openBoard(browser, url, cores, { refused = null, held = null, shown = '^Coach: board 1\\n' } = {}) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  if (refused) await context.route(`**/${refused}`, (route) => route.abort());
  let release = () => {};
  if (held) {
    const released = new Promise((resolve) => {
      release = resolve;
    });
    await context.route(`**/${held}`, async (route) => {
      await released;
      await route.continue();
    });
  }
  await context.addInitScript((count) => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count });
  }, cores);
  const page = collectErrors(await context.newPage({ viewport: { width: 1100, height: 700 } }));
  page.release = release;
  await page.goto(`${url}#1`);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting);
  await typeScript(page, 'n\r');
  await page.waitForFunction(() => window.sleuthScreen().waiting && window.sleuthScreen().cursor.row === 12);
  await page.click('#analysis-toggle');
  if (!held) await linesMatch(page, shown);
  return page;
}

const panelText = (page) => page.evaluate(() => document.querySelector('#analysis pre')?.textContent ?? '');

// The panel's text is checked on a timer rather than at each frame: a page
// that draws no frame for a while (a busy machine) still has it read.
const POLL_MS = 50;

async function linesMatch(page, source) {
  try {
    await page.waitForFunction((pattern) => new RegExp(pattern)
      .test(document.querySelector('#analysis pre')?.textContent ?? ''), source, { timeout: WAIT_MS, polling: POLL_MS });
  } catch (error) {
    throw new Error(`${error.message}\nthe panel: ${JSON.stringify(await panelText(page))}\n` +
                    `the coach's worker: ${await workerState(page)}`);
  }
  return panelText(page);
}

// Where the coach's worker stands, for a wait that ran out to say where it
// stopped: its module loaded or not, the events waiting, its share workers
// and those free, whether its work ahead is done or due, its last lines.
async function workerState(page) {
  const worker = coachOf(page);
  if (!worker) return `none (${page.workers().length} workers)`;
  return worker.evaluate(() => JSON.stringify({
    loaded: coach !== null, waiting: waiting.map((event) => event.kind ?? Object.keys(event)[0]),
    shares: shares.length, free: free.length, idle, aheadScheduled, posted: posted?.split('\n').slice(0, 2),
  })).catch((error) => `unread (${error.message})`);
}

const coachOf = (page) => page.workers().find((worker) => worker.url().endsWith('coach_worker.js'));

// Waits until the coach's worker has done all its work ahead, and the page
// shows the last lines the worker sent: on a busy machine the page may not
// have taken them yet when the worker is done.
async function workerIdle(page) {
  const last = await coachOf(page).evaluate((wait) => new Promise((resolve, reject) => {
    const late = Date.now() + wait;
    const check = () => {
      if (idle) resolve(posted);
      else if (Date.now() > late) reject(new Error('the coach\'s worker is still busy'));
      else setTimeout(check, 20);
    };
    check();
  }), WAIT_MS);
  await page.waitForFunction((wanted) => (document.querySelector('#analysis pre')?.textContent ?? '') === wanted,
    last.replace(/\n$/, ''), { timeout: WAIT_MS, polling: POLL_MS });
}

// How many share workers the coach's worker has, and how many of them have
// sent a share back.
const sharesOf = (page) => coachOf(page).evaluate(() => ({
  workers: shares.length, walked: shareHeaps.filter((heap) => heap > 0).length,
}));

// The panel's lines once the work ahead is done after each answer from
// question `from` on (from the first unless told), and the board's report
// after the last.
async function playThinking(page, from = 0) {
  const shown = [];
  for (const [index, question] of QUESTIONS.entries()) {
    if (index < from) continue;
    await typeScript(page, question.keys);
    if (index === QUESTIONS.length - 1) break;
    await linesMatch(page, `\\n${index + 1} +${escaped(question.asked)} `);
    await workerIdle(page);
    shown.push(await panelText(page));
  }
  shown.push(await linesMatch(page, '^Coach: board 1, solved in '));
  return shown;
}

const cases = {
  // After every answer, with four share workers and with none.
  async SharedSurveysShowWhatOneWorkerShows({ browser, url }) {
    const alone = await openBoard(browser, url, 2);
    const aloneShown = await playThinking(alone);
    assert.deepEqual(await sharesOf(alone), { workers: 0, walked: 0 });
    const shared = await openBoard(browser, url, 8);
    const sharedShown = await playThinking(shared);
    const used = await sharesOf(shared);
    assert.equal(used.workers, 4);
    assert.ok(used.walked > 0, 'the share workers walked some surveys');
    // Each answer's count, best next question, squares left and grades.
    assert.equal(sharedShown.length, QUESTIONS.length);
    for (const [index, text] of sharedShown.entries()) {
      assert.equal(text, aloneShown[index], `after question ${index + 1}`);
    }
    assert.match(sharedShown.at(-2), /\nBest now: /);
    assert.match(sharedShown.at(-1), /\n +4 +B B8 +missed +[A-Z]/);
    assert.deepEqual([...alone.errors, ...shared.errors], []);
  },

  // The whole board typed at once, with share workers: the report is the
  // one of a player who waited for the panel after every answer.
  async TypingOnShowsTheSameReport({ browser, url }) {
    const alone = await openBoard(browser, url, 2);
    const aloneShown = await playThinking(alone);
    const shared = await openBoard(browser, url, 8);
    await typeScript(shared, QUESTIONS.map((question) => question.keys).join(''));
    const report = await linesMatch(shared, '^Coach: board 1, solved in ');
    assert.equal(report, aloneShown.at(-1));
    assert.ok((await sharesOf(shared)).walked > 0, 'the share workers walked some surveys');
    assert.deepEqual([...alone.errors, ...shared.errors], []);
  },

  // The board typed at once and the next one begun straight after: the
  // board's end, held for the share workers, gives way to the game that
  // follows, and the next board counts and rates as one worker alone does.
  async AHeldEndGivesWayToTheNextBoard({ browser, url }) {
    const alone = await openBoard(browser, url, 2);
    await playThinking(alone);
    await typeScript(alone, '\re4\r');
    await linesMatch(alone, '^Coach: board 2\n[\\s\\S]*\n1 +E4 = \\d +[A-Z]');
    await workerIdle(alone);
    const aloneShown = await panelText(alone);
    const shared = await openBoard(browser, url, 8);
    await typeScript(shared, `${QUESTIONS.map((question) => question.keys).join('')}\re4\r`);
    await linesMatch(shared, '^Coach: board 2\n[\\s\\S]*\n1 +E4 = \\d +[A-Z]');
    await workerIdle(shared);
    assert.equal(await panelText(shared), aloneShown);
    assert.match(aloneShown, /\nBest now: /);
    assert.deepEqual([...alone.errors, ...shared.errors], []);
  },

  // The share workers' module cannot load: the coach's worker walks every
  // survey itself, and the panel shows what it shows alone.
  async ShareWorkersThatCannotLoadLeaveTheWorkToTheCoach({ browser, url }) {
    const alone = await openBoard(browser, url, 2);
    const aloneShown = await playThinking(alone);
    const refused = await openBoard(browser, url, 8, { refused: 'share.wasm' });
    const refusedShown = await playThinking(refused);
    assert.deepEqual(await sharesOf(refused), { workers: 0, walked: 0 });
    for (const [index, text] of refusedShown.entries()) {
      assert.equal(text, aloneShown[index], `after question ${index + 1}`);
    }
    assert.deepEqual(alone.errors, []);
  },

  // The coach's module, or the share workers', loads only after the first
  // three answers: the events and the shares posted meanwhile wait for it,
  // and from then on the panel shows what one worker alone shows.
  async ModulesThatLoadLateMissNothing({ browser, url }) {
    const alone = await openBoard(browser, url, 2);
    const aloneShown = await playThinking(alone);
    // While the coach's module is held the page's own coach counts each
    // answer; while the share workers' is, the coach does all the same.
    const meanwhile = {
      'coach.wasm': (page) => linesMatch(page, '\\nArrangements that fit: [\\d,]+\\n[\\s\\S]*\\n3 +C3 '),
      'share.wasm': (page) => linesMatch(page, '\\n3 +C3 '),
    };
    for (const [held, before] of Object.entries(meanwhile)) {
      const late = await openBoard(browser, url, 8, { held });
      // The page's own coach, loaded once the panel is on, comes first: one
      // that came only after more answers than the tables count would
      // wait for the next board.
      await late.waitForFunction(() => window.sleuthScreen().pageCoachHeap !== null, null,
        { timeout: WAIT_MS, polling: POLL_MS });
      for (const question of QUESTIONS.slice(0, 3)) await typeScript(late, question.keys);
      await settle(late, WAIT_MS);
      await before(late);
      late.release();
      await linesMatch(late, '\\n3 +C3 ');
      await workerIdle(late);
      assert.equal(await panelText(late), aloneShown[2], `after question 3, ${held} held`);
      const lateShown = await playThinking(late, 3);
      for (const [index, text] of lateShown.entries()) {
        assert.equal(text, aloneShown[index + 3], `after question ${index + 4}, ${held} held`);
      }
      assert.ok((await sharesOf(late)).walked > 0, `the share workers walked some surveys, ${held} held`);
      assert.deepEqual(late.errors, [], `${held} held`);
    }
  },

  // The coach's worker, its module's script or its module cannot load: the
  // panel says so, rather than stay empty, and the game plays on.
  async ACoachThatCannotLoadSaysSo({ browser, url }) {
    for (const refused of ['coach_worker.js', 'coach.js', 'coach.wasm']) {
      const page = await openBoard(browser, url, 8, { refused, shown: '^Coach: the analysis could not be loaded\\.' });
      await typeScript(page, QUESTIONS[0].keys);
      await settle(page, WAIT_MS);
      assert.equal((await panelText(page)).split('\n')[1], 'Turn Analysis off and on to try again.', refused);
      assert.equal(await page.evaluate(() => window.sleuthScreen().cursor.row), 12, refused);
    }
  },
};

await runCase(cases, caseName, options.site, async ({ browser, server }) => ({ browser, url: server.url }));
