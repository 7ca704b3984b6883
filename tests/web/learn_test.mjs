// Learn to play on the page, as a newcomer meets it: offered once on a
// first visit, the guided board with its steps in a panel beside the
// console, played by the keyboard to its end, never recorded, a game of
// one's own after it; left at any step.
//
//   node learn_test.mjs CASE --site build/web --dump path/to/screen_dump
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import { awaitScreen, collectErrors, nativeScreen, parseArguments, runCase, typeScript } from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;

async function openPage(context, url) {
  const page = collectErrors(await context.newPage());
  await page.goto(url);
  return page;
}

const expectScreen = (page, script, what = JSON.stringify(script)) =>
  awaitScreen(page, nativeScreen(options.dump, script), what, WAIT_MS);

// The lesson panel's heading once it shows `title`.
async function expectStep(page, title) {
  const heading = page.locator('#learn h2');
  try {
    await page.waitForFunction((wanted) => document.querySelector('#learn h2')?.textContent === wanted &&
      !document.getElementById('learn').hidden, `Learn to play: ${title}`, { timeout: WAIT_MS });
  } catch {
    assert.fail(`the lesson does not show "${title}": ${await heading.textContent()}`);
  }
}

// What the browser's storage holds of the record of games.
const recordedKeys = (page) => page.evaluate(() => Array.from({ length: localStorage.length },
  (unused, index) => localStorage.key(index)).filter((key) => key.startsWith('sleuth.set.')));

const cases = {
  // The offer on a first visit, taken: the lesson beside the console with
  // the focus on it, each step moved on by the board, the end, and then a
  // game of one's own; nothing recorded; no offer on the next visit.
  async LearnToPlayOnThePage({ browser, url }) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const offer = page.locator('#learn-offer');
    assert.ok(await offer.isVisible(), 'the offer on a first visit');
    await page.click('#learn-offer-start');
    await expectStep(page, '1. A square\'s count');
    assert.ok(!(await offer.isVisible()), 'the offer gone once taken');
    const placed = await page.evaluate(() => {
      const panel = document.getElementById('learn').getBoundingClientRect();
      const board = document.getElementById('screen').getBoundingClientRect();
      return { beside: panel.left >= board.right, inSight: panel.top >= 0 && panel.bottom <= innerHeight,
        focused: document.getElementById('learn').contains(document.activeElement) };
    });
    assert.deepEqual(placed, { beside: true, inSight: true, focused: true });
    for (const [keys, title] of [['d8\r', '2. The knight\'s jump'], ['e2\r', '3. Lines stop at a piece'],
      ['a2\r', '4. The king\'s step'], ['b3\r', '5. Placing a piece'], ['N\rg1\r', '6. The fifth piece'],
      ['R\ra8\rK\ra4\rB\re7\r', 'Well done']]) {
      await typeScript(page, keys);
      await expectStep(page, title);
    }
    // The step was said to a screen reader too.
    assert.match(await page.locator('#announcements').innerText(), /Well done\. That is the whole game/);
    // Enter ends the lesson, and a game of one's own begins.
    await typeScript(page, '\r');
    await expectScreen(page, '', 'a game after the lesson');
    await page.waitForFunction(() => document.getElementById('learn').hidden);
    assert.deepEqual(await recordedKeys(page), [], 'the lesson is not recorded');
    // A later visit offers nothing; the button still starts the lesson.
    await page.reload();
    await expectScreen(page, '');
    assert.ok(!(await offer.isVisible()), 'no offer on a later visit');
    await page.click('#learn-start');
    await expectStep(page, '1. A square\'s count');
    assert.deepEqual(page.errors, []);
  },

  // Left at any step: by its button, mid-board, and by X; each time a game
  // of one's own follows, and a board in play is not left without asking.
  async LeaveTheLessonAtAnyStep({ browser, url }) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await page.click('#learn-offer-decline');
    assert.ok(!(await page.locator('#learn-offer').isVisible()));
    // From a board in play: asked first; no keeps the board.
    const questions = [];
    let answer = 'dismiss';
    page.on('dialog', (dialog) => {
      questions.push(dialog.message());
      dialog[answer]();
    });
    await typeScript(page, '1\r\re4\r');
    await expectScreen(page, '1\r\re4\r');
    await page.click('#learn-start');
    await page.waitForFunction((count) => count > 0, questions.length);
    assert.equal(questions.length, 1);
    await typeScript(page, 'd5\r');
    await expectScreen(page, '1\r\re4\rd5\r', 'the board kept');
    // The set in play is recorded as it goes; the lessons add nothing.
    const before = await recordedKeys(page);
    answer = 'accept';
    await page.click('#learn-start');
    await expectStep(page, '1. A square\'s count');
    await typeScript(page, 'd8\r');
    await expectStep(page, '2. The knight\'s jump');
    // Enter alone moves on a step.
    await typeScript(page, '\r');
    await expectStep(page, '3. Lines stop at a piece');
    await page.click('#learn-leave');
    await expectScreen(page, '', 'a game after leaving by the button');
    await page.waitForFunction(() => document.getElementById('learn').hidden);
    await page.click('#learn-start');
    await expectStep(page, '1. A square\'s count');
    await typeScript(page, 'x\r');
    await expectScreen(page, '', 'a game after leaving by X');
    assert.deepEqual(await recordedKeys(page), before, 'nothing of the lessons recorded');
    assert.deepEqual(page.errors, []);
  },
};

await runCase(cases, caseName, options.site, ({ browser, server }) => ({ browser, url: server.url }));
