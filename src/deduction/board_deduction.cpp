#include "deduction/board_deduction.h"

#include <algorithm>
#include <tuple>

#include "deduction/survey_table.h"
#include "deduction/symmetry.h"
#include "deduction/tables.h"

namespace sleuth::deduction {
namespace {

bool NothingLearnt(const Knowledge& knowledge) {
  return knowledge.asked == 0 && FoundCount(knowledge) == 0 &&
         std::all_of(knowledge.missed.begin(), knowledge.missed.end(),
                     [](Bitboard missed) { return missed == 0; });
}

Question Moved(int symmetry, Question question) {
  question.square = Transform(symmetry, question.square);
  return question;
}

// False sorts before true, so questions about a square's count come ahead of placements, then
// lower squares, then lower pieces.
bool InTieOrder(const Question& one, const Question& other) {
  return std::make_tuple(one.kind == QuestionKind::kPlacement, one.square, one.piece) <
         std::make_tuple(other.kind == QuestionKind::kPlacement, other.square, other.piece);
}

}  // namespace

BoardDeduction::BoardDeduction(Knowledge start) : knowledge_(start) {
  TakeTabled();
}

// A board the survey table holds needs no walk at all.
void BoardDeduction::TakeTabled() {
  survey_ = TabledSurvey(knowledge_);
  tabled_ = survey_.has_value();
  if (tabled_) count_ = survey_->tally.arrangements;
}

void BoardDeduction::Forget() {
  keeping_.reset();
  count_.reset();
  tally_.reset();
  survey_.reset();
  surveying_.reset();
}

Arrangements BoardDeduction::Count() {
  if (!count_) {
    Walks kept;
    count_ = CountArrangements(knowledge_, &walks_, &kept);
    walks_ = std::move(kept);
    walksBehind_ = false;
  }
  return *count_;
}

const Tally& BoardDeduction::CurrentTally() {
  if (!tally_) {
    Count();
    if (!survey_ && WalksWanted()) KeepWalks();
    tally_ = survey_ ? survey_->tally : TallyArrangements(knowledge_, &walks_);
  }
  return *tally_;
}

// A count read from a survey leaves the walks kept for an earlier stage, or
// none: the walks of this one are kept before its next walk, away from the
// answer.
void BoardDeduction::KeepWalks() {
  keeping_.reset();
  Walks kept;
  CountArrangements(knowledge_, walks_.kept ? &walks_ : nullptr, &kept);
  walks_ = std::move(kept);
  walksBehind_ = false;
}

void BoardDeduction::AdvanceCount() {
  if (!count_) AdvanceWalks(false);
}

void BoardDeduction::AdvanceTally() {
  if (!TallyReady()) AdvanceWalks(true);
}

// A share of the walk that counts this stage (where not yet counted) and
// keeps its walks (where wanted), and with `tally` tallies it: once done,
// whatever it found is taken. A walk begun without the tally goes on
// first.
void BoardDeduction::AdvanceWalks(bool tally) {
  if (!keeping_) {
    const bool walks = !count_ || WalksWanted();
    if (!walks && !tally) return;
    keeping_.emplace(knowledge_, walks_, WalksInShares::kShareWork, WalkFinds{walks, tally});
  }
  keeping_->Advance();
  if (!keeping_->Done()) return;
  if (!count_) count_ = keeping_->Count();
  if (keeping_->Finding().tally && !survey_) tally_ = keeping_->Tallied();
  if (keeping_->Finding().walks) {
    walks_ = keeping_->Kept();
    walksBehind_ = false;
  }
  keeping_.reset();
}

bool BoardDeduction::WalksWanted() const {
  return (!walks_.kept || walksBehind_) && !tabled_ && !surveying_;
}

WalksInShares BoardDeduction::TallyWalk() {
  if (keeping_ && keeping_->Finding().tally) {
    WalksInShares begun = std::move(*keeping_);
    keeping_.reset();
    return begun;
  }
  return {knowledge_, walks_, WalksInShares::kShareWork, WalkFinds{false, true}};
}

const Survey& BoardDeduction::CurrentSurvey() {
  if (!survey_) {
    Count();
    if (WalksWanted()) KeepWalks();
    if (!surveying_) surveying_.emplace(knowledge_, walks_);
    surveying_->Finish();
    survey_ = surveying_->Result();
    surveying_.reset();
  }
  return *survey_;
}

bool BoardDeduction::BestReady() {
  if (!count_) return false;
  return *count_ == 1 || survey_ || !BestQuestionsTabled(knowledge_).empty();
}

void BoardDeduction::AdvanceBest() {
  if (BestReady()) return;
  if (!count_) {
    Count();
    return;
  }
  // The walks of this stage kept first, a share at a time too.
  if (WalksWanted()) {
    AdvanceWalks(false);
    return;
  }
  if (!surveying_) surveying_.emplace(knowledge_, walks_);
  surveying_->Advance();
  if (!surveying_->Done()) return;
  survey_ = surveying_->Result();
  surveying_.reset();
}

Rating BoardDeduction::Rate(const Question& question) {
  if (question.kind == QuestionKind::kPlacement)
    return RatePlacement(CurrentTally(), question.piece, question.square);
  if (survey_) return RateSquare(*survey_, question.square);
  const Arrangements arrangements = Count();
  // Splits this one square only, which spares a full survey for a single rating.
  return RateSquare(arrangements, SplitBySquare(knowledge_, question.square, &walks_),
                    question.square);
}

Rating BoardDeduction::Best() {
  // With one arrangement left every question is as good as another; placing
  // a piece not yet found at least brings the board nearer its end.
  if (Count() == 1) {
    const Tally& tally = CurrentTally();
    for (int piece = 0; piece < kPieceKinds; ++piece) {
      if (Entry(knowledge_.found, piece) != kNoSquare) continue;
      const auto& spread = Entry(tally.onSquare, piece);
      const auto square =
          static_cast<int>(std::find(spread.begin(), spread.end(), 1U) - spread.begin());
      return Rate({QuestionKind::kPlacement, square, piece});
    }
  }
  const std::vector<Question> tabled = BestQuestionsTabled(knowledge_);
  if (!tabled.empty()) return Rate(*std::min_element(tabled.begin(), tabled.end(), InTieOrder));
  return BestOf(RateEveryQuestion(CurrentSurvey()));
}

void BoardDeduction::TakeSurvey(const Survey& survey) {
  if (survey_) return;
  surveying_.reset();
  survey_ = survey;
  count_ = survey.tally.arrangements;
}

// With the survey (for a count) or the tally (for a placement) of the board
// before the answer at hand, the count after it is read from them.
void BoardDeduction::LearnCount(int square, int count) {
  if (Has(knowledge_.asked, square)) return;
  const std::optional<Arrangements> after =
      survey_ ? std::optional(Entry(Entry(survey_->bySquare, square), count)) : std::nullopt;
  deduction::LearnCount(knowledge_, square, count);
  Forget();
  Counted(after);
}

void BoardDeduction::LearnPlacement(int piece, int square, bool stands) {
  if (Entry(knowledge_.found, piece) != kNoSquare) return;
  std::optional<Arrangements> after;
  if (const Tally* tally = survey_ ? &survey_->tally : tally_ ? &*tally_ : nullptr) {
    const Arrangements there = Entry(Entry(tally->onSquare, piece), square);
    after = stands ? there : tally->arrangements - there;
  }
  deduction::LearnPlacement(knowledge_, piece, square, stands);
  Forget();
  Counted(after);
}

void BoardDeduction::Counted(std::optional<Arrangements> after) {
  TakeTabled();
  if (!after) return;
  count_ = *after;
  walksBehind_ = !tabled_;
}

std::vector<Question> BestQuestionsLive(const Knowledge& knowledge) {
  const std::vector<Rating> ratings = RateEveryQuestion(SurveyArrangements(knowledge));
  const Rating best = BestOf(ratings);
  std::vector<Question> tied;
  for (const Rating& rating : ratings) {
    if (rating.sumOfSquares == best.sumOfSquares) tied.push_back(rating.question);
  }
  return tied;
}

std::vector<Question> BestQuestionsTabled(const Knowledge& knowledge) {
  if (knowledge.marksShown || FoundCount(knowledge) != 0 ||
      std::any_of(knowledge.missed.begin(), knowledge.missed.end(),
                  [](Bitboard missed) { return missed != 0; }))
    return {};
  if (NothingLearnt(knowledge)) return {kBestOnEmptyBoard.begin(), kBestOnEmptyBoard.end()};
  if (CountOf(knowledge.asked) != 1) return {};
  const int square = FirstOf(knowledge.asked);
  const int count = Entry(knowledge.count, square);
  const Canonical canonical = CanonicalOf(square);
  const int back = Inverse(canonical.symmetry);
  for (const OneAnswerBest& entry : OneAnswerTable()) {
    if (entry.square != canonical.square || entry.count != count) continue;
    std::vector<Question> best(entry.best.size());
    std::transform(entry.best.begin(), entry.best.end(), best.begin(),
                   [back](const Question& question) { return Moved(back, question); });
    std::sort(best.begin(), best.end(), InTieOrder);
    return best;
  }
  return {};
}

}  // namespace sleuth::deduction
