/*
 * Lays out a recorded set as a plain table or as JSON. ReviewBoards() feeds each board's
 * questions, in order, to a BoardAnalysis, and ReviewTable() and ReviewJson() then only format the
 * steps it holds. These two take the set and its boards separately and do not compare them, so the
 * caller must pass boards made from that same set.
 */
#include "coach/review.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "game/share_line.h"

namespace sleuth::coach {
namespace {

constexpr std::string_view kLegend =
    "certain: its answer was sure beforehand, nothing learnt; ruled out: the piece\n"
    "could not stand there; repeated: a piece placed again where it was found.\n";

std::string SetHeading(const SetRecord& set) {
  std::string heading = set.gameNumber > 0
                            ? "Game " + GameNumberText(static_cast<float>(set.gameNumber))
                            : std::string("Random game");
  heading += set.piecesShown ? ", pieces shown" : ", pieces hidden";
  heading += ", played " + set.playedAt;
  if (set.total) heading += ": " + std::to_string(*set.total) + " in all";
  return heading;
}

std::string BoardHeading(const BoardAnalysis& board) {
  std::string heading = "Board " + std::to_string(board.Board()) + ": ";
  // Solved() tells two things: having a value means that the board ended, and the value itself
  // whether it was solved. A board without an ending is counted by its steps instead.
  const int questions =
      board.Solved() ? board.Questions() : static_cast<int>(board.Steps().size());
  heading += std::to_string(questions) + (questions == 1 ? " question" : " questions");
  if (board.Solved()) heading += *board.Solved() ? ", solved" : ", given up";
  return heading;
}

std::string Padded(std::string text, std::size_t width) {
  // Pads but does not cut: a text as wide as the column or wider comes back unchanged, with no gap
  // after it. The test is needed because sizes are unsigned, and the difference would wrap to a
  // huge count.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char character : text) {
    // Only the quote and the backslash are escaped, so a"b becomes "a\"b". Texts given to it must
    // hold no control characters, which JSON does not allow raw in a string.
    if (character == '"' || character == '\\') quoted += '\\';
    quoted += character;
  }
  return quoted + "\"";
}

}  // namespace

std::vector<BoardAnalysis> ReviewBoards(const SetRecord& set) {
  std::vector<BoardAnalysis> boards;
  for (const BoardRecord& record : set.boards) {
    // The reference is good for this pass only, as the next emplace_back may move the boards.
    BoardAnalysis& board = boards.emplace_back(record.board, set.piecesShown, record.pieces);
    for (const QuestionRecord& question : record.questions) board.Learn(question);
    // Without a recorded outcome End() is not called, so the board goes on to the tables as
    // unfinished.
    if (record.solved) board.End(*record.solved, record.questionCount);
  }
  return boards;
}

std::optional<SetRecord> LastFinishedSet(const std::vector<SetRecord>& sets,
                                         std::optional<double> gameNumber) {
  const auto wanted = [&](const SetRecord& set) {
    return set.total.has_value() && (!gameNumber || set.gameNumber == *gameNumber);
  };
  // Reverse iterators meet the last match first; with no game number given, any finished set will
  // do.
  const auto found = std::find_if(sets.rbegin(), sets.rend(), wanted);
  if (found == sets.rend()) return std::nullopt;
  return *found;
}

std::vector<std::string> BoardTable(const BoardAnalysis& board) {
  std::vector<std::string> lines{BoardHeading(board)};
  // The widths must match those of the rows below: 3+2+7+7+13+2+13, or 47 characters before the
  // mark.
  lines.push_back(RightAligned("#", 3) + "  " + Padded("asked", 7) + Padded("answer", 7) +
                  RightAligned("before", 13) + "  " + RightAligned("after", 13));
  for (const Step& step : board.Steps()) {
    std::string line = RightAligned(std::to_string(step.question.number), 3) + "  ";
    line += Padded(AskedText(step.question), 7);
    line += Padded(AnswerText(step.question), 7);
    line += RightAligned(Grouped(step.before), 13) + "  ";
    line += RightAligned(Grouped(step.after), 13);
    // The gap is added together with the mark, so a step without one leaves no trailing spaces.
    if (const std::string_view mark = LessonMark(step.lesson); !mark.empty()) {
      line += "  " + std::string(mark);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string ReviewTable(const SetRecord& set, const std::vector<BoardAnalysis>& boards) {
  std::string table = SetHeading(set) + "\n";
  for (const BoardAnalysis& board : boards) {
    // The blank line goes before each board, and the one before the legend closes the list, so the
    // layout also holds for a set with no boards.
    table += "\n";
    for (const std::string& line : BoardTable(board)) table += line + "\n";
  }
  return table + "\n" + std::string(kLegend);
}

std::string ReviewJson(const SetRecord& set, const std::vector<BoardAnalysis>& boards) {
  std::ostringstream json;
  json << "{\"playedAt\":" << Quoted(set.playedAt) << ",\"gameNumber\":";
  // A value that is not there is written as null and its key kept: the number of a random game,
  // the total of an unfinished set, `solved` of an unfinished board, and the mark of a step
  // without one.
  if (set.gameNumber > 0) {
    json << GameNumberText(static_cast<float>(set.gameNumber));
  } else {
    json << "null";
  }
  json << ",\"piecesShown\":" << (set.piecesShown ? "true" : "false") << ",\"total\":";
  if (set.total) {
    json << *set.total;
  } else {
    json << "null";
  }
  json << ",\"boards\":[";
  for (std::size_t index = 0; index < boards.size(); ++index) {
    const BoardAnalysis& board = boards[index];
    // The comma goes before each element but the first, so none trails and an empty list comes out
    // as [].
    json << (index == 0 ? "" : ",") << "{\"board\":" << board.Board() << ",\"solved\":";
    if (board.Solved()) {
      json << (*board.Solved() ? "true" : "false") << ",\"questions\":" << board.Questions();
    } else {
      // Counts the steps when there is no ending, as BoardHeading() does, so that table and JSON
      // agree.
      json << "null,\"questions\":" << board.Steps().size();
    }
    json << ",\"steps\":[";
    for (std::size_t at = 0; at < board.Steps().size(); ++at) {
      const Step& step = board.Steps()[at];
      // The counts go out as bare numbers, without the Grouped() that the table uses, so a script
      // can read them as they are.
      json << (at == 0 ? "" : ",") << "{\"number\":" << step.question.number
           << ",\"asked\":" << Quoted(AskedText(step.question))
           << ",\"answer\":" << Quoted(AnswerText(step.question)) << ",\"before\":" << step.before
           << ",\"after\":" << step.after << ",\"mark\":";
      const std::string_view mark = LessonMark(step.lesson);
      json << (mark.empty() ? std::string("null") : Quoted(mark)) << "}";
    }
    json << "]}";
  }
  json << "]}\n";
  return json.str();
}

}  // namespace sleuth::coach
