// A share worker of the page's coach: walks a share of a survey (the queen
// on some of its squares) that the coach's worker hands it as 64-bit words,
// and sends back what it found, as words too, with the size of its heap
// and the time the walk took.
importScripts('share.js');

const waiting = [];
let share = null;

// A task's words in the module's memory, walked, and what it found copied
// out and sent back, the buffer handed over rather than copied.
function walk({ task }) {
  const started = performance.now();
  const words = new Uint32Array(task);
  const at = share._share_task(words.length / 2);
  share.HEAPU32.set(words, at / 4);
  const length = share._share_walk();
  const from = share._share_found() / 4;
  const found = share.HEAPU32.slice(from, from + 2 * length).buffer;
  postMessage({ found, heap: share.HEAP8.length, took: performance.now() - started }, [found]);
}

// A module that cannot load (a file missing from an old offline copy, a
// network that failed) says so, and the coach's worker walks alone.
SleuthShare().then((module) => {
  share = module;
  for (const task of waiting.splice(0)) walk(task);
}, () => postMessage({ failed: true }));

onmessage = (message) => {
  if (share) walk(message.data);
  else waiting.push(message.data);
};
