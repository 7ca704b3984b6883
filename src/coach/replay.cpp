/*
 * Walks a set's record and calls a game observer as if the set were being played. Squares and
 * pieces are parsed from their names first, and a question or board whose names do not parse is
 * not told. The calls keep the order of play: set began, then for each board its beginning,
 * questions and ending, and the set's ending last.
 */
#include "coach/replay.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

namespace sleuth::coach {
namespace {

struct OutcomeOf {
  Answer answer;
  // cppcheck-suppress unusedStructMember
  PlacementOutcome outcome;
};
constexpr std::array<OutcomeOf, 4> kOutcomes = {{
    {Answer::kFound, PlacementOutcome::kFound},
    {Answer::kAgain, PlacementOutcome::kAgain},
    {Answer::kMissed, PlacementOutcome::kMissed},
    {Answer::kCancelled, PlacementOutcome::kCancelled},
}};

// Takes exactly as many square names, parted by white space, as PieceSquares has places. One too
// many is refused before it could be written past the end.
std::optional<PieceSquares> PiecesNamed(const std::string& names) {
  PieceSquares pieces{};
  std::istringstream words(names);
  std::string word;
  std::size_t index = 0;
  while (words >> word) {
    const std::optional<Square> square = SquareNamed(word);
    if (!square || index == pieces.size()) return std::nullopt;
    pieces[index++] = *square;
  }
  if (index != pieces.size()) return std::nullopt;
  return pieces;
}

void ReplayQuestion(int board, const QuestionRecord& question, GameObserver& observer) {
  const std::optional<Square> square = SquareNamed(question.square);
  if (question.answer == Answer::kCount) {
    // A question that fails its checks is dropped alone; the ones after it keep their recorded
    // numbers.
    if (square && question.count >= 0 && question.count <= kPieceCount) {
      observer.OnSquareAsked(SquareAsked{board, *square, question.count, question.number});
    }
    return;
  }
  const std::optional<Piece> piece = PieceOfLetter(question.piece);
  const auto* outcome =
      std::find_if(kOutcomes.begin(), kOutcomes.end(),
                   [&](const OutcomeOf& pair) { return pair.answer == question.answer; });
  // A cancelled placement needs no square, and is told without one even if the record holds one.
  const bool cancelled = question.answer == Answer::kCancelled;
  if (!piece || outcome == kOutcomes.end() || (!cancelled && !square)) return;
  observer.OnPlacementTried(PlacementTried{board, *piece, cancelled ? std::nullopt : square,
                                           outcome->outcome, question.number});
}

}  // namespace

std::optional<Square> SquareNamed(std::string_view name) {
  if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') {
    return std::nullopt;
  }
  // The first index counts down from rank 8 and the second up from file a: "a8" is 0, 0 and "e4"
  // is 4, 4.
  return Square{'8' - name[1], name[0] - 'a'};
}

void ReplaySet(const SetRecord& set, GameObserver& observer) {
  SetBegan began;
  began.gameNumber = set.gameNumber;
  began.seed = set.seed;
  began.randomState = set.randomState;
  began.piecesShown = set.piecesShown;
  observer.OnSetBegan(began);
  for (const BoardRecord& board : set.boards) {
    const std::optional<PieceSquares> pieces = PiecesNamed(board.pieces);
    // Pieces that do not parse end the whole replay: no later board and no set ending is told.
    if (!pieces) return;
    observer.OnBoardBegan(BoardBegan{board.board, *pieces});
    for (const QuestionRecord& question : board.questions) {
      ReplayQuestion(board.board, question, observer);
    }
    // Returning here also keeps a later board or a set ending from following a board that was
    // never ended.
    if (!board.solved) return;
    observer.OnBoardEnded(BoardEnded{board.board, *board.solved, board.questionCount});
  }
  if (set.total) observer.OnSetEnded(SetEnded{*set.total});
}

std::optional<SetRecord> LastFinishedSet(const std::vector<SetRecord>& sets,
                                         std::optional<double> gameNumber) {
  const auto wanted = [&](const SetRecord& set) {
    return set.total.has_value() && (!gameNumber || set.gameNumber == *gameNumber);
  };
  // The search runs from the back, so the first match is the last in the vector's order.
  const auto found = std::find_if(sets.rbegin(), sets.rend(), wanted);
  if (found == sets.rend()) return std::nullopt;
  return *found;
}

}  // namespace sleuth::coach
