// Each event becomes one object handed to the page's side of the module
// (Module.sleuthPage.event), with the enumerations as their numbers, which
// the page's wording (words.js) reads in the same order.
#include "web/page_events.h"

#include <emscripten.h>

#include <array>
#include <cstddef>

// NOLINTBEGIN
EM_JS(void, page_set_began, (double gameNumber, int piecesShown), {
  Module.sleuthPage.event({kind : 'setBegan', gameNumber, piecesShown : piecesShown != 0});
});
// The pieces' squares go to the page's analysis only, never to the screen.
EM_JS(void, page_board_began, (int board, const int* pieces), {
  const squares = [];
  for (let piece = 0; piece < 5; ++piece) {
    squares.push([ HEAP32[(pieces >> 2) + 2 * piece], HEAP32[(pieces >> 2) + 2 * piece + 1] ]);
  }
  Module.sleuthPage.event({kind : 'boardBegan', board, pieces : squares});
});
EM_JS(void, page_square_asked, (int board, int row, int column, int count, int question),
      { Module.sleuthPage.event({kind : 'squareAsked', board, row, column, count, question}); });
EM_JS(void, page_placement_tried,
      (int board, int piece, int row, int column, int outcome, int question), {
        Module.sleuthPage.event(
            {kind : 'placementTried', board, piece, row, column, outcome, question});
      });
EM_JS(void, page_board_ended, (int board, int solved, int questions),
      { Module.sleuthPage.event({kind : 'boardEnded', board, solved : solved != 0, questions}); });
EM_JS(void, page_set_ended, (int total), { Module.sleuthPage.event({kind : 'setEnded', total}); });
EM_JS(void, page_prompt_shown, (int prompt, int piece),
      { Module.sleuthPage.event({kind : 'promptShown', prompt, piece}); });
EM_JS(void, page_program_ended, (int reason),
      { Module.sleuthPage.event({kind : 'programEnded', reason}); });
// NOLINTEND

namespace sleuth {
namespace {

// A square that is not there (a cancelled placement) as row and column -1.
constexpr Square kNoSquare{-1, -1};

}  // namespace

void PageEvents::OnSetBegan(const SetBegan& event) {
  page_set_began(event.gameNumber, event.piecesShown ? 1 : 0);
}

void PageEvents::OnBoardBegan(const BoardBegan& event) {
  std::array<int, 2 * kPieceCount> pieces{};
  for (std::size_t piece = 0; piece < event.pieces.size(); ++piece) {
    pieces[2 * piece] = event.pieces[piece].row;
    pieces[2 * piece + 1] = event.pieces[piece].column;
  }
  page_board_began(event.board, pieces.data());
}

void PageEvents::OnSquareAsked(const SquareAsked& event) {
  page_square_asked(event.board, event.square.row, event.square.column, event.count,
                    event.question);
}

void PageEvents::OnPlacementTried(const PlacementTried& event) {
  const Square square = event.square.value_or(kNoSquare);
  page_placement_tried(event.board, static_cast<int>(event.piece), square.row, square.column,
                       static_cast<int>(event.outcome), event.question);
}

void PageEvents::OnBoardEnded(const BoardEnded& event) {
  page_board_ended(event.board, event.solved ? 1 : 0, event.questions);
}

void PageEvents::OnSetEnded(const SetEnded& event) {
  page_set_ended(event.total);
}

void PageEvents::OnPromptShown(const PromptShown& event) {
  page_prompt_shown(static_cast<int>(event.prompt),
                    event.piece ? static_cast<int>(*event.piece) : 0);
}

void PageEvents::OnProgramEnded(const ProgramEnded& event) {
  page_program_ended(static_cast<int>(event.reason));
}

}  // namespace sleuth
