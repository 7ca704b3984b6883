// Where the game writes beside the board: the status column and the rows
// below the board, in screen rows and columns counted from 1.
#pragma once

#include "console/output.h"

namespace sleuth {

struct ScreenPlace {
  int row = 0;
  int column = 0;
};

// Every status line, prompt and wipe starts in this column.
constexpr int kStatusColumn = 50;

// Before play: the game-number prompt, then the show-pieces prompt, on the
// first row; the game number is typed on the second.
constexpr ScreenPlace kSetPromptPlace{1, kStatusColumn};
constexpr ScreenPlace kGameNumberReplyPlace{3, kStatusColumn};
// In play: "Set #", "Board #", "Question #" or the solved line, and
// "Press Enter to continue:".
constexpr ScreenPlace kSetLinePlace{1, kStatusColumn};
constexpr ScreenPlace kBoardLinePlace{3, kStatusColumn};
constexpr ScreenPlace kQuestionLinePlace{5, kStatusColumn};
constexpr ScreenPlace kContinuePromptPlace{7, kStatusColumn};
// "Square or Piece:", and where its reply is wiped once read.
constexpr ScreenPlace kQuestionPromptPlace{12, kStatusColumn};
constexpr ScreenPlace kQuestionReplyPlace{12, 66};
// The piece's name and " at position: ".
constexpr ScreenPlace kPlacementPromptPlace{14, kStatusColumn};
// The set summary under the banner.
constexpr ScreenPlace kSummaryPlace{21, 1};

inline void Locate(Console& console, const ScreenPlace& place) {
  Locate(console, place.row, place.column);
}

}  // namespace sleuth
