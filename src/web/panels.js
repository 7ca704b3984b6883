// Whatever the player opens around the console (the Analysis panel, Your
// games, Share's text box, How to play, Learn to play) opens in sight: the
// page is arranged again (an open panel may go beside the console, layout.js),
// the panel is scrolled into view where it is not all there, and the focus
// moves to it, so that a screen reader reads it next. The panels are found
// as they appear, whichever module opens them.
import { PANEL_IDS } from './layout.js';

// Inside an opened panel the focus goes to its text box where it has one
// (Share's line, selected to copy), else to the panel itself.
const FOCUS_INSIDE = 'textarea, input[type="text"]';

// The key pad, as watchPanels is handed it.
let pad = null;

// The foot of the window's clear part: above the key pad where it is held
// at the window's foot (upright on a phone), else the window's own.
function clearBottom() {
  const held = pad && getComputedStyle(pad).position === 'fixed';
  return held ? pad.getBoundingClientRect().top : document.documentElement.clientHeight;
}

// Scrolls `element` into the window's clear part where it is not all
// there: all of it where it fits, else from its top.
export function scrollIntoSight(element) {
  const box = element.getBoundingClientRect();
  const bottom = clearBottom();
  if (box.top < 0 || box.bottom > bottom) {
    element.scrollIntoView({ block: box.height > bottom ? 'start' : 'nearest' });
  }
}

// Brings `element` into the window and gives it the focus.
export function bringIntoSight(element) {
  scrollIntoSight(element);
  const target = element.querySelector(FOCUS_INSIDE) || element;
  if (target === element && !element.hasAttribute('tabindex')) element.tabIndex = -1;
  if (document.activeElement !== target) target.focus({ preventScroll: true });
}

// Whether a panel is still to get what it shows: empty, or busy (the
// Analysis panel says so until its worker's first lines come).
const filling = (panel) => panel.textContent.trim() === '' || panel.getAttribute('aria-busy') === 'true';

// The panel that a change of the page opened, or null.
function openedBy(change) {
  if (change.type === 'attributes') {
    const { target } = change;
    return change.attributeName === 'hidden' && PANEL_IDS.includes(target.id) && !target.hidden ? target : null;
  }
  for (const node of change.addedNodes) {
    if (node.nodeType === Node.ELEMENT_NODE && PANEL_IDS.includes(node.id) && !node.hidden) return node;
  }
  return null;
}

// Watches `holder` (where the panels go, above the key pad `keyPad`) and
// arranges the page with `relayout` whenever a panel opens, closes or
// changes. A panel that opens
// empty or busy (the Analysis panel, until its worker has counted) is
// brought into sight again when its first lines come, and never after: the
// player may have scrolled since.
export function watchPanels(holder, keyPad, relayout) {
  pad = keyPad;
  let waiting = null;
  const observer = new MutationObserver((changes) => {
    const panelChanges = changes.filter((change) => PANEL_IDS.includes(change.target.id) ||
      [...change.addedNodes, ...change.removedNodes].some((node) => PANEL_IDS.includes(node.id)));
    if (panelChanges.length === 0) return;
    relayout();
    const opened = panelChanges.map(openedBy).filter(Boolean).pop();
    if (opened) {
      waiting = filling(opened) ? opened : null;
      bringIntoSight(opened);
    } else if (waiting && !filling(waiting)) {
      // The focus went to it as it opened, and may have moved on since.
      const filled = waiting;
      waiting = null;
      if (!filled.hidden) scrollIntoSight(filled);
    }
  });
  observer.observe(holder, { childList: true, attributes: true, attributeFilter: ['hidden', 'aria-busy'], subtree: true });
}
