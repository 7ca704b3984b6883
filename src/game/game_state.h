// The one record of all game state.
#pragma once

#include "board/board.h"
#include "chess/chess.h"
#include "console/console.h"

namespace sleuth {

struct GameState {
  // "+" on an empty square, else the letter of the piece on it.
  TextGrid Occupant;
  // How many of the five pieces attack each square.
  NumberGrid AttackCount{};
  // What the cell of an occupied square shows.
  TextGrid CellText;
  // The square of each piece.
  PieceTable PiecePos{};
  // Code 0xEA while the pieces are shown, empty while they are hidden.
  Text PieceMarker;
  // 0 with the pieces shown, 1 hidden: correct placements to solve beyond 4.
  float ExtraFind = 0;
  // Questions of the set so far, plus 20 for each board given up.
  float RoundTotal = 0;
  // The board being played, 1..5.
  float BoardNumber = 0;
  // Questions asked and correct placements on the current board.
  float QuestionCount = 0;
  float FoundCount = 0;
  // The game-number reply's value: 0 for a clock-seeded set.
  float GameNumber = 0;
  // The set's name on screen: the reply as read, or " (Random)".
  Text GameText;
  // The latest reply to a prompt or the latest key read.
  Text Reply;
  // The letter of the piece being placed, and the reply naming its square.
  Text PieceLetter;
  Text PositionReply;
  // Constant texts of the status column.
  Text SetLabel;
  Text BoardLabel;
  Text QuestionLabel;
  Text BlankField;
  // Colour settings.
  float DarkColour = 0;
  float LightColour = 0;
  float TextColour = 0;
  float CellColour = 0;
};

// The colours the cell write takes from the game state.
inline CellColours CellColoursOf(const GameState& state) {
  return {state.CellColour, state.LightColour, state.DarkColour};
}

}  // namespace sleuth
