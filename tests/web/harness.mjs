// What the browser tests and the benchmark share: the page served from the
// web build on a local port, headless Chromium from the PATH driven by
// playwright-core, and the native screen dump to compare the page with.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const SKIP = 77;

export function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(SKIP);
}

// --site DIR --dump PROGRAM and the rest as they come.
export function parseArguments(argv) {
  const options = { rest: [] };
  for (let index = 0; index < argv.length; index += 1) {
    const argument = argv[index];
    if (argument.startsWith('--')) {
      options[argument.slice(2)] = argv[index + 1];
      index += 1;
    } else {
      options.rest.push(argument);
    }
  }
  return options;
}

function onPath(names) {
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(directory, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Everything the tests need, or a skip that says what is missing.
export async function requirements(site) {
  let playwright;
  try {
    playwright = await import('playwright-core');
  } catch {
    skip('playwright-core is missing (run npm ci in tests/web)');
  }
  const executable = onPath(['chromium', 'chromium-browser']);
  if (!executable) skip('chromium is not on the PATH');
  for (const file of ['index.html', 'page.js', 'sleuth.js', 'sleuth.wasm']) {
    if (!site || !fs.existsSync(path.join(site, file))) {
      skip(`the web build is missing ${file} (cmake --workflow --preset web)`);
    }
  }
  return { chromium: playwright.chromium, executable };
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// A static server for `site` on 127.0.0.1 and a port the system picks,
// sending `headers` with every file beside its type.
export async function serve(site, headers = {}) {
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(site, wanted === '/' ? 'index.html' : wanted);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
      ...headers,
    });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(resolve);
    }),
  };
}

export const LAUNCH_ARGUMENTS = [
  '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
];

export async function launch(chromium, executable) {
  return chromium.launch({ executablePath: executable, args: LAUNCH_ARGUMENTS });
}

// The screen the in-process console shows after `script` (ScriptedKeys'
// notation; code page 437 bytes as latin1 characters); `daily`, a date
// "2027-01-02", makes the run's first set the day's set of that date.
export function nativeScreen(dump, script, daily = null) {
  const result = spawnSync(dump, daily ? ['--daily', daily] : [],
    { input: Buffer.from(script, 'latin1') });
  if (result.status !== 0) {
    throw new Error(`screen_dump failed on ${JSON.stringify(script)}: ${result.stderr}`);
  }
  const lines = result.stdout.toString('latin1').trimEnd().split('\n');
  const [, row, column, shown, insert] = lines[1].split(' ').map(Number);
  return {
    ended: lines[0].startsWith('ended'),
    cursor: { row, column, shown: shown === 1, insert: insert === 1 },
    cells: lines.slice(2).join('\n'),
  };
}

// The keys of a script (as the native ScriptedKeys reads it) typed on the
// real keyboard: what a player presses for each.
const PRESSES = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', CtrlC: 'Control+c',
  CtrlT: 'F1', Home: 'Home', End: 'End', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp',
  Down: 'ArrowDown', PageUp: 'PageUp', PageDown: 'PageDown', Insert: 'Insert', Delete: 'Delete',
  CtrlLeft: 'Control+ArrowLeft', CtrlRight: 'Control+ArrowRight', CtrlEnd: 'Control+End',
  CtrlHome: 'Control+Home', Break: 'Control+Pause', AltX: 'Alt+x',
  CtrlBackslash: 'Control+\\', CtrlRightBracket: 'Control+]', CtrlU: 'Control+u', CtrlE: 'Control+e',
  CtrlK: 'Control+k', CtrlB: 'Control+b', CtrlR: 'Control+r',
};

// Waits until the page waits for a key with every key typed taken, or has
// ended.
export async function settle(page, timeout) {
  await page.waitForFunction(() => {
    const shown = window.sleuthScreen?.();
    return shown && (shown.ended || (shown.waiting && shown.queued === 0));
  }, null, { timeout, polling: 20 });
}

// Types the script and waits until the page has taken it all.
export async function typeAndSettle(page, script, timeout) {
  await typeScript(page, script);
  await settle(page, timeout);
}

export async function typeScript(page, script) {
  for (let index = 0; index < script.length; index += 1) {
    const character = script[index];
    if (character === '{') {
      const close = script.indexOf('}', index);
      const name = script.slice(index + 1, close);
      index = close;
      // Where the native script marks that the keys so far were all taken.
      if (name === 'Pause') continue;
      if (!PRESSES[name]) throw new Error(`no key for {${name}}`);
      await page.keyboard.press(PRESSES[name]);
    } else if (character === '\r') {
      await page.keyboard.press('Enter');
    } else {
      await page.keyboard.type(character);
    }
  }
}

// The rows where two screens differ, for a failure message.
export function differences(shown, wanted) {
  const a = shown.split('\n');
  const b = wanted.split('\n');
  const rows = [];
  for (let row = 0; row < Math.max(a.length, b.length); row += 1) {
    if (a[row] !== b[row]) {
      const text = (line) => (line || '').match(/.{4}/g)?.map((cell) => {
        const code = parseInt(cell.slice(0, 2), 16);
        return code >= 32 && code < 127 ? String.fromCharCode(code) : '.';
      }).join('') ?? '';
      rows.push(`row ${row + 1}:\n  page:   ${text(a[row])}\n  native: ${text(b[row])}\n` +
                `  page:   ${a[row]}\n  native: ${b[row]}`);
    }
  }
  return rows.join('\n');
}

// The page's console errors and uncaught exceptions, gathered in
// page.errors for a case to check.
export function collectErrors(page) {
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(error.message));
  return page;
}

// Waits until the page shows `wanted` (a nativeScreen) and waits for a key
// there with every key taken, or has ended where the native run ended;
// fails with the rows that differ.
export async function awaitScreen(page, wanted, what, timeout) {
  try {
    await page.waitForFunction((expected) => {
      const shown = window.sleuthScreen?.();
      if (!shown || shown.cells !== expected.cells) return false;
      if (expected.ended) return shown.ended;
      return shown.waiting && shown.queued === 0;
    }, wanted, { timeout, polling: 20 });
  } catch {
    const shown = await page.evaluate(() => window.sleuthScreen());
    throw new Error(`after ${what} the page does not show the console's screen ` +
                    `(waiting ${shown.waiting}, ended ${shown.ended}):\n` +
                    `${differences(shown.cells, wanted.cells)}`);
  }
  return page.evaluate(() => window.sleuthScreen());
}

// Runs the case named on the command line, handing it what `arguments`
// makes of the browser and the local server; exits 0 when it passes, 1
// when it fails, 2 for an unknown case, 77 when something it needs is
// missing.
export async function runCase(cases, caseName, site, argumentsOf) {
  const run = cases[caseName];
  if (!run) {
    console.error(`unknown case ${caseName}; cases: ${Object.keys(cases).join(' ')}`);
    process.exit(2);
  }
  const { chromium, executable } = await requirements(site);
  const server = await serve(site);
  const browser = await launch(chromium, executable);
  let status = 0;
  try {
    await run(await argumentsOf({ browser, chromium, executable, server }));
  } catch (error) {
    console.error(error.stack || String(error));
    status = 1;
  } finally {
    await browser.close();
    await server.close();
  }
  process.exit(status);
}
