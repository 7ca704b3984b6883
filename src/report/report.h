// The detective's report of a set: every question rated against the best one
// the answers so far allowed, every board against its par. Built from the
// game's events as they come, so it needs no screen and no record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/par.h"
#include "deduction/policy.h"
#include "game/events.h"
#include "report/grade.h"

namespace sleuth::report {

using deduction::Arrangements;

struct QuestionReport {
  int number = 0;      // on its board, from 1
  std::string asked;   // "E4", or a placement as "R E4" ("R -" when cancelled)
  std::string answer;  // the count, or "found", "again", "missed", "cancelled"
  Arrangements before = 0;
  Arrangements after = 0;
  double expectedLeft = 0;  // by this question, before its answer
  std::string best;         // the best question at that point
  double bestExpectedLeft = 0;
  // Its answer was known, so nothing was learnt; a piece found where it was
  // sure to stand is not marked, as every piece has to be placed.
  bool certain = false;
  bool ruledOut = false;  // a placement the answers had already ruled out
  // Its grade against the best question, in bits (grade.h says how).
  Grade grade = Grade::kBest;
  double lossBits = 0;
  double learntBits = 0;
  double bestLearntBits = 0;
  double luckBits = 0;
  // After its answer, the squares each piece may still stand on (R N B Q K).
  std::array<deduction::Bitboard, kPieceCount> squaresLeft{};
  std::array<bool, kPieceCount> found{};  // placed by then
};

struct BoardReport {
  int board = 0;
  bool solved = false;
  int questions = 0;
  int score = 0;  // questions, plus the penalty when given up
  // With the marks shown, the best play's expected questions (exact as
  // parQuestions / parArrangements); hidden, the engine's policy's questions.
  double par = 0;
  std::uint64_t parQuestions = 0;
  std::uint64_t parArrangements = 1;
  std::vector<QuestionReport> questionReports;
  PieceSquares pieces{};  // where the pieces stood, shown once it ends
  // Over its graded questions (Needed ones stand apart): accuracy 0 to 100,
  // none when nothing could have been learnt; the luck in bits.
  std::optional<double> accuracy;
  double learntBits = 0;
  double bestLearntBits = 0;
  double luckBits = 0;
};

struct SetReport {
  bool piecesShown = true;
  std::vector<BoardReport> boards;
  int total = 0;
  double par = 0;
  // Over every board's questions.
  std::optional<double> accuracy;
  double luckBits = 0;
};

struct ReportOptions {
  bool rateBest = true;  // the best question at every question
  bool par = true;
};

class ReportBuilder : public GameObserver {
 public:
  explicit ReportBuilder(ReportOptions options = {}) : options_(options) {}

  void OnSetBegan(const SetBegan& event) override;
  void OnBoardBegan(const BoardBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnSetEnded(const SetEnded& event) override;

  const SetReport& report() const { return report_; }
  // The board in play so far.
  const BoardReport& Current() const { return current_; }
  // Where each piece may stand before the board's first question.
  std::array<deduction::Bitboard, kPieceCount> SquaresAtStart() const { return start_; }
  // The arrangements that still fit the board in play.
  Arrangements ArrangementsLeft();
  // The best question on the board in play as it now stands, or nothing
  // between boards. Worked out once: the next question's rating takes it
  // from the board's own store.
  std::optional<deduction::Rating> BestNow();
  // The par of the board in play, worked out ahead a share at a time while
  // there is nothing else to do, so that the board's end waits for little:
  // whether some is left, and the next share (one question of the policy).
  bool ParPending() const;
  void AdvancePar();

 private:
  QuestionReport Rate(int number, const deduction::Question& question, bool found);
  void Finish(QuestionReport rated);

  ReportOptions options_;
  SetReport report_;
  PieceSquares pieces_{};
  std::optional<deduction::BoardDeduction> board_;
  std::optional<deduction::PolicyPlay> policy_;  // hidden
  std::optional<deduction::ExpectedQuestions> markedPar_;
  BoardReport current_;
  std::array<deduction::Bitboard, kPieceCount> start_{};
  double learntBits_ = 0;  // over the set's boards so far
  double bestLearntBits_ = 0;
};

// The name of a square as typed, "E4", and as a sentence writes it, "e4".
std::string NameOfSquare(int square);
std::string LowerNameOfSquare(int square);
// "a3, c5 or h3", in the board's order from A8.
std::string NamesOfSquares(deduction::Bitboard squares);
// Where a piece may still stand, as the report and the coach say it:
// "a3, c5 or h3" up to six squares, else "12 squares"; "found on e7".
std::string SquaresLeftWords(deduction::Bitboard squares, bool found);
// "rook a2, knight h4, bishop a8, queen c2, king f8".
std::string PiecesWords(const PieceSquares& pieces);
// "accuracy 87%; luck +1.2 bits, the answers were kind".
std::string BoardSummary(const BoardReport& board);
std::string NameOfQuestion(const deduction::Question& question);

// The report as a plain table, and as JSON for scripts.
std::string FormatTable(const SetReport& report);
std::string FormatJson(const SetReport& report);

}  // namespace sleuth::report
