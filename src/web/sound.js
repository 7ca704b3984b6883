// The console's bell as a short tone, once the browser lets sound start.
let audio = null;
let muted = false;
let beeps = 0;

// Browsers let sound start only after the player has done something.
export function startSound() {
  if (audio || muted || !window.AudioContext) return;
  try {
    audio = new AudioContext();
  } catch (error) {
    audio = null;
  }
}

export function isMuted() {
  return muted;
}

export function setMuted(off) {
  muted = off;
  if (!muted) startSound();
}

// Bells asked for so far, sounded or not.
export function beepsAsked() {
  return beeps;
}

// Whether the bell could be heard: not while the sound is off, nor before
// the browser lets sound start.
export function beep() {
  beeps += 1;
  if (!audio || muted) return false;
  if (audio.state === 'suspended') audio.resume();
  const now = audio.currentTime;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  tone.type = 'square';
  tone.frequency.value = 800;
  gain.gain.setValueAtTime(0.0001, now);
  gain.gain.exponentialRampToValueAtTime(0.08, now + 0.01);
  gain.gain.setValueAtTime(0.08, now + 0.14);
  gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.18);
  tone.connect(gain).connect(audio.destination);
  tone.start(now);
  tone.stop(now + 0.2);
  return true;
}
