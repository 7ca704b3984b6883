// The one channel from the module to the page (Module.sleuthPage.event):
// the game's events as their wire objects (game/event_wire.h), which the
// page says in words to a screen reader and hands on to its coach, and the
// record's news for "Your games" and the Share button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/event_wire.h"

namespace sleuth {

// Tells the page every event of the game.
WireWriter PageEvents();

// {"kind":"recordShown","scores":{the scores' JSON},"record":{"sets":[every set]},
// "shareLine":"..."}:
// what "Your games" and the Share button show, handed over as the program
// starts and after each set, as the page may not call into the module
// while the game waits for a key.
void TellPageRecordShown(std::string_view scoresJson, std::string_view setsJson,
                         std::string_view shareLine);

// {"kind":"recordProblem","text":"..."}: the record keeps nothing more,
// and why.
void TellPageRecordProblem(std::string_view text);

// {"kind":"questionsNotKept","board":2,"kept":1000}: the record keeps the
// first `kept` questions of the board one by one, and of the rest their
// count only.
void TellPageQuestionsNotKept(int board, int kept);

// {"kind":"lessonShown","step":1,"steps":6,"lines":[...]}: the guided
// board's step in force, as its lines (game/lesson.h).
void TellPageLesson(const std::vector<std::string>& lines, int step, int steps);

}  // namespace sleuth
