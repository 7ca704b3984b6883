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

import { collectErrors, parseArguments, runCase, typeScript } from './harness.mjs';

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

/* global idle, posted, shares, shareHeaps -- the coach worker's own, read through worker.evaluate */

// A page whose browser says it has `cores` cores, at board 1 of game 1
// with the pieces hidden and the Analysis panel on; the file `refused`, if
// given, never loads.
async function openBoard(browser, url, cores, refused = null) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  if (refused) await context.route(`**/${refused}`, (route) => route.abort());
  await context.addInitScript((count) => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count });
  }, cores);
  const page = collectErrors(await context.newPage({ viewport: { width: 1100, height: 700 } }));
  await page.goto(`${url}#1`);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting);
  await typeScript(page, 'n\r');
  await page.waitForFunction(() => window.sleuthScreen().waiting && window.sleuthScreen().cursor.row === 12);
  await page.click('#analysis-toggle');
  await linesMatch(page, '^Coach: board 1\\n');
  return page;
}

const panelText = (page) => page.evaluate(() => document.querySelector('#analysis pre')?.textContent ?? '');

async function linesMatch(page, source) {
  await page.waitForFunction((pattern) => new RegExp(pattern)
    .test(document.querySelector('#analysis pre')?.textContent ?? ''), source, { timeout: WAIT_MS });
  return panelText(page);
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
    last.replace(/\n$/, ''), { timeout: WAIT_MS });
}

// How many share workers the coach's worker has, and how many of them have
// sent a share back.
const sharesOf = (page) => coachOf(page).evaluate(() => ({
  workers: shares.length, walked: shareHeaps.filter((heap) => heap > 0).length,
}));

// The panel's lines once the work ahead is done after each answer, and the
// board's report after the last.
async function playThinking(page) {
  const shown = [];
  for (const [index, question] of QUESTIONS.entries()) {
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
    const refused = await openBoard(browser, url, 8, 'share.wasm');
    const refusedShown = await playThinking(refused);
    assert.deepEqual(await sharesOf(refused), { workers: 0, walked: 0 });
    for (const [index, text] of refusedShown.entries()) {
      assert.equal(text, aloneShown[index], `after question ${index + 1}`);
    }
    assert.deepEqual(alone.errors, []);
  },
};

await runCase(cases, caseName, options.site, async ({ browser, server }) => ({ browser, url: server.url }));
