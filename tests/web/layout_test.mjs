// Where the page's parts stand on a desktop and on a phone: whatever opens
// (Analysis, Your games, Share, How to play) opens in sight with the focus
// on it, beside the console where the window is wide; upright on a phone a
// tap lands on the square under the finger; no two buttons touch.
//
//   node layout_test.mjs CASE --site build/web --dump path/to/screen_dump
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import { awaitScreen, collectErrors, nativeScreen, parseArguments, runCase, typeScript } from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;

const PHONE = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
// The windows a player meets: two desktops, a phone upright and sideways.
const WINDOWS = [
  { name: '1366x768', viewport: { width: 1366, height: 768 }, beside: true },
  { name: '1920x1080', viewport: { width: 1920, height: 1080 }, beside: true },
  { name: '390x844', viewport: { width: 390, height: 844 }, ...PHONE, beside: false },
  { name: '844x390', viewport: { width: 844, height: 390 }, ...PHONE, beside: false },
];

// The page's parts that stand in its flow (the pad held at the window's
// foot upright lies over the page as it scrolls, by design), where they lie,
// and how much of Share's line its box shows.
function fitOfThePage() {
  const ids = ['screen', 'screen-status', 'learn-offer', 'status', 'controls', 'learn', 'analysis', 'games',
    'share-holder', 'help'];
  const parts = ids.map((id) => document.getElementById(id))
    .filter((element) => element && element.offsetParent !== null && element.getBoundingClientRect().height > 0)
    .map((element) => {
      const { left, right, top, bottom } = element.getBoundingClientRect();
      return { id: element.id, left, right, top, bottom };
    });
  const box = document.getElementById('share-text');
  const share = box && box.offsetParent !== null ? {
    scrollHeight: box.scrollHeight, clientHeight: box.clientHeight, scrollWidth: box.scrollWidth,
    clientWidth: box.clientWidth,
  } : null;
  return { parts, share, width: document.documentElement.clientWidth, scrollWidth: document.documentElement.scrollWidth };
}

// Phones held upright, small to large.
const UPRIGHT = [
  { name: '320x568', viewport: { width: 320, height: 568 }, ...PHONE },
  { name: '360x640', viewport: { width: 360, height: 640 }, ...PHONE },
  WINDOWS[2],
];

// In the page: each character of the rows from `first` (from 0) down,
// where it is drawn in the window (CSS px), and how many colours its
// cell's pixels have (one where nothing is drawn); the window's width and
// the foot of its clear part.
function summaryAsDrawn(first) {
  const screen = window.sleuthScreen();
  const rows = screen.cells.split('\n');
  const canvases = Array.from(document.querySelectorAll('#console canvas')).filter((canvas) => !canvas.hidden);
  // A part of no lines of its own shows its columns of every row.
  const linesOf = (part) => part.lines ??
    Array.from({ length: rows.length }, (_, row) => ({ row, first: part.first, count: part.columns }));
  const placeOf = (row, column) => {
    for (const [index, part] of screen.parts.entries()) {
      const lines = linesOf(part);
      const line = lines.findIndex((one) => one.row === row && column >= one.first &&
        column < one.first + one.count);
      if (line < 0) continue;
      const canvas = canvases[index];
      const box = canvas.getBoundingClientRect();
      const across = column - lines[line].first;
      const cellWidth = canvas.width / part.columns;
      const cellHeight = canvas.height / lines.length;
      const pixels = canvas.getContext('2d').getImageData(across * cellWidth, line * cellHeight, cellWidth, cellHeight).data;
      const inks = new Set();
      for (let at = 0; at < pixels.length; at += 4) inks.add(pixels.slice(at, at + 3).join());
      const scale = box.width / canvas.width;
      return { left: box.left + across * cellWidth * scale, right: box.left + (across + 1) * cellWidth * scale,
        top: box.top + line * cellHeight * scale, bottom: box.top + (line + 1) * cellHeight * scale,
        inks: inks.size };
    }
    return null;
  };
  const cells = [];
  for (let row = first; row < rows.length; row += 1) {
    for (let column = 0; column < 80; column += 1) {
      const glyph = parseInt(rows[row].slice(4 * column, 4 * column + 2), 16);
      if (glyph !== 0x20 && glyph !== 0) cells.push({ row, column, glyph: String.fromCharCode(glyph), place: placeOf(row, column) });
    }
  }
  const pad = document.getElementById('pad').getBoundingClientRect();
  return { cells, width: document.documentElement.clientWidth, clear: pad.height > 0 ? pad.top : window.innerHeight };
}

// Every screen a player may meet: phones upright and sideways, a tablet,
// desktops.
const EVERY_SCREEN = [
  ...UPRIGHT, WINDOWS[3], { name: '768x1024', viewport: { width: 768, height: 1024 }, ...PHONE },
  WINDOWS[0], WINDOWS[1],
];

// Each character drawn, in the window's width, above the pad and inked.
function checkDrawn(drawn, where) {
  for (const cell of drawn.cells) {
    const what = `${where}: "${cell.glyph}" of row ${cell.row + 1}, column ${cell.column + 1}`;
    assert.ok(cell.place, `${what} is not shown`);
    const { left, right, top, bottom, inks } = cell.place;
    assert.ok(left >= 0 && right <= drawn.width + 0.5, `${what} lies at ${left} to ${right} across`);
    assert.ok(top >= 0 && bottom <= drawn.clear + 0.5, `${what} lies at ${top} to ${bottom}, under the pad`);
    assert.ok(inks > 1, `${what} is not drawn`);
  }
}

async function openPage(browser, window, url) {
  const { name, beside, ...device } = window;
  const context = await browser.newContext({ ...device, serviceWorkers: 'block' });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = collectErrors(await context.newPage());
  await page.goto(url);
  return page;
}

const expectScreen = (page, script, what = JSON.stringify(script)) =>
  awaitScreen(page, nativeScreen(options.dump, script), what, WAIT_MS);

// Where an element lies in the window, what holds the focus, and what
// the key pad covers at the window's foot.
function placeOf(page, selector) {
  return page.evaluate((wanted) => {
    const element = document.querySelector(wanted);
    const box = element.getBoundingClientRect();
    const pad = document.getElementById('pad');
    const padBox = pad.getBoundingClientRect();
    const padFixed = getComputedStyle(pad).position === 'fixed' && padBox.height > 0;
    const consoleBox = document.getElementById('screen').getBoundingClientRect();
    return {
      top: box.top, bottom: box.bottom, left: box.left, height: box.height,
      window: document.documentElement.clientHeight,
      // Above the pad where it stands at the foot of the window.
      clear: padFixed ? padBox.top : document.documentElement.clientHeight,
      focused: element.contains(document.activeElement),
      consoleRight: consoleBox.right,
    };
  }, selector);
}

// All of it in the window's clear part where it fits there, else its top
// at the window's top; and the focus on it.
function assertInSight(place, what) {
  const where = JSON.stringify(place);
  assert.ok(place.top >= -0.5, `${what}: its top is above the window (${where})`);
  if (place.height <= place.clear) {
    assert.ok(place.bottom <= place.clear + 0.5, `${what}: not all in sight (${where})`);
  } else {
    assert.ok(place.top <= 16, `${what}: taller than the window, yet not from its top (${where})`);
  }
  assert.ok(place.focused, `${what}: the focus is on it`);
}

// What opens, by the button that opens it: [what, button, panel].
const OPENERS = [
  ['Analysis', '#analysis-toggle', '#analysis'],
  ['Your games', '#games-toggle', '#games'],
  ['How to play', '#help-toggle', '#help'],
];

const cases = {
  async PanelsOpenInSight({ browser, url }) {
    for (const window of WINDOWS) {
      const page = await openPage(browser, window, url);
      await typeScript(page, '1\r\r');
      await expectScreen(page, '1\r\r');
      for (const [what, button, panel] of OPENERS) {
        const label = `${what} at ${window.name}`;
        // How to play starts shown: hidden first, then shown again.
        if (panel === '#help') await page.click(button);
        await page.click(button);
        // The Analysis panel fills once its worker has counted, busy until
        // then: in sight at its full size.
        await page.waitForFunction((selector) => {
          const element = document.querySelector(selector);
          return element && !element.hidden && element.textContent.trim() !== '' &&
            element.getAttribute('aria-busy') !== 'true';
        }, panel, { timeout: WAIT_MS }).catch((error) => { throw new Error(`${label}: ${error.message}`); });
        const place = await placeOf(page, panel);
        assertInSight(place, label);
        if (window.beside && panel !== '#help') {
          assert.ok(place.left >= place.consoleRight, `${label}: beside the console`);
        }
        if (panel !== '#help') await page.click(button);
        await page.evaluate(() => window.scrollTo(0, 0));
      }
      // Share, once a set is over: five boards given up.
      await typeScript(page, 'Z\rZ\rZ\rZ\rZ\r');
      const set = '1\r\rZ\rZ\rZ\rZ\rZ\r';
      await expectScreen(page, set, `a set given up at ${window.name}`);
      await page.click('#share-button');
      await page.waitForSelector('#share-holder', { state: 'visible' });
      const place = await placeOf(page, '#share-holder');
      assertInSight(place, `Share at ${window.name}`);
      if (window.beside) assert.ok(place.left >= place.consoleRight, `Share at ${window.name}: beside`);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  },

  // Upright on a phone a tap anywhere inside a square types that square,
  // near its corners as at its middle; the squares are 40 CSS px wide at
  // least.
  async TapsUnderTheFinger({ browser, url }) {
    const page = await openPage(browser, WINDOWS[2], url);
    let script = '1\r\r';
    await typeScript(page, script);
    await expectScreen(page, script);
    const board = await page.locator('#screen').boundingBox();
    const columns = Number(await page.locator('#screen').getAttribute('data-columns'));
    const lines = Number(await page.locator('#screen').getAttribute('data-lines'));
    const squareWidth = (board.width / columns) * 5;
    assert.ok(squareWidth >= 40, `a square is ${squareWidth} px wide`);
    // [square, across, down]: where in the square the finger lands, from 0
    // (its left or top edge) to 1.
    const taps = [
      ['a8', 0.5, 0.5], ['a8', 0.08, 0.08], ['h8', 0.92, 0.1], ['a1', 0.1, 0.92], ['h1', 0.92, 0.92],
      ['e4', 0.5, 0.5], ['d5', 0.05, 0.5], ['d5', 0.95, 0.5], ['e5', 0.5, 0.06], ['e5', 0.5, 0.94],
      ['b7', 0.3, 0.7], ['g2', 0.7, 0.3],
    ];
    const cellWidth = board.width / columns;
    // The board's part's first lines are the rows down to the banner.
    const cellHeight = board.height / lines;
    for (const [square, across, down] of taps) {
      const file = square.charCodeAt(0) - 'a'.charCodeAt(0);
      const rank = 8 - Number(square[1]);
      // A square spans columns 5 * file + 2 to + 7 and rows 2 * rank + 1.5
      // to + 3.5 of the console.
      const x = board.x + (5 * file + 2 + 5 * across) * cellWidth;
      const y = board.y + (2 * rank + 1.5 + 2 * down) * cellHeight;
      await page.touchscreen.tap(x, y);
      script += square;
      await expectScreen(page, script, `a tap at ${across},${down} of ${square}`);
      await page.getByRole('group', { name: 'Key pad' }).getByRole('button', { name: 'Esc', exact: true }).tap();
      script += '{Esc}';
      await expectScreen(page, script, `Esc after ${square}`);
    }
    assert.deepEqual(page.errors, []);
  },

  // Upright on phones of every size, each character of the set's summary
  // under the banner (rows 21 to 25, 80 columns) is drawn, in the window's
  // width and above the key pad, without scrolling: the board's part wraps
  // those rows at its width.
  // The day's set's summary is a row longer, and the console scrolls it up
  // a row, over the banner's.
  async TheSummaryReadsWholeUpright({ browser, url }) {
    const summaries = [['game 1', '', '1\r\rZ\rZ\rZ\rZ\rZ\r', 21], ["today's set", '#daily', '\rZ\rZ\rZ\rZ\rZ\r', 20]];
    for (const window of UPRIGHT) {
      for (const [set, address, script, first] of summaries) {
        const page = await openPage(browser, window, `${url}${address}`);
        const today = address ? await page.evaluate(() => {
          const now = new Date();
          const two = (value) => String(value).padStart(2, '0');
          return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
        }) : null;
        await typeScript(page, script);
        await awaitScreen(page, nativeScreen(options.dump, script, today), `${set} given up at ${window.name}`, WAIT_MS);
        const drawn = await page.evaluate(summaryAsDrawn, first - 1);
        assert.ok(drawn.cells.length > 40, `${window.name}: the summary has ${drawn.cells.length} characters`);
        checkDrawn(drawn, `${window.name}, ${set}`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
      }
    }
  },

  // Once the game has ended (N at "Another round? (Y/n)"), the line that
  // says so and how to start again is in sight on every screen, above the
  // key pad where it is held at the window's foot.
  async TheEndIsSaidInSight({ browser, url }) {
    for (const window of EVERY_SCREEN) {
      const page = await openPage(browser, window, url);
      const script = '1\r\rZ\rZ\rZ\rZ\rZ\rn';
      await typeScript(page, script);
      await expectScreen(page, script, `a set ended at ${window.name}`);
      const inSight = () => {
        const status = document.getElementById('status');
        const box = status.getBoundingClientRect();
        const pad = document.getElementById('pad');
        const held = getComputedStyle(pad).position === 'fixed';
        const bottom = held ? pad.getBoundingClientRect().top : document.documentElement.clientHeight;
        return status.textContent.startsWith('The game has ended.') && box.top >= 0 && box.bottom <= bottom;
      };
      await page.waitForFunction(inSight, null, { timeout: WAIT_MS }).catch(async () => {
        const where = await page.evaluate(() => JSON.stringify(document.getElementById('status').getBoundingClientRect()));
        assert.fail(`at ${window.name} the end is said out of sight: ${where}`);
      });
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  },

  // On every screen, in play with Analysis on, with Your games open, with
  // How to play hidden and with Share's line after a set: nothing wider
  // than the window, no two of the page's parts over each other, and
  // Share's line shown whole in its box.
  async NothingCutOffOrOverlapping({ browser, url }) {
    for (const window of EVERY_SCREEN) {
      const page = await openPage(browser, window, url);
      await page.click('#learn-offer-decline');
      await typeScript(page, '1\r\re4\r');
      await expectScreen(page, '1\r\re4\r');
      const states = [
        ['Analysis on', async () => {
          await page.click('#analysis-toggle');
          await page.waitForFunction(() => document.getElementById('analysis').textContent.trim() !== '');
        }, async () => page.click('#analysis-toggle')],
        ['Your games open', async () => {
          await page.click('#games-toggle');
          await page.waitForSelector('#games h2');
        }, async () => page.click('#games-toggle')],
        ['How to play hidden', async () => page.click('#help-toggle'), async () => page.click('#help-toggle')],
        ['Share after a set', async () => {
          await typeScript(page, 'Z\rZ\rZ\rZ\rZ\r');
          await expectScreen(page, '1\r\re4\rZ\rZ\rZ\rZ\rZ\r', `a set given up at ${window.name}`);
          await page.click('#share-button');
          await page.waitForSelector('#share-text', { state: 'visible' });
        }, async () => {}],
      ];
      for (const [state, open, close] of states) {
        const what = `${window.name}, ${state}`;
        await open();
        const fit = await page.evaluate(fitOfThePage);
        assert.ok(fit.scrollWidth <= fit.width, `${what}: the page is ${fit.scrollWidth} px wide in ${fit.width}`);
        for (const part of fit.parts) {
          assert.ok(part.left >= -0.5 && part.right <= fit.width + 0.5, `${what}: ${part.id} lies at ${part.left} to ${part.right}`);
        }
        for (const [index, one] of fit.parts.entries()) {
          for (const other of fit.parts.slice(index + 1)) {
            const apart = one.right <= other.left + 0.5 || other.right <= one.left + 0.5 ||
              one.bottom <= other.top + 0.5 || other.bottom <= one.top + 0.5;
            assert.ok(apart, `${what}: ${one.id} lies over ${other.id}`);
          }
        }
        if (fit.share) {
          assert.ok(fit.share.scrollHeight <= fit.share.clientHeight && fit.share.scrollWidth <= fit.share.clientWidth,
            `${what}: Share's line ${JSON.stringify(fit.share)} does not show whole`);
        }
        await close();
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  },

  // Every button shown keeps a gap to every other, the controls' and the
  // panels' alike (the pad's among themselves: held at the window's foot
  // upright, it lies over the page as it scrolls), and Your games reads
  // within a phone's width.
  async ButtonsWithGaps({ browser, url }) {
    for (const window of WINDOWS) {
      const page = await openPage(browser, window, url);
      await expectScreen(page, '');
      const set = '1\r\rZ\rZ\rZ\rZ\rZ\r';
      await typeScript(page, set);
      await expectScreen(page, set, `a set given up at ${window.name}`);
      await page.click('#games-toggle');
      await page.waitForSelector('#games table');
      const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('button'))
        .filter((button) => button.offsetParent !== null)
        .map((button) => {
          const box = button.getBoundingClientRect();
          return { label: button.textContent, x: box.x, y: box.y, right: box.right, bottom: box.bottom,
            pad: button.parentElement.id === 'pad' };
        }));
      assert.ok(boxes.length >= 5, `${boxes.length} buttons at ${window.name}`);
      for (const [index, one] of boxes.entries()) {
        for (const other of boxes.slice(index + 1).filter((box) => box.pad === one.pad)) {
          const apart = one.right < other.x || other.right < one.x || one.bottom < other.y || other.bottom < one.y;
          assert.ok(apart, `at ${window.name} "${one.label}" touches "${other.label}"`);
        }
      }
      const tables = await page.evaluate(() => Array.from(document.querySelectorAll('#games table'))
        .map((table) => ({ width: table.getBoundingClientRect().width, font: parseFloat(getComputedStyle(table).fontSize),
          caption: table.caption.textContent, hidden: table.scrollWidth - table.clientWidth,
          right: table.getBoundingClientRect().right })));
      for (const table of tables) {
        assert.ok(table.width <= window.viewport.width, `at ${window.name} a table is ${table.width} px wide`);
        assert.ok(table.font >= 12, `at ${window.name} a table's text is ${table.font} px`);
        // Beside the console on a desktop every column is in sight: one
        // scrolled out of it (the sets' Report buttons last) is one the
        // player never finds.
        if (window.beside) {
          assert.ok(table.hidden <= 0, `at ${window.name} "${table.caption}" hides ${table.hidden} px to scroll`);
        }
      }
      // Where a table does scroll, its Report buttons stay within it.
      const sets = tables.find((table) => table.caption === 'Your sets');
      const report = boxes.find((box) => box.label === 'Report');
      assert.ok(report && report.right <= Math.min(sets.right, window.viewport.width) + 0.5,
        `at ${window.name} the Report button ends at ${report?.right}, its table at ${sets.right}`);
      await page.context().close();
    }
  },
};

await runCase(cases, caseName, options.site, ({ browser, server }) => ({ browser, url: server.url }));
