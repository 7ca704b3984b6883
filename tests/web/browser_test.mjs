// The page of the web build in headless Chromium, played through real key
// events as a player would, and compared cell for cell with the in-process
// console after the same keys.
//
//   node browser_test.mjs CASE --site build/web --dump path/to/screen_dump
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import {
  awaitScreen, collectErrors, nativeScreen, parseArguments, runCase, typeScript,
} from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;

// ---- Helpers ----

async function openPage(context, url) {
  const page = collectErrors(await context.newPage({ viewport: { width: 1100, height: 700 } }));
  if (url !== null) await page.goto(url);
  return page;
}

const screenOf = (page) => page.evaluate(() => window.sleuthScreen());

// The page's questions (its confirm dialogs), gathered in `questions` and
// answered as `answer` says when each comes: 'accept' or 'dismiss'.
function answerDialogs(page, answer) {
  const dialogs = { answer, questions: [] };
  page.on('dialog', (dialog) => {
    dialogs.questions.push(dialog.message());
    dialog[dialogs.answer]();
  });
  return dialogs;
}

// Waits until the page shows what the native console shows after `script`
// and waits for a key there (or has ended, when the native run ended).
async function expectScreen(page, script, what = JSON.stringify(script)) {
  const wanted = nativeScreen(options.dump, script);
  await awaitScreen(page, wanted, what, WAIT_MS);
  const shown = await screenOf(page);
  assert.equal(shown.cursor.shown, wanted.cursor.shown, `cursor shown after ${what}`);
  if (wanted.cursor.shown) {
    assert.deepEqual(shown.cursor, wanted.cursor, `cursor after ${what}`);
  }
  return shown;
}

// Plays the steps one after another, comparing the whole screen after each.
async function playAndCompare(page, steps) {
  let script = '';
  for (const step of steps) {
    await typeScript(page, step);
    script += step;
    await expectScreen(page, script);
  }
  return script;
}

// The RGB of device pixel (x, y) of the canvas.
async function pixels(page, points) {
  return page.evaluate((wanted) => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    return wanted.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, points);
}

// Every pixel of one cell, as [r, g, b] triples.
async function cellPixels(page, row, column) {
  return page.evaluate(([r, c]) => {
    const canvas = document.getElementById('screen');
    const { cellWidth, cellHeight } = window.sleuthScreen();
    const data = canvas.getContext('2d')
      .getImageData((c - 1) * cellWidth, (r - 1) * cellHeight, cellWidth, cellHeight).data;
    const out = [];
    for (let at = 0; at < data.length; at += 4) out.push([data[at], data[at + 1], data[at + 2]]);
    return out;
  }, [row, column]);
}

const VGA = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// The glyphs of a row as text (ASCII only), blanks at the end dropped.
function textOfRow(screen, row) {
  return screen.cells.split('\n')[row - 1].match(/.{4}/g)
    .map((cell) => String.fromCharCode(parseInt(cell.slice(0, 2), 16))).join('').trimEnd();
}

function cellOf(screen, row, column) {
  const line = screen.cells.split('\n')[row - 1];
  const at = (column - 1) * 4;
  return { glyph: parseInt(line.slice(at, at + 2), 16), attr: parseInt(line.slice(at + 2, at + 4), 16) };
}

// The keys of game 1 played with the pieces shown: a square asked, two
// boards solved with four placements each (one of them wrong first), three
// given up, and N at the summary.
const SHOWN_SET = [
  '1\r', '\r', 'e4\r', 'R\ra2\r', 'N\rh4\r', 'B\rb8\r', 'B\ra8\r', 'Q\rc2\r', '\r',
  'R\rb3\r', 'N\rd7\r', 'B\rd8\r', 'Q\rc8\r', '\r', 'z\r', 'z\r', 'z\r', 'n',
];

// Game 1 with the pieces hidden: five placements solve each board.
const BOARDS_OF_GAME_1 = [
  ['a2', 'h4', 'a8', 'c2', 'f8'], ['b3', 'd7', 'd8', 'c8', 'a1'], ['e7', 'h4', 'e6', 'h2', 'g1'],
  ['f2', 'h2', 'h1', 'b7', 'f5'], ['d4', 'h6', 'e3', 'f3', 'b6'],
];
const HIDDEN_SET = ['1\r', 'n\r', 'c5\r'];
for (const board of BOARDS_OF_GAME_1) {
  board.forEach((square, piece) => HIDDEN_SET.push(`${'RNBQK'[piece]}\r${square}\r`));
  HIDDEN_SET.push('\r');
}
HIDDEN_SET.push('N');

// ---- The cases ----

const cases = {
  // The first screen: the board and the game-number prompt, no errors.
  async FirstScreen({ context, url }) {
    const page = await openPage(context, url);
    const shown = await expectScreen(page, '');
    assert.deepEqual(page.errors, []);
    assert.equal(shown.status, '');
    assert.ok(shown.frames > 0);
  },

  async WholeSetWithPiecesShown({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const script = await playAndCompare(page, SHOWN_SET);
    const last = await screenOf(page);
    assert.ok(last.ended, 'N at the summary ends the program');
    assert.match(last.status, /game has ended/);
    assert.match(textOfRow(last, 21), /^End of round\. {2}You took \d+ moves/);
    assert.equal(textOfRow(last, 21), textOfRow(nativeScreen(options.dump, script), 21));
    assert.deepEqual(page.errors, []);
  },

  // The Analysis panel: off at first, when nothing of it shows and its
  // coach is not even loaded; turned on, the count after every answer and
  // the board's report after its end, while the console plays as before.
  async AnalysisPanel({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    // The lines the coach sends, apart from what the figures mean below them.
    const panel = () => page.evaluate(() => {
      const shown = document.getElementById('analysis');
      return { hidden: shown.hidden, text: shown.querySelector('pre')?.textContent ?? shown.textContent,
        width: shown.offsetWidth };
    });
    const linesInclude = (text) => page.waitForFunction((wanted) => (document
      .querySelector('#analysis pre')?.textContent ?? '').includes(wanted), text, { timeout: WAIT_MS });
    const coachLoaded = () => page.evaluate(() => performance.getEntriesByType('resource')
      .some((entry) => /coach(_worker)?\.(js|wasm)$/.test(entry.name)));
    let script = await playAndCompare(page, ['1\r', '\r', 'e4\r']);
    assert.deepEqual(await panel(), { hidden: true, text: '', width: 0 });
    assert.equal(await coachLoaded(), false, 'the coach is loaded only when asked for');
    assert.equal(await page.getAttribute('#analysis-toggle', 'aria-pressed'), 'false');

    await page.click('#analysis-toggle');
    assert.equal(await page.getAttribute('#analysis-toggle', 'aria-pressed'), 'true');
    // Turned on mid-board, it counts from the board's start.
    await linesInclude('Arrangements that fit: 36');
    const first = await panel();
    assert.equal(first.hidden, false);
    assert.ok(first.width > 0);
    assert.match(first.text, /^Coach: board 1\n/);
    // The question's grade follows its count, once the work ahead has rated it.
    await page.waitForFunction(() => /\n1 {2}E4 = 2 {2}[A-Z][a-z]+ +36(\n|$)/
      .test(document.querySelector('#analysis pre').textContent), null, { timeout: WAIT_MS });
    // Where each piece may still stand, a row each.
    await page.waitForFunction(() => /\nRook {4}[a-h][1-8](, [a-h][1-8])*( or [a-h][1-8])?\n/
      .test(document.querySelector('#analysis pre').textContent), null, { timeout: WAIT_MS });
    // Below the lines, each figure's meaning in a line of its own, a list a
    // screen reader reads as such: every figure named and every column head
    // the panel shows, in play and in a board's report.
    const meanings = await page.evaluate(() => {
      const list = document.querySelector('#analysis ul');
      return { label: list.getAttribute('aria-label'),
        items: [...list.querySelectorAll('li')].map((item) => item.textContent) };
    });
    assert.equal(meanings.label, 'What the figures mean');
    const headsOf = (text) => (text.split('\n').find((line) => /^ *# {2}/.test(line)) ?? '')
      .trim().split(/ +/).slice(1);
    const expectMeant = (labels) => {
      for (const label of labels) {
        assert.ok(meanings.items.some((item) => item.toLowerCase().startsWith(`${label.toLowerCase()}: `)),
          `what "${label}" means, among: ${meanings.items.join(' | ')}`);
      }
    };
    assert.deepEqual(headsOf((await panel()).text), ['asked', 'grade', 'after']);
    expectMeant(['Arrangements that fit', 'Best now', ...headsOf((await panel()).text)]);
    // The best next question follows the count, worked out apart from it.
    await page.waitForFunction(() => /\nBest now: [A-H][1-8]|\nBest now: [RNBQK] /
      .test(document.querySelector('#analysis pre').textContent), null, { timeout: WAIT_MS });

    for (const step of ['R\ra2\r', 'N\rh4\r', 'B\ra8\r']) {
      await typeScript(page, step);
      script += step;
      await expectScreen(page, script);
    }
    await linesInclude('Arrangements that fit: 1\n');
    await typeScript(page, 'Q\rc2\r');
    script += 'Q\rc2\r';
    await expectScreen(page, script);
    await page.waitForFunction(() => document.querySelector('#analysis pre').textContent
      .startsWith('Coach: board 1, solved in 5\n'), null, { timeout: 60000 });
    const report = (await panel()).text.split('\n');
    assert.match(report[1], /^Score 5, par \d+\.\d +8 B\.{4}K\.{2}$/);
    assert.deepEqual(headsOf(report.join('\n')), ['asked', 'grade', 'lost', 'best']);
    expectMeant(['Score', 'Par', 'Accuracy', 'Luck', ...headsOf(report.join('\n'))]);
    assert.match(report[3], /^Accuracy \d+% +6 \.{8}$/);
    assert.match(report[7], / 2 R\.Q\.{5}$/);
    // The pieces in words too, then every question of the board.
    assert.equal(report[10], 'Pieces: rook a2, knight h4, bishop a8,');
    assert.match(report[13], /^1 {2}E4 = 2 /);
    assert.match(report[17], /^5 {2}Q C2 found {2}Needed/);

    // Turned off again, it goes, and the game plays on as before.
    await page.click('#analysis-toggle');
    assert.deepEqual(await panel(), { hidden: true, text: '', width: 0 });
    await typeScript(page, '\r');
    await expectScreen(page, `${script}\r`);
    assert.deepEqual(page.errors, []);
  },

  // The Analysis panel says why a placement was ruled out and why a piece
  // became certain, each reason whole within the coach's width, every one
  // of them (the page's panel scrolls), while the console plays as before.
  async AnalysisPanelSaysWhy({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    let script = await playAndCompare(page, ['1\r', '\r']);
    await page.click('#analysis-toggle');
    const lines = () => page.evaluate(() => document.querySelector('#analysis pre')?.textContent ?? '');
    const says = (words) => page.waitForFunction((wanted) => (document
      .querySelector('#analysis pre')?.textContent ?? '').replace(/\s+/g, ' ').includes(wanted),
    words, { timeout: WAIT_MS });
    const steps = [
      ['R\ra2\r', []],
      ['N\ra2\r', ['The knight could not be on a2: the rook found on a2 rules it out.']],
      ['N\rh4\r', []],
      ['B\ra8\r', []],
      ['Q\rf8\r', ['After question 5 the queen could only be on c2, the only square left:',
        'After question 5 the king could only be on f8, the only square left:']],
    ];
    for (const [step, reasons] of steps) {
      await typeScript(page, step);
      script += step;
      await expectScreen(page, script);
      for (const words of reasons) await says(words);
    }
    const shown = (await lines()).split('\n');
    for (const line of shown) assert.ok(line.length <= 38, `within the coach's width: ${line}`);
    assert.ok(!shown.includes('Working out why...'));
    assert.deepEqual(page.errors, []);
  },

  async WholeSetWithPiecesHidden({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await playAndCompare(page, HIDDEN_SET);
    assert.ok((await screenOf(page)).ended);
    assert.deepEqual(page.errors, []);
  },

  // Cells on the canvas in the exact VGA colours of their attributes.
  async CanvasColours({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await typeScript(page, '1\r\re4\r');
    const screen = await expectScreen(page, '1\r\re4\r');
    const expectCell = async (row, column, what) => {
      const { glyph, attr } = cellOf(screen, row, column);
      const foreground = VGA[attr & 15];
      const background = VGA[(attr >> 4) & 7];
      const inCell = await cellPixels(page, row, column);
      const has = (colour) => inCell.some((p) => p.every((v, i) => v === colour[i]));
      if (glyph === 0xdb) {
        assert.ok(inCell.every((p) => p.every((v, i) => v === foreground[i])), `${what}: solid`);
      } else if (glyph === 0x20) {
        assert.ok(inCell.every((p) => p.every((v, i) => v === background[i])), `${what}: blank`);
      } else {
        assert.deepEqual(inCell[0], background, `${what}: background at the corner`);
        assert.ok(has(foreground), `${what}: some pixel in ${foreground}`);
      }
      return { glyph, attr };
    };
    // A8 light (full blocks in light grey), B8 dark (blank on black).
    assert.equal((await expectCell(3, 6, 'a light square')).attr & 15, 7);
    assert.equal((await expectCell(3, 11, 'a dark square')).glyph, 0x20);
    const label = await expectCell(3, 1, 'the rank label 8');
    assert.deepEqual([label.glyph, label.attr & 15], ['8'.charCodeAt(0), 11]);
    const banner = screen.cells.split('\n')[19];
    const bannerColumn = banner.match(/.{4}/g).findIndex((cell) => cell.slice(0, 2) !== '20') + 1;
    assert.equal((await expectCell(20, bannerColumn, 'the banner')).attr & 15, 8);
    // E4: rank 4 is row 11, file E column 25; a count of 2 in yellow.
    const count = await expectCell(11, 25, 'the yellow count');
    assert.deepEqual([count.glyph, count.attr & 15], ['2'.charCodeAt(0), 14]);
    const status = await expectCell(1, 50, 'the status line');
    assert.equal(status.attr & 15, 10);

    // Half blocks: the row of a square's lower half is split at its middle.
    const { cellHeight, cellWidth } = screen;
    const [top, bottom] = await pixels(page, [
      [5 * cellWidth + 2, 1 * cellHeight + 1], [5 * cellWidth + 2, 2 * cellHeight - 1]]);
    assert.deepEqual(top, VGA[0], 'above the lower half block');
    assert.deepEqual(bottom, VGA[7], 'the lower half block');
  },

  // The line editor's keys from the real keyboard, as on the console.
  async EditorKeys({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const script = await playAndCompare(page, [
      '12345', '{Home}', '9', '{End}', '{Left}{Left}', '{Insert}', '7', '{Delete}', '{Backspace}',
      '{CtrlLeft}', '{CtrlRight}', '{CtrlEnd}', '{Esc}', 'ab cd', '{CtrlLeft}', '{Tab}', '{CtrlT}',
      '{Up}', '{CtrlT}', '{CtrlHome}', '{AltX}', '{PageUp}{PageDown}{Down}', '{CtrlBackslash}',
      '{CtrlRightBracket}', '{Esc}', '1\r',
    ]);
    // Up rang the bell; the page sounds it (or counts it, while muted).
    assert.equal((await screenOf(page)).beeps, 4, 'the bells of Up, Ctrl+Home, Alt+X and Down');
    // F1 shows the legend as Ctrl+T does; Ctrl+T itself, where it comes
    // through, too.
    await page.keyboard.press('Control+t');
    await expectScreen(page, `${script}{CtrlT}`, 'Ctrl+T');
    await page.keyboard.press('Insert');
    await expectScreen(page, `${script}{CtrlT}{Insert}`, 'Ins: the cursor a block');
    assert.ok((await screenOf(page)).cursor.insert);
  },

  // The browser's own shortcuts reach the browser: the page neither takes
  // them nor hands them to the game.
  async BrowserShortcutsStayTheBrowsers({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await typeScript(page, '12');
    await expectScreen(page, '12');
    await page.evaluate(() => {
      window.taken = [];
      window.addEventListener('keydown', (event) => {
        window.taken.push(`${event.key}:${event.defaultPrevented}`);
      });
    });
    const shortcuts = ['Control+f', 'Control+l', 'Control+w', 'Control+n',
                       'Control+Shift+i', 'Control+Shift+c', 'Control+Shift+t', 'F5', 'F11',
                       'F12', 'Control+Tab', 'Alt+ArrowLeft', 'Alt+f', 'Alt+d'];
    for (const shortcut of shortcuts) {
      // Only the keydown: the browser's action itself is not wanted here.
      const keys = shortcut.split('+');
      for (const key of keys) await page.keyboard.down(key);
      for (const key of keys.reverse()) await page.keyboard.up(key);
    }
    const taken = await page.evaluate(() => window.taken.filter((entry) =>
      !/^(Control|Shift|Alt):/.test(entry)));
    assert.equal(taken.length, shortcuts.length);
    assert.deepEqual(taken.filter((entry) => entry.endsWith(':true')), []);
    await typeScript(page, '3');
    await expectScreen(page, '123', 'a key after the shortcuts');
  },

  // Non-ASCII letters become their code page bytes; a character the code
  // page lacks is refused with a beep.
  async TypedCharacters({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const before = (await screenOf(page)).beeps;
    // As a keyboard with these letters sends them: a keydown with the text.
    const session = await context.newCDPSession(page);
    for (const text of ['\u00e9', '\u20ac', '\u00f1']) {
      await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: text, text, unmodifiedText: text });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: text });
    }
    await expectScreen(page, '\x82\xa4', 'é € ñ');
    assert.equal((await screenOf(page)).beeps, before + 1, 'one beep for the euro sign');
    // As an input method sends them: text without a key of its own.
    await page.keyboard.insertText('\u00c7\u00df\u0105');
    await expectScreen(page, '\x82\xa4\x80\xe1', 'Ç ß ą');
    assert.equal((await screenOf(page)).beeps, before + 2, 'one beep for the a with ogonek');
  },

  // A paste types its text into the reply; its line end is Enter.
  async Paste({ context, url }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await page.evaluate(() => navigator.clipboard.writeText('7\r\nn\n'));
    await page.keyboard.press('Control+v');
    await expectScreen(page, '7\rn\r', 'a paste of 7 and n');
    await page.evaluate(() => navigator.clipboard.writeText('b5'));
    await page.keyboard.press('Control+v');
    await expectScreen(page, '7\rn\rb5', 'a paste of b5');
    // Shift+Insert pastes too, with the focus away from the console.
    await page.evaluate(async () => {
      await navigator.clipboard.writeText('\u00e9\u20ac!');
      document.getElementById('keys').blur();
    });
    await page.keyboard.press('Shift+Insert');
    await expectScreen(page, '7\rn\rb5\x82!', 'a paste of e acute, euro sign and !');
  },

  // A long paste arrives whole while the page goes on painting and taking
  // keys: frames that show the questions counted up come while keys still
  // wait.
  async LongPasteKeepsPainting({ context, url }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openPage(context, url);
    await typeScript(page, '1\r\r');
    await expectScreen(page, '1\r\r');
    const QUESTIONS = 10000;
    await page.evaluate((text) => {
      window.paintsDuringPaste = 0;
      window.watching = true;
      let seen = window.sleuthScreen();
      const watch = () => {
        const shown = window.sleuthScreen();
        if (shown.queued > 0 && shown.frames > seen.frames && shown.cells !== seen.cells) {
          window.paintsDuringPaste += 1;
        }
        seen = shown;
        if (window.watching) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
      return navigator.clipboard.writeText(text);
    }, 'e4\n'.repeat(QUESTIONS));
    await page.keyboard.press('Control+v');
    // A key pressed meanwhile is taken at once, and comes after the paste.
    await page.waitForFunction(() => window.paintsDuringPaste >= 1);
    await page.evaluate(() => {
      window.addEventListener('keydown', () => { window.queuedAtKey = window.sleuthScreen().queued; },
                              { once: true });
    });
    await page.keyboard.press('Escape');
    let script = `1\r\r${'e4\r'.repeat(QUESTIONS)}{Esc}`;
    await expectScreen(page, script, `a paste of ${QUESTIONS} questions, then Esc`);
    const [paints, queuedAtKey] = await page.evaluate(() => {
      window.watching = false;
      return [window.paintsDuringPaste, window.queuedAtKey];
    });
    console.log(`${paints} frames painted with new cells during the paste`);
    assert.ok(paints >= 3, `${paints} frames painted with new cells while the paste went on`);
    assert.ok(queuedAtKey > 1, `Esc was taken with ${queuedAtKey} keys waiting`);
    // Then a paste of 400,000 letters on one line: every key arrives.
    const line = 'abcdefghij'.repeat(40000);
    await page.evaluate((text) => navigator.clipboard.writeText(text), line);
    await page.keyboard.press('Control+v');
    script += line;
    await expectScreen(page, script, 'a paste of one long line');
    assert.deepEqual(page.errors, []);
  },

  // Text an input method commits (as the system keyboard's suggestions and
  // dictation do) goes the way of a paste, however many line breaks it
  // holds: queued as text and worked through in slices with frames painted
  // between, its bells rung once a frame.
  async InputMethodTextGoesAsAPaste({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const session = await context.newCDPSession(page);
    await page.focus('#keys');
    let script = '';
    for (const [text, typed, what, slices, rings] of [
      ['1\n\n', '1\r\r', 'a game number and its mode', 0, false],
      ['e4\n'.repeat(2000), 'e4\r'.repeat(2000), '2,000 questions, a line each', 1, false],
      ['\u20ac9\n'.repeat(300), '9\r'.repeat(300), 'replies with a character the code page lacks', 0, true],
    ]) {
      const before = await screenOf(page);
      await page.evaluate(() => {
        window.framesWithKeysWaiting = 0;
        window.watching = true;
        const watch = () => {
          if (window.sleuthScreen().queued > 0) window.framesWithKeysWaiting += 1;
          if (window.watching) requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
      });
      await session.send('Input.insertText', { text });
      script += typed;
      await expectScreen(page, script, what);
      const after = await screenOf(page);
      const waited = await page.evaluate(() => {
        window.watching = false;
        return window.framesWithKeysWaiting;
      });
      console.log(`${what}: ${waited} frames painted while its keys waited`);
      assert.ok(waited >= slices, `${what}: ${waited} frames painted while its keys waited`);
      const bells = after.beeps - before.beeps;
      if (rings) assert.ok(bells >= 1, `${what}: the bell sounds`);
      assert.ok(bells <= after.frames - before.frames,
                `${what}: ${bells} bells in ${after.frames - before.frames} frames`);
    }
    assert.equal(await page.inputValue('#keys'), '', 'nothing stays in the key target');
    assert.deepEqual(page.errors, []);
  },

  // Bells rung by a paste sound once per painted frame, not once a
  // character: characters the code page lacks, and characters past the end
  // of the reply.
  async OneBellPerFrame({ context, url }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openPage(context, url);
    await expectScreen(page, '');
    let script = '';
    for (const [text, typed, what] of [
      ['\u20ac'.repeat(500), '', 'euro signs'],
      ['9'.repeat(500), '9'.repeat(500), 'digits past the end of the reply'],
      ['\u20ac9'.repeat(300), '9'.repeat(300), 'euro signs between digits'],
    ]) {
      const before = await screenOf(page);
      await page.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
      await page.keyboard.press('Control+v');
      script += typed;
      await expectScreen(page, script, `a paste of ${what}`);
      await page.waitForFunction((frames) => window.sleuthScreen().frames > frames, before.frames);
      const after = await screenOf(page);
      const bells = after.beeps - before.beeps;
      const frames = after.frames - before.frames;
      assert.ok(bells >= 1, `${what}: the bell sounds`);
      assert.ok(bells <= frames, `${what}: ${bells} bells in ${frames} frames`);
    }
  },

  // Quick changes of the fragment during a board ask one question, about
  // the latest number: a yes starts that game, a no keeps the board, and
  // nothing more is asked until the fragment changes again.
  async QuickChangesOfTheNumberAskOnce({ context, url }) {
    const page = await openPage(context, url);
    const dialogs = answerDialogs(page, 'accept');
    const { questions } = dialogs;
    const changeQuickly = (fragments) => page.evaluate((all) => {
      for (const fragment of all) window.location.hash = fragment;
    }, fragments);
    await expectScreen(page, '');
    await typeScript(page, '1\r\re4\r');
    await expectScreen(page, '1\r\re4\r');
    for (const [reply, fragments, after, wanted] of [
      ['accept', ['#2', '#3', '#4', '#5', '#6'], '\re4\r', '6\r\re4\r'],
      ['dismiss', ['#7', '#8', '#9', '#10', '#11'], 'd5\r', '6\r\re4\rd5\r'],
    ]) {
      dialogs.answer = reply;
      questions.length = 0;
      await changeQuickly(fragments);
      if (reply === 'dismiss') {
        await page.waitForFunction(() => window.location.hash === '#6');
        await typeScript(page, after);
        await expectScreen(page, wanted, `the board kept after no to ${fragments.join(' ')}`);
        // The next change comes after every event of the quick ones.
        dialogs.answer = 'accept';
        await page.evaluate(() => { window.location.hash = '#12'; });
        await expectScreen(page, '12\r', 'a later change, and yes');
        assert.equal(questions.length, 2, questions.join(' | '));
        assert.match(questions[1], /game 12\b/);
      } else {
        await expectScreen(page, '6\r', `yes to ${fragments.join(' ')}`);
        await typeScript(page, after);
        await expectScreen(page, wanted);
        assert.equal(questions.length, 1, questions.join(' | '));
      }
      assert.match(questions[0], new RegExp(`game ${fragments.at(-1).slice(1)}\\b`));
    }
    assert.deepEqual(page.errors, []);
  },

  // Every change of the fragment to a game number starts that game, asking
  // first while a board is in play; the restart after the end starts the
  // game of the fragment in force.
  async GameNumberOnEveryChange({ context, url }) {
    const page = await openPage(context, url);
    const dialogs = answerDialogs(page, 'dismiss');
    const { questions } = dialogs;
    const changeFragment = (fragment) => page.evaluate((to) => { window.location.hash = to; }, fragment);
    await expectScreen(page, '');
    await changeFragment('#77');
    await expectScreen(page, '77\r', 'the fragment changed to #77 at the first prompt');
    await typeScript(page, '\re4\r');
    await expectScreen(page, '77\r\re4\r');
    assert.deepEqual(questions, [], 'no question before the board');

    // No, and the board goes on, with the address as it was.
    await changeFragment('#5');
    await page.waitForFunction(() => window.location.hash === '#77');
    assert.equal(questions.length, 1);
    assert.match(questions[0], /game 5\b/);
    await typeScript(page, 'c{Esc}R\r');
    await expectScreen(page, '77\r\re4\rc{Esc}R\r', 'keys after saying no, up to a placement');

    // At the placement, yes, from a link on the page.
    dialogs.answer = 'accept';
    await page.evaluate(() => {
      const link = document.createElement('a');
      link.id = 'to-game-5';
      link.href = '#5';
      link.textContent = 'game 5';
      document.body.appendChild(link);
    });
    await page.click('#to-game-5');
    await expectScreen(page, '5\r', 'a link to #5, and yes');
    assert.equal(questions.length, 2);
    await page.evaluate(() => document.getElementById('to-game-5').remove());

    // The restart takes the fragment in force; so does a change after the end.
    await typeScript(page, '\rx\r');
    assert.ok((await expectScreen(page, '5\r\rx\r', 'X')).ended);
    await page.keyboard.press('Enter');
    await expectScreen(page, '5\r', 'the restart with #5 in the address');
    await typeScript(page, '\rx\r');
    await expectScreen(page, '5\r\rx\r', 'X again');
    await changeFragment('#6');
    await expectScreen(page, '6\r', 'the fragment changed to #6 after the end');
    // Nothing but a game number starts anything.
    await changeFragment('#0');
    await typeScript(page, '\r');
    await expectScreen(page, '6\r\r', 'Enter after the fragment changed to #0');
    assert.equal(questions.length, 2);
    assert.deepEqual(page.errors, []);
  },

  // The line editor's Ctrl-letter keys that the browser lets through work
  // as in the terminal; How to play names the ones the browser keeps.
  async CtrlLetterEditingKeys({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await page.evaluate(() => {
      window.taken = [];
      window.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.key !== 'Control') window.taken.push(`${event.key}:${event.defaultPrevented}`);
      });
    });
    await playAndCompare(page, [
      '1\r', '\r', 'ab cd', '{CtrlB}', '{CtrlK}', '{CtrlR}', 'x', '{CtrlE}', 'yz', '{CtrlB}',
      '{CtrlU}', 'e4\r',
    ]);
    assert.deepEqual(await page.evaluate(() => window.taken),
                     ['b:true', 'k:true', 'r:true', 'e:true', 'b:true', 'u:true']);
    const kept = await page.locator('#help').innerText();
    for (const key of ['Ctrl+T', 'Ctrl+N', 'Ctrl+F', 'Ctrl+U', 'Ctrl+E', 'Ctrl+K', 'Ctrl+B', 'Ctrl+R']) {
      assert.ok(kept.includes(key), `How to play names ${key}`);
    }
    assert.match(await page.locator('#browser-keys').innerText(), /Ctrl\+T.*Ctrl\+N.*Ctrl\+F/s);
  },

  // Ctrl+C breaks off a reply with the break report; a key ends the
  // program, its last picture stays with the end line below, and a key
  // starts it again as from the beginning: game 1 gives the same board.
  async BreakEndAndRestart({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await typeScript(page, '1\r\re4\r');
    await expectScreen(page, '1\r\re4\r');
    // With text selected, Ctrl+C copies and the game goes on.
    await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector('#help p'));
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
    });
    await page.keyboard.press('Control+c');
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await typeScript(page, 'd');
    await expectScreen(page, '1\r\re4\rd', 'Ctrl+C with a selection, then d');
    await page.keyboard.press('Control+c');
    await expectScreen(page, '1\r\re4\rd{CtrlC}', 'Ctrl+C');
    await page.keyboard.press('q');
    const ended = await expectScreen(page, '1\r\re4\rd{CtrlC}{Pause}q', 'the key after the report');
    assert.ok(ended.ended);
    assert.equal(ended.status, 'The game has ended. Press any key to start it again.');
    assert.ok(await page.locator('#status').isVisible());
    // Game 1 was chosen, so the address names it, and the key that starts
    // the program again starts game 1.
    assert.equal(new URL(page.url()).hash, '#1');
    await page.keyboard.press('Enter');
    const fresh = await expectScreen(page, '1\r', 'the key that starts game 1 of the address again');
    assert.equal(fresh.status, '');
    await typeScript(page, '\r');
    await expectScreen(page, '1\r\r', 'game 1 after the restart');
    // Ctrl+Break breaks as Ctrl+C does; X ends the program from the board.
    await page.keyboard.press('Control+Pause');
    await expectScreen(page, '1\r\r{Break}', 'Ctrl+Break');
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.sleuthScreen().ended);
    await page.keyboard.press('Enter');
    await typeScript(page, '\rx\r');
    const byX = await expectScreen(page, '1\r\rx\r', 'X');
    assert.ok(byX.ended);
    assert.deepEqual(page.errors, []);
  },

  // "#42" and "?game=42" type 42 and Enter into the first prompt; anything
  // but 1 to 9999 in digits types nothing.
  async GameNumberInTheAddress({ context, url }) {
    const page = await openPage(context, null);
    for (const [suffix, typed] of [
      ['#42', '42\r'], ['?game=42', '42\r'], ['?game=9999', '9999\r'], ['#1', '1\r'],
      ['#0', ''], ['#10000', ''], ['#4a', ''], ['#-3', ''], ['?game=', ''], ['#', ''],
      ['?game=%2042', ''], ['#00042', ''],
    ]) {
      await page.goto(`${url}${suffix}`);
      await page.reload();
      await expectScreen(page, typed, `the address ${suffix}`);
    }
    assert.deepEqual(page.errors, []);
  },

  // Waiting for a key takes no time of the page's main thread.
  async NoWorkWhileWaiting({ context, url }) {
    const page = await openPage(context, url);
    await typeScript(page, '1\r\r');
    await expectScreen(page, '1\r\r');
    const session = await context.newCDPSession(page);
    await session.send('Performance.enable');
    const metric = async () => {
      const { metrics } = await session.send('Performance.getMetrics');
      const value = (name) => metrics.find((entry) => entry.name === name).value;
      return { task: value('TaskDuration'), script: value('ScriptDuration') };
    };
    const before = await metric();
    // The interval measured, not a wait for the page.
    await new Promise((resolve) => { setTimeout(resolve, 3000); });
    const after = await metric();
    const taskMs = (after.task - before.task) * 1000;
    const scriptMs = (after.script - before.script) * 1000;
    console.log(`main thread over 3 s of waiting: tasks ${taskMs.toFixed(1)} ms, ` +
                `script ${scriptMs.toFixed(1)} ms`);
    assert.ok(taskMs < 50, `tasks took ${taskMs} ms`);
    assert.ok(scriptMs < 50, `script took ${scriptMs} ms`);
    assert.ok((await screenOf(page)).waiting);
  },

  // Keys typed before the game is ready to take them are kept in order,
  // none lost or doubled.
  async KeysTypedBeforeTheGameWaits({ context, url }) {
    const page = await openPage(context, null);
    let releaseWasm;
    const held = new Promise((resolve) => { releaseWasm = resolve; });
    await page.route('**/sleuth.wasm', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(url);
    await page.waitForFunction(() => typeof window.sleuthScreen === 'function');
    const script = '1\r\re4\rc3\r';
    await typeScript(page, script);
    assert.equal((await screenOf(page)).queued, script.length);
    releaseWasm();
    await expectScreen(page, script, 'keys typed while the game was loading');
    // A burst typed at once while the game works through it.
    await page.keyboard.type('R\rh1\rb4\r', { delay: 0 });
    await expectScreen(page, `${script}R\rh1\rb4\r`, 'a burst of keys');
  },

  // Losing focus, resizing and zooming keep the screen and every key.
  async FocusResizeAndZoom({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await typeScript(page, '1');
    await expectScreen(page, '1');
    const small = await screenOf(page);

    await page.evaluate(() => {
      document.getElementById('keys').blur();
      window.dispatchEvent(new Event('blur'));
    });
    await typeScript(page, '2');
    await expectScreen(page, '12', 'a key after focus was lost');
    await page.evaluate(() => {
      document.getElementById('help-toggle').focus();
      window.dispatchEvent(new Event('focus'));
    });
    await typeScript(page, '3');
    await expectScreen(page, '123', 'a key with focus on a button');

    await page.setViewportSize({ width: 1600, height: 1000 });
    await page.waitForFunction((width) => window.sleuthScreen().cellWidth > width, small.cellWidth);
    await typeScript(page, '4');
    await expectScreen(page, '1234', 'a key after a resize');

    const session = await context.newCDPSession(page);
    await session.send('Emulation.setDeviceMetricsOverride',
                       { width: 800, height: 600, deviceScaleFactor: 2, mobile: false });
    await page.waitForFunction(() => window.devicePixelRatio === 2);
    await page.waitForFunction(() => {
      const canvas = document.getElementById('screen');
      const shown = window.sleuthScreen();
      return canvas.width === 80 * shown.cellWidth &&
        Math.abs(parseFloat(canvas.style.width) * 2 - canvas.width) < 1;
    });
    await typeScript(page, '\r');
    const zoomed = await expectScreen(page, '1234\r', 'Enter after a zoom');
    // The repainted canvas shows the prompt: the status row's first letter.
    const inCell = await cellPixels(page, 1, 50);
    assert.ok(inCell.some((p) => p.join() === VGA[10].join()), 'green text after the zoom');
    assert.ok(zoomed.frames > small.frames);
  },

  // Without WebAssembly, and when the module cannot be loaded, the page says
  // so in words.
  async PlainMessageWithoutTheModule({ context, url }) {
    const bare = await openPage(context, null);
    await bare.addInitScript(() => { delete window.WebAssembly; });
    await bare.goto(url);
    await bare.waitForFunction(() => window.sleuthScreen?.().failed);
    assert.match(await bare.locator('#status').innerText(), /needs WebAssembly/);
    assert.ok(await bare.locator('#status').isVisible());

    for (const [file, breaks] of [
      ['sleuth.wasm', (route) => route.abort()],
      ['sleuth.wasm', (route) => route.fulfill({ status: 404, body: 'gone' })],
      ['sleuth.wasm', (route) => route.fulfill({ contentType: 'application/wasm', body: 'garbage' })],
      ['sleuth.js', (route) => route.fulfill({ status: 404, body: 'gone' })],
    ]) {
      const broken = await openPage(context, null);
      await broken.route(`**/${file}`, breaks);
      await broken.goto(url);
      await broken.waitForFunction(() => window.sleuthScreen?.().failed, null, { timeout: WAIT_MS });
      assert.match(await broken.locator('#status').innerText(), /could not be loaded/);
      assert.ok(await broken.locator('#status').isVisible());
      assert.ok(!(await broken.locator('#screen').isVisible()), 'no empty console above the words');
      await broken.close();
    }
  },

  // A cell whose attribute blinks shows its glyph and its background in
  // turn; the blink stops with the last blinking cell. The game itself
  // never blinks, so the page is handed such a screen directly.
  async BlinkingCells({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const show = (attribute) => page.evaluate((attr) => {
      const cells = new Uint8Array(80 * 25 * 2);
      for (let at = 0; at < cells.length; at += 2) { cells[at] = 0xdb; cells[at + 1] = 0x07; }
      cells[1] = attr;
      window.Module.sleuthPage.present(cells, 1, 1, false, false, 0);
    }, attribute);
    const cornerOf = async () => (await cellPixels(page, 1, 1))[0].join();
    await show(0x9e);  // blinking yellow on blue
    await page.waitForFunction(() => window.sleuthScreen().blinking);
    const seen = new Set();
    for (let tries = 0; tries < 100 && seen.size < 2; tries += 1) {
      seen.add(await cornerOf());
      await page.waitForFunction((frames) => window.sleuthScreen().frames > frames,
                                 (await screenOf(page)).frames);
    }
    assert.deepEqual([...seen].sort(), [VGA[1].join(), VGA[14].join()].sort());
    await show(0x1e);
    await page.waitForFunction(() => !window.sleuthScreen().blinking);
    assert.equal(await cornerOf(), VGA[14].join());
  },

  // The bell is a short tone once a key has been pressed, and none while
  // the sound is off.
  async Bell({ context, url }) {
    const page = await openPage(context, null);
    await page.addInitScript(() => {
      window.tones = 0;
      window.soundContexts = 0;
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...args) {
          super(...args);
          window.soundContexts += 1;
        }

        createOscillator() {
          window.tones += 1;
          return super.createOscillator();
        }
      };
    });
    await page.goto(url);
    await expectScreen(page, '');
    assert.equal(await page.evaluate(() => window.soundContexts), 0, 'no sound before a key');
    const tones = () => page.evaluate(() => window.tones);
    await typeScript(page, '{Up}');
    await expectScreen(page, '{Up}');
    await page.waitForFunction(() => window.tones === 1);
    await page.click('#sound-toggle');
    assert.equal(await page.locator('#sound-toggle').innerText(), 'Sound: off');
    await typeScript(page, '{Up}');
    await expectScreen(page, '{Up}{Up}');
    assert.equal((await screenOf(page)).beeps, 2);
    assert.equal(await tones(), 1, 'no tone while the sound is off');
    await page.click('#sound-toggle');
    await typeScript(page, '{Up}');
    await page.waitForFunction(() => window.tones === 2);
    assert.equal(await page.evaluate(() => window.soundContexts), 1);
  },

  // How to play is there, and can be hidden and shown again.
  async HowToPlay({ context, url }) {
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const help = page.locator('#help');
    assert.ok(await help.isVisible());
    assert.match(await help.innerText(), /F1/);
    await page.click('#help-toggle');
    assert.ok(!(await help.isVisible()));
    await typeScript(page, '5');
    await expectScreen(page, '5', 'a key after hiding how to play');
    await page.click('#help-toggle');
    assert.ok(await help.isVisible());
  },
};

// ---- Running one case ----

// Without the offline copy (device_test.mjs has its cases): a service
// worker's answers would pass by the routes that break the loading.
await runCase(cases, caseName, options.site, async ({ browser, server }) => ({
  context: await browser.newContext({ serviceWorkers: 'block' }),
  url: server.url,
}));
