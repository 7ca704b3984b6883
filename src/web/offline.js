// The site kept for offline play by its service worker (sw.js). A new build
// is fetched whole into a cache of its own by a new worker; it takes over,
// and the page loads again from it, only while this page has not been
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

  // Without a worker before, the first one takes the page as it stands,
  // the same build; with one, a change is a new build.
  const updating = Boolean(workers.controller);
  let reloading = false;
  workers.addEventListener('controllerchange', () => {
    if (!updating || reloading) return;
    reloading = true;
    window.location.reload();
  });

  let waiting = null;
  const offer = () => {
    if (waiting && workers.controller && !touched && mayReload()) waiting.postMessage('take over');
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
