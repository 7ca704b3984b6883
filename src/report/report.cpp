/*
 * Follows a set of boards event by event, builds a report on each question, and writes the result
 * as text or JSON. The handlers for a square asked and a placement tried record the answer and
 * teach it to the board in play, while slow work (ratings, squares left, reasons) may wait in
 * queues that the Advance methods work off a share at a time. A question is rated and counted
 * against the board before its own answer is learnt, so the order of calls in the handlers
 * matters. A board's end settles ratings, squares and par, sums the bits and adds the board to the
 * set.
 */
#include "report/report.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "report/readable.h"

#include "game/share_line.h"
#include "json/json.h"

namespace sleuth::report {
namespace {

using deduction::IndexOfPiece;

// Up to this many squares are named; more are counted.
constexpr int kSquaresNamed = 6;
using deduction::IndexOfSquare;
using deduction::Question;
using deduction::QuestionKind;

// The squares are taken over by position, so the pieces must come in the order of the deduction's
// piece indices.
deduction::Arrangement TruthOf(const PieceSquares& pieces) {
  deduction::Arrangement truth{};
  for (std::size_t index = 0; index < truth.size(); ++index)
    truth[index] = IndexOfSquare(pieces[index]);
  return truth;
}

// Keeps which squares are occupied but not by which piece: that is as much as the marks on a board
// with pieces shown give away.
deduction::Bitboard OccupiedOf(const PieceSquares& pieces) {
  deduction::Bitboard occupied = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const Square& square : pieces) occupied |= deduction::BitOf(IndexOfSquare(square));
  return occupied;
}

}  // namespace

std::string NameOfSquare(int square) {
  return NameOf(deduction::SquareOf(square));
}

// A placement's name leads with the piece's letter, a square question's is the square alone.
std::string NameOfQuestion(const Question& question) {
  if (question.kind == QuestionKind::kSquare) return NameOfSquare(question.square);
  return std::string(1, LetterOf(deduction::PieceOfIndex(question.piece))) + " " +
         NameOfSquare(question.square);
}

// The two sums of bits run across the boards of a set, so they start again here together with the
// report.
void ReportBuilder::OnSetBegan(const SetBegan& event) {
  report_ = SetReport{};
  learntBits_ = 0;
  bestLearntBits_ = 0;
  report_.piecesShown = event.piecesShown;
}

// Starts a board from nothing. The queues hold indices into the questions of current_, so they
// must be emptied when current_ is replaced, or old work would write into the new board's
// questions.
void ReportBuilder::OnBoardBegan(const BoardBegan& event) {
  pieces_ = event.pieces;
  board_.emplace(report_.piecesShown ? deduction::MarkedStart(OccupiedOf(pieces_))
                                     : deduction::HiddenStart());
  policy_.reset();
  markedPar_.reset();
  markedShares_.reset();
  unrated_.clear();
  unexplained_.clear();
  clues_.clear();
  clueNumbers_.clear();
  squaresDue_.clear();
  // The hidden par depends on the true arrangement and is set up at once. The par of a board with
  // marks is set up on first need, in AdvancePar or EndBoard.
  if (options_.par && !report_.piecesShown) policy_.emplace(TruthOf(pieces_));
  current_ = BoardReport{};
  current_.board = event.board;
  // The squares open to each piece before any answer. FindSquaresLeft compares the first question
  // with these, as it has no question before it.
  for (std::size_t piece = 0; piece < start_.size(); ++piece)
    start_[piece] = deduction::DomainOf(board_->knowledge(), static_cast<int>(piece));
}

// The question's report as far as its answer: what it asked and the
// arrangements before it.
QuestionReport& ReportBuilder::Begin(int number, const Question& question) {
  // Must run before the board learns the answer, or the count before would already be the count
  // after. The reference returned holds until the next question is added.
  QuestionReport& begun = current_.questionReports.emplace_back();
  begun.number = number;
  begun.asked = NameOfQuestion(question);
  begun.before = board_->Count();
  return begun;
}

// The question just begun, rated at once if that takes no walk longer than
// a share of one, else left for the work ahead.
void ReportBuilder::RateLater(const Question& question, bool cancelled, bool found) {
  // The report is found by its index, that of the last question, so Begin must have run first.
  Unrated unrated{current_.questionReports.size() - 1, question, cancelled, found,
                  deduction::BoardDeduction{}};
  if (board_->BestReady()) {
    Rate(unrated, *board_);
    return;
  }
  // A copy, because the caller teaches the board in play this question's answer right after, and
  // the rating must see the state before it.
  unrated.before = *board_;
  unrated_.push_back(std::move(unrated));
}

// Fills in the rating of one question from the board as it stood before the answer. The board is
// passed apart from the entry because RateLater hands over the board in play, while the queue
// hands over the entry's own copy.
void ReportBuilder::Rate(const Unrated& unrated, deduction::BoardDeduction& before) {
  QuestionReport& rated = current_.questionReports.at(unrated.report);
  rated.rated = true;
  ++settled_;
  if (unrated.cancelled) {
    // An empty position reply asks nothing: the count stays as it was.
    rated.expectedLeft = static_cast<double>(rated.before);
    rated.certain = true;
  } else {
    const deduction::Rating rating = before.Rate(unrated.question);
    rated.expectedLeft = rating.ExpectedLeft();
    // A piece known for sure still has to be placed: that is no question lost.
    rated.certain = rating.Certain() && !unrated.found;
    rated.ruledOut = rating.RuledOut();
  }
  // Without this option the grade and the bits keep their initial values, and EndBoard leaves them
  // out of its sums.
  if (options_.rateBest) {
    const deduction::Rating best = before.Best();
    rated.best = NameOfQuestion(best.question);
    rated.bestExpectedLeft = best.ExpectedLeft();
    // A reply without a square has no rating to compare, so it is graded against the best question
    // alone.
    const Graded graded = unrated.cancelled
                              ? GradeNothingAsked(best)
                              : GradeQuestion(before.Rate(unrated.question), best, unrated.found);
    rated.grade = graded.grade;
    rated.lossBits = graded.lossBits;
    rated.learntBits = graded.learntBits;
    rated.bestLearntBits = graded.bestLearntBits;
  }
}

// Does one share of work for the oldest waiting question. The call that completes the walk does
// not rate yet: the next one finds it ready, rates the question and takes it off the queue.
void ReportBuilder::AdvanceRatings() {
  if (unrated_.empty()) return;
  Unrated& oldest = unrated_.front();
  if (!oldest.before.BestReady()) {
    oldest.before.AdvanceBest();
    return;
  }
  Rate(oldest, oldest.before);
  unrated_.pop_front();
}

// The squares left after the last answer, before the board in play learns
// the next: found at once where no one works ahead for them, or where a
// share of its tally is enough (most tallies are), else its tally's walk
// is taken from the board, to be finished in the work ahead.
void ReportBuilder::HoldSquares() {
  // Without the squares left, those of the last answer alone stay pending.
  if (!options_.squaresLeft) squaresDue_.clear();
  // Each question is preceded by a call of this method, so just the last entry can still lack a
  // walk of its own.
  if (squaresDue_.empty() || squaresDue_.back().tallying) return;
  if (squaresDue_.size() == 1) AdvanceSquares();
  // AdvanceSquares may have settled the one entry there was; then no walk needs to be taken.
  if (squaresDue_.empty()) return;
  SquaresDue& last = squaresDue_.back();
  // The found pieces are copied along with the walk, because the board in play will have moved on
  // by the time the walk is done.
  for (std::size_t piece = 0; piece < last.found.size(); ++piece)
    last.found[piece] = board_->knowledge().found[piece] != deduction::kNoSquare;
  last.tallying.emplace(board_->TallyWalk());
}

// A share of the oldest question's tally, and its squares once that is
// done; where no one works ahead for them, all at once.
void ReportBuilder::AdvanceSquares() {
  if (!options_.squaresLeft) return;
  if (!options_.squaresAhead) {
    FinishSquares();
    return;
  }
  if (squaresDue_.empty()) return;
  SquaresDue& oldest = squaresDue_.front();
  // An entry with its own walk belongs to an earlier state of the board. One without is the last
  // answer, and the board in play still stands as that answer left it.
  if (oldest.tallying) {
    oldest.tallying->Advance();
    if (!oldest.tallying->Done()) return;
    FindSquaresLeft(oldest, oldest.tallying->Tallied(), oldest.found);
  } else {
    board_->AdvanceTally();
    if (!board_->TallyReady()) return;
    FindSquaresLeft(oldest, board_->CurrentTally(), FoundOnBoard());
  }
  squaresDue_.pop_front();
}

// Works from the oldest to the newest, as FindSquaresLeft compares each question with the squares
// of the one before. It needs the board in play, so EndBoard calls it before letting the board go.
void ReportBuilder::FinishSquares() {
  if (!options_.squaresLeft) return;
  for (; !squaresDue_.empty(); squaresDue_.pop_front()) {
    SquaresDue& oldest = squaresDue_.front();
    if (oldest.tallying) {
      while (!oldest.tallying->Done()) oldest.tallying->Advance();
      FindSquaresLeft(oldest, oldest.tallying->Tallied(), oldest.found);
    } else {
      FindSquaresLeft(oldest, board_->CurrentTally(), FoundOnBoard());
    }
  }
}

// A piece counts as found once the board's knowledge holds a square for it; kNoSquare means it has
// none yet.
std::array<bool, kPieceCount> ReportBuilder::FoundOnBoard() const {
  std::array<bool, kPieceCount> found{};
  for (std::size_t piece = 0; piece < found.size(); ++piece)
    found[piece] = board_->knowledge().found[piece] != deduction::kNoSquare;
  return found;
}

// Where the pieces may stand after a question's answer, from the tally of
// the board as that answer left it and the pieces found by then; and the
// reason for each piece it made certain, and for a placement it found
// already ruled out. The questions before it have theirs.
void ReportBuilder::FindSquaresLeft(const SquaresDue& due, const deduction::Tally& tally,
                                    const std::array<bool, kPieceCount>& found) {
  // The report is looked up by index, since adding later questions may have moved it in memory.
  QuestionReport& last = current_.questionReports.at(due.report);
  ++settled_;
  last.found = found;
  for (std::size_t piece = 0; piece < last.squaresLeft.size(); ++piece) {
    // A square stays open as long as its tally is not zero, however few arrangements put the piece
    // there.
    const auto& spread = tally.onSquare[piece];
    for (int square = 0; square < deduction::kSquareCount; ++square)
      if (spread[static_cast<std::size_t>(square)] != 0)
        last.squaresLeft[piece] |= deduction::BitOf(square);
  }
  if (!options_.reasons) return;
  // What was open before this answer: the squares of the previous question, which the queue's
  // order has already filled in, or the board's start for the first.
  const std::array<deduction::Bitboard, kPieceCount>& before =
      due.report >= 1 ? current_.questionReports[due.report - 1].squaresLeft : start_;
  const Question& asked = due.asked.question;
  // The square was closed to the piece even before it was tried, so the conclusion to explain is
  // that the piece could not be there.
  if (due.asked.placed &&
      !deduction::Has(before[static_cast<std::size_t>(asked.piece)], asked.square))
    Explain(last, {asked.piece, asked.square, false}, due.clues - (due.asked.found ? 0 : 1));
  for (int piece = 0; piece < deduction::kPieceKinds; ++piece) {
    const auto index = static_cast<std::size_t>(piece);
    // A piece found by this very placement needs no reason: the answer itself says where it is.
    const bool placedNow = due.asked.placed && due.asked.found && asked.piece == piece;
    // A reason is due only when the answer narrowed a piece to one square. From three squares to
    // one it is given; from one to one the piece was certain before, and from three to two it
    // still is not.
    if (placedNow || deduction::CountOf(last.squaresLeft[index]) != 1 ||
        deduction::CountOf(before[index]) == 1)
      continue;
    Explain(last, {piece, deduction::FirstOf(last.squaresLeft[index]), true}, due.clues);
  }
}

// Lists the boards a survey could help: the one in play and those of the waiting ratings. The
// pointers lead into this builder's own members and go stale once the board ends or the queue
// changes.
std::vector<const deduction::BoardDeduction*> ReportBuilder::Deductions() const {
  std::vector<const deduction::BoardDeduction*> deductions;
  if (board_) deductions.push_back(&*board_);
  std::transform(unrated_.begin(), unrated_.end(), std::back_inserter(deductions),
                 [](const Unrated& unrated) { return &unrated.before; });
  return deductions;
}

// Gives the survey to each board whose knowledge is the same, word for word. Several can match,
// for instance when a question taught nothing and the board after it equals the copy before it.
// Waiting questions that match are rated at once and leave the queue.
void ReportBuilder::TakeSurvey(const deduction::ShareWords& knowledge,
                               const deduction::Survey& survey) {
  const auto of = [&knowledge](const deduction::BoardDeduction& deduction) {
    return deduction::KnowledgeWords(deduction.knowledge()) == knowledge;
  };
  if (board_ && of(*board_)) board_->TakeSurvey(survey);
  for (auto unrated = unrated_.begin(); unrated != unrated_.end();) {
    if (!of(unrated->before)) {
      ++unrated;
      continue;
    }
    unrated->before.TakeSurvey(survey);
    Rate(*unrated, unrated->before);
    // Erasing gives the entry after the erased one, so the iterator is stepped on by hand only
    // where nothing was erased.
    unrated = unrated_.erase(unrated);
  }
}

// The two lists run in parallel: the same index gives a clue and the number of the question it
// came from. They differ from the question numbers, because questions that teach no clue are not
// entered.
void ReportBuilder::Learn(const deduction::Clue& clue, int number) {
  clues_.push_back(clue);
  clueNumbers_.push_back(number);
}

// The reason for the conclusion from the board's first `clues` answers, at
// once or in the work ahead.
void ReportBuilder::Explain(QuestionReport& question, const deduction::Conclusion& conclusion,
                            std::size_t clues) {
  // Only the first answers count, so that a reason found late does not rest on answers given after
  // its question. The span points into clues_ and holds only until the next clue is added.
  const std::span<const deduction::Clue> given(clues_.data(), clues);
  const deduction::Knowledge start =
      report_.piecesShown ? deduction::MarkedStart(OccupiedOf(pieces_)) : deduction::HiddenStart();
  // Work ahead outlives this call, so it gets its own copy of the clues, and the question is kept
  // as an index. The subtraction requires the question to be an element of
  // current_.questionReports.
  if (options_.reasonsAhead) {
    unexplained_.push_back({static_cast<std::size_t>(&question - current_.questionReports.data()),
                            conclusion, clues,
                            deduction::Explaining(start, {given.begin(), given.end()}, conclusion,
                                                  deduction::kReasonSearchCounts)});
    return;
  }
  // Where the clues do not force the conclusion, no reason is noted; the work ahead likewise notes
  // none when it ends without a result.
  if (!deduction::Forces(start, given, conclusion)) return;
  Note(question, conclusion, clues, deduction::Explain(start, given, conclusion, 0));
}

// Does one share for the oldest waiting reason. The entry leaves the queue once its search is
// done, with or without a result.
void ReportBuilder::AdvanceReasons() {
  if (unexplained_.empty()) return;
  Unexplained& oldest = unexplained_.front();
  oldest.explaining.Advance();
  if (!oldest.explaining.Done()) return;
  if (oldest.explaining.Result())
    Note(current_.questionReports.at(oldest.report), oldest.conclusion, oldest.clues,
         *oldest.explaining.Result());
  unexplained_.pop_front();
  // Counted even without a result. Ratings and squares left add to the same counter when they
  // settle.
  ++settled_;
}

void ReportBuilder::Note(QuestionReport& question, const deduction::Conclusion& conclusion,
                         std::size_t clues, const deduction::Reason& reason) {
  const std::span<const deduction::Clue> given(clues_.data(), clues);
  ReasonReport explained;
  explained.piece = conclusion.piece;
  explained.square = conclusion.square;
  explained.certain = conclusion.stands;
  // Indices of clues become numbers of questions. If question 3 taught no clue and the clues came
  // from questions 1, 2 and 4, index 2 is cited as question 4.
  for (const std::size_t index : reason.cited) explained.cited.push_back(clueNumbers_[index]);
  explained.name = std::string(NameOfReason(reason.name));
  explained.words = ReasonWords(given, reason, conclusion, question.number, report_.piecesShown);
  question.reasons.push_back(std::move(explained));
}

// The steps depend on their order. HoldSquares saves the previous question's tally, and Begin and
// RateLater take the count and the rating, all while the board does not yet know this answer. Only
// then does it learn, and the count after is read.
void ReportBuilder::OnSquareAsked(const SquareAsked& event) {
  if (!board_) return;
  const int square = IndexOfSquare(event.square);
  const Question question{QuestionKind::kSquare, square, 0};
  HoldSquares();
  const Asked asking{question, false, false};
  // Asking a square again gives no second clue, so reasons cite the question that first asked it.
  if (!deduction::Has(board_->knowledge().asked, square))
    Learn({deduction::Clue::Kind::kCount, square, event.count, 0}, event.question);
  QuestionReport& asked = Begin(event.question, question);
  asked.answer = std::to_string(event.count);
  RateLater(question, false, false);
  board_->LearnCount(square, event.count);
  current_.questionReports.back().after = board_->Count();
  // The number of clues is stored now, as later questions will add to the list before this entry
  // is settled.
  squaresDue_.push_back({current_.questionReports.size() - 1, asking, clues_.size(), {}, {}});
}

// Keeps the same order as OnSquareAsked: hold the previous squares, begin, rate, then learn. A
// reply without a square still gets a question of its own in the report, but teaches the board
// nothing.
void ReportBuilder::OnPlacementTried(const PlacementTried& event) {
  if (!board_) return;
  const int piece = IndexOfPiece(event.piece);
  const bool found = event.outcome == PlacementOutcome::kFound;
  // An empty reply carries square 0. It is not rated, learnt or explained with that square, since
  // the flags for cancelled and placed keep it out, and its name is replaced below.
  const Question question{QuestionKind::kPlacement, event.square ? IndexOfSquare(*event.square) : 0,
                          piece};
  HoldSquares();
  const Asked asking{question, event.square.has_value(), found};
  // A clue is added only for a new placement of a piece not found before. The check comes before
  // the board learns, or a piece found by this placement would already count as found.
  const bool teaches =
      event.square && event.outcome != PlacementOutcome::kAgain &&
      board_->knowledge().found[static_cast<std::size_t>(piece)] == deduction::kNoSquare;
  if (teaches)
    Learn({found ? deduction::Clue::Kind::kFound : deduction::Clue::Kind::kMissed, question.square,
           0, piece},
          event.question);
  QuestionReport& tried = Begin(event.question, question);
  // An empty position reply asks nothing.
  if (!event.square) tried.asked = std::string(1, LetterOf(event.piece)) + " -";
  tried.answer = std::string(NameOf(event.outcome));
  RateLater(question, !event.square, found);
  if (event.square && event.outcome != PlacementOutcome::kAgain)
    board_->LearnPlacement(piece, question.square, found);
  current_.questionReports.back().after = board_->Count();
  squaresDue_.push_back({current_.questionReports.size() - 1, asking, clues_.size(), {}, {}});
}

// The ratings still waiting and the hidden par, each on a board of its own:
// natively side by side, so that no thread waits for the last part of one
// walk while another has work.
void ReportBuilder::FinishAhead() {
#if defined(__EMSCRIPTEN__)
  // Built for the web, the same work is done one after the other, without threads.
  for (Unrated& unrated : unrated_) Rate(unrated, unrated.before);
  if (policy_) policy_->Finish();
#else
  // The threads hold references into unrated_ and write to its questions' reports, so neither list
  // may change until the joins below are through. EndBoard therefore clears the queue only after
  // this returns.
  std::vector<std::thread> threads;
  threads.reserve(unrated_.size() + 1);
  for (Unrated& unrated : unrated_)
    // cppcheck-suppress useStlAlgorithm
    threads.emplace_back([this, &unrated] { Rate(unrated, unrated.before); });
  if (policy_) threads.emplace_back([this] { policy_->Finish(); });
  for (std::thread& thread : threads) thread.join();
#endif
}

void ReportBuilder::OnBoardEnded(const BoardEnded& event) {
  EndBoard(event, false);
}

// Closes the board in play, whether it was played to its end or left. Without a board it does
// nothing, so a second end adds no second report.
void ReportBuilder::EndBoard(const BoardEnded& event, bool left) {
  if (!board_) return;
  current_.left = left;
  current_.solved = event.solved;
  current_.questions = event.questions;
  current_.score = event.score;
  // Must come before the reset of the board, whose tally the last question may still need.
  FinishSquares();
  FinishAhead();
  unrated_.clear();
  // Reasons still waiting are dropped rather than finished: the report keeps those found by now.
  unexplained_.clear();
  for (QuestionReport& question : current_.questionReports) {
    // Luck compares the arrangements expected to be left with those that were, so it can be worked
    // out only once the ratings are finished.
    question.luckBits = LuckBits(question.expectedLeft, question.after);
    current_.luckBits += question.luckBits;
    // Needed questions add to the luck but not to the accuracy, whose two sums leave them out.
    if (!options_.rateBest || question.grade == Grade::kNeeded) continue;
    current_.learntBits += question.learntBits;
    current_.bestLearntBits += question.bestLearntBits;
  }
  if (options_.par) {
    // AdvancePar may have finished the marked par during play; otherwise the rest of it is done
    // here in one go.
    if (report_.piecesShown && !markedPar_) {
      if (!markedShares_) markedShares_.emplace(OccupiedOf(pieces_));
      markedShares_->Finish();
      markedPar_ = markedShares_->Result();
    }
    if (policy_) policy_->Finish();
    if (markedPar_) {
      current_.parQuestions = markedPar_->questions;
      current_.parArrangements = markedPar_->arrangements;
      current_.par = markedPar_->Value();
    } else if (policy_) {
      // The hidden par is a whole number of questions for this one arrangement, so par and
      // parQuestions agree and parArrangements is not set.
      current_.parQuestions = static_cast<std::uint64_t>(policy_->Questions());
      current_.par = static_cast<double>(current_.parQuestions);
    }
  }
  current_.pieces = pieces_;
  current_.accuracy = AccuracyOf(current_.learntBits, current_.bestLearntBits);
  learntBits_ += current_.learntBits;
  bestLearntBits_ += current_.bestLearntBits;
  // Worked out from the summed bits, not as a mean of the boards. With 8 of 10 bits on one board
  // and 1 of 2 on the next, it comes from 9 and 12, so a board with more to learn weighs more.
  report_.accuracy = AccuracyOf(learntBits_, bestLearntBits_);
  report_.luckBits += current_.luckBits;
  report_.boards.push_back(current_);
  // A board left early is listed in the report, but its par is not added to the set's.
  if (!left) report_.par += current_.par;
  // From here on questions are ignored and nothing counts as pending until the next board begins.
  board_.reset();
  policy_.reset();
  markedShares_.reset();
}

// A set's end with a board in play comes only from the record of a set left
// during that board: reported as far as it went, if a question was asked.
void ReportBuilder::OnSetEnded(const SetEnded& event) {
  // The number of the last question serves as both the count of questions and the score, as no
  // event for the board's end brought them.
  if (board_ && !current_.questionReports.empty()) {
    const int asked = current_.questionReports.back().number;
    EndBoard(BoardEnded{current_.board, false, asked, asked}, true);
  }
  report_.total = event.total;
}

Arrangements ReportBuilder::ArrangementsLeft() {
  return board_ ? board_->Count() : 0;
}

std::optional<deduction::Rating> ReportBuilder::BestNow() {
  if (!board_) return std::nullopt;
  return board_->Best();
}

// Ready without a board as well, so that a caller who advances until this is true comes to an end.
// BestNow then gives nothing.
bool ReportBuilder::BestNowReady() {
  return !board_ || board_->BestReady();
}

void ReportBuilder::AdvanceBestNow() {
  if (board_) board_->AdvanceBest();
}

// Tells whether AdvancePar still has work, so the two can drive a loop. It is false when no par
// was asked for, and once the board has ended.
bool ReportBuilder::ParPending() const {
  if (!board_ || !options_.par) return false;
  if (report_.piecesShown) return !markedPar_;
  return policy_ && !policy_->Done();
}

void ReportBuilder::AdvancePar() {
  if (!ParPending()) return;
  if (report_.piecesShown) {
    // The first share also sets up the walk, so nothing is spent on it if play ends before anyone
    // asks.
    if (!markedShares_) markedShares_.emplace(OccupiedOf(pieces_));
    markedShares_->Advance();
    if (markedShares_->Done()) markedPar_ = markedShares_->Result();
  } else {
    policy_->Step();
  }
}

namespace {

constexpr std::size_t kReportWidth = 80;
// Where the words under a question's row begin.
constexpr const char* kNoteIndent = "       ";
// Takes the place of a blank that must not be broken at: Wrapped splits at blanks alone and counts
// this as one character, so widths stay right. It has to be turned back into a blank after
// wrapping, or it would show up in the text.
constexpr char kHeldBlank = '\x01';

std::string LowerName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char letter) { return static_cast<char>(std::tolower(letter)); });
  return lower;
}

std::string PieceName(std::size_t piece) {
  return LowerName(kPieceInfo[piece].name);
}

// Rounds down, so 99.6 gives "99%". The tiny addition keeps a share that falls just short of a
// whole number by floating-point error, such as 99.9999999999, from losing a full percent.
std::string WholePercent(double share) {
  // 99.6 is not yet every bit the best play would have learnt.
  return std::to_string(static_cast<int>(std::floor(share + 1e-9))) + "%";
}

// Accuracy is empty where no question could be graded, which is told in words rather than as 0%.
std::string AccuracyWords(const std::optional<double>& accuracy) {
  return accuracy ? "accuracy " + WholePercent(*accuracy) : "no question to grade";
}

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(text[0]));
  return text;
}

std::string LuckWords(double luckBits) {
  return "luck " + Bits(luckBits, true) + " bits, " + std::string(WordsOfLuck(luckBits));
}

// The squares each unfound piece may still stand on after a question.
std::string SquaresLeftLine(const QuestionReport& question) {
  std::string line;
  for (std::size_t piece = 0; piece < question.squaresLeft.size(); ++piece) {
    // A found piece has nothing left to narrow down; if all are found the line is empty, and
    // wrapping it gives no lines.
    if (question.found[piece]) continue;
    // Each piece's squares kept on one line: the blanks within are held
    // until the line is wrapped.
    std::string words = std::string(kPieceInfo[piece].name) + ": " +
                        SquaresLeftWords(question.squaresLeft[piece], false) + ".";
    std::replace(words.begin(), words.end(), ' ', kHeldBlank);
    line += (line.empty() ? "" : " ") + words;
  }
  return line;
}

// Commas between the items and "and" before the last: "a", "a and b", "a, b and c". An empty list
// gives an empty text.
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t at = 0; at < items.size(); ++at) {
    if (at != 0) text += at + 1 == items.size() ? " and " : ", ";
    text += items[at];
  }
  return text;
}

}  // namespace

// The names are picked by the enumerator's value, so their order must follow that of ReasonName,
// and a new reason needs its entry here.
std::string_view NameOfReason(deduction::ReasonName name) {
  static constexpr std::array<std::string_view, 5> kNames = {
      "", "a zero", "the only square left", "a full count", "a line blocked by a found piece"};
  return kNames[static_cast<std::size_t>(name)];
}

// Short forms for use inside a sentence: "b3 = 2" for a count, and for placements the piece with
// its square. The blanks around "=" matter, as WrappedReason looks for them.
std::string ClueWords(const deduction::Clue& clue) {
  const std::string square = LowerNameOfSquare(clue.square);
  switch (clue.kind) {
    case deduction::Clue::Kind::kCount:
      return square + " = " + std::to_string(clue.count);
    case deduction::Clue::Kind::kFound:
      return "the " + PieceName(static_cast<std::size_t>(clue.piece)) + " found on " + square;
    case deduction::Clue::Kind::kMissed:
      break;
  }
  return "no " + PieceName(static_cast<std::size_t>(clue.piece)) + " on " + square;
}

// Builds one sentence from up to three parts: the conclusion, the clues it rests on and, for two
// kinds of reason, a clause on how they work. Each index in the reason points into `clues`, which
// must be the same list the reason was found from.
std::string ReasonWords(std::span<const deduction::Clue> clues, const deduction::Reason& reason,
                        const deduction::Conclusion& conclusion, int number, bool marksShown) {
  std::vector<std::string> cited(reason.cited.size());
  std::transform(reason.cited.begin(), reason.cited.end(), cited.begin(),
                 [&clues](std::size_t index) { return ClueWords(clues[index]); });
  const std::string piece = PieceName(static_cast<std::size_t>(conclusion.piece));
  const std::string square = LowerNameOfSquare(conclusion.square);
  // The ending of the verb, not of a noun: one clue "forces" or "rules", several "force" or
  // "rule".
  const std::string verb = cited.size() == 1 ? "s" : "";
  std::string full;
  if (reason.name == deduction::ReasonName::kFullCount) {
    const deduction::Clue& count = clues[reason.named];
    full = "; " + ClueWords(count) + " is as many pieces as can reach " +
           LowerNameOfSquare(count.square);
  }
  if (reason.name == deduction::ReasonName::kBlockedLine) {
    const std::string counted = LowerNameOfSquare(clues[reason.named].square);
    full = "; " + ClueWords(clues[reason.blocker]) + " blocks the line from " + square + " to " +
           counted + ", so from " + square + " the " + piece + " would not attack " + counted;
  }
  if (!conclusion.stands) {
    const std::string head = "The " + piece + " could not be on " + square + ": ";
    // Without a cited clue the conclusion holds from the start. On a marked board that is because
    // the square has no mark.
    if (cited.empty()) return head + (marksShown ? "it bears no mark." : "nothing allows it.");
    // With the clue "b3 = 0" this reads "b3 = 0 rules out every square that attacks b3." The first
    // citation exists, as an empty list has returned above.
    if (reason.name == deduction::ReasonName::kZero)
      return head + cited[0] + " rules out every square that attacks " +
             LowerNameOfSquare(clues[reason.cited[0]].square) + ".";
    return head + Listed(cited) + " rule" + verb + " it out" + full + ".";
  }
  std::string head =
      "After question " + std::to_string(number) + " the " + piece + " could only be on " + square;
  if (reason.name == deduction::ReasonName::kOnlySquareLeft) head += ", the only square left";
  // No answer was needed here, so the occupied squares alone leave the piece one place.
  if (cited.empty()) return head + ": the marks force it.";
  return head + ": " + Listed(cited) + " force" + verb + " it" + full + ".";
}

std::vector<std::string> WrappedReason(std::string words, std::size_t width,
                                       const std::string& indent) {
  // Holds both blanks of " = " so that a clue such as "b3 = 2" is not split over two lines. The
  // search can start again at the same place, since the text there no longer matches.
  for (std::size_t at = words.find(" = "); at != std::string::npos; at = words.find(" = ", at)) {
    words[at] = kHeldBlank;
    words[at + 2] = kHeldBlank;
  }
  std::vector<std::string> lines = Wrapped(words, width, indent);
  for (std::string& line : lines) std::replace(line.begin(), line.end(), kHeldBlank, ' ');
  return lines;
}

std::string LowerNameOfSquare(int square) {
  return LowerName(NameOfSquare(square));
}

std::string NamesOfSquares(deduction::Bitboard squares) {
  std::string names;
  // Counted before the loop, which uses up the set; the count tells which name is the last and
  // takes "or" before it.
  const int count = deduction::CountOf(squares);
  int named = 0;
  // Each step clears the lowest set bit, 0b1100 becoming 0b1000, until none is left. An empty set
  // gives an empty text.
  for (; squares != 0; squares &= squares - 1) {
    if (named != 0) names += named == count - 1 ? " or " : ", ";
    names += LowerNameOfSquare(deduction::FirstOf(squares));
    ++named;
  }
  return names;
}

// Six squares are still named one by one, seven become "7 squares". For a found piece the limit
// does not apply.
std::string SquaresLeftWords(deduction::Bitboard squares, bool found) {
  if (found) return "found on " + NamesOfSquares(squares);
  const int count = deduction::CountOf(squares);
  if (count <= kSquaresNamed) return NamesOfSquares(squares);
  return std::to_string(count) + " squares";
}

std::string PiecesWords(const PieceSquares& pieces) {
  std::string words;
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    words += (piece == 0 ? "" : ", ") + PieceName(piece) + " " +
             LowerNameOfSquare(IndexOfSquare(pieces[piece]));
  }
  return words;
}

// Solved is tested first; left and given up tell apart the boards that were not.
std::string_view EndWords(const BoardReport& board) {
  if (board.solved) return "solved in";
  return board.left ? "left after" : "given up after";
}

std::string SetSummary(const SetReport& report) {
  return Capitalised(AccuracyWords(report.accuracy)) + "; " + LuckWords(report.luckBits);
}

std::string BoardSummary(const BoardReport& board) {
  return Capitalised(AccuracyWords(board.accuracy)) + "; " + LuckWords(board.luckBits);
}

// Finds the question that lost the most bits. On equal losses the one on the board with the lower
// accuracy wins, and if that is equal too the earlier one stays. The result is a pair of indices
// into the report, and it is empty if no question was both rated and graded other than needed.
std::optional<Costliest> CostliestQuestion(const SetReport& report) {
  std::optional<Costliest> costliest;
  const auto accuracy = [&report](std::size_t board) {
    // A board without an accuracy counts as 100, so it does not win a tie against a board that has
    // one.
    return report.boards[board].accuracy.value_or(100);
  };
  for (std::size_t board = 0; board < report.boards.size(); ++board) {
    const std::vector<QuestionReport>& questions = report.boards[board].questionReports;
    for (std::size_t at = 0; at < questions.size(); ++at) {
      if (questions[at].grade == Grade::kNeeded || !questions[at].rated) continue;
      if (costliest) {
        const QuestionReport& held =
            report.boards[costliest->board].questionReports[costliest->question];
        // With 1.5 bits lost on a board at 80 and 1.5 on a later one at 60, both tests let the
        // later one through and it replaces the first.
        if (questions[at].lossBits < held.lossBits) continue;
        if (questions[at].lossBits == held.lossBits &&
            accuracy(board) >= accuracy(costliest->board))
          continue;
      }
      costliest = Costliest{board, at};
    }
  }
  return costliest;
}

namespace {

// Why a question taught nothing: where every piece was already certain no
// question could have, and it cost a question all the same.
std::string TaughtNothingWords(const QuestionReport& question) {
  // Tested first, since with every piece certain the placement may also be ruled out, and this is
  // the wider reason.
  if (NothingLeftToLearn(question.before))
    return "Every piece was already certain: it taught nothing and cost a question.";
  return question.ruledOut ? "Already ruled out: nothing learnt."
                           : "Its answer was already certain: nothing learnt.";
}

}  // namespace

// Writes each board as a heading, its summary, its pieces and a table of its questions, then a
// last line for the set.
std::string FormatTable(const SetReport& report) {
  std::string text;
  for (const BoardReport& board : report.boards) {
    text += "Board " + std::to_string(board.board) + ": " + std::string(EndWords(board)) + " " +
            std::to_string(board.questions) +
            (board.left ? "" : ", score " + std::to_string(board.score)) + ", par " +
            ParText(board.par) + "\n";
    text += "  " + BoardSummary(board) + "\n";
    text += "  Pieces: " + PiecesWords(board.pieces) + "\n";
    // A board without questions gets no table, which would be a header with nothing below it.
    if (board.questionReports.empty()) continue;
    TextTable table({Align::kRight, Align::kLeft, Align::kLeft, Align::kRight, Align::kRight,
                     Align::kLeft, Align::kRight, Align::kLeft},
                    "  ");
    // The header is a row like the others, so its words also count towards the widths of the
    // columns. Its cells and those of each question must keep the order of the alignments above.
    table.Add({"#", "Asked", "Answer", "Before", "After", "Grade", "Lost", "Best"});
    for (const QuestionReport& question : board.questionReports) {
      table.Add({std::to_string(question.number), question.asked, question.answer,
                 Grouped(question.before), Grouped(question.after),
                 std::string(NameOfGrade(question.grade)),
                 LostText(question.grade, question.lossBits, question.before), question.best});
      // Below the row rather than beside it, so that the widest row still
      // fits the terminal's 80 columns.
      if (question.ruledOut || question.certain)
        table.AddNote(std::string(kNoteIndent) + TaughtNothingWords(question));
      // Wrapped first and the held blanks put back after, so that a piece's squares stay together
      // on a line.
      for (std::string line : Wrapped(SquaresLeftLine(question), kReportWidth, kNoteIndent)) {
        std::replace(line.begin(), line.end(), kHeldBlank, ' ');
        table.AddNote(line);
      }
      for (const ReasonReport& reason : question.reasons)
        for (const std::string& line : WrappedReason(reason.words, kReportWidth, kNoteIndent))
          table.AddNote(line);
    }
    text += table.Text();
  }
  // The figures on a line of their own, as each board's are, to stay
  // within 80 columns.
  text += "Set: total " + std::to_string(report.total) + ", par " + ParText(report.par) + "\n  " +
          SetSummary(report) + "\n";
  return text;
}

// Writes the whole report through one chain of calls. Each Object and Array must be matched by an
// End at the right place, as the keys that follow go into whichever is still open.
std::string FormatJson(const SetReport& report) {
  constexpr int kDecimals = 2;
  constexpr int kBitsDecimals = 3;
  json::Writer writer;
  // An accuracy that does not exist is written as null, not as 0. The writer is returned so that
  // the chain can go on.
  const auto optional = [&writer](const std::optional<double>& value) -> json::Writer& {
    return value ? writer.Fixed(*value, kDecimals) : writer.Null();
  };
  writer.Object().Key("piecesShown").Bool(report.piecesShown);
  writer.Key("total").Integer(report.total).Key("par").Fixed(report.par, kDecimals);
  writer.Key("accuracy");
  optional(report.accuracy).Key("luckBits").Fixed(report.luckBits, kBitsDecimals);
  writer.Key("boards").Array();
  for (const BoardReport& board : report.boards) {
    writer.Object().Key("board").Integer(board.board).Key("solved").Bool(board.solved);
    writer.Key("left").Bool(board.left);
    writer.Key("questions").Integer(board.questions).Key("score").Integer(board.score);
    // The par is rounded to two decimals, so the whole numbers behind it are written beside it.
    writer.Key("par").Fixed(board.par, kDecimals).Key("parQuestions").Unsigned(board.parQuestions);
    writer.Key("parArrangements").Unsigned(board.parArrangements).Key("accuracy");
    optional(board.accuracy).Key("luckBits").Fixed(board.luckBits, kBitsDecimals);
    writer.Key("pieces").Object();
    for (std::size_t piece = 0; piece < board.pieces.size(); ++piece)
      writer.Key(PieceName(piece)).String(LowerNameOfSquare(IndexOfSquare(board.pieces[piece])));
    // Closes the pieces, so that the questions become a member of the board.
    writer.End().Key("asked").Array();
    for (const QuestionReport& question : board.questionReports) {
      writer.Object().Key("number").Integer(question.number);
      writer.Key("asked").String(question.asked).Key("answer").String(question.answer);
      writer.Key("before").Unsigned(question.before).Key("after").Unsigned(question.after);
      writer.Key("expectedLeft").Fixed(question.expectedLeft, kDecimals);
      writer.Key("best").String(question.best);
      writer.Key("bestExpectedLeft").Fixed(question.bestExpectedLeft, kDecimals);
      writer.Key("certain").Bool(question.certain).Key("ruledOut").Bool(question.ruledOut);
      writer.Key("grade").String(NameOfGrade(question.grade));
      writer.Key("lossBits").Fixed(question.lossBits, 1);
      writer.Key("learntBits").Fixed(question.learntBits, kBitsDecimals);
      writer.Key("bestLearntBits").Fixed(question.bestLearntBits, kBitsDecimals);
      writer.Key("luckBits").Fixed(question.luckBits, kBitsDecimals);
      writer.Key("squaresLeft").Object();
      for (std::size_t piece = 0; piece < question.squaresLeft.size(); ++piece) {
        const deduction::Bitboard squares = question.squaresLeft[piece];
        writer.Key(PieceName(piece)).Object().Key("count").Integer(deduction::CountOf(squares));
        writer.Key("found").Bool(question.found[piece]);
        // The count is written in any case, the list only up to six squares, so a reader has to
        // expect it to be absent.
        if (deduction::CountOf(squares) <= kSquaresNamed) {
          writer.Key("squares").Array();
          for (deduction::Bitboard left = squares; left != 0; left &= left - 1)
            writer.String(LowerNameOfSquare(deduction::FirstOf(left)));
          writer.End();
        }
        writer.End();
      }
      writer.End().Key("reasons").Array();
      for (const ReasonReport& reason : question.reasons) {
        writer.Object().Key("piece").String(PieceName(static_cast<std::size_t>(reason.piece)));
        writer.Key("square").String(LowerNameOfSquare(reason.square));
        writer.Key("certain").Bool(reason.certain).Key("cited").Array();
        for (const int number : reason.cited) writer.Integer(number);
        writer.End().Key("name").String(reason.name).Key("words").String(reason.words).End();
      }
      // Closes the reasons and then the question.
      writer.End().End();
    }
    // Closes the list of questions and then the board.
    writer.End().End();
  }
  // Closes the list of boards and then the report itself.
  writer.End().End();
  return std::move(writer).Text();
}

}  // namespace sleuth::report
