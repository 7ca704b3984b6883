// The record of games on the page, in headless Chromium: written to the
// browser's storage as each question is answered, kept over a reload, shown
// in "Your games", merged on import, shared after a set, and a storage that
// refuses said once in the page.
//
//   node record_test.mjs CASE --site build/web --dump path/to/screen_dump
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';

import {
  awaitScreen, collectErrors, nativeScreen, parseArguments, runCase, settle as sharedSettle, typeAndSettle,
} from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;

async function openPage(context, url) {
  const page = collectErrors(await context.newPage({ viewport: { width: 1100, height: 700 } }));
  await page.goto(url);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting, null, { timeout: WAIT_MS });
  return page;
}

const settle = (page) => sharedSettle(page, WAIT_MS);
const type = (page, script) => typeAndSettle(page, script, WAIT_MS);

// The sets as the storage holds them: the set's entry, "/b<n>" for its
// boards and "/q<sequence>" for its questions, put back together.
const storedSets = (page) => page.evaluate(() => {
  const sets = new Map();
  const keys = [];
  for (let index = 0; index < localStorage.length; ++index) keys.push(localStorage.key(index));
  keys.sort();
  for (const key of keys.filter((name) => name.startsWith('sleuth.set.') && !name.includes('/'))) {
    sets.set(key, { ...JSON.parse(localStorage.getItem(key)), boards: [] });
  }
  for (const key of keys.filter((name) => name.includes('/b'))) {
    sets.get(key.split('/')[0]).boards.push({ ...JSON.parse(localStorage.getItem(key)), asked: [] });
  }
  for (const key of keys.filter((name) => name.includes('/q'))) {
    const { board, ...question } = JSON.parse(localStorage.getItem(key));
    sets.get(key.split('/')[0]).boards.find((entry) => entry.board === board).asked.push(question);
  }
  return Array.from(sets.values());
});

// Waits until the page shows what the in-process console shows after
// `script`, waiting for a key with every key taken.
async function expectScreen(page, script, what = JSON.stringify(script)) {
  return awaitScreen(page, nativeScreen(options.dump, script), what, WAIT_MS);
}

// The file `file` of the site held back from the context's pages until
// the function this gives is called.
async function holdBack(context, file) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  await context.route(`**/${file}`, async (route) => {
    await released;
    await route.continue().catch(() => {});
  });
  return release;
}

// Game 1, pieces shown, every board given up: 100.
const wholeSetGivenUp = '1\r\rz\rz\rz\rz\rz\r';

const cases = {
  // Each question is in the storage once answered, and stays over a reload.
  async RecordedAsPlayedAndKeptOverAReload({ context, url }) {
    const page = await openPage(context, url);
    await type(page, '1\r\re4\rR\ra2\r');
    let sets = await storedSets(page);
    assert.equal(sets.length, 1);
    assert.equal(sets[0].gameNumber, 1);
    assert.equal(sets[0].piecesShown, true);
    assert.equal(sets[0].total, null);
    assert.equal(sets[0].boards[0].pieces, 'a2 h4 a8 c2 f8');
    assert.deepEqual(sets[0].boards[0].asked, [
      { number: 1, answer: 'count', piece: '', square: 'e4', count: 2 },
      { number: 2, answer: 'found', piece: 'R', square: 'a2', count: 0 },
    ]);
    await page.reload();
    await settle(page);
    sets = await storedSets(page);
    assert.equal(sets.length, 1);
    assert.equal(sets[0].boards[0].asked.length, 2);
    assert.deepEqual(page.errors, []);
  },

  // A reload in the middle of a set comes back to the same screen of the
  // same set, and the set goes on in the record where it was, written once.
  async AReloadResumesTheSetInPlay({ context, url }) {
    const page = await openPage(context, url);
    const played = '1\r\re4\rR\ra2\rz\rb3\rq\rc8\rn';
    await type(page, played);
    await page.reload();
    await expectScreen(page, played, 'the reload');
    await type(page, '\rd7\r');
    await expectScreen(page, `${played}\rd7\r`, 'a placement after the reload');
    let sets = await storedSets(page);
    assert.equal(sets.length, 1);
    assert.deepEqual(sets[0].boards.map((board) => board.asked.length), [2, 3]);
    assert.deepEqual(sets[0].boards[1].asked.map((question) => question.square), ['b3', 'c8', 'd7']);
    // Reloaded twice, and after the set ends nothing is resumed.
    await page.reload();
    await expectScreen(page, `${played}\rd7\r`, 'the second reload');
    await type(page, 'z\rz\rz\rz\rn');
    await page.waitForFunction(() => window.sleuthScreen().ended);
    sets = await storedSets(page);
    assert.equal(sets.length, 1);
    // Board 1 given up after 2 questions, board 2 after 3, boards 3 to 5 at once.
    assert.equal(sets[0].total, 22 + 23 + 3 * 20);
    await page.reload();
    await settle(page);
    assert.ok(!(await page.evaluate(() => window.sleuthScreen().ended)));
    await expectScreen(page, '1\r', 'a reload after the end: game 1 of the address');
    assert.deepEqual(page.errors, []);
  },

  // A tab opened from this one, or duplicated, starts with a copy of its
  // session storage: the copy begins afresh, never resuming the other
  // tab's set nor writing into its entries, and each tab's reload still
  // resumes its own run.
  async ACopyOfTheTabStartsAfresh({ context, url }) {
    const page = await openPage(context, url);
    const first = '1\r\re4\rR\ra2\r';
    await type(page, first);
    const [copy] = await Promise.all([
      context.waitForEvent('page'),
      page.evaluate(() => { window.open(window.location.href); }),
    ]);
    collectErrors(copy);
    await copy.waitForFunction(() => window.sleuthScreen?.().waiting, null, { timeout: WAIT_MS });
    await expectScreen(copy, '1\r', 'the copy: game 1 of the address, afresh');
    const second = '1\r\rd5\rc3\re5\r';
    await type(copy, '\rd5\rc3\re5\r');
    await type(page, 'e5\r');
    for (const [tab, script] of [[page, `${first}e5\r`], [copy, second]]) {
      await tab.reload();
      await expectScreen(tab, script, `a reload of ${tab === page ? 'the first tab' : 'the copy'}`);
    }
    const sets = await storedSets(page);
    assert.deepEqual(sets.map((set) => set.boards[0].asked.map((question) => question.square)).sort(),
      [['d5', 'c3', 'e5'], ['e4', 'a2', 'e5']]);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(copy.errors, []);
  },

  // A kept run that cannot be read back (edited, or from another page) is
  // dropped with a notice, and the page starts afresh at once.
  async ATamperedKeptRunIsDroppedWithANotice({ context, url }) {
    const page = await openPage(context, url);
    await type(page, '1\r\re4\r');
    // What is put over the kept run: fields of its entry, the text of its
    // first chunk of keys, or its entry's whole text.
    const tamperings = [
      ['a count of a billion chunks', { meta: { chunks: 1e9 } }],
      ['a count that is no number', { meta: { chunks: 'many' } }],
      ['a count of none', { meta: { chunks: 0 } }],
      ['times of day that are none', { meta: { clock: [-5, 'noon'] } }],
      ['set entries that are none', { meta: { sets: [42] } }],
      ['an address that is no game number', { meta: { address: {} } }],
      ['keys that are no numbers', { chunk: 'e4,,x' }],
      ['a key beyond any the module numbers', { chunk: '1e99' }],
      ['a kept run that is no JSON', { text: '{' }],
    ];
    for (const [what, tampering] of tamperings) {
      await page.evaluate(({ meta, chunk, text }) => {
        const kept = { ...JSON.parse(sessionStorage.getItem('sleuth.run')), ...meta };
        sessionStorage.setItem('sleuth.run', text ?? JSON.stringify(kept));
        if (chunk !== undefined) sessionStorage.setItem('sleuth.run.keys.0', chunk);
      }, tampering);
      await page.reload();
      await expectScreen(page, '1\r', `a reload over ${what}`);
      assert.match(await page.locator('#status').innerText(), /could not be read back, so it starts afresh/, what);
      const kept = await page.evaluate(() => JSON.parse(sessionStorage.getItem('sleuth.run')));
      assert.equal(kept.chunks, 1, `${what}: the run is kept afresh`);
      await type(page, '\re4\r');
      await page.reload();
      await expectScreen(page, '1\r\re4\r', `${what}: the fresh run is resumed`);
      assert.equal(await page.locator('#status').innerText(), '', `${what}: no notice for a sound run`);
    }
    assert.deepEqual(page.errors, []);
  },

  // A random set reads the clock once; its reload reads the same time again
  // and so comes back to the same boards.
  async AReloadResumesARandomSet({ context, url }) {
    const page = await openPage(context, url);
    await type(page, 'r\r\re4\rd5\r');
    const before = await page.evaluate(() => window.sleuthScreen().cells);
    const [set] = await storedSets(page);
    await page.reload();
    await settle(page);
    assert.equal(await page.evaluate(() => window.sleuthScreen().cells), before);
    const sets = await storedSets(page);
    assert.equal(sets.length, 1);
    assert.equal(sets[0].seed, set.seed);
    assert.equal(new URL(page.url()).hash, '');
    assert.deepEqual(page.errors, []);
  },

  // Once a game number is chosen the address names it: "#007" is game 7,
  // a random set names none, and a later set of the run names none either.
  async TheAddressNamesTheGameChosen({ context, url }) {
    const page = await openPage(context, url);
    await type(page, '42\r\r');
    assert.equal(new URL(page.url()).hash, '#42');
    const other = await openPage(context, `${url}#007`);
    await type(other, '\r');
    assert.equal(new URL(other.url()).hash, '#7');
    await type(page, 'z\rz\rz\rz\rz\ry5\r\r');
    assert.equal(new URL(page.url()).hash, '', 'the second set of a run');
    assert.deepEqual(other.errors, []);
    assert.deepEqual(page.errors, []);
  },

  // "Your games" reads the record back through the module's scores.
  async YourGamesShowsTheBestAndTheLastSets({ context, url }) {
    const page = await openPage(context, url);
    await type(page, wholeSetGivenUp);
    await page.click('#games-toggle');
    const panel = page.locator('#games');
    await panel.waitFor();
    const text = await panel.innerText();
    assert.match(text, /Best of each game/);
    assert.match(text, /#1\s+shown\s+100\s+0 of 5\s+1/);
    assert.match(text, /#1\s+shown\s+100\s+Z Z Z Z Z/);
    await page.click('#games-toggle');
    assert.equal(await page.locator('#games').count(), 0);
    assert.deepEqual(page.errors, []);
  },

  // The day's set on the page is the in-process console's set of the page's
  // local date: here UTC+14, already 2027-01-02 at 11:00 UTC on the 1st.
  // No game number is asked; the record keeps the date, the share line
  // names it, and a second set that day is practice.
  async TheDaysSetIsTheConsolesOfItsDate({ browser, url }) {
    const zoned = await browser.newContext({ serviceWorkers: 'block', timezoneId: 'Pacific/Kiritimati' });
    await zoned.clock.setFixedTime(new Date('2027-01-01T11:00:00Z'));
    const page = await openPage(zoned, `${url}#daily`);
    const date = '2027-01-02';
    await awaitScreen(page, nativeScreen(options.dump, '', date), 'the start of the day\'s set', WAIT_MS);
    await type(page, '\r');
    // The marks shown: the five squares of the first board are on the screen.
    await awaitScreen(page, nativeScreen(options.dump, '\r', date), 'the first board', WAIT_MS);
    await type(page, 'z\r');
    await awaitScreen(page, nativeScreen(options.dump, '\rz\r', date), 'the second board', WAIT_MS);
    // A reload in the middle of the day's set brings it back where it was.
    await page.reload();
    await awaitScreen(page, nativeScreen(options.dump, '\rz\r', date), 'the second board, reloaded', WAIT_MS);
    assert.doesNotMatch((await page.evaluate(() => window.sleuthScreen())).status, /could not be read back/);
    await type(page, 'z\rz\rz\rz\r');
    assert.equal(new URL(page.url()).hash, '#daily');
    let sets = await storedSets(page);
    assert.equal(sets.length, 1);
    assert.equal(sets[0].daily, date);
    assert.equal(sets[0].boards.length, 5);
    await page.evaluate(() => { delete Navigator.prototype.share; delete Navigator.prototype.clipboard; });
    await page.click('#share-button');
    const line = `Sleuth daily ${date} shown: 100 questions (Z Z Z Z Z) ${url.replace(/\/?$/, '/')}#daily`;
    await page.waitForFunction((wanted) => document.getElementById('share-text')?.value === wanted,
      line, { timeout: WAIT_MS });
    // Declined, then Today's set again: the same boards, now practice.
    await type(page, 'n');
    await page.waitForFunction(() => window.sleuthScreen().ended);
    // Five minutes on, still the 2nd there.
    await zoned.clock.setFixedTime(new Date('2027-01-01T11:05:00Z'));
    await page.click('#today-set');
    await awaitScreen(page, nativeScreen(options.dump, '', date), 'today\'s set again', WAIT_MS);
    await type(page, 'n\r');
    await awaitScreen(page, nativeScreen(options.dump, 'n\r', date), 'its first board, hidden', WAIT_MS);
    await type(page, 'x\r');
    await page.waitForFunction(() => window.sleuthScreen().ended);
    sets = await storedSets(page);
    assert.equal(sets.length, 2);
    assert.equal(sets[1].daily, date);
    await page.click('#games-toggle');
    const text = await page.locator('#games').innerText();
    assert.match(text, new RegExp(`1\\t[^\\n]*\\tdaily ${date}\\tshown\\t100\\tZ Z Z Z Z`));
    assert.match(text, new RegExp(`2\\t[^\\n]*\\tdaily ${date}\\thidden\\t-\\t\\tpractice, unfinished`));
    assert.deepEqual(page.errors, []);
    await zoned.close();
  },

  // With boards solved "Your games" shows each mode and a chart of the
  // questions a solved board took: the bars drawn, hidden from a screen
  // reader, which reads the same numbers as a table instead. At a phone's
  // width nothing makes the page wider than the screen.
  async YourGamesChartsTheSolvedBoards({ context, url }) {
    const page = await openPage(context, url);
    // Game 1's first board solved in four placements, the others given up.
    await type(page, '1\r\rR\ra2\rN\rh4\rB\ra8\rQ\rc2\r\rz\rz\rz\rz\r');
    await page.click('#games-toggle');
    const panel = page.locator('#games');
    await panel.locator('figure').waitFor({ timeout: WAIT_MS });
    const text = await panel.innerText();
    assert.match(text, /#1\s+shown\s+84\s+1 of 5\s+1/);
    assert.match(text, /shown\s+1\s+1\s+4\.0\s+-\s+0\s+0/);
    const tree = await panel.ariaSnapshot();
    assert.match(tree, /figure "Questions a solved board, pieces shown"/);
    assert.match(tree, /table "The same in numbers, pieces shown"/);
    assert.match(tree, /row "4 to 5 1 1"/);
    assert.match(tree, /row "6 to 7 0 0"/);
    assert.match(tree, /row "16 or more 0 0"/);
    assert.doesNotMatch(tree, /img/);
    const bars = await panel.locator('svg rect').evaluateAll((rects) =>
      rects.map((rect) => ({ width: Number(rect.getAttribute('width')), last: rect.classList.contains('last-set') })));
    assert.equal(bars.length, 7);
    assert.ok(bars[0].width > 0 && bars[0].last, JSON.stringify(bars));
    assert.ok(bars.slice(1).every((bar) => bar.width === 0 && !bar.last), JSON.stringify(bars));
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => document.documentElement.scrollWidth <= 390, null, { timeout: WAIT_MS });
    const widest = await panel.evaluate((element) => element.getBoundingClientRect().right);
    assert.ok(widest <= 390, `Your games reaches ${widest}px`);
    assert.deepEqual(page.errors, []);
  },

  // Any set in "Your games" opens its report in the Analysis panel, one
  // left before its end too, as far as it went; the next answer of the set
  // in play brings the panel back to it.
  async AnySetsReportOpensInTheAnalysisPanel({ context, url }) {
    const page = await openPage(context, url);
    // Game 1's first board solved in four placements, then left during the second.
    await type(page, '1\r\rR\ra2\rN\rh4\rB\ra8\rQ\rc2\r\re4\rx\r');
    await page.waitForFunction(() => window.sleuthScreen().ended);
    await page.keyboard.press('Enter');
    await settle(page);
    await page.click('#games-toggle');
    await page.locator('#report-set-1').click();
    const pre = page.locator('#analysis pre');
    await page.waitForFunction(() => /\nBoard 1, solved in 4\n[\s\S]*\nSet: total 4\b/
      .test(document.querySelector('#analysis pre')?.textContent ?? ''), null, { timeout: WAIT_MS })
      .catch(async (error) => { throw new Error(`${error.message}: the panel shows ${await pre.innerText()}`); });
    const text = await pre.innerText();
    assert.match(text, /^Set 1: #1, pieces shown, unfinished\n/);
    // Each board's report as the panel shows it at a board's end, its
    // questions rated, as the terminal's report rates them.
    assert.match(text, /\nScore 4, par [\d.]+ /);
    assert.match(text, /\n1 {2}R A2 found {2}/);
    // The board it was left during, as far as it went: no score, its question rated.
    assert.match(text, /\nBoard 2, left after 1\nPar [\d.]+ [\s\S]*\n1 {2}E4 = \d {2}\S/);
    // Within the panel's width, with nothing to scroll sideways.
    const fits = await pre.evaluate((element) => element.scrollWidth <= element.clientWidth);
    assert.ok(fits, `the report is wider than its panel:\n${text}`);
    assert.equal(await page.locator('#analysis-toggle').getAttribute('aria-pressed'), 'true');
    // The set in play takes the panel back at its next event.
    await type(page, '1\r\r');
    await page.waitForFunction(() => /^Coach: board 1\n/
      .test(document.querySelector('#analysis pre')?.textContent ?? ''), null, { timeout: WAIT_MS });
    assert.deepEqual(page.errors, []);
  },

  // Analysis, how to play and the sound stay as the player left them at
  // the next visit.
  async SettingsKeptAcrossVisits({ context, url }) {
    const page = await openPage(context, url);
    const state = () => page.evaluate(() => ({
      analysis: document.getElementById('analysis-toggle').getAttribute('aria-pressed'),
      help: document.getElementById('help-toggle').getAttribute('aria-expanded'),
      sound: document.getElementById('sound-toggle').getAttribute('aria-pressed'),
      analysisShown: !document.getElementById('analysis').hidden,
    }));
    assert.deepEqual(await state(), { analysis: 'false', help: 'true', sound: 'true', analysisShown: false });
    await page.click('#analysis-toggle');
    await page.click('#help-toggle');
    await page.click('#sound-toggle');
    const changed = { analysis: 'true', help: 'false', sound: 'false', analysisShown: true };
    assert.deepEqual(await state(), changed);
    await page.reload();
    await settle(page);
    assert.deepEqual(await state(), changed);
    await page.click('#analysis-toggle');
    await page.reload();
    await settle(page);
    assert.deepEqual(await state(), { ...changed, analysis: 'false', analysisShown: false });
    assert.deepEqual(page.errors, []);
  },

  // An import adds what is missing and never replaces what is there.
  async ImportMergesAndNeverLoses({ context, url }) {
    const page = await openPage(context, url);
    await type(page, wholeSetGivenUp);
    const result = await page.evaluate(async () => {
      const { mergeRecord } = await import('./record_panel.js');
      const keys = [];
      for (let index = 0; index < localStorage.length; ++index) keys.push(localStorage.key(index));
      const mine = keys.find((key) => key.startsWith('sleuth.set.') && !key.includes('/'));
      const before = localStorage.getItem(mine);
      const elsewhere = JSON.parse(before);
      elsewhere.total = 1;
      const imported = {
        sleuthRecord: 1,
        sets: { [mine]: elsewhere, 'sleuth.set.2026-01-01T00:00:00Z.other': { ...elsewhere, total: 77 } },
      };
      const { added } = mergeRecord(JSON.stringify(imported));
      return { added, kept: localStorage.getItem(mine) === before,
        other: JSON.parse(localStorage.getItem('sleuth.set.2026-01-01T00:00:00Z.other')).total };
    });
    assert.deepEqual(result, { added: 1, kept: true, other: 77 });
    // The scores are the module's, handed over after each set.
    await type(page, `y${wholeSetGivenUp}`);
    await page.click('#games-toggle');
    await page.locator('#games').waitFor();
    const text = await page.locator("#games").innerText();
    // The second set of a run with the same number has other boards: it
    // does not count for #1.
    assert.match(text, /#1\s+shown\s+77\s+0 of 5\s+2/);
    assert.match(text, /\t1\tshown\t100\t/);
    assert.deepEqual(page.errors, []);
  },

  // A pasted megabyte of questions (a third of a million on one board)
  // keeps the record within bounds: the board's first thousand questions
  // one by one, the count of them all, a note that says so, and room for
  // every set after it.
  async AMegabytePasteIsRecordedWithinBounds({ context, url }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openPage(context, url);
    await type(page, '1\r\r');
    const QUESTIONS = 333334;
    await page.evaluate((text) => navigator.clipboard.writeText(text), 'e4\n'.repeat(QUESTIONS));
    await page.keyboard.press('Control+v');
    await awaitScreen(page, nativeScreen(options.dump, `1\r\r${'e4\r'.repeat(QUESTIONS)}`), 'the paste', 120000);
    let [set] = await storedSets(page);
    assert.equal(set.boards[0].asked.length, 1000);
    assert.deepEqual(set.boards[0].asked.at(-1), { number: 1000, answer: 'count', piece: '', square: 'e4', count: 2 });
    assert.match(await page.locator('#record-note').innerText(),
                 /^Board 1 has more than 1,000 questions: the record keeps the first 1,000 of them one by one/);
    await type(page, 'z\rz\rz\rz\rz\r');
    [set] = await storedSets(page);
    assert.equal(set.boards[0].questions, QUESTIONS);
    assert.equal(set.total, QUESTIONS + 20 + 4 * 20);
    await type(page, `y${wholeSetGivenUp}`);
    const sets = await storedSets(page);
    assert.deepEqual(sets.map((each) => each.total).sort(), [100, QUESTIONS + 100].sort());
    assert.equal(await page.locator('#record-notice').count(), 0, 'the storage refused nothing');
    assert.deepEqual(page.errors, []);
  },

  // Entries of the record that are not sound (edited, or left by another
  // page) are left out and counted, and the rest is shown.
  async ABadEntryIsLeftOutAndTheRestShown({ context, url }) {
    const page = await openPage(context, url);
    await type(page, wholeSetGivenUp);
    await page.evaluate(() => {
      const keys = [];
      for (let index = 0; index < localStorage.length; ++index) keys.push(localStorage.key(index));
      const mine = keys.find((key) => key.startsWith('sleuth.set.') && !key.includes('/'));
      const set = JSON.parse(localStorage.getItem(mine));
      const other = (tag, fields) => {
        const playedAt = '2026-01-01T00:00:00Z';
        localStorage.setItem(`sleuth.set.${playedAt}.${tag}`, JSON.stringify({ ...set, playedAt, ...fields }));
      };
      localStorage.setItem(`${mine}/q100000099`, 'null');
      localStorage.setItem(`${mine}/b3x`, '{}');
      localStorage.setItem('sleuth.set.2026-01-01T00:00:00Z.cut/b4', '{"board": 4, "pieces": "a1');
      other('huge', { gameNumber: 1e300 });
      other('forged', { name: '1\nS\u001f2026' });
      other('total', { total: -3 });
      other('practice', { practice: { of: mine, board: 9, question: 1 } });
      other('par', { par: -27 });
      // A practice of a set no longer kept is sound: it says so.
      other('orphan', { practice: { of: 'sleuth.set.2025-01-01T00:00:00Z.gone', board: 2, question: 3 } });
    });
    await page.reload();
    await settle(page);
    await page.click('#games-toggle');
    const panel = page.locator('#games');
    await panel.waitFor();
    const text = await panel.innerText();
    assert.match(text, /8 entries of the record could not be read and are left out/);
    assert.match(text, /practice of a set no longer kept, board 2 from question 3/);
    assert.match(text, /#1\s+shown\s+100\s+0 of 5\s+1/);
    assert.match(text, /#1\s+shown\s+100\s+Z Z Z Z Z/);
    assert.doesNotMatch(text, /No sets recorded yet|inf|e\+/);
    assert.deepEqual(page.errors, []);
  },

  // An import is checked whole before anything is written: its size, every
  // entry by the type and range of its fields, and the storage's room for
  // it beside room for the sets still to come. It goes in whole or not at
  // all, and the next set is recorded.
  async ImportIsCheckedWholeAndAllOrNothing({ context, url }) {
    const page = await openPage(context, url);
    await type(page, wholeSetGivenUp);
    const exported = await page.evaluate(() => {
      const entries = {};
      for (let index = 0; index < localStorage.length; ++index) {
        const key = localStorage.key(index);
        // The record's entries; the page keeps other things there too.
        if (key.startsWith('sleuth.set.')) entries[key] = JSON.parse(localStorage.getItem(key));
      }
      return entries;
    });
    const setKey = Object.keys(exported).find((key) => !key.includes('/'));
    // The played set again under the key of another tag, with `fields`
    // over the set's own.
    const copyOfTheSet = (tag, fields = {}) => Object.fromEntries(Object.entries(exported)
      .map(([key, value]) => [key.replace(setKey, setKey.replace(/\.[0-9a-z]+$/, `.${tag}`)),
        key === setKey ? { ...value, ...fields } : value]));
    const recordOf = (sets) => JSON.stringify({ sleuthRecord: 1, sets });
    // Ten megabytes of sets: twice what the storage holds.
    const manySets = {};
    const copies = Math.ceil(10e6 / recordOf(copyOfTheSet('m')).length);
    for (let index = 0; index < copies; index += 1) Object.assign(manySets, copyOfTheSet(`m${index.toString(36)}`));
    const stored = () => page.evaluate(() => {
      const all = [];
      for (let index = 0; index < localStorage.length; ++index) {
        const key = localStorage.key(index);
        all.push(`${key}=${localStorage.getItem(key)}`);
      }
      return all.sort();
    });
    await page.click('#games-toggle');
    await page.locator('#games').waitFor();
    const importFile = async (text) => {
      await page.evaluate(() => document.querySelector('#games [role=status]')?.remove());
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#record-import')]);
      await chooser.setFiles({ name: 'sleuth-record.json', mimeType: 'application/json', buffer: Buffer.from(text) });
      const said = page.locator('#games [role=status]');
      await said.waitFor({ timeout: WAIT_MS });
      return said.innerText();
    };
    const rows = [
      ['sets filling twice the storage', recordOf(manySets), /^Nothing imported: this browser's storage has no room/],
      ['a file larger than any storage', ' '.repeat(17 * 1024 * 1024), /^Nothing imported: the file is larger/],
      ['a file that is no record', JSON.stringify({ sets: [] }), /^Nothing imported: this file is not a record/],
      ['a file cut short', '{"sleuthRecord": 1, "sets": {', /^Nothing imported: this file is not a record of Sleuth games\.?$/],
      ['a file that is no JSON', 'junk\n', /^Nothing imported: this file is not a record of Sleuth games\.?$/],
      ['a game number of 1e300, an entry of null and a sound set', recordOf({
        ...copyOfTheSet('huge', { gameNumber: 1e300 }),
        'sleuth.set.2026-01-01T00:00:00Z.nothing': null,
        ...copyOfTheSet('sound'),
      }), /^1 set added; .* 7 entries of the file left out/],
    ];
    let before = await stored();
    for (const [what, text, wanted] of rows) {
      const said = await importFile(text);
      assert.match(said, wanted, `${what}: ${said}`);
      const after = await stored();
      const added = after.filter((entry) => !before.includes(entry));
      if (what.includes('sound set')) {
        assert.equal(added.length, Object.keys(copyOfTheSet('sound')).length, `${what}: the sound set whole`);
        assert.ok(added.every((entry) => entry.includes('.sound')), `${what}: only the sound set`);
      } else {
        assert.deepEqual(added, [], `${what}: nothing written`);
        assert.equal(after.length, before.length, `${what}: nothing taken away`);
      }
      before = after;
    }
    // Room for the import but not for the sets to come: nothing of it.
    await page.evaluate(() => {
      const sizes = [];
      for (let size = 4 * 1024 * 1024; size > 1000;) {
        try {
          localStorage.setItem(`filler.${sizes.length}`, 'x'.repeat(size));
          sizes.push(size);
        } catch {
          size = Math.floor(size / 2);
        }
      }
      // Some 64 kB freed again, far less than the room kept for the sets to come.
      for (let freed = 0; freed < 64 * 1024;) {
        const index = sizes.length - 1;
        localStorage.removeItem(`filler.${index}`);
        freed += sizes.pop();
      }
    });
    assert.match(await importFile(recordOf(copyOfTheSet('late'))), /^Nothing imported: this browser's storage has no room/);
    assert.ok(!(await stored()).some((entry) => entry.includes('.late')), 'nothing of the late import');
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('filler.')) localStorage.removeItem(key);
    });
    // The next set is recorded whole.
    await type(page, `y${wholeSetGivenUp}`);
    const sets = await storedSets(page);
    assert.deepEqual(sets.map((set) => set.total), [100, 100, 100]);
    assert.deepEqual(page.errors, []);
  },

  // After a set the Share button gives the share line with the address of
  // the game: here through the clipboard, the page having no Web Share.
  async ShareAfterASet({ context, url }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openPage(context, url);
    await page.evaluate(() => { delete Navigator.prototype.share; });
    assert.equal(await page.locator('#share-button').count(), 0);
    await type(page, wholeSetGivenUp);
    await page.click('#share-button');
    const line = `Sleuth #1 shown: 100 questions (Z Z Z Z Z) ${url.replace(/\/?$/, '/')}#1`;
    await page.waitForFunction((wanted) => document.getElementById('share-text')?.value === wanted,
      line, { timeout: WAIT_MS });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), line);
    assert.deepEqual(page.errors, []);
  },

  // With Analysis on, the set's par the coach works out is written back to
  // that set's entry, even once the next set has begun before the coach
  // counted the first (its module held until then): read back over a
  // reload into "Your games", and the end of the share line.
  async TheCoachsParIsWrittenBackToItsSet({ context, url }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const release = await holdBack(context, 'coach.wasm');
    const page = await openPage(context, url);
    await page.evaluate(() => { delete Navigator.prototype.share; });
    await page.click('#analysis-toggle');
    await type(page, `${wholeSetGivenUp}y1\r\re4\r`);
    assert.deepEqual((await storedSets(page)).map((set) => set.par), [undefined, undefined]);
    release();
    await page.waitForFunction(() => Object.keys(localStorage).some((key) => !key.includes('/') &&
      JSON.parse(localStorage.getItem(key)).par !== undefined), null, { timeout: WAIT_MS });
    const [first, second] = await storedSets(page);
    assert.equal(first.total, 100);
    assert.ok(first.par > 20 && first.par < 50, `a marks-shown set's par, ${first.par}`);
    assert.equal(second.par, undefined, 'the set in play has none yet');
    const parText = Number.isInteger(first.par) ? String(first.par) : first.par.toFixed(1);
    await page.click('#share-button');
    await page.waitForFunction((wanted) => document.getElementById('share-text')?.value.startsWith(wanted),
      `Sleuth #1 shown: 100 questions (Z Z Z Z Z), par ${parText} `, { timeout: WAIT_MS });
    await page.reload();
    await settle(page);
    await page.click('#games-toggle');
    const text = await page.locator('#games').innerText();
    assert.match(text, new RegExp(`\\bshown\\s+2\\s+0\\s+-\\s+\\+${((100 - first.par) / 5).toFixed(1)}\\s`));
    assert.deepEqual(page.errors, []);
  },

  // The page closed before the coach had the set's par, as a tab killed
  // would be: the set is kept, sound, without one, and read as before.
  async ASetWhoseParNeverCameIsReadAsBefore({ context, url }) {
    const release = await holdBack(context, 'coach.wasm');
    const page = await openPage(context, url);
    await page.click('#analysis-toggle');
    await type(page, wholeSetGivenUp);
    await page.close();
    await context.unroute('**/coach.wasm');
    release();
    const again = await openPage(context, url);
    assert.deepEqual((await storedSets(again)).map((set) => [set.total, set.par]), [[100, undefined]]);
    await again.click('#games-toggle');
    const text = await again.locator('#games').innerText();
    assert.match(text, /#1\s+shown\s+100\s+0 of 5\s+1/);
    assert.match(text, /\bshown\s+1\s+0\s+-\s+-\s/);
    assert.doesNotMatch(text, /could not be read/);
    assert.deepEqual(again.errors, []);
  },

  // Storage disabled: the game plays as before and the page says so once.
  async StorageDisabledIsSaidOnceInThePage({ context, url }) {
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The storage is off', 'SecurityError'); },
      });
    });
    const page = await openPage(context, url);
    await type(page, '1\r\re4\r');
    const notice = page.locator('#record-notice');
    await notice.waitFor({ timeout: WAIT_MS });
    assert.match(await notice.innerText(), /not being kept.*SecurityError/);
    await type(page, 'z\rz\rz\rz\rz\r');
    assert.equal(await page.locator('#record-notice').count(), 1);
    // The set went on to its end: the Share button is there.
    await page.locator('#share-button').waitFor({ timeout: WAIT_MS });
    // Export says it cannot, in the panel, and throws nothing.
    await page.click('#games-toggle');
    await page.click('#record-export');
    await page.getByRole('status').filter({ hasText: /^Nothing to export/ }).waitFor({ timeout: WAIT_MS });
    assert.match(await page.locator('#games').innerText(), /storage cannot be read \(SecurityError\)/);
    assert.deepEqual(page.errors, []);
  },
};

await runCase(cases, caseName, options.site, async ({ browser, server }) => ({
  browser,
  context: await browser.newContext({ serviceWorkers: 'block' }),
  url: server.url,
}));
