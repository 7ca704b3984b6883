#include "terminal/set_report.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>

namespace sleuth {
namespace {

// "e4" as the record writes it.
std::optional<Square> SquareOfName(std::string_view name) {
  if (name.size() != 2) return std::nullopt;
  const Square square{'8' - name[1], name[0] - 'a'};
  if (!OnBoard(square)) return std::nullopt;
  return square;
}

PieceSquares PiecesOf(std::string_view squares) {
  PieceSquares pieces{};
  std::istringstream names{std::string(squares)};
  std::string name;
  for (Square& square : pieces) {
    if (names >> name) square = SquareOfName(name).value_or(Square{});
  }
  return pieces;
}

PlacementOutcome OutcomeOf(Answer answer) {
  switch (answer) {
    case Answer::kFound:
      return PlacementOutcome::kFound;
    case Answer::kAgain:
      return PlacementOutcome::kAgain;
    case Answer::kCancelled:
      return PlacementOutcome::kCancelled;
    case Answer::kMissed:
    case Answer::kCount:
      break;
  }
  return PlacementOutcome::kMissed;
}

void TellQuestion(GameObserver& observer, int board, const QuestionRecord& question) {
  const std::optional<Square> square = SquareOfName(question.square);
  if (question.answer == Answer::kCount) {
    if (square) observer.OnSquareAsked({board, *square, question.count, question.number});
    return;
  }
  const std::optional<Piece> piece = PieceOfLetter(question.piece);
  if (!piece) return;
  observer.OnPlacementTried({board, *piece,
                             question.answer == Answer::kCancelled ? std::nullopt : square,
                             OutcomeOf(question.answer), question.number});
}

}  // namespace

report::SetReport ReportOfSet(const SetRecord& set, report::ReportOptions options) {
  report::ReportBuilder builder(options);
  SetBegan began;
  began.gameNumber = set.gameNumber;
  began.seed = set.seed;
  began.randomState = set.randomState;
  began.name = set.name;
  began.piecesShown = set.piecesShown;
  builder.OnSetBegan(began);
  for (const BoardRecord& board : set.boards) {
    builder.OnBoardBegan({board.board, PiecesOf(board.pieces)});
    for (const QuestionRecord& question : board.questions)
      TellQuestion(builder, board.board, question);
    if (board.solved) builder.OnBoardEnded({board.board, *board.solved, board.questionCount});
  }
  // A set left unfinished is reported with its total so far.
  builder.OnSetEnded({set.total.value_or(StandingOf(set).total)});
  return builder.report();
}

std::optional<std::size_t> ChosenSet(const std::vector<SetRecord>& sets, const SetChoice& choice) {
  double wanted = 0;
  if (!choice.gameNumber.empty()) {
    int number = 0;
    std::from_chars(choice.gameNumber.data(), choice.gameNumber.data() + choice.gameNumber.size(),
                    number);
    wanted = number;
  }
  const auto chosen = [&](const SetRecord& set) {
    if (choice.id) return set.id == *choice.id;
    return set.total && (choice.gameNumber.empty() || set.gameNumber == wanted) &&
           (!choice.piecesShown || set.piecesShown == *choice.piecesShown);
  };
  const auto found = std::find_if(sets.rbegin(), sets.rend(), chosen);
  if (found == sets.rend()) return std::nullopt;
  return static_cast<std::size_t>(std::distance(found, sets.rend()) - 1);
}

std::string HeadedReport(const SetRecord& set, SetKind kind, bool json) {
  const report::SetReport report = ReportOfSet(set);
  if (!json) return SetHeading(set, kind) + "\n" + report::FormatTable(report);
  // The heading's members first, then the report's own, in one object.
  const std::string heading = SetHeadingJson(set, kind);
  const std::string body = report::FormatJson(report);
  return heading.substr(0, heading.size() - 1) + "," + body.substr(1) + "\n";
}

}  // namespace sleuth
