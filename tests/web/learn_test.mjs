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

const PHONE = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
// Phones upright and sideways, a tablet, and desktops.
const WINDOWS = [
  { name: '320x568', viewport: { width: 320, height: 568 }, ...PHONE },
  { name: '360x640', viewport: { width: 360, height: 640 }, ...PHONE },
  { name: '390x844', viewport: { width: 390, height: 844 }, ...PHONE },
  { name: '844x390', viewport: { width: 844, height: 390 }, ...PHONE },
  { name: '768x1024', viewport: { width: 768, height: 1024 }, ...PHONE },
  { name: '1366x768', viewport: { width: 1366, height: 768 } },
  { name: '1920x1080', viewport: { width: 1920, height: 1080 } },
];

function overlaps(a, b) {
  return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

// In the page: where the offer lies (null while hidden), the console's
// canvases and the pad's keys beside it, the foot of the window's clear
// part and its width, and the ids of the "Learn to play" buttons shown.
function placesOfTheOffer() {
  const box = (element) => {
    const { left, right, top, bottom, width } = element.getBoundingClientRect();
    return { left, right, top, bottom, width };
  };
  const shown = (element) => element.offsetParent !== null && element.getBoundingClientRect().width > 0;
  const offer = document.getElementById('learn-offer');
  const pad = document.getElementById('pad');
  const padHeld = getComputedStyle(pad).position === 'fixed' && shown(pad);
  const canvases = Array.from(document.querySelectorAll('#console canvas')).filter(shown);
  return {
    offer: shown(offer) ? box(offer) : null,
    console: box(canvases[0]),
    others: [...canvases.map((canvas) => ({ ...box(canvas), what: `the canvas ${canvas.id}` })),
      ...Array.from(pad.querySelectorAll('button')).filter(shown)
        .map((key) => ({ ...box(key), what: `the key ${key.textContent}` }))],
    clear: padHeld ? pad.getBoundingClientRect().top : document.documentElement.clientHeight,
    width: document.documentElement.clientWidth,
    learnButtons: Array.from(document.querySelectorAll('button')).filter(shown)
      .filter((button) => button.textContent.trim() === 'Learn to play').map((button) => button.id),
  };
}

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

  // The first visit's offer on every screen: all of it in the window (above
  // the pad where the pad is held at its foot), over nothing of the console
  // nor of the pad, and the one "Learn to play" shown while it stands.
  // Declined, it goes and the console has its room again; not taken, it is
  // withdrawn once a set begins.
  async TheOfferIsInSightOnEveryScreen({ browser, url }) {
    for (const window of WINDOWS) {
      for (const ending of ['declined', 'a set begun']) {
        const { name, ...device } = window;
        const what = `${name}, ${ending}`;
        const context = await browser.newContext({ ...device, serviceWorkers: 'block' });
        const page = await openPage(context, url);
        await expectScreen(page, '');
        const offered = await page.evaluate(placesOfTheOffer);
        assert.ok(offered.offer, `${what}: the offer is shown`);
        const { offer, clear, width } = offered;
        assert.ok(offer.top >= -0.5 && offer.bottom <= clear + 0.5 && offer.left >= -0.5 && offer.right <= width + 0.5,
          `${what}: the offer ${JSON.stringify(offer)} is not all in sight (clear to ${clear}, ${width} wide)`);
        for (const other of offered.others) {
          assert.ok(!overlaps(offer, other), `${what}: the offer lies over ${other.what}`);
        }
        assert.deepEqual(offered.learnButtons, ['learn-offer-start'], `${what}: "Learn to play" shown once`);
        if (ending === 'declined') {
          await page.click('#learn-offer-decline');
        } else {
          await typeScript(page, '1\r\r');
          await expectScreen(page, '1\r\r', `${what}: the set begun`);
        }
        await page.waitForFunction(() => document.getElementById('learn-offer').hidden, null, { timeout: WAIT_MS });
        const after = await page.evaluate(placesOfTheOffer);
        assert.deepEqual(after.learnButtons, ['learn-start'], `${what}: "Learn to play" shown once`);
        assert.ok(after.console.width >= offered.console.width - 0.5, `${what}: the console keeps its room`);
        await context.close();
      }
    }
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
