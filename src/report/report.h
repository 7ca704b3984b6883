// The detective's report of a set: every question rated against the best one
// the answers so far allowed, every board against its par. Built from the
// game's events as they come, so it needs no screen and no record.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/explain.h"
#include "deduction/par.h"
#include "deduction/policy.h"
#include "game/events.h"
#include "report/grade.h"

namespace sleuth::report {

using deduction::Arrangements;

// Why a piece was certain after a question, or why a placement could not
// find it: the answers that force it (explain.h).
struct ReasonReport {
  int piece = 0;  // R N B Q K as 0..4
  int square = 0;
  bool certain = true;     // false: ruled out
  std::vector<int> cited;  // the numbers of the questions whose answers force it
  std::string name;        // the common reason's name, or empty
  std::string words;       // the whole sentence
};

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
  // Its grade against the best question, in bits (grade.h says how), once
  // it is rated.
  bool rated = false;
  Grade grade = Grade::kBest;
  double lossBits = 0;
  double learntBits = 0;
  double bestLearntBits = 0;
  double luckBits = 0;
  // After its answer, the squares each piece may still stand on (R N B Q K).
  std::array<deduction::Bitboard, kPieceCount> squaresLeft{};
  std::array<bool, kPieceCount> found{};  // placed by then
  std::vector<ReasonReport> reasons;
};

struct BoardReport {
  int board = 0;
  bool solved = false;
  int questions = 0;
  int score = 0;  // questions, plus the penalty when given up
  // The set was left during it: neither solved nor given up, it is reported
  // as far as it went, with no penalty, its par kept out of the set's.
  bool left = false;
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
  // The reason for each piece made certain and each placement already
  // ruled out: a few counts more each.
  bool reasons = true;
  // The reasons worked out in the work ahead, a count at a time, rather
  // than at the answer, with a search for fewer answers than deletion
  // keeps (explain.h); those still to find when a board ends are dropped.
  bool reasonsAhead = false;
  // Where each piece may still stand after each answer (a tally of the
  // board as the answer left it); without them the squares stay pending,
  // for a coach that only counts and leaves them to another.
  bool squaresLeft = true;
  // Where an answer comes before the squares left after the one before it
  // are found, those are found later in the work ahead, from the board as
  // that answer left it, rather than at once.
  bool squaresAhead = false;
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
  // What takes longer than counting is worked out ahead, a share of a few
  // milliseconds at a time while there is nothing else to do, so that an
  // answer waits for little and the board's end for little more: whether
  // some is left, and its next share. First the ratings of the questions
  // answered before the best question at them was known (each answer is
  // counted at once, its question rated later); then the best question on
  // the board in play (BestNow is at hand once BestNowReady); then the
  // board's par, a question of the policy or a share of its walks at a
  // time, or with the marks shown a share of its search.
  // Before them all, the squares each piece may stand on after the last
  // answer.
  bool SquaresPending() const { return !squaresDue_.empty(); }
  void AdvanceSquares();
  bool RatingsPending() const { return !unrated_.empty(); }
  void AdvanceRatings();
  bool BestNowReady();
  void AdvanceBestNow();
  bool ParPending() const;
  void AdvancePar();
  // With the reasons worked out ahead (after the ratings): whether one is
  // still to find, and a count of it.
  bool ReasonsPending() const { return !unexplained_.empty(); }
  void AdvanceReasons();
  // How many of the board in play's squares left, ratings and reasons have
  // been settled, by the work ahead or at an answer: a share that leaves it
  // as it was changed nothing of the board in play's report.
  std::uint64_t Settled() const { return settled_; }

  // The deductions of the board in play whose surveys the ratings and the
  // best question read: the board as it stands, and as it stood before
  // each question not yet rated.
  std::vector<const deduction::BoardDeduction*> Deductions() const;
  // A survey made elsewhere (by another coach told the same events) of the
  // board as `knowledge` (KnowledgeWords) says, taken by each of those
  // deductions of that knowledge; the questions it rates are rated now.
  void TakeSurvey(const deduction::ShareWords& knowledge, const deduction::Survey& survey);

 private:
  // A question of the board in play and where its report is: rated at
  // once where the board's walks for it are at hand, else later on the
  // board as it stood before its answer.
  struct Unrated {
    std::size_t report = 0;
    deduction::Question question;
    bool cancelled = false;  // a placement without a square: only the best to find
    bool found = false;      // a placement that found its piece
    deduction::BoardDeduction before;
  };

  // The last question asked.
  struct Asked {
    deduction::Question question;
    bool placed = false;  // a placement with a square
    bool found = false;
  };

  // A question of the board in play whose squares left are still to find:
  // where its report is, the board's answers up to it, and once the board
  // in play has learnt more, the pieces found by then and the walk of the
  // tally of the board as its answer left it.
  struct SquaresDue {
    std::size_t report = 0;
    Asked asked;
    std::size_t clues = 0;
    std::array<bool, kPieceCount> found{};
    std::optional<deduction::WalksInShares> tallying;
  };

  // A reason still to find, for the question at `report` of the board in
  // play, from the board's first `clues` answers.
  struct Unexplained {
    std::size_t report = 0;
    deduction::Conclusion conclusion;
    std::size_t clues = 0;
    deduction::Explaining explaining;
  };

  QuestionReport& Begin(int number, const deduction::Question& question);
  void Note(QuestionReport& question, const deduction::Conclusion& conclusion, std::size_t clues,
            const deduction::Reason& reason);
  void RateLater(const deduction::Question& question, bool cancelled, bool found);
  void Rate(const Unrated& unrated, deduction::BoardDeduction& before);
  void FinishAhead();
  void HoldSquares();
  void FinishSquares();
  void EndBoard(const BoardEnded& event, bool left);
  std::array<bool, kPieceCount> FoundOnBoard() const;
  void FindSquaresLeft(const SquaresDue& due, const deduction::Tally& tally,
                       const std::array<bool, kPieceCount>& found);
  void Learn(const deduction::Clue& clue, int number);
  void Explain(QuestionReport& question, const deduction::Conclusion& conclusion,
               std::size_t clues);

  ReportOptions options_;
  SetReport report_;
  PieceSquares pieces_{};
  std::optional<deduction::BoardDeduction> board_;
  std::optional<deduction::PolicyPlay> policy_;  // hidden
  std::optional<deduction::ExpectedQuestions> markedPar_;
  std::optional<deduction::MarkedParInShares> markedShares_;  // shown, while worked out
  BoardReport current_;
  std::deque<Unrated> unrated_;          // oldest first
  std::deque<Unexplained> unexplained_;  // oldest first
  std::array<deduction::Bitboard, kPieceCount> start_{};
  std::deque<SquaresDue> squaresDue_;  // oldest first
  // The board's answers so far, with their questions' numbers.
  std::vector<deduction::Clue> clues_;
  std::vector<int> clueNumbers_;
  std::uint64_t settled_ = 0;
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
// The common reason's name ("the only square left"), empty for none; an
// answer as a reason cites it ("d5 = 1", "the rook found on f6", "no rook
// on a3"); and the whole sentence of a reason for the conclusion, drawn
// after question `number`.
std::string_view NameOfReason(deduction::ReasonName name);
std::string ClueWords(const deduction::Clue& clue);
std::string ReasonWords(std::span<const deduction::Clue> clues, const deduction::Reason& reason,
                        const deduction::Conclusion& conclusion, int number, bool marksShown);
// A reason's words wrapped within `width`, each line after `indent`, each
// answer it cites ("d5 = 1") whole on one line.
std::vector<std::string> WrappedReason(std::string words, std::size_t width,
                                       const std::string& indent = "");
// "rook a2, knight h4, bishop a8, queen c2, king f8".
std::string PiecesWords(const PieceSquares& pieces);
// "accuracy 87%; luck +1.2 bits, the answers were kind".
std::string BoardSummary(const BoardReport& board);
// "Accuracy 87%; luck +1.2 bits, the answers were kind", over the set.
std::string SetSummary(const SetReport& report);
// How a board ended, before its questions: "solved in", "given up after",
// "left after".
std::string_view EndWords(const BoardReport& board);
std::string NameOfQuestion(const deduction::Question& question);

// The question a retry starts from: the one that lost the most bits (a
// Needed placement never), on the board of the lowest accuracy where
// several lost as much, else the first; by its board's and its own place
// in the report. Nothing when no question was graded.
struct Costliest {
  std::size_t board = 0;
  std::size_t question = 0;
};
std::optional<Costliest> CostliestQuestion(const SetReport& report);

// The report as a plain table, and as JSON for scripts.
std::string FormatTable(const SetReport& report);
std::string FormatJson(const SetReport& report);

}  // namespace sleuth::report
