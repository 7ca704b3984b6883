// Where the page stands with the game: the module loading, a run of the
// program going on, a run being ended by the page to start another, the
// program ended (its last picture shown), or a problem that the page could
// only put into words.
export const LOADING = 'loading';
export const RUNNING = 'running';
export const RESTARTING = 'restarting';
export const ENDED = 'ended';
export const FAILED = 'failed';

let current = LOADING;

export function phase() {
  return current;
}

export function enterPhase(next) {
  current = next;
}
