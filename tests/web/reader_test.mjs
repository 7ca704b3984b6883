// The page read aloud: what the live region says over a scripted board (the
// prompt once a board, the question's number with each answer), the
// reader's own keys, and a whole hidden board solved by someone who hears
// the live region and reads the accessibility tree, never the canvas.
//
//   node reader_test.mjs CASE --site build/web --dump path/to/screen_dump
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import { awaitScreen, collectErrors, nativeScreen, parseArguments, runCase, typeScript } from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;

// Everything the live region has said, in order, however few lines it
// keeps: gathered as lines are added to it.
function gatherSaid() {
  window.said = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) window.said.push(node.textContent);
      }
    }).observe(document.getElementById('announcements'), { childList: true });
  });
}

async function openPage(browser, url) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  await context.addInitScript(gatherSaid);
  const page = collectErrors(await context.newPage());
  await page.goto(url);
  return page;
}

const said = (page) => page.evaluate(() => window.said.slice());

// Waits until the live region has said `count` lines in all, and gives
// the lines said after the first `from`.
async function saidAfter(page, from, count) {
  await page.waitForFunction((wanted) => window.said.length >= wanted, from + count, { timeout: WAIT_MS });
  return (await said(page)).slice(from);
}

// Presses `keys` and gives the line the live region says for the last.
async function ask(page, keys) {
  for (const key of keys.slice(0, -1)) await page.keyboard.press(key);
  const from = (await said(page)).length;
  await page.keyboard.press(keys[keys.length - 1]);
  const [line] = await saidAfter(page, from, 1);
  return line;
}

const cases = {
  // Over a scripted board: "Square or Piece:" said once, each answer with
  // its question's number, the board's end, and the prompt once again on
  // the next board.
  async SpokenOverAScriptedBoard({ browser, url }) {
    const page = await openPage(browser, url);
    await page.waitForFunction(() => window.said.length > 0, null, { timeout: WAIT_MS });
    const script = '1\r\re4\rd5\rR\rh8\rR\ra2\rN\rh4\rB\ra8\rQ\rc2\r\rZ\r';
    await typeScript(page, script);
    await awaitScreen(page, nativeScreen(options.dump, script), 'a board solved, one given up', WAIT_MS);
    await page.waitForFunction(() => window.said.length >= 18, null, { timeout: WAIT_MS });
    assert.deepEqual(await said(page), [
      'Game # [1 - 9999] [R]andom',
      'Show Pieces? (Y/n)',
      'Game 1, pieces marked',
      'Board 1',
      'Square or Piece:',
      'e4: 2 pieces attack it. Question 1.',
      'd5: 1 piece attacks it. Question 2.',
      'Rook at position:',
      'Rook at h8: not there. Question 3.',
      'Rook at position:',
      'Rook found at a2. Question 4.',
      'Knight at position:',
      'Knight found at h4. Question 5.',
      'Bishop at position:',
      'Bishop found at a8. Question 6.',
      'Queen at position:',
      'Queen found at c2. Question 7.',
      'Board 1 solved in 7 questions. Score 7.',
      'Press Enter to continue:',
      'Board 2',
      'Square or Piece:',
      'Board 2 given up after 0 questions. Score 20.',
      'Board 3',
      'Square or Piece:',
    ]);
    assert.deepEqual(page.errors, []);
  },

  // A long paste says no more than a reader can follow: its thousands of
  // answers are held while it is taken and said in one summary, and the
  // answers typed after it are said one by one again.
  async APasteIsSaidInOneSummary({ browser, url }) {
    const page = await openPage(browser, url);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    let script = '1\r\r';
    await typeScript(page, script);
    await awaitScreen(page, nativeScreen(options.dump, script), 'the first board', WAIT_MS);
    await page.waitForFunction(() => window.said.includes('Square or Piece:'), null, { timeout: WAIT_MS });
    for (const [pasted, typed, summary] of [
      ['e4\n'.repeat(3000), 'e4\r'.repeat(3000),
        /^3,000 messages went by; the last: (e4: 2 pieces attack it\. Question \d+\. ){2}e4: 2 pieces attack it\. Question 3000\.$/],
      ['d5\nR\na2\n', 'd5\rR\ra2\r', null],
    ]) {
      const from = (await said(page)).length;
      await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
      await page.keyboard.press('Control+v');
      script += typed;
      await awaitScreen(page, nativeScreen(options.dump, script), `a paste of ${JSON.stringify(pasted.slice(0, 9))}`, 60000);
      const lines = await saidAfter(page, from, 1);
      if (summary) {
        assert.equal(lines.length, 1, lines.slice(0, 5).join('\n'));
        assert.match(lines[0], summary);
      } else {
        assert.deepEqual(await saidAfter(page, from, 3), [
          'd5: 1 piece attacks it. Question 3001.', 'Rook at position:', 'Rook found at a2. Question 3002.',
        ], 'a short paste is said line by line');
      }
    }
    assert.equal(await ask(page, ['Alt+l']), 'Rook found at a2. Question 3002.');
    assert.deepEqual(page.errors, []);
  },

  // The reader's keys: said in the live region, never typed into the game
  // (the screen stays the native console's for the game's keys alone).
  async ReaderKeys({ browser, url }) {
    const page = await openPage(browser, url);
    let script = '1\r\r';
    await typeScript(page, script);
    await awaitScreen(page, nativeScreen(options.dump, script), 'the first board', WAIT_MS);
    assert.equal(await ask(page, ['Alt+l']), 'No answer yet.');
    assert.equal(await ask(page, ['Alt+a']), 'Answers: none yet.');
    const answered = 'e4\rb4\rR\ra2\rg6\r';
    await typeScript(page, answered);
    script += answered;
    await awaitScreen(page, nativeScreen(options.dump, script), 'three squares and a rook', WAIT_MS);
    const cases = [
      [['Alt+l'], 'g6: 2 pieces attack it. Question 4.'],
      [['Alt+a'], 'Answers: e4 2, b4 0, g6 2.'],
      [['Alt+r'], 'Which rank?'],
      [['4'], 'Rank 4: b4 0, e4 2, h4 marked.'],
      [['Alt+c'], 'Which file?'],
      [['a'], 'File a: a8 marked, a2 Rook.'],
      [['Alt+b'], 'Diagonals through which square?'],
      [['e', '4'], 'Diagonals through e4: a8 marked, g6 2, c2 marked.'],
      // Shift and Caps Lock give the same.
      [['Alt+Shift+L'], 'g6: 2 pieces attack it. Question 4.'],
    ];
    for (const [keys, words] of cases) assert.equal(await ask(page, keys), words, keys.join(' '));
    // A key that is no rank leaves the question: Esc goes nowhere, any
    // other key to the game.
    assert.equal(await ask(page, ['Alt+r']), 'Which rank?');
    await page.keyboard.press('Escape');
    assert.equal(await ask(page, ['Alt+c']), 'Which file?');
    await typeScript(page, '9');
    script += '9';
    const shown = await awaitScreen(page, nativeScreen(options.dump, script), 'the reader\'s keys', WAIT_MS);
    assert.equal(shown.beeps, 0, 'no reader key reached the game');
    assert.deepEqual(page.errors, []);
  },

  // With the keyboard alone every button is in reach (Tab itself is the
  // game's): Shift+Tab goes to the buttons, Tab and Shift+Tab between them,
  // Enter presses one, Esc and past the last go back to the game, and a key
  // typed on a button goes to the game. A button clicked with the mouse
  // keeps the keys the game's.
  async KeyboardAloneReachesTheButtons({ browser, url }) {
    const page = await openPage(browser, url);
    await awaitScreen(page, nativeScreen(options.dump, ''), 'the first prompt', WAIT_MS);
    const focused = () => page.evaluate(() => document.activeElement.id);
    const inSight = await page.evaluate(() => Array.from(document.querySelectorAll('button'))
      .filter((button) => button.offsetParent !== null && !button.closest('#pad')).map((button) => button.id));
    assert.ok(inSight.includes('analysis-toggle') && inSight.includes('games-toggle'), inSight.join(' '));
    await page.keyboard.press('Shift+Tab');
    const reached = [await focused()];
    for (let step = 1; step < inSight.length; step += 1) {
      await page.keyboard.press('Tab');
      reached.push(await focused());
    }
    assert.deepEqual(reached, inSight, 'Tab goes through the buttons in sight in turn');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'keys', 'past the last button, back to the game');
    // Back to the Analysis button, which Enter presses; typed keys are the
    // game's again.
    await page.keyboard.press('Shift+Tab');
    while (await focused() !== 'analysis-toggle') await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'analysis-toggle', 'Shift+Tab goes back a button');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('analysis-toggle').getAttribute('aria-pressed') === 'true');
    // The panel takes the focus once its first lines come: a key typed
    // there is the game's too.
    await page.waitForFunction(() => document.getElementById('analysis').textContent.trim() !== '');
    let script = '1\r';
    await typeScript(page, script);
    await awaitScreen(page, nativeScreen(options.dump, script), 'a game number typed after the button', WAIT_MS);
    assert.equal(await focused(), 'keys');
    // Esc on a button leaves it for the game and clears nothing there.
    await page.keyboard.press('Shift+Tab');
    assert.notEqual(await focused(), 'keys');
    await page.keyboard.press('Escape');
    assert.equal(await focused(), 'keys');
    // Clicked with the mouse, a button leaves Enter to the game.
    await page.click('#sound-toggle');
    await page.click('#games-toggle');
    await page.waitForSelector('#games h2');
    script += 'n\r';
    await typeScript(page, script.slice(2));
    await awaitScreen(page, nativeScreen(options.dump, script), 'keys after a click', WAIT_MS);
    assert.equal(await page.evaluate(() => document.getElementById('games').hidden), false,
      'Enter after the click did not press the button again');
    assert.deepEqual(page.errors, []);
  },

  // Where each piece may still stand, said only with the Analysis panel
  // on (it is a hint), and each board's par once its coach has it.
  async PiecesLeftWithAnalysis({ browser, url }) {
    const page = await openPage(browser, url);
    let script = '1\r\r';
    await typeScript(page, script);
    await awaitScreen(page, nativeScreen(options.dump, script), 'the first board', WAIT_MS);
    assert.equal(await ask(page, ['Alt+p']), 'Turn Analysis on to hear where the pieces may be.');
    await page.click('#analysis-toggle');
    // Until the coach has counted it says so; then, with the marks shown,
    // every piece may stand on any of the five marks.
    const marks = 'a8, f8, h4, a2 or c2';
    const everyPiece = `Rook: ${marks}. Knight: ${marks}. Bishop: ${marks}. Queen: ${marks}. King: ${marks}.`;
    let first = await ask(page, ['Alt+p']);
    while (first === 'Still working that out.') first = await ask(page, ['Alt+p']);
    assert.equal(first, everyPiece);
    // The rook found and the knight missed: the rook is gone from the list.
    script += 'R\ra2\rN\ra8\r';
    await typeScript(page, 'R\ra2\rN\ra8\r');
    await awaitScreen(page, nativeScreen(options.dump, script), 'a rook found, a knight missed', WAIT_MS);
    let left = await ask(page, ['Alt+p']);
    while (left === 'Still working that out.' || left === first) left = await ask(page, ['Alt+p']);
    assert.match(left, /^Knight: [a-h][1-8](, [a-h][1-8])*( or [a-h][1-8])?\. Bishop: /);
    assert.doesNotMatch(left, /Rook|Knight: [^.]*a8/, 'no rook, and no knight on a8');
    // The board's end, then its par.
    const from = (await said(page)).length;
    script += 'N\rh4\rB\ra8\rQ\rc2\r';
    await typeScript(page, 'N\rh4\rB\ra8\rQ\rc2\r');
    await page.waitForFunction((at) => window.said.slice(at).some((line) => line.startsWith('Par for board 1: ')),
      from, { timeout: WAIT_MS });
    const after = (await said(page)).slice(from);
    const ended = after.findIndex((line) => line.startsWith('Board 1 solved in 5 questions'));
    const par = after.findIndex((line) => line.startsWith('Par for board 1: '));
    assert.ok(ended >= 0 && par > ended, `the end, then the par: ${after.join(' | ')}`);
    assert.match(after[par], /^Par for board 1: [0-9]+(\.[0-9])?\.$/);
    // Off again, and the hint is gone.
    await page.click('#analysis-toggle');
    assert.equal(await ask(page, ['Alt+p']), 'Turn Analysis on to hear where the pieces may be.');
    assert.deepEqual(page.errors, []);
  },

  // A hidden board found by ear: each piece tried square by square, the
  // squares of the pieces found read back from the file each is on, and
  // the end heard. Nothing is read from the canvas or the screen's cells.
  async HiddenBoardByEar({ browser, url }) {
    const page = await openPage(browser, url);
    await page.waitForFunction(() => window.said.includes('Game # [1 - 9999] [R]andom'), null,
      { timeout: WAIT_MS });
    let from = (await said(page)).length;
    await typeScript(page, '1\rn\r');
    assert.deepEqual(await saidAfter(page, from, 4), [
      'Show Pieces? (Y/n)', 'Game 1, pieces hidden', 'Board 1', 'Square or Piece:',
    ]);
    const taken = new Set();
    let questions = 0;
    for (const letter of 'RNBQK') {
      const name = { R: 'Rook', N: 'Knight', B: 'Bishop', Q: 'Queen', K: 'King' }[letter];
      let foundAt = null;
      for (let index = 0; index < 64 && foundAt === null; index += 1) {
        const square = `${'abcdefgh'[index % 8]}${8 - Math.floor(index / 8)}`;
        if (taken.has(square)) continue;
        from = (await said(page)).length;
        await typeScript(page, `${letter}\r${square}\r`);
        questions += 1;
        const [prompt, answer] = await saidAfter(page, from, 2);
        assert.equal(prompt, `${name} at position:`);
        if (answer === `${name} found at ${square}. Question ${questions}.`) foundAt = square;
        else assert.equal(answer, `${name} at ${square}: not there. Question ${questions}.`);
      }
      assert.ok(foundAt, `the ${name} is somewhere`);
      // Its file, read back, names it and every piece found there before.
      const file = await ask(page, ['Alt+c', foundAt[0]]);
      for (const entry of file.replace(/^File [a-h]: |\.$/g, '').split(', ')) {
        const [square] = entry.split(' ');
        taken.add(square);
      }
      assert.ok(taken.has(foundAt), `${foundAt} in "${file}"`);
      if (letter === 'K') break;
    }
    await page.waitForFunction((words) => window.said.includes(words),
      `Board 1 solved in ${questions} questions. Score ${questions}.`, { timeout: WAIT_MS });
    // The board table holds the five pieces and nothing else.
    const table = page.getByRole('table', { name: 'The board' });
    const cells = (await table.getByRole('cell').allInnerTexts()).filter((text) => text !== '');
    assert.deepEqual(cells.sort(), ['Bishop', 'King', 'Knight', 'Queen', 'Rook']);
    assert.deepEqual(page.errors, []);
  },
};

await runCase(cases, caseName, options.site, ({ browser, server }) => ({ browser, url: server.url }));
