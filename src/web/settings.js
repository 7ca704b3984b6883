// The player's settings, kept across visits in the browser's storage: the
// Analysis panel on or off, how to play shown or hidden, the sound on or
// off. Where the storage refuses, nothing is kept and the page's own
// defaults stand.
const KEY = 'sleuth.settings';

export function readSettings() {
  try {
    const kept = JSON.parse(localStorage.getItem(KEY));
    return kept !== null && typeof kept === 'object' && !Array.isArray(kept) ? kept : {};
  } catch {
    return {};
  }
}

// A setting that is true or false, or `fallback` when none of that kind is kept.
export function keptFlag(name, fallback) {
  const value = readSettings()[name];
  return typeof value === 'boolean' ? value : fallback;
}

export function keepSetting(name, value) {
  try {
    localStorage.setItem(KEY, JSON.stringify({ ...readSettings(), [name]: value }));
  } catch {
    // a storage that refuses keeps the settings for this visit only
  }
}
