/*
 * Checks a recorded set value by value and stops at the first fault, returned as a phrase; an
 * empty string means that none was found. FaultOf goes through the set's own fields, then its
 * practice, then its boards, and each board's check goes on to its questions. A fault found
 * further down comes back up with its question and board put in front of it. Nothing is changed or
 * repaired on the way.
 */
#include "record/record_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>

#include "game/daily.h"

namespace sleuth {
namespace {

// Each piece attacks a square or does not, so a count cannot exceed the number of pieces.
constexpr int kMostAttackers = kPieceCount;
// Counted in bytes, not characters: a name with letters outside ASCII reaches the limit sooner.
constexpr std::size_t kLongestName = 80;

// A square as the record writes it: "e4", never "E4".
bool IsSquareName(std::string_view name) {
  const std::optional<Square> square = SquareNamed(name);
  // Writing the square back and comparing holds the text to the one lower-case spelling, whatever
  // other spellings SquareNamed takes.
  return square && NameOf(*square, FileCase::kLower) == name;
}

// Whether the text is the pattern with a digit for each 9 in it.
bool Matches(std::string_view text, std::string_view pattern) {
  // The sizes are compared first because std::equal takes its length from the text alone and would
  // read past the end of a shorter pattern.
  return text.size() == pattern.size() &&
         std::equal(text.begin(), text.end(), pattern.begin(), [](char got, char wanted) {
           // The cast matters: std::isdigit is undefined for a negative char, which a byte from
           // 0x80 up can be.
           return wanted == '9' ? std::isdigit(static_cast<unsigned char>(got)) != 0
                                : got == wanted;
         });
}

bool IsPlainText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char character) {
    // As unsigned values the bytes from 0x80 up pass, so UTF-8 names are accepted. Where char is
    // signed they would be negative without the cast and count as control characters.
    const auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Five different squares, as "a2 h4 a8 c2 f8" writes them.
bool ArePieceSquares(std::string_view text) {
  // Five names of two characters and four spaces between them make 14.
  constexpr std::size_t kLength = 5 * 3 - 1;
  if (text.size() != kLength) return false;
  std::set<std::string_view> squares;
  for (std::size_t at = 0; at < kLength; at += 3) {
    // Names start at 0, 3, 6, 9 and 12. After the last one, at + 2 is 14, the end of the text, so
    // no space is looked for there.
    if (at + 2 < kLength && text[at + 2] != ' ') return false;
    if (!IsSquareName(text.substr(at, 2))) return false;
    squares.insert(text.substr(at, 2));
  }
  // The set drops repeats: "a2 a2 a8 c2 f8" leaves four names and is refused.
  return squares.size() == 5;
}

// Built in place: GCC 12 at -O3 warns of "'" + text.
std::string Quote(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

std::string FaultOfQuestion(const QuestionRecord& question) {
  if (question.number < 1 || question.number > kMostRecordedQuestions) {
    return "a question numbered " + std::to_string(question.number);
  }
  const bool placement = question.answer != Answer::kCount;
  // A piece of 0 is caught before the letter is looked up, so that the next message never quotes a
  // zero byte.
  if (placement && question.piece == 0) return "a placement that names no piece";
  if (placement && !PieceOfLetter(question.piece)) {
    return "a placement of a piece " + Quote(std::string_view(&question.piece, 1)) + " no game has";
  }
  if (!placement && question.piece != 0) return "a square asked that names a piece";
  // A cancelled placement must have an empty square, and any other answer a real one. The count is
  // checked for a square asked alone, as a placement does not use it.
  if (question.answer == Answer::kCancelled) {
    if (!question.square.empty()) return "a cancelled placement on a square";
  } else if (!IsSquareName(question.square)) {
    return "a square " + Quote(question.square) + " that is not on the board";
  }
  if (!placement && (question.count < 0 || question.count > kMostAttackers)) {
    return "a count of " + std::to_string(question.count) + ", where 0 to 5 pieces attack a square";
  }
  return {};
}

std::string FaultOfBoard(const BoardRecord& board) {
  if (!ArePieceSquares(board.pieces)) {
    return "pieces on " + Quote(board.pieces) + ", not five squares of the board";
  }
  if (board.questionCount < 0 || board.questionCount > kMostRecordedQuestions) {
    return std::to_string(board.questionCount) + " questions";
  }
  // The board's own fields come first, so a fault in them is reported ahead of one in its
  // questions.
  for (const QuestionRecord& question : board.questions) {
    if (std::string fault = FaultOfQuestion(question); !fault.empty()) {
      return "question " + std::to_string(question.number) + ": " + fault;
    }
  }
  return {};
}

// A practice plays one board of its set again, from one of its questions.
std::string FaultOfPractice(const SetRecord& set) {
  if (!set.practice) return {};
  const PracticeOf& practice = *set.practice;
  if (practice.set < 0) return "a practice of a set numbered " + std::to_string(practice.set);
  if (practice.board < 1 || practice.board > kBoardsInSet) {
    return "a practice of a board numbered " + std::to_string(practice.board);
  }
  if (practice.question < 1 || practice.question > kMostRecordedQuestions) {
    return "a practice from a question numbered " + std::to_string(practice.question);
  }
  // No boards at all is accepted, since a practice can be left before its board begins; the
  // comparison below needs the first board to exist.
  if (set.boards.size() > 1)
    return "a practice of " + std::to_string(set.boards.size()) + " boards";
  if (!set.boards.empty() && set.boards.front().board != practice.board) {
    return "a practice of board " + std::to_string(practice.board) + " that plays board " +
           std::to_string(set.boards.front().board);
  }
  return {};
}

}  // namespace

std::string FaultOf(const SetRecord& set) {
  if (!Matches(set.playedAt, "9999-99-99T99:99:99Z"))
    return "a time of play " + Quote(set.playedAt);
  // The test for a finite value has to stand beside the comparisons: NaN is neither below 0 nor
  // above the highest number and would pass both. Zero is allowed, as it marks a set seeded from
  // the clock.
  if (!std::isfinite(set.gameNumber) || set.gameNumber < 0 ||
      set.gameNumber > static_cast<double>(kHighestGameNumber)) {
    return "a game number beyond 0 to 9999";
  }
  if (!std::isfinite(set.seed)) return "a seed that is no number";
  if (set.name.size() > kLongestName || !IsPlainText(set.name)) return "a name that is no game's";
  if (!set.daily.empty() && !DateNamed(set.daily)) return "a day " + Quote(set.daily);
  if (set.boards.size() > kBoardsInSet) return std::to_string(set.boards.size()) + " boards";
  if (std::string fault = FaultOfPractice(set); !fault.empty()) return fault;
  std::set<int> numbers;
  for (const BoardRecord& board : set.boards) {
    // The insert fails for a number seen before, so a repeated board is refused with the same
    // message as one out of range. The order is left open: board 3 before board 1 passes.
    if (board.board < 1 || board.board > kBoardsInSet || !numbers.insert(board.board).second) {
      return "a board numbered " + std::to_string(board.board);
    }
    if (std::string fault = FaultOfBoard(board); !fault.empty()) {
      return "board " + std::to_string(board.board) + ", " + fault;
    }
  }
  // A missing total marks an unfinished set and is no fault.
  if (set.total && (*set.total < 0 || *set.total > kHighestRecordedTotal)) {
    return "a total of " + std::to_string(*set.total);
  }
  if (set.par && (!std::isfinite(*set.par) || *set.par < 0 || *set.par > kHighestRecordedTotal)) {
    return "a par that no set has";
  }
  return {};
}

}  // namespace sleuth
