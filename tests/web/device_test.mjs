// The page on other devices than a desktop with a keyboard: a phone played
// by touch alone, a system keyboard that sends edits instead of keys, the
// offline copy and its replacement by a new build, and a screen reader's
// view of the game.
//
//   node device_test.mjs CASE --site build/web --dump path/to/screen_dump
//        [--cmake cmake --stamp cmake/StampSiteWorker.cmake --worker src/web/sw.js]
//
// Exits 0 when the case passes, 1 when it fails, 77 (skipped) when
// playwright-core, chromium or the web build is missing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  awaitScreen, collectErrors, LAUNCH_ARGUMENTS, nativeScreen, parseArguments, runCase, serve, typeScript,
} from './harness.mjs';

const options = parseArguments(process.argv.slice(2));
const [caseName] = options.rest;
const WAIT_MS = 10000;

const PHONE = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const PORTRAIT = { ...PHONE, viewport: { width: 390, height: 844 } };
const LANDSCAPE = { ...PHONE, viewport: { width: 844, height: 390 } };

// ---- Helpers ----

async function openPage(context, url) {
  const page = collectErrors(await context.newPage());
  if (url !== null) await page.goto(url);
  return page;
}

const screenOf = (page) => page.evaluate(() => window.sleuthScreen());

// Waits until the page shows what the native console shows after `script`
// and waits for a key there.
async function expectScreen(page, script, what = JSON.stringify(script)) {
  return awaitScreen(page, nativeScreen(options.dump, script), what, WAIT_MS);
}

// Taps the key of the pad named `name`.
async function tapKey(page, name) {
  await page.getByRole('group', { name: 'Key pad' })
    .getByRole('button', { name, exact: true }).tap();
}

// The point of the page at a cell of the board (columns and rows from 0
// at the top left, fractions kept), on the canvas that shows it: the whole
// console, or upright on a phone its board's part, whose first lines are
// the rows down to the banner.
async function cellPoint(page, column, row) {
  const board = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { columns: Number(canvas.dataset.columns), lines: Number(canvas.dataset.lines),
      x: box.x, y: box.y, width: box.width, height: box.height };
  });
  return { x: board.x + (column / board.columns) * board.width, y: board.y + (row / board.lines) * board.height };
}

// Taps the middle of a square of the board on the canvas.
async function tapSquare(page, square) {
  const file = square.charCodeAt(0) - 'a'.charCodeAt(0);
  const rank = 8 - Number(square[1]);
  // A square: columns 5 * file + 2 to + 7 and rows 2 * rank + 1.5 to
  // + 3.5, counted from 0 at the top left.
  const { x, y } = await cellPoint(page, 5 * file + 4.5, 2 * rank + 2.5);
  await page.touchscreen.tap(x, y);
}

// The keys of a script typed by taps: squares on the board, every other
// key on the pad. `steps` are [taps, script] pairs: the taps made, and the
// keys they stand for in the native script.
async function playByTaps(page, steps) {
  let script = '';
  for (const [taps, keys] of steps) {
    for (const tap of taps) {
      if (/^[a-h][1-8]$/.test(tap)) await tapSquare(page, tap);
      else await tapKey(page, tap);
    }
    script += keys;
    await expectScreen(page, script, `the taps ${taps.join(' ')}`);
  }
  return script;
}

// Board 1 of game 1 with the pieces shown, played by taps: a square asked,
// a wrong placement, four right ones.
const FIRST_BOARD_BY_TAPS = [
  [['1', 'Enter'], '1\r'],
  [['Enter'], '\r'],
  [['e4', 'Enter'], 'e4\r'],
  [['R', 'Enter'], 'R\r'],
  [['a2', 'Enter'], 'a2\r'],
  [['N', 'Enter', 'h4', 'Enter'], 'N\rh4\r'],
  [['B', 'Enter', 'b8', 'Enter'], 'B\rb8\r'],
  [['B', 'Enter', 'a8', 'Enter'], 'B\ra8\r'],
  [['Q', 'Enter', 'c2', 'Enter'], 'Q\rc2\r'],
  // At "Press Enter to continue:" a square is no reply: the tap types
  // nothing.
  [['e4', 'Enter'], '\r'],
];

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

function inside(box, viewport) {
  return box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
    box.y + box.height <= viewport.height + 0.5;
}

// The phone's layout: the pad's keys big enough for a finger, none over the
// board, the whole pad in the window, and the console's parts in their
// shapes (80 columns whole, or 44 and 36 upright, each of its lines), the
// board's part all in the window.
async function checkPhoneLayout(page, viewport) {
  const parts = await page.evaluate(() => Array.from(document.querySelectorAll('#console canvas'))
    .filter((canvas) => !canvas.hidden)
    .map((canvas) => ({ columns: Number(canvas.dataset.columns), lines: Number(canvas.dataset.lines) })));
  const consoleBox = await page.locator('#screen').boundingBox();
  assert.ok(inside(consoleBox, viewport), `the console ${JSON.stringify(consoleBox)} lies inside the window`);
  assert.equal(parts.reduce((sum, { columns }) => sum + columns, 0), 80, `the parts ${JSON.stringify(parts)} show every column`);
  const canvases = await page.locator('#console canvas:not([hidden])').all();
  for (const [index, canvas] of canvases.entries()) {
    const box = await canvas.boundingBox();
    const { columns, lines } = parts[index];
    assert.ok(Math.abs(box.width / box.height - columns / (2 * lines)) < 0.01, `part ${index}: ${columns}x${lines}`);
  }
  const keys = page.locator('#pad button');
  assert.ok(await keys.count() >= 22);
  for (const key of await keys.all()) {
    const box = await key.boundingBox();
    const label = await key.innerText();
    assert.ok(box.width >= 44 && box.height >= 44, `the key ${label} is ${box.width}x${box.height}`);
    assert.ok(!overlaps(box, consoleBox), `the key ${label} lies over the console`);
    assert.ok(inside(box, viewport), `the key ${label} ${JSON.stringify(box)} is in the window`);
  }
  return consoleBox;
}

// Waits until `predicate` (an async function of the page, given `value`)
// holds; waitForFunction takes a promise for a truthy value.
async function until(page, predicate, value = null) {
  await page.evaluate(async ([source, argument, timeout]) => {
    const check = eval(`(${source})`);
    const end = performance.now() + timeout;
    while (!(await check(argument))) {
      if (performance.now() > end) throw new Error(`timed out waiting for ${source}`);
      await new Promise((resolve) => { setTimeout(resolve, 20); });
    }
  }, [predicate.toString(), value, WAIT_MS]);
}

// Closes `page`, the last tab of its build, and visits `url` again once the
// browser has let the build waiting take over, as it does a moment after
// that tab goes: a visit within that moment was seen to stall in Chromium,
// the worker left waiting and the load pending for good. Gives the new tab.
async function closeAndVisitAgain(context, page, url) {
  const later = collectErrors(await context.newPage());
  const browser = await context.newCDPSession(later);
  const states = new Map();
  const newestActive = () => states.size > 0 && states.get(Math.max(...states.keys())) === 'activated';
  let tookOver = null;
  const takenOver = new Promise((resolve) => { tookOver = resolve; });
  browser.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
    for (const version of versions) states.set(Number(version.versionId), version.status);
    if (newestActive()) tookOver();
  });
  await browser.send('ServiceWorker.enable');
  await page.close();
  let late = null;
  await Promise.race([takenOver, new Promise((resolve, reject) => {
    late = setTimeout(() => reject(new Error(`the build waiting never took over: ${JSON.stringify([...states])}`)),
      WAIT_MS);
  })]).finally(() => clearTimeout(late));
  await browser.detach();
  await later.goto(url);
  return later;
}

// The page's service worker has taken over, its cache filled.
// Waits until `predicate` holds in `page`, however often the page loads
// again meanwhile by itself.
async function untilAcrossLoads(page, predicate) {
  const end = Date.now() + WAIT_MS;
  while (!(await page.evaluate(predicate).catch(() => false))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${predicate}`);
    await new Promise((resolve) => { setTimeout(resolve, 20); });
  }
}

async function offlineReady(page) {
  await until(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(navigator.serviceWorker.controller) && registration?.active?.state === 'activated';
  });
}

// The cache names and, for every file, whether the cache holds it as the
// server has it.
async function cachedSite(page, site) {
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const files = {};
    for (const name of names) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
        files[new URL(request.url).pathname.slice(1)] = Array.from(bytes.slice(0, 64)).join() +
          `/${bytes.length}`;
      }
    }
    return { names, files };
  });
  const onDisk = {};
  for (const file of Object.keys(cached.files)) {
    const bytes = fs.readFileSync(path.join(site, file));
    onDisk[file] = `${Array.from(bytes.subarray(0, 64)).join()}/${bytes.length}`;
  }
  return { names: cached.names, files: cached.files, onDisk };
}

// The site's files as its worker lists them.
function filesOfWorker(site) {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  return Array.from(worker.matchAll(/\['([^']+)', '[0-9a-f]{64}'\]/g), (match) => match[1]);
}

function versionOf(site) {
  return /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
}

// A copy of the web build to change.
// Runs `play` on a copy of the site served on its own port, with a page
// open at its first screen, played offline from the build `first`.
async function onACopyOfTheSite(browser, play) {
  const site = copySite();
  const server = await serve(site);
  try {
    const context = await browser.newContext();
    const page = await openPage(context, server.url);
    await expectScreen(page, '');
    await offlineReady(page);
    await play({ site, server, context, page, first: versionOf(site) });
  } finally {
    await server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
}

function copySite() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'sleuth-site-'));
  fs.cpSync(options.site, copy, { recursive: true });
  return copy;
}

// A new build of the copied site, named `name` in its page and its style,
// with its worker stamped again as the build stamps it.
function rebuild(site, name) {
  const page = path.join(site, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8')
    .replace(/\n<meta name="sleuth-build" content="[a-z]+">/, '')
    .replace('<head>', `<head>\n<meta name="sleuth-build" content="${name}">`));
  fs.appendFileSync(path.join(site, 'page.css'), `:root { --sleuth-build: ${name}; }\n`);
  const files = filesOfWorker(site);
  const stamped = spawnSync(options.cmake, [
    `-DSITE=${site}`, `-DWORKER=${options.worker}`, `-DFILES=${files.join(';')}`, '-P', options.stamp,
  ], { encoding: 'utf8' });
  assert.equal(stamped.status, 0, stamped.stderr);
}

// Which build the page shows: its document and its style.
function buildShown(page) {
  return page.evaluate(() => ({
    html: document.querySelector('meta[name="sleuth-build"]')?.content ?? 'first',
    css: getComputedStyle(document.documentElement).getPropertyValue('--sleuth-build').trim() || 'first',
  }));
}

// The announcements in the live region, as the accessibility tree has them.
async function announcements(page) {
  return page.locator('#announcements').ariaSnapshot();
}

async function expectAnnounced(page, words) {
  try {
    await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('#announcements p'))
      .some((line) => line.textContent === wanted), words, { timeout: WAIT_MS });
  } catch (error) {
    assert.fail(`no announcement "${words}"; the live region holds:\n${await announcements(page)}`);
  }
  assert.match(await announcements(page), new RegExp(words.replace(/[?()[\]]/g, '\\$&')),
               `"${words}" in the accessibility tree`);
}

// The manifest that the page names, and what keeps the site from being
// installed (nothing).
async function checkInstallable(context, url) {
  const page = await openPage(context, url);
  await expectScreen(page, '');
  await offlineReady(page);
  const session = await context.newCDPSession(page);
  const { url: manifestUrl, errors, data } = await session.send('Page.getAppManifest');
  assert.match(manifestUrl, /manifest\.webmanifest$/);
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Sleuth');
  assert.equal(manifest.display, 'standalone');
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const icon = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    return [image.naturalWidth, image.naturalHeight];
  }, manifest.icons[0].src);
  assert.deepEqual(icon, [512, 512]);
}

// ---- The cases ----

const cases = {
  // Upright: the board's part nearly the window's width, squares of 40 CSS
  // px at least, the status part below it, the pad at the foot of the
  // window, and a whole board played by taps alone.
  async PhonePortraitByTouch({ browser, url }) {
    const context = await browser.newContext({ ...PORTRAIT, serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const consoleBox = await checkPhoneLayout(page, PORTRAIT.viewport);
    assert.ok(consoleBox.width >= 0.9 * PORTRAIT.viewport.width,
              `the board's part is ${consoleBox.width} px wide`);
    assert.ok((consoleBox.width / 44) * 5 >= 40, `a square is ${(consoleBox.width / 44) * 5} px wide`);
    const statusBox = await page.locator('#screen-status').boundingBox();
    assert.ok(statusBox.y >= consoleBox.y + consoleBox.height, 'the status part below the board\'s');
    const padBox = await page.locator('#pad').boundingBox();
    assert.ok(padBox.y >= consoleBox.y + consoleBox.height, 'the pad below the console');
    // The status rows of play (to "Square or Piece:" and the placement's
    // prompt) show above the pad.
    assert.ok(statusBox.y + statusBox.height <= padBox.y + 0.5, 'the prompts above the pad');
    await playByTaps(page, FIRST_BOARD_BY_TAPS);
    // Nothing has brought up the system keyboard.
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'keys');
    assert.deepEqual(page.errors, []);
  },

  // Sideways: the pad beside the console, a whole board again.
  async PhoneLandscapeByTouch({ browser, url }) {
    const context = await browser.newContext({ ...LANDSCAPE, serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const consoleBox = await checkPhoneLayout(page, LANDSCAPE.viewport);
    const padBox = await page.locator('#pad').boundingBox();
    assert.ok(padBox.x >= consoleBox.x + consoleBox.width, 'the pad beside the console');
    assert.ok(padBox.y + padBox.height <= LANDSCAPE.viewport.height, 'the whole pad in the window');
    await playByTaps(page, FIRST_BOARD_BY_TAPS);
    assert.deepEqual(page.errors, []);
  },

  // On a desktop the console grows with the window (each size here wider
  // and taller than the one before, or as tall), never shrinks, and stays
  // inside it and centred; how to play goes beside it only where that
  // costs the console nothing.
  async DesktopConsoleGrowsWithTheWindow({ browser, url }) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    let before = 0;
    for (const [width, height] of [[800, 600], [1024, 768], [1280, 800], [1440, 900], [1600, 900],
                                   [1920, 1080], [2560, 1440]]) {
      await page.setViewportSize({ width, height });
      await page.waitForFunction(([w, h]) => document.documentElement.clientWidth === w &&
        document.documentElement.clientHeight === h, [width, height]);
      await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(resolve); }));
      const box = await page.locator('#screen').boundingBox();
      const help = await page.locator('#help').boundingBox();
      const what = `at ${width}x${height}`;
      assert.ok(box.width >= before, `${what} the console is ${box.width} px, smaller than ${before}`);
      assert.ok(box.width >= 0.85 * Math.min(width - 16, ((height - 60) * 80) / 50),
                `${what} the console is only ${box.width} px wide`);
      assert.ok(box.x >= 0 && box.x + box.width <= width && box.y + box.height <= height, `${what} inside`);
      assert.ok(!overlaps(box, help), `${what} how to play lies over the console`);
      const beside = help.x >= box.x + box.width;
      const group = beside ? [box.x, help.x + help.width] : [box.x, box.x + box.width];
      assert.ok(Math.abs(group[0] - (width - group[1])) <= 9, `${what} centred: ${group}`);
      before = box.width;
    }
    assert.deepEqual(page.errors, []);
  },

  // A tap on a square types it only where a square is a reply, and only
  // the board's squares: the frame, the labels and the status column type
  // nothing. The pad's keys are the same keys as the keyboard's.
  async SquaresWhereTheyAreReplies({ browser, url }) {
    const context = await browser.newContext({ ...PORTRAIT, serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await tapSquare(page, 'e4');
    await tapKey(page, '4');
    await expectScreen(page, '4', 'a square tapped at the game number');
    await tapKey(page, 'Backspace');
    await tapKey(page, '1');
    await tapKey(page, 'Enter');
    await tapKey(page, 'Y');
    await tapKey(page, 'Enter');
    let script = '4{Backspace}1\rY\r';
    await expectScreen(page, script);
    const at = async (column, row) => {
      const { x, y } = await cellPoint(page, column, row);
      await page.touchscreen.tap(x, y);
    };
    // The frame's corner, a rank label, the file labels' row, the status
    // column: nothing typed.
    for (const [column, row] of [[0.5, 0.5], [0.5, 2.5], [4.5, 18.5], [60, 11.5], [43.5, 10]]) {
      await at(column, row);
    }
    // The edges of h1 and a8 (the last column and row of each still theirs).
    await at(41.9, 17.4);
    await at(2.1, 1.6);
    await tapKey(page, 'Esc');
    await tapKey(page, 'F1');
    script += 'h1a8{Esc}{CtrlT}';
    await expectScreen(page, script, 'the edges of h1 and a8, Esc and F1');
    await tapKey(page, 'F1');
    await tapKey(page, 'Z');
    await tapKey(page, 'Enter');
    script += '{CtrlT}Z\r';
    await expectScreen(page, script, 'a board given up from the pad');
    // X leaves from the pad; once the program has ended a tap on a square
    // types nothing, and a key of the pad starts it again.
    await tapKey(page, 'X');
    await tapKey(page, 'Enter');
    await page.waitForFunction(() => window.sleuthScreen().ended);
    await tapSquare(page, 'e4');
    assert.ok((await screenOf(page)).ended);
    await tapKey(page, 'Enter');
    // Game 1 was chosen, so the address names it and the new run starts it.
    await expectScreen(page, '1\r', 'the program started again with the game of the address');
  },

  // A system keyboard that sends edits (keyCode 229 and beforeinput), as
  // Android's do: text types, a delete erases, a line break confirms.
  async SystemKeyboardEdits({ browser, url }) {
    const context = await browser.newContext({ ...PORTRAIT, serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await tapKey(page, 'Keyboard');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys',
                 'the Keyboard key gives the focus to the key target');
    const session = await context.newCDPSession(page);
    const edit = async (command) => {
      await session.send('Input.dispatchKeyEvent', {
        type: 'rawKeyDown', key: 'Unidentified', windowsVirtualKeyCode: 229, commands: [command],
      });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Unidentified', windowsVirtualKeyCode: 229 });
    };
    await session.send('Input.insertText', { text: '17' });
    await expectScreen(page, '17', 'text inserted');
    await edit('deleteBackward');
    await expectScreen(page, '17{Backspace}', 'a delete');
    await edit('insertNewline');
    await expectScreen(page, '17{Backspace}\r', 'a line break');
    await session.send('Input.insertText', { text: 'n' });
    await edit('insertNewline');
    await session.send('Input.insertText', { text: 'c5' });
    await edit('insertNewline');
    await expectScreen(page, '17{Backspace}\rn\rc5\r', 'a square asked from the system keyboard');
    assert.equal(await page.inputValue('#keys'), '', 'nothing stays in the key target');
  },

  // After one visit the page loads and plays with the server gone.
  async OfflineReload({ browser, url, server }) {
    const context = await browser.newContext();
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await offlineReady(page);
    await server.close();
    await context.setOffline(true);
    await page.reload();
    await expectScreen(page, '', 'the first screen offline');
    await typeScript(page, '1\r\re4\r');
    await expectScreen(page, '1\r\re4\r', 'a square asked offline');
    const version = versionOf(options.site);
    const { names, files, onDisk } = await cachedSite(page, options.site);
    assert.deepEqual(names, [`sleuth-${version}`]);
    assert.deepEqual(files, onDisk, 'the cache holds the site as built');
    for (const file of ['index.html', 'page.js', 'sleuth.js', 'sleuth.wasm', 'manifest.webmanifest']) {
      assert.ok(file in files, `${file} is cached`);
    }
    assert.deepEqual(page.errors, []);
  },

  // A new build replaces the cached one whole at the next visit; a page
  // being played is never reloaded under the player, and the build it runs
  // stays whole until it is closed.
  async NewBuildReplacesTheCachedOne({ browser }) {
    await onACopyOfTheSite(browser, async ({ site, server, context, page, first }) => {

      rebuild(site, 'next');
      const next = versionOf(site);
      assert.notEqual(next, first, 'a new build has a new version');
      // The next visit: the cached build first, which gives way to the new
      // one as soon as it is cached, before anything is typed.
      await page.reload();
      await page.waitForFunction(() => document.querySelector('meta[name="sleuth-build"]'), null,
                                 { timeout: WAIT_MS });
      await expectScreen(page, '', 'the new build');
      assert.deepEqual(await buildShown(page), { html: 'next', css: 'next' });
      await until(page, async (name) => (await caches.keys()).join() === name, `sleuth-${next}`);
      const cached = await cachedSite(page, site);
      assert.deepEqual(cached.files, cached.onDisk, 'the cache holds the new build as served');

      // A game under way: a newer build waits for the next visit.
      await typeScript(page, '1\r\re4\r');
      await expectScreen(page, '1\r\re4\r');
      rebuild(site, 'third');
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await until(page, async () => Boolean((await navigator.serviceWorker.getRegistration()).waiting));
      await typeScript(page, 'R\r');
      await expectScreen(page, '1\r\re4\rR\r', 'the game goes on');
      assert.deepEqual(await buildShown(page), { html: 'next', css: 'next' });
      const later = await closeAndVisitAgain(context, page, server.url);
      await later.waitForFunction(() => getComputedStyle(document.documentElement)
        .getPropertyValue('--sleuth-build').trim() === 'third', null, { timeout: WAIT_MS });
      await expectScreen(later, '');
      assert.deepEqual(await buildShown(later), { html: 'third', css: 'third' });
      assert.deepEqual(later.errors, []);
    });
  },

  // A new build taken over by another tab leaves a tab with a game in play
  // as it is: not reloaded, still on its own build for what it loads later
  // (the Analysis panel's worker, a style), whose cache lives until no tab
  // uses it.
  async APlayedTabKeepsItsBuild({ browser }) {
    await onACopyOfTheSite(browser, async ({ site, server, context, page, first }) => {
      await typeScript(page, '1\r\re4\r');
      await expectScreen(page, '1\r\re4\r');
      await page.evaluate(() => { window.loadedOnce = true; });

      rebuild(site, 'next');
      const next = versionOf(site);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await until(page, async () => Boolean((await navigator.serviceWorker.getRegistration()).waiting));
      // Another tab, untouched, asks the new build to take over (as the page
      // does), and a tab opened after runs it.
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting.postMessage('take over'));
      await until(page, async (version) => (await navigator.serviceWorker.getRegistration()).active?.state === 'activated' &&
        !(await navigator.serviceWorker.getRegistration()).waiting && (await caches.keys()).includes(`sleuth-${version}`), next);
      const other = await openPage(context, server.url);
      await untilAcrossLoads(other, () => document.querySelector('meta[name="sleuth-build"]')?.content === 'next');
      await expectScreen(other, '', 'the new build in the other tab');

      assert.equal(await page.evaluate(() => window.loadedOnce), true, 'the tab in play is not reloaded');
      await typeScript(page, 'R\r');
      await expectScreen(page, '1\r\re4\rR\r', 'the game goes on');
      const styleOf = (tab) => tab.evaluate(async () => (await fetch('page.css')).text());
      assert.doesNotMatch(await styleOf(page), /--sleuth-build/, 'the tab in play loads from its own build');
      assert.match(await styleOf(other), /--sleuth-build: next/, 'the other tab loads from the new build');
      assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), [`sleuth-${first}`, `sleuth-${next}`].sort());
      // Its Analysis panel's worker comes from its build too, and works.
      await page.click('#analysis-toggle');
      await page.waitForFunction(() => /Arrangements that fit: [0-9]/.test(document.getElementById('analysis').textContent),
        null, { timeout: WAIT_MS });

      // Once the tab is gone, its build's cache goes at a load after.
      await page.close();
      for (let load = 1; ; load += 1) {
        await other.reload();
        await expectScreen(other, '', 'the other tab reloaded');
        if ((await other.evaluate(() => caches.keys())).join() === `sleuth-${next}`) break;
        assert.ok(load < 10, 'the cache of a build no tab runs is deleted');
      }
      assert.deepEqual(other.errors, []);
    });
  },

  // A server caught halfway through taking a new build hands out files of
  // two builds: the new worker caches none of it, and the build cached
  // before stays whole.
  async HalfCopiedBuildIsNotCached({ browser }) {
    await onACopyOfTheSite(browser, async ({ site, page, first }) => {
      const before = await cachedSite(page, site);
      const oldStyle = fs.readFileSync(path.join(site, 'page.css'));
      rebuild(site, 'next');
      // The new worker is there, the new style not yet.
      fs.writeFileSync(path.join(site, 'page.css'), oldStyle);
      const failed = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const found = new Promise((resolve) => {
          registration.addEventListener('updatefound', () => resolve(registration.installing),
                                        { once: true });
        });
        registration.update().catch(() => {});
        const worker = await found;
        const settled = () => worker.state === 'redundant' || worker.state === 'installed';
        if (settled()) return worker.state;
        return new Promise((resolve) => {
          worker.addEventListener('statechange', () => { if (settled()) resolve(worker.state); });
        });
      });
      assert.equal(failed, 'redundant', 'the new worker gives up');
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`sleuth-${first}`]);
      await page.reload();
      await expectScreen(page, '', 'the page after the failed update');
      assert.deepEqual(await buildShown(page), { html: 'first', css: 'first' });
      const after = await cachedSite(page, site);
      assert.deepEqual(after.files, before.files, 'the cached build is unchanged');
      assert.deepEqual(page.errors, []);
    });
  },

  // The manifest makes the site installable, with the icon it names.
  // (A browser profile of its own: a browser's private windows install
  // nothing.)
  async Installable({ chromium, executable, url }) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sleuth-profile-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: executable, args: LAUNCH_ARGUMENTS,
    });
    try {
      await checkInstallable(context, url);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  },

  // What a screen reader finds: no canvas, the events in words in a
  // polite live region, the board as a table, controls named with their
  // states.
  async ScreenReader({ browser, url }) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await expectAnnounced(page, 'Game # [1 - 9999] [R]andom');
    const tree = await page.locator('body').ariaSnapshot();
    assert.doesNotMatch(tree, /img|canvas/, 'the canvas is hidden');
    assert.match(tree, /textbox "Keyboard input for the game"/);
    assert.equal(await page.locator('#announcements').getAttribute('aria-live'), 'polite');

    await typeScript(page, '1\r\re4\r');
    await expectScreen(page, '1\r\re4\r');
    await expectAnnounced(page, 'Game 1, pieces marked');
    await expectAnnounced(page, 'Square or Piece:');
    await expectAnnounced(page, 'e4: 2 pieces attack it. Question 1.');
    await typeScript(page, 'R\rh8\r');
    await expectAnnounced(page, 'Rook at position:');
    await expectAnnounced(page, 'Rook at h8: not there. Question 2.');
    await typeScript(page, 'R\ra2\r');
    await expectAnnounced(page, 'Rook found at a2. Question 3.');
    await typeScript(page, 'N\rh4\rB\ra8\rQ\rc2\r');
    await expectScreen(page, '1\r\re4\rR\rh8\rR\ra2\rN\rh4\rB\ra8\rQ\rc2\r');
    await expectAnnounced(page, 'Board 1 solved in 6 questions. Score 6.');
    await expectAnnounced(page, 'Press Enter to continue:');

    // The board table: 8 ranks of 8 files, what the game has revealed.
    const table = page.getByRole('table', { name: 'The board' });
    const rows = table.getByRole('row');
    assert.equal(await rows.count(), 9);
    const cell = async (square) => {
      const file = square.charCodeAt(0) - 'a'.charCodeAt(0);
      const rank = Number(square[1]);
      return rows.nth(9 - rank).getByRole('cell').nth(file).innerText();
    };
    assert.equal(await cell('a2'), 'Rook');
    assert.equal(await cell('e4'), 'attacked by 2');
    assert.equal(await cell('h1'), '');
    // The fifth piece, never placed, still shows its mark.
    assert.equal(await cell('f8'), 'marked');
    assert.match(await table.ariaSnapshot(), /rowheader "4"[\s\S]*cell "attacked by 2"/);
    assert.match(await table.ariaSnapshot(), /columnheader "h"/);

    // The controls: names and states.
    const sound = page.getByRole('button', { name: 'Sound: on', pressed: true });
    assert.equal(await sound.count(), 1);
    await sound.click();
    assert.equal(await page.getByRole('button', { name: 'Sound: off', pressed: false }).count(), 1);
    const help = page.getByRole('button', { name: 'Hide how to play', expanded: true });
    assert.equal(await help.count(), 1);
    await help.click();
    assert.equal(await page.getByRole('button', { name: 'Show how to play', expanded: false }).count(), 1);
    assert.deepEqual(page.errors, []);
  },

  // The pad's keys are named by what they type, in a named group.
  async PadKeyNames({ browser, url }) {
    const context = await browser.newContext({ ...PORTRAIT, serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    const pad = page.getByRole('group', { name: 'Key pad' });
    const names = await pad.getByRole('button').allInnerTexts();
    assert.deepEqual(names, [
      'R', 'N', 'B', 'Q', 'K', 'Y', 'Z', 'X', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
      'Esc', 'F1', 'Backspace', 'Enter', 'Keyboard',
    ]);
    for (const name of names) assert.equal(await pad.getByRole('button', { name, exact: true }).count(), 1);
    // Without a touch screen the pad is not there.
    const desktop = await openPage(await browser.newContext({ serviceWorkers: 'block' }), url);
    await expectScreen(desktop, '');
    assert.ok(!(await desktop.locator('#pad').isVisible()));
  },

  // Copying with nothing selected puts the screen's 25 rows on the
  // clipboard as Unicode text: by Ctrl+Shift+C and by the copy event.
  async CopyTheScreen({ browser, url }) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await typeScript(page, '1\r\re4\r');
    await expectScreen(page, '1\r\re4\r');
    const wanted = await page.evaluate(() => {
      const { cells } = window.sleuthScreen();
      return cells.split('\n').map((line) => line.match(/.{4}/g)
        .map((cell) => String.fromCodePoint(window.Module._sleuth_glyph(parseInt(cell.slice(0, 2), 16))))
        .join('').trimEnd()).join('\n');
    });
    const lines = wanted.split('\n');
    assert.equal(lines.length, 25);
    assert.ok(lines[0].startsWith('\u2554\u2550'), 'the frame in its own characters');
    assert.match(lines[11], /Square or Piece:/);
    assert.match(lines[10], /^4 .*2/);

    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.keyboard.press('Control+Shift+C');
    await until(page, async (text) => (await navigator.clipboard.readText()) === text, wanted);

    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.evaluate(() => document.execCommand('copy'));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), wanted);
    // With text selected, a copy is the selection's.
    await page.evaluate(() => {
      document.activeElement.blur();
      const range = document.createRange();
      range.selectNodeContents(document.querySelector('#help h2'));
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
      document.execCommand('copy');
    });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'How to play');
    await typeScript(page, 'a');
    await expectScreen(page, '1\r\re4\ra', 'the game goes on after the copies');
  },

  // With the sound off, a refused key and a wrong placement flash the
  // console; with it on, they sound and do not flash.
  async FlashWithoutSound({ browser, url }) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await openPage(context, url);
    await expectScreen(page, '');
    await page.evaluate(() => {
      window.flashesSeen = 0;
      new MutationObserver(() => {
        if (document.getElementById('console').classList.contains('flash')) window.flashesSeen += 1;
      }).observe(document.getElementById('console'), { attributes: true });
    });
    await typeScript(page, '{Up}');
    await expectScreen(page, '{Up}');
    assert.equal((await screenOf(page)).flashes, 0, 'no flash while the bell sounds');
    await page.click('#sound-toggle');
    await typeScript(page, '{Up}');
    await page.waitForFunction(() => window.flashesSeen === 1 && window.sleuthScreen().flashes === 1);
    await page.waitForFunction(() => !document.getElementById('console').classList.contains('flash'));
    // A wrong placement rings the bell: the second flash.
    await typeScript(page, '1\r\rR\rh8\r');
    await expectScreen(page, '{Up}{Up}1\r\rR\rh8\r');
    await page.waitForFunction(() => window.flashesSeen === 2);
    const flashed = await page.evaluate(() => window.sleuthScreen().flashes);
    assert.equal(flashed, 2);
  },
};

// ---- Running one case ----

await runCase(cases, caseName, options.site, ({ browser, chromium, executable, server }) => (
  { browser, chromium, executable, url: server.url, server }));
