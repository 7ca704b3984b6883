// Learn to play: the guided first board's lesson in a panel beside the
// console (its steps come from the module, game/lesson.h, as the board is
// played), the button that starts it and the one that leaves it, and the
// offer to take it, made once on a first visit and never again unless
// asked.

const OFFERED = 'sleuth.learnOffered';

// Whether the offer was made on an earlier visit; true where the storage
// cannot say (no offer is better than one on every visit).
function offeredBefore() {
  try {
    if (window.localStorage.getItem(OFFERED) !== null) return true;
    window.localStorage.setItem(OFFERED, '1');
    return false;
  } catch {
    return true;
  }
}

// The step's lines as paragraphs: the lines of a paragraph joined, an empty
// line between paragraphs.
export function paragraphsOf(lines) {
  const paragraphs = [];
  let words = [];
  for (const line of lines) {
    if (line === '') {
      if (words.length > 0) paragraphs.push(words.join(' '));
      words = [];
    } else {
      words.push(line);
    }
  }
  if (words.length > 0) paragraphs.push(words.join(' '));
  return paragraphs;
}

// `panel` shows the lesson, `start` and `leave` are its buttons, `offer`
// holds the first visit's offer with its own `offerStart` and
// `offerDecline`; `learn` starts the lesson, `quit` leaves it, `say` tells
// a screen reader, `relayout` arranges the page again as the offer goes.
// While the offer stands, it is the one "Learn to play" shown.
export function makeLesson({ panel, start, leave, offer, offerStart, offerDecline, learn, quit, say, relayout }) {
  const heading = panel.querySelector('h2');
  const text = panel.querySelector('.lesson-text');
  const closeOffer = () => {
    if (offer.hidden) return;
    offer.hidden = true;
    start.hidden = false;
    relayout();
  };
  start.addEventListener('click', () => {
    closeOffer();
    learn();
  });
  offerStart.addEventListener('click', () => {
    closeOffer();
    learn();
  });
  offerDecline.addEventListener('click', closeOffer);
  leave.addEventListener('click', quit);
  offer.hidden = offeredBefore();
  start.hidden = !offer.hidden;

  return {
    // The offer is made before play: once a set begins, it is withdrawn.
    event({ kind }) {
      if (kind === 'setBegan') closeOffer();
    },
    // The module's { kind: 'lessonShown', lines, step, steps }.
    show({ lines }) {
      const [title, ...rest] = lines;
      const paragraphs = paragraphsOf(rest);
      heading.textContent = `Learn to play: ${title}`;
      text.replaceChildren(...paragraphs.map((words) => {
        const paragraph = document.createElement('p');
        paragraph.textContent = words;
        return paragraph;
      }));
      panel.hidden = false;
      say(`${title}. ${paragraphs.join(' ')}`);
    },
    ended() {
      panel.hidden = true;
    },
  };
}
