// The site kept for offline play by its service worker (sw.js). A new build
// is fetched whole into a cache of its own by a new worker; this page asks
// it to take over, and loads again from it, only while it has not been
// played yet (`mayReload` says the game is ready and nobody has touched
// it), so a page never runs on a mix of two builds and no game is cut off.
// Otherwise the new build is what the next visit gets.

const TOUCHES = ['keydown', 'pointerdown', 'paste', 'beforeinput'];

export function keepOffline(mayReload) {
  const workers = navigator.serviceWorker;
  if (!workers || !window.isSecureContext) return;
  let touched = false;
  const touch = () => { touched = true; };
  for (const type of TOUCHES) window.addEventListener(type, touch, { capture: true, once: true });

  // The page loads again from the new build only where it asked for it,
  // untouched: a takeover asked by another tab leaves this one, and the
  // game in it, on the build it was loaded from (the worker keeps that
  // build's files for it).
  let asked = false;
  let reloading = false;
  workers.addEventListener('controllerchange', () => {
    if (!asked || reloading) return;
    reloading = true;
    window.location.reload();
  });

  let waiting = null;
  const offer = () => {
    if (!waiting || !workers.controller || touched || !mayReload()) return;
    asked = true;
    waiting.postMessage('take over');
  };
  const watch = (worker) => {
    if (!worker) return;
    const installed = () => {
      if (worker.state !== 'installed') return;
      waiting = worker;
      offer();
    };
    worker.addEventListener('statechange', installed);
    installed();
  };
  workers.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
    // None where the browser keeps workers out.
    if (!registration) return;
    watch(registration.waiting);
    watch(registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }, () => {});
  return { gameReady: offer };
}
