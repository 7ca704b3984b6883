// "Retry your costliest question" on the page, in headless Chromium: the
// button in the Analysis panel once a board has ended, the practice on the
// same board with every answer before that question on it, each practice
// question graded in the panel, the set going on where it was after it (or
// the page back at its end), and the practice recorded as practice: in
// "Your games", never a best, never in the share line.
//
//   node retry_test.mjs CASE --site build/web --dump path/to/screen_dump [--shots DIR]
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';
import path from 'node:path';

import {
  awaitScreen, collectErrors, nativeScreen, parseArguments, runCase, typeAndSettle,
  typeScript,
} from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;
// Counting a board's report in the worker takes longer on a loaded machine.
const REPORT_MS = 60000;

async function openPage(context, url, viewport) {
  const page = collectErrors(await context.newPage({ viewport }));
  await page.goto(url);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting, null, { timeout: WAIT_MS });
  return page;
}

const screenOf = (page) => page.evaluate(() => window.sleuthScreen());

const type = (page, script) => typeAndSettle(page, script, WAIT_MS);

async function expectScreen(page, script, what = JSON.stringify(script)) {
  return awaitScreen(page, nativeScreen(options.dump, script), what, WAIT_MS);
}

// The characters of columns `first` to `last` (from 1) of a row (from 1).
function cellsText(screen, row, first, last) {
  return screen.cells.split('\n')[row - 1].match(/.{4}/g).slice(first - 1, last)
    .map((cell) => String.fromCharCode(parseInt(cell.slice(0, 2), 16))).join('');
}

// A square's cell on the console: rank 8 on row 3, two rows a rank; file A
// in columns 3 to 7, five columns a file.
function squareText(screen, square) {
  const file = square.charCodeAt(0) - 'a'.charCodeAt(0);
  const rank = Number(square[1]);
  return cellsText(screen, 3 + 2 * (8 - rank), 3 + 5 * file, 7 + 5 * file);
}

const screenHas = (screen, text) => Array.from({ length: 25 }, (_, row) => cellsText(screen, row + 1, 1, 80))
  .some((line) => line.includes(text));

async function waitForScreenText(page, text) {
  await page.waitForFunction((wanted) => {
    const shown = window.sleuthScreen();
    return shown.cells.split('\n').some((line) => line.match(/.{4}/g)
      .map((cell) => String.fromCharCode(parseInt(cell.slice(0, 2), 16))).join('').includes(wanted));
  }, text, { timeout: WAIT_MS, polling: 20 });
}

// Turns the Analysis panel on.
async function analysisOn(page) {
  await page.click('#analysis-toggle');
  assert.equal(await page.getAttribute('#analysis-toggle', 'aria-pressed'), 'true');
}

// Waits for the retry button and gives the board and question it names.
async function costliestOffered(page) {
  const retry = page.locator('#analysis-retry');
  await retry.waitFor({ state: 'visible', timeout: REPORT_MS });
  assert.equal(await retry.innerText(), 'Retry your costliest question');
  const where = await page.locator('#analysis-retry-where').innerText();
  const named = /^board ([1-5]), question ([0-9]+)$/.exec(where);
  assert.ok(named, where);
  return { board: Number(named[1]), question: Number(named[2]) };
}

// The record's entries of each set, by key, in the order of their keys.
const storedSets = (page) => page.evaluate(() => {
  const keys = [];
  for (let index = 0; index < localStorage.length; ++index) keys.push(localStorage.key(index));
  keys.sort();
  const sets = keys.filter((key) => key.startsWith('sleuth.set.') && !key.includes('/')).map((key) => ({
    key, ...JSON.parse(localStorage.getItem(key)), boards: [],
  }));
  for (const key of keys.filter((name) => name.includes('/b'))) {
    sets.find((set) => set.key === key.split('/')[0]).boards.push(
      { ...JSON.parse(localStorage.getItem(key)), asked: [] });
  }
  for (const key of keys.filter((name) => name.includes('/q'))) {
    const { board, ...question } = JSON.parse(localStorage.getItem(key));
    sets.find((set) => set.key === key.split('/')[0]).boards.find((entry) => entry.board === board)
      .asked.push(question);
  }
  return sets;
});

// The first board of game 1 with the pieces shown (rook a2, knight h4,
// bishop a8, queen c2), asked about as a player might: a square, a wrong
// placement, then the right ones.
const FIRST_BOARD = [
  { keys: 'e4\r', square: 'e4' },
  { keys: 'R\rh4\r', square: 'h4' },
  { keys: 'R\ra2\r', square: 'a2', shows: 'R' },
  { keys: 'N\rh4\r', square: 'h4', shows: 'N' },
  { keys: 'B\ra8\r', square: 'a8', shows: 'B' },
  { keys: 'Q\rc2\r', square: 'c2', shows: 'Q' },
];
const FIRST_BOARD_KEYS = FIRST_BOARD.map((step) => step.keys).join('');

// The practice's board: the answers before the question practised are on
// it as the game showed them (E4's count, the pieces found), and the
// question counter stands at their number; nothing after them is.
async function expectPracticeBoard(page, question) {
  await waitForScreenText(page, 'Square or Piece:');
  const screen = await screenOf(page);
  const before = FIRST_BOARD.slice(0, question - 1);
  const found = new Map(before.filter((step) => step.shows).map((step) => [step.square, step.shows]));
  for (const step of FIRST_BOARD) {
    const cell = squareText(screen, step.square);
    if (step.square === 'e4') assert.equal(cell.includes('2'), question > 1, `E4 ${cell}`);
    else if (step.shows) assert.equal(cell.includes(step.shows), found.get(step.square) === step.shows, `${step.square} ${cell}`);
  }
  if (question > 1) assert.ok(screenHas(screen, `Question # ${question - 1}`));
}

// A practice question is graded in the panel, the board is given up, and
// Enter ends the practice.
async function playPractice(page, question) {
  await type(page, 'd5\r');
  await page.waitForFunction((number) => new RegExp(`\\n${number} {2}D5 = [0-5] +[A-Z][a-z]+`)
    .test(document.querySelector('#analysis pre').textContent), question, { timeout: REPORT_MS });
  await type(page, 'z\r');
  await waitForScreenText(page, 'Press Enter to continue:');
  await typeScript(page, '\r');
}

// The practice's entry: its own set naming the set, board and question it
// plays again, the answers before that question and the one asked after.
function expectPracticeRecorded(sets, practised, where) {
  const practice = sets.find((set) => set.practice);
  assert.ok(practice, 'a practice is recorded');
  assert.deepEqual(practice.practice, { of: practised.key, ...where });
  assert.equal(practice.gameNumber, practised.gameNumber);
  assert.equal(practice.boards.length, 1);
  const [board] = practice.boards;
  assert.equal(board.board, where.board);
  const original = practised.boards.find((entry) => entry.board === where.board);
  assert.deepEqual(board.asked.slice(0, where.question - 1), original.asked.slice(0, where.question - 1));
  assert.deepEqual(board.asked.at(-1), { number: where.question, answer: 'count', piece: '', square: 'd5',
    count: board.asked.at(-1).count });
  assert.equal(board.solved, false);
  assert.equal(practice.total, where.question + 20);
  return practice;
}

async function shot(page, name) {
  if (!options.shots) return;
  await page.screenshot({ path: path.join(options.shots, `${name}.png`) });
}

const cases = {
  // Mid-set: after board 1, with board 2 begun, the practice of board 1
  // and then board 2 again where it was; the set's end shares the set alone.
  async RetryMidSetAndTheSetGoesOn({ context, url }) {
    const page = await openPage(context, url, { width: 1100, height: 760 });
    await analysisOn(page);
    assert.equal(await page.locator('#analysis-retry').isVisible(), false, 'no button before a board ends');
    let script = `1\r\r${FIRST_BOARD_KEYS}`;
    await type(page, script);
    const where = await costliestOffered(page);
    assert.equal(where.board, 1);
    script += '\rd4\r';
    await type(page, '\rd4\r');
    await expectScreen(page, script, 'board 2 begun');
    await shot(page, 'desktop-offered');

    await page.click('#analysis-retry');
    await page.waitForFunction((wanted) => window.sleuthScreen().status.startsWith(wanted),
      `Practice: board 1 from question ${where.question}, recorded as practice.`, { timeout: WAIT_MS });
    assert.equal(await page.locator('#analysis-retry').isVisible(), false, 'no retry during a practice');
    await expectPracticeBoard(page, where.question);
    await shot(page, 'desktop-practice');
    await playPractice(page, where.question);

    // Back on board 2 as it was, the question asked there and all.
    await expectScreen(page, script, 'board 2 again after the practice');
    assert.equal(new URL(page.url()).hash, '#1');
    const sets = await storedSets(page);
    assert.equal(sets.length, 2);
    const practised = sets.find((set) => !set.practice);
    assert.deepEqual(practised.boards.map((board) => board.board), [1, 2]);
    assert.deepEqual(practised.boards[1].asked.map((asked) => asked.square), ['d4']);
    expectPracticeRecorded(sets, practised, where);

    // The set to its end: its share line and its best are its own.
    script += 'z\rz\rz\rz\r';
    await type(page, 'z\rz\rz\rz\r');
    await expectScreen(page, script, 'the end of the set');
    const total = FIRST_BOARD.length + (1 + 20) + 3 * 20;
    await page.evaluate(() => { delete Navigator.prototype.share; delete Navigator.prototype.clipboard; });
    // With Analysis on, the line ends with the set's par once the coach has
    // written it back to the set, and never with a practice's.
    await page.waitForFunction(() => Object.keys(localStorage).some((key) => !key.includes('/') &&
      JSON.parse(localStorage.getItem(key)).par !== undefined), null, { timeout: WAIT_MS });
    const { par } = (await storedSets(page)).find((set) => !set.practice);
    assert.ok((await storedSets(page)).filter((set) => set.par !== undefined).length === 1, 'one par, the set\'s');
    await page.click('#share-button');
    const line = `Sleuth #1 shown: ${total} questions (${FIRST_BOARD.length} Z Z Z Z), par ${par.toFixed(1)} ` +
      `${url.replace(/\/?$/, '/')}#1`;
    await page.waitForFunction((wanted) => document.getElementById('share-text')?.value === wanted,
      line, { timeout: WAIT_MS });
    await page.click('#games-toggle');
    const games = await page.locator('#games').innerText();
    assert.match(games, new RegExp(`#1\\s+shown\\s+${total}\\s+1 of 5\\s+1\\b`), games);
    assert.match(games, new RegExp(`practice of set 1, board 1 from question ${where.question}`), games);
    assert.doesNotMatch(games, new RegExp(`#1\\s+shown\\s+${where.question + 20}\\s+[0-9] of 5`), games);
    assert.deepEqual(page.errors, []);
  },

  // A reload in the middle of a practice loses nothing: the practice's
  // answers are in the record, unfinished, and the set it interrupted
  // comes back where it was, as a reload brings back any set in play.
  async AReloadDuringAPracticeKeepsItAndBringsBackTheSet({ context, url }) {
    const page = await openPage(context, url, { width: 1100, height: 760 });
    await analysisOn(page);
    let script = `1\r\r${FIRST_BOARD_KEYS}`;
    await type(page, script);
    const where = await costliestOffered(page);
    script += '\rd4\r';
    await type(page, '\rd4\r');
    await page.click('#analysis-retry');
    await expectPracticeBoard(page, where.question);
    await type(page, 'd5\r');
    await page.reload();
    await page.waitForFunction(() => window.sleuthScreen?.().waiting, null, { timeout: WAIT_MS });
    await expectScreen(page, script, 'board 2 again after the reload');
    const sets = await storedSets(page);
    assert.equal(sets.length, 2);
    const practised = sets.find((set) => !set.practice);
    const practice = sets.find((set) => set.practice);
    assert.deepEqual(practice.practice, { of: practised.key, ...where });
    assert.equal(practice.total, null);
    assert.deepEqual(practice.boards[0].asked.map((asked) => asked.square).at(-1), 'd5');
    assert.equal(practice.boards[0].asked.length, where.question);
    // The set goes on and is recorded in its own entry, once.
    await type(page, 'z\r');
    const after = await storedSets(page);
    assert.equal(after.length, 2);
    assert.equal(after.find((set) => !set.practice).boards.length, 3);
    assert.deepEqual(page.errors, []);
  },

  // On a phone, after a whole set and the program's end: the practice,
  // then the page at its end again, nothing of the set played again.
  async RetryAfterTheSetOnAPhone({ browser, url }) {
    const phone = await browser.newContext({
      serviceWorkers: 'block', viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
      deviceScaleFactor: 2,
    });
    const page = await openPage(phone, url, { width: 390, height: 844 });
    await analysisOn(page);
    const script = `1\r\r${FIRST_BOARD_KEYS}\rz\rz\rz\rz\rn`;
    await type(page, script);
    assert.ok((await screenOf(page)).ended);
    const where = await costliestOffered(page);
    await page.locator('#analysis-retry').scrollIntoViewIfNeeded();
    await shot(page, 'phone-offered');
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `the page is ${width} px wide`);
    const before = await storedSets(page);

    await page.locator('#analysis-retry').tap();
    await expectPracticeBoard(page, where.question);
    // The board is in sight again, not the button far below it.
    const top = await page.evaluate(() => document.getElementById('console').getBoundingClientRect().top);
    assert.ok(top >= 0 && top < 844 / 2, `the console's top at ${top} px`);
    await shot(page, 'phone-practice');
    await playPractice(page, where.question);
    await page.waitForFunction(() => window.sleuthScreen().ended, null, { timeout: WAIT_MS });
    assert.match((await screenOf(page)).status, /game has ended/);
    const sets = await storedSets(page);
    assert.equal(sets.length, 2);
    assert.deepEqual(sets.filter((set) => !set.practice), before);
    expectPracticeRecorded(sets, before[0], where);
    // The share line is still the set's; the practice is none.
    await page.click('#games-toggle');
    const games = await page.locator('#games').innerText();
    assert.match(games, /practice of set 1/);
    assert.match(games, new RegExp(`#1\\s+shown\\s+${FIRST_BOARD.length + 80}\\s+1 of 5\\s+1\\b`), games);
    await shot(page, 'phone-games');
    // Its report opens in the Analysis panel, headed as the practice it is.
    await page.locator('#report-set-2').tap();
    await page.waitForFunction((question) => {
      const text = document.querySelector('#analysis pre').textContent;
      return text.startsWith(`Set 2: #1, pieces shown, practice of set 1, board 1 from question ${question}, total `) &&
        /\nBoard 1, given up after [0-9]+\nScore [0-9]+, par /.test(text);
    }, where.question, { timeout: REPORT_MS });
    assert.deepEqual(page.errors, []);
  },
};

await runCase(cases, caseName, options.site, async ({ browser, server }) => ({
  browser,
  context: await browser.newContext({ serviceWorkers: 'block' }),
  url: server.url,
}));
