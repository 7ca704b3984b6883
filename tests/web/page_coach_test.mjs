// The Analysis panel's count in the key's own task: the coach on the
// page's thread counts each answer as the game tells it, and its lines are
// in the panel before the key's task ends, before any reply of the coach's
// worker can be taken; the worker's lines follow and take over. Whatever
// the page's coach shows agrees with what the worker shows after it.
//
//   node page_coach_test.mjs CASE --site build/web
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import { collectErrors, parseArguments, runCase, settle, typeScript } from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 60000;
const PHONE = { width: 390, height: 844 };
const DESKTOP = { width: 1100, height: 700 };

const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Every change of the panel's lines, in order: the text, whose lines they
// were ('page' or 'worker'), and how many keys had gone down by then.
function noteLines() {
  const noted = { keys: 0, lines: [] };
  window.panelNoted = noted;
  window.addEventListener('keydown', () => {
    noted.keys += 1;
  }, true);
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const shown = document.querySelector('#analysis pre');
      if (shown) noted.lines.push({ text: shown.textContent, from: shown.dataset.from, keys: noted.keys });
    }).observe(document.getElementById('analysis'), { childList: true, characterData: true, subtree: true });
  });
}

/* global idle, posted -- the coach worker's own, read through worker.evaluate */

const coachOf = (page) => page.workers().find((worker) => worker.url().endsWith('coach_worker.js'));
const panelText = (page) => page.evaluate(() => document.querySelector('#analysis pre')?.textContent ?? '');

// A page at board 1 of game 1 with the pieces hidden (or shown), the
// Analysis panel on once the board shows; the file `refused`, if given,
// never loads.
async function openBoard(browser, url, { shown = false, viewport = DESKTOP, refused = null, context = null } = {}) {
  const opened = context ?? await browser.newContext({ serviceWorkers: 'block' });
  if (refused) await opened.route(`**/${refused}`, (route) => route.abort());
  await opened.addInitScript(noteLines);
  const page = collectErrors(await opened.newPage({ viewport }));
  await page.goto(`${url}#1`);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting);
  await typeScript(page, shown ? '\r' : 'n\r');
  await page.waitForFunction(() => window.sleuthScreen().waiting && window.sleuthScreen().cursor.row === 12);
  return page;
}

async function turnOn(page) {
  await page.click('#analysis-toggle');
  await workerIdle(page);
}

// Waits until the coach's worker has done all its work ahead and the panel
// shows the last lines it sent; gives them.
async function workerIdle(page) {
  const late = Date.now() + WAIT_MS;
  while (!coachOf(page)) {
    if (Date.now() > late) throw new Error('the coach\'s worker never started');
    await new Promise((resolve) => { setTimeout(resolve, 20); });
  }
  const last = await coachOf(page).evaluate((wait) => new Promise((resolve, reject) => {
    const given = Date.now() + wait;
    const check = () => {
      if (idle && posted !== null) resolve(posted);
      else if (Date.now() > given) reject(new Error('the coach\'s worker is still busy'));
      else setTimeout(check, 20);
    };
    check();
  }), WAIT_MS);
  const wanted = last.replace(/\n$/, '');
  await page.waitForFunction((text) => document.querySelector('#analysis pre')?.textContent === text,
    wanted, { timeout: WAIT_MS });
  return wanted;
}

// The count the lines give, and the row of question `number` as it is
// shown: its answer, grade and the arrangements after it.
function countOf(text) {
  return text.match(/\nArrangements that fit: ([\d,]+)\n/)?.[1] ?? null;
}
function rowOf(text, number) {
  const row = text.split('\n').find((line) => new RegExp(`^ *${number} {2}`).test(line));
  if (!row) return null;
  const cells = row.trim().split(/ {2,}/);
  return { asked: cells[1], grade: cells.length === 4 ? cells[2] : '', after: cells.at(-1) };
}
const rowsOf = (text) => text.split('\n').filter((line) => /^ *\d+ {2}\S/.test(line)).length;

// Answers `keys` (ending with its Enter) as question `number`, and gives the
// panel's first lines after its last key went down and the worker's lines
// once it is done: the first must be the page's own, with the answer's
// count in the count's line and in the question's row.
async function answer(page, keys, number) {
  const from = await page.evaluate(() => window.panelNoted.lines.length);
  await typeScript(page, keys);
  await settle(page, WAIT_MS);
  const worker = await workerIdle(page);
  const after = await page.evaluate(([start, pressed]) => window.panelNoted.lines.slice(start)
    .filter((entry) => entry.keys >= pressed), [from, await page.evaluate(() => window.panelNoted.keys)]);
  assert.ok(after.length > 0, `the panel changed after question ${number}`);
  // The first lines with the question's row and a count, whoever's.
  const counted = after.find((entry) => rowOf(entry.text, number) && countOf(entry.text) !== null);
  return { first: after[0], counted, worker };
}

// The page's first lines after an answer against the worker's final ones:
// the same count, the same row, the page's own.
function expectAgree({ first, worker }, number, what) {
  assert.equal(first.from, 'page', `${what}: the page's own coach showed it first`);
  const row = rowOf(first.text, number);
  assert.ok(row, `${what}: the row of question ${number} in\n${first.text}`);
  assert.equal(countOf(first.text), row.after, `${what}: the count is the answer's own`);
  assert.equal(countOf(first.text), countOf(worker), `${what}: the worker counts the same`);
  assert.equal(row.after, rowOf(worker, number).after, what);
  assert.equal(row.asked, rowOf(worker, number).asked, what);
  return row;
}

const cases = {
  // Each answer's count is in the panel's first lines after its key, the
  // page's own, on a phone as on a desktop; once the worker has surveyed
  // the board as it stood, the question is graded at once too, with the
  // grade the worker gives it.
  async CountShowsInTheKeysOwnTask({ browser, url }) {
    for (const viewport of [PHONE, DESKTOP]) {
      const what = `${viewport.width}x${viewport.height}`;
      const page = await openBoard(browser, url, { viewport });
      await turnOn(page);
      // E4 and D5 are counted from the tables; C3 from the survey the worker
      // made of the board after D5 while the player waited; F6 likewise.
      for (const [index, square] of ['e4', 'd5', 'c3', 'f6'].entries()) {
        const shown = await answer(page, `${square}\r`, index + 1);
        const row = expectAgree(shown, index + 1, `${what}, ${square}`);
        assert.notEqual(row.grade, '', `${what}, ${square}: graded at once`);
        assert.equal(row.grade, rowOf(shown.worker, index + 1).grade, `${what}, ${square}`);
      }
      // The lines fit the panel's width.
      const fits = await page.evaluate(() => {
        const shown = document.querySelector('#analysis pre');
        const panel = document.getElementById('analysis');
        return { lines: shown.scrollWidth, panel: panel.clientWidth, screen: document.documentElement.clientWidth,
          page: document.documentElement.scrollWidth };
      });
      assert.ok(fits.lines <= fits.panel, `${what}: the lines fit the panel (${JSON.stringify(fits)})`);
      assert.ok(fits.page <= fits.screen, `${what}: nothing wider than the screen (${JSON.stringify(fits)})`);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  },

  // Once the worker is done after each answer, the page's lines after the
  // next are the worker's first lines after it, letter for letter: the
  // grades from the worker's surveys, the reasons it gave for the board,
  // the squares and the best question still to come. Nothing jumps when
  // the worker's lines take over. The marks shown, game 1: placements that
  // find, one ruled out, certainties and their reasons.
  async ThePagesLinesAreTheWorkersFirst({ browser, url }) {
    const page = await openBoard(browser, url, { shown: true });
    await turnOn(page);
    const steps = [['R\ra2\r', 'R A2'], ['N\ra2\r', 'N A2'], ['N\rh4\r', 'N H4'], ['B\ra8\r', 'B A8'],
      ['e4\r', 'E4'], ['d5\r', 'D5']];
    for (const [index, [keys, asked]] of steps.entries()) {
      const from = await page.evaluate(() => window.panelNoted.lines.length);
      const { first } = await answer(page, keys, index + 1);
      assert.equal(first.from, 'page', asked);
      assert.equal(rowOf(first.text, index + 1).asked.startsWith(asked), true, asked);
      const workers = (await page.evaluate(() => window.panelNoted.lines)).slice(from)
        .find((entry) => entry.from === 'worker' && rowOf(entry.text, index + 1));
      assert.equal(first.text, workers.text, `after ${asked}`);
    }
    assert.deepEqual(page.errors, []);
  },

  // Answers typed on without waiting: each is counted by the page as it
  // comes, no lines older than those shown come back, and once the worker
  // is done the panel shows the worker's full lines: squares, best
  // question, grades.
  async TypingOnEndsWithTheWorkersLines({ browser, url }) {
    const page = await openBoard(browser, url);
    await turnOn(page);
    const [from, keysBefore] = await page.evaluate(() => [window.panelNoted.lines.length, window.panelNoted.keys]);
    const squares = ['e4', 'd5', 'c3', 'f6', 'b7', 'g2'];
    await typeScript(page, squares.map((square) => `${square}\r`).join(''));
    await settle(page, WAIT_MS);
    const last = await workerIdle(page);
    const shown = (await page.evaluate(() => window.panelNoted.lines)).slice(from);
    const rows = shown.map((entry) => rowsOf(entry.text));
    for (let index = 1; index < rows.length; index += 1) {
      assert.ok(rows[index] >= rows[index - 1], `lines with fewer questions came back: ${rows.join(' ')}`);
    }
    // The worker counting meanwhile never blanked the count of the last
    // answer typed (three keys each), once shown.
    for (const entry of shown.filter((each) => rowsOf(each.text) > 0)) {
      const typed = Math.floor((entry.keys - keysBefore) / 3);
      if (rowsOf(entry.text) < typed) continue;
      assert.notEqual(countOf(entry.text), null, `a count given way to a note:\n${entry.text}`);
    }
    // Every count shown is that of the last answer shown, and the rows the
    // worker's: the two answers the tables count by the page at once; the
    // first after them, which the page counts only by a walk from scratch
    // unless the worker's survey came first, once the key's frame is drawn
    // (with any typed meanwhile), by whichever has it first; those after
    // from the walks the page keeps then.
    for (const entry of shown.filter((each) => rowsOf(each.text) > 0 && countOf(each.text) !== null)) {
      assert.equal(countOf(entry.text), rowOf(entry.text, rowsOf(entry.text)).after, entry.text);
    }
    for (const [index] of squares.entries()) {
      const first = shown.find((entry) => rowsOf(entry.text) >= index + 1);
      if (index < 2) assert.equal(first.from, 'page', `question ${index + 1} was counted by the page first`);
      assert.equal(rowOf(first.text, index + 1).after, rowOf(last, index + 1).after);
    }
    assert.equal(shown.at(-1).from, 'worker');
    assert.match(last, /\nBest now: /);
    assert.match(last, /\nRook {4}(\d+ squares|[a-h][1-8])/);
    for (const [index] of squares.entries()) assert.notEqual(rowOf(last, index + 1).grade, '');
    assert.deepEqual(page.errors, []);
  },

  // Turned on mid-board: the page's coach picks the board up where it has
  // no more answers than the tables count, and counts the next answer as
  // the worker does; a board of more answers it leaves to the worker, and
  // counts again from the next board. Reloaded mid-board with the panel
  // on, the count of the next answer is the worker's, whoever shows it.
  async TurnedOnOrReloadedMidBoardAgreesWithTheWorker({ browser, url }) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await openBoard(browser, url, { context });
    await typeScript(page, 'e4\rd5\r');
    await settle(page, WAIT_MS);
    await turnOn(page);
    expectAgree(await answer(page, 'c3\r', 3), 3, 'turned on after two answers');
    await page.click('#analysis-toggle');
    await turnOn(page);
    const later = await answer(page, 'f6\r', 4);
    assert.equal(later.counted.from, 'worker', 'turned on after three answers, the worker counts the board');
    assert.equal(countOf(later.counted.text), rowOf(later.worker, 4).after);
    await page.reload();
    await page.waitForFunction(() => window.sleuthScreen?.().waiting);
    const resumed = await workerIdle(page);
    assert.equal(rowsOf(resumed), 4, `the board's four answers, resumed:\n${resumed}`);
    const reloaded = await answer(page, 'b7\r', 5);
    assert.equal(countOf(reloaded.counted.text), rowOf(reloaded.worker, 5).after, 'after a reload');
    assert.equal(countOf(reloaded.worker), rowOf(reloaded.worker, 5).after, 'after a reload');
    // The next board, begun with a board given up, is the page's again.
    await typeScript(page, 'Z\r');
    await settle(page, WAIT_MS);
    await workerIdle(page);
    expectAgree(await answer(page, 'e4\r', 1), 1, 'the next board after a reload');
    expectAgree(await answer(page, 'K\ra2\r', 2), 2, 'a placement on it');
    assert.deepEqual(page.errors, []);
    await context.close();
  },

  // Offline, the page's coach comes from the site's offline copy with the
  // rest, and counts as it does online.
  async OfflineThePagesCoachComesFromTheCopy({ browser, server, url }) {
    const context = await browser.newContext();
    const page = await openBoard(browser, url, { context });
    await page.evaluate(async (wait) => {
      const end = performance.now() + wait;
      const ready = async () => Boolean(navigator.serviceWorker.controller) &&
        (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated';
      while (!(await ready())) {
        if (performance.now() > end) throw new Error('the offline copy was never made');
        await new Promise((resolve) => { setTimeout(resolve, 20); });
      }
    }, WAIT_MS);
    await server.close();
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.sleuthScreen?.().waiting && window.sleuthScreen().cursor.row === 12);
    await turnOn(page);
    expectAgree(await answer(page, 'e4\r', 1), 1, 'offline');
    expectAgree(await answer(page, 'd5\r', 2), 2, 'offline');
    assert.deepEqual(page.errors, []);
    await context.close();
  },

  // A board given up is followed by the next at once: the panel keeps the
  // report of the one given up, where its pieces stood, until the next
  // board's first question, which the page's own coach counts as before.
  async AGivenUpBoardsReportStaysUntilTheNextQuestion({ browser, url }) {
    const page = await openBoard(browser, url);
    await turnOn(page);
    expectAgree(await answer(page, 'e4\r', 1), 1, 'board 1');
    const from = await page.evaluate(() => window.panelNoted.lines.length);
    await typeScript(page, 'z\r');
    await settle(page, WAIT_MS);
    const report = await workerIdle(page);
    assert.match(report, /^Coach: board 1, given up after 1\nBoard 2 has begun: ask a question\.\n/);
    const between = (await page.evaluate(() => window.panelNoted.lines)).slice(from);
    assert.ok(between.every((entry) => !entry.text.startsWith('Coach: board 2')),
      `the next board's lines showed before its first question:\n${between.map((entry) => entry.text).join('\n--\n')}`);
    const next = await answer(page, 'e4\r', 1);
    assert.match(next.first.text, /^Coach: board 2\n/);
    expectAgree(next, 1, 'board 2');
    assert.deepEqual(page.errors, []);
  },

  // Where the page's coach cannot load, the worker's lines alone show, as
  // they did before it: the same counts.
  async WithoutThePagesCoachTheWorkerCounts({ browser, url }) {
    const page = await openBoard(browser, url, { refused: 'page_coach.wasm' });
    await turnOn(page);
    for (const [index, square] of ['e4', 'd5', 'c3'].entries()) {
      const { first, counted, worker } = await answer(page, `${square}\r`, index + 1);
      assert.equal(first.from, 'worker', square);
      assert.equal(countOf(counted.text), rowOf(worker, index + 1).after, square);
      assert.equal(rowOf(worker, index + 1).after, countOf(worker), square);
    }
    const withRows = (await page.evaluate(() => window.panelNoted.lines)).filter((entry) => rowsOf(entry.text) > 0);
    assert.deepEqual([...new Set(withRows.map((entry) => entry.from))], ['worker']);
    assert.match(await panelText(page), new RegExp(`\\n3 {2}${escaped('C3 = ')}`));
  },
};

await runCase(cases, caseName, options.site, async ({ browser, server }) => ({ browser, server, url: server.url }));
