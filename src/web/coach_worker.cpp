// The coach for the page's worker: the game's events, as the page hands them
// on, counted and rated by the report, and the panel's lines read back. A
// module of its own, without Asyncify: it never waits for anything.
#include <emscripten.h>

#include <string>

#include "coach/panel.h"

namespace {

sleuth::coach::CoachPanelLines& Panel() {
  static sleuth::coach::CoachPanelLines panel;
  return panel;
}

std::string& LinesText() {
  static std::string text;
  return text;
}

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): the names the worker calls
extern "C" {

EMSCRIPTEN_KEEPALIVE void coach_set_began(int piecesShown) {
  sleuth::SetBegan event;
  event.piecesShown = piecesShown != 0;
  Panel().OnSetBegan(event);
}

// The five squares, rook to king, as row and column each.
EMSCRIPTEN_KEEPALIVE void coach_board_began(int board, int rookRow, int rookColumn, int knightRow,
                                            int knightColumn, int bishopRow, int bishopColumn,
                                            int queenRow, int queenColumn, int kingRow,
                                            int kingColumn) {
  Panel().OnBoardBegan(sleuth::BoardBegan{board,
                                          {{{rookRow, rookColumn},
                                            {knightRow, knightColumn},
                                            {bishopRow, bishopColumn},
                                            {queenRow, queenColumn},
                                            {kingRow, kingColumn}}}});
}

EMSCRIPTEN_KEEPALIVE void coach_square_asked(int board, int row, int column, int count,
                                             int question) {
  Panel().OnSquareAsked(sleuth::SquareAsked{board, {row, column}, count, question});
}

// `piece` 1 to 5 (R N B Q K), `outcome` as the game's enumeration, and a row
// of -1 for a cancelled placement.
EMSCRIPTEN_KEEPALIVE void coach_placement_tried(int board, int piece, int row, int column,
                                                int outcome, int question) {
  std::optional<sleuth::Square> square;
  if (row >= 0) square = sleuth::Square{row, column};
  Panel().OnPlacementTried(sleuth::PlacementTried{board, static_cast<sleuth::Piece>(piece), square,
                                                  static_cast<sleuth::PlacementOutcome>(outcome),
                                                  question});
}

EMSCRIPTEN_KEEPALIVE void coach_board_ended(int board, int solved, int questions) {
  Panel().OnBoardEnded(sleuth::BoardEnded{board, solved != 0, questions});
}

EMSCRIPTEN_KEEPALIVE void coach_set_ended(int total) {
  Panel().OnSetEnded(sleuth::SetEnded{total});
}

// Whether the best next question or the board's par is still to work out,
// and the next share of that work.
EMSCRIPTEN_KEEPALIVE int coach_work_pending() {
  return Panel().WorkPending() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void coach_work_ahead() {
  Panel().WorkAhead();
}

// The panel's lines, one a line feed.
EMSCRIPTEN_KEEPALIVE const char* coach_lines() {
  std::string& text = LinesText();
  text.clear();
  for (const std::string& line : Panel().Lines()) text += line + "\n";
  return text.c_str();
}
}
// NOLINTEND(readability-identifier-naming)
