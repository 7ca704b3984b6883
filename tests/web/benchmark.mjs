// Figures of the web build (reported, never judged): the size of what the
// page loads, the time from loading the page to the first full frame of the
// console in headless Chromium, from a key to the frame that shows it, and
// how long pastes of growing length take to arrive, with the longest time
// the page went without painting meanwhile.
//
//   node tests/web/benchmark.mjs [--site build/web] [--paste-mb 1]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, parseArguments, requirements, serve } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = parseArguments(process.argv.slice(2));
const site = path.resolve(options.site || path.join(here, '..', '..', 'build', 'web'));
const LOADS = 7;
const KEYS = 30;
// The largest paste, in megabytes; the others are a tenth, a quarter and a
// half of it.
const PASTE_MB = Number(options['paste-mb'] || 1);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

const { chromium, executable } = await requirements(site);
const sizes = Object.fromEntries(fs.readdirSync(site)
  .filter((file) => fs.statSync(path.join(site, file)).isFile())
  .map((file) => [file, fs.statSync(path.join(site, file)).size]));
const moduleBytes = sizes['sleuth.wasm'] + sizes['sleuth.js'];
const allBytes = Object.values(sizes).reduce((sum, size) => sum + size, 0);
console.log('sizes (uncompressed):');
for (const [file, size] of Object.entries(sizes)) console.log(`  ${file.padEnd(12)} ${kib(size)}`);
console.log(`  sleuth.wasm + sleuth.js: ${kib(moduleBytes)} (goal under 300 KB: ` +
            `${moduleBytes < 300 * 1000 ? 'met' : 'missed'}); whole page ${kib(allBytes)}`);

const server = await serve(site);
const browser = await launch(chromium, executable);
try {
  const context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
  const loads = [];
  for (let run = 0; run < LOADS; run += 1) {
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.sleuthScreen?.().firstFrameAt !== null);
    // From the start of the navigation (performance.now's origin).
    loads.push(await page.evaluate(() => window.sleuthScreen().firstFrameAt));
    await page.close();
  }
  console.log(`load to first full frame: median ${median(loads).toFixed(1)} ms over ${LOADS} ` +
              `loads (min ${Math.min(...loads).toFixed(1)}, max ${Math.max(...loads).toFixed(1)}; ` +
              'goal under 300 ms)');

  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.sleuthScreen?.().waiting);
  for (let key = 0; key < KEYS; key += 1) {
    const before = await page.evaluate(() => window.sleuthScreen().keyToFrame.length);
    // Typing, then taking it back, so that the reply stays short.
    await page.keyboard.press(key % 2 === 0 ? '7' : 'Backspace');
    await page.waitForFunction((count) => window.sleuthScreen().keyToFrame.length > count, before);
  }
  const delays = await page.evaluate(() => window.sleuthScreen().keyToFrame);
  console.log(`key to painted frame: median ${median(delays).toFixed(1)} ms over ${delays.length} ` +
              `keys (max ${Math.max(...delays).toFixed(1)}), including the wait for the next ` +
              'animation frame');
  const paint = await page.evaluate(() => {
    const started = performance.now();
    for (let frame = 0; frame < 50; frame += 1) window.dispatchEvent(new Event('resize'));
    return (performance.now() - started) / 50;
  });
  console.log(`a full repaint with layout: ${paint.toFixed(2)} ms`);
  await page.close();

  // Pasted into a board of game 1: questions, where the screen changes with
  // every line as the question count goes up, and one long line of
  // letters, most of them refused by the full reply with a bell.
  for (const [what, line] of [['questions', 'e4\n'], ['one line', 'abcdefghij']]) {
  for (const share of [0.1, 0.25, 0.5, 1]) {
    const bytes = Math.round(share * PASTE_MB * 1000 * 1000);
    const pasting = await context.newPage();
    await pasting.goto(`${server.url}#1`);
    await pasting.keyboard.press('Enter');
    // At the board's question prompt, on row 12.
    await pasting.waitForFunction(() => window.sleuthScreen?.().waiting &&
                                        window.sleuthScreen().cursor.row === 12);
    const figures = await pasting.evaluate(([length, pattern]) => new Promise((resolve) => {
      const text = pattern.repeat(Math.ceil(length / pattern.length)).slice(0, length);
      let longestGap = 0;
      let last = performance.now();
      let painted = 0;
      const started = last;
      const watch = () => {
        const now = performance.now();
        longestGap = Math.max(longestGap, now - last);
        last = now;
        const shown = window.sleuthScreen();
        if (shown.queued === 0 && shown.waiting) {
          resolve({ took: now - started, longestGap, painted });
          return;
        }
        painted += 1;
        requestAnimationFrame(watch);
      };
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      requestAnimationFrame(watch);
    }), [bytes, line]);
    console.log(`paste of ${(bytes / 1e6).toFixed(3)} MB of ${what}: ${figures.took.toFixed(0)} ms ` +
                `(${(figures.took / (bytes / 1e6)).toFixed(0)} ms per MB), ${figures.painted} ` +
                `frames meanwhile, longest without a frame ${figures.longestGap.toFixed(0)} ms`);
    await pasting.close();
  }
  }
} finally {
  await browser.close();
  await server.close();
}
