// The counts, tallies, splits and surveys, each one walk of the arrangements
// (walk.h), natively in parts side by side.
#include "deduction/count.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <functional>
#include <iterator>
#include <numeric>
#include <span>
#include <utility>

#include "deduction/walk.h"

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

namespace sleuth::deduction {
namespace {

using walk::Walk;
using walk::WalkMode;

std::atomic<unsigned> mostWalkThreads{8};
ShareFarm* farm = nullptr;

// The words of a knowledge: the marks, the squares asked, the counts, the
// placements missed and the pieces found (kNoSquare wrapped, as any int).
constexpr std::size_t kKnowledgeWords = 3 + kSquareCount + 2 * kPieceKinds;

std::uint64_t WordOf(int value) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}
int IntOf(std::uint64_t word) {
  return static_cast<int>(static_cast<std::int64_t>(word));
}

Knowledge KnowledgeOfWords(std::span<const std::uint64_t> words) {
  assert(words.size() == kKnowledgeWords);
  Knowledge knowledge;
  knowledge.marksShown = words[0] != 0;
  knowledge.marked = words[1];
  knowledge.asked = words[2];
  const auto counts = words.begin() + 3;
  std::transform(counts, counts + kSquareCount, knowledge.count.begin(), IntOf);
  const auto missed = counts + kSquareCount;
  std::copy_n(missed, kPieceKinds, knowledge.missed.begin());
  std::transform(missed + kPieceKinds, words.end(), knowledge.found.begin(), IntOf);
  return knowledge;
}

// Below this many kept places of the line pieces a walk takes about as long
// as starting threads for it.
constexpr int kFewestKeptForThreads = 1000;
constexpr unsigned kRows = 8;
constexpr unsigned kRowSize = 8;
constexpr unsigned kQueenParts = 2 * kRows;

// Natively a walk goes in parts side by side, one a core up to eight; the
// WebAssembly build walks in one.
unsigned WalkParts() {
#if defined(__EMSCRIPTEN__)
  return 1;
#else
  return std::clamp(std::thread::hardware_concurrency(), 1U, std::max(mostWalkThreads.load(), 1U));
#endif
}

// Walks the arrangements with the queen on one of `queens`, natively in
// parts side by side, each with every parts-th of them.
// Whether the kept walks say the walk of `queens` is too short to be worth
// threads of its own: few places of the line pieces to walk on from.
bool FewKept(const Walks* from, Bitboard queens) {
  if (from == nullptr || !from->kept) return false;
  int kept = 0;
  for (const SquareIndex queen : SquaresOf(queens)) {
    const auto words =
        std::span(from->lineSquares).subspan(std::size_t{queen} * kSquareCount, kSquareCount);
    kept = std::accumulate(words.begin(), words.end(), kept,
                           [](int sum, std::uint64_t word) { return sum + CountOf(word); });
    if (kept >= kFewestKeptForThreads) return false;
  }
  return true;
}

void RunQueens(Walk& walk, const Walks* from, Bitboard queens) {
  const unsigned parts = std::min(WalkParts(), static_cast<unsigned>(CountOf(queens)));
  if (parts <= 1 || FewKept(from, queens)) {
    walk.Run(from, queens);
    return;
  }
#if !defined(__EMSCRIPTEN__)
  // Each queen's walk in pieces, taken in turn by whichever thread is free,
  // so that a long queen's walk keeps no thread waiting: the rook's squares
  // a row at a time, then the rooks that change no asked count together.
  // The parts share the kept bits: each writes the words of its own queens
  // and rooks.
  std::vector<walk::QueenPart> pieces;
  for (const SquareIndex queen : SquaresOf(queens)) {
    for (unsigned row = 0; row < kRows; ++row)
      pieces.push_back({queen, Bitboard{0xFF} << (kRowSize * row), 0});
    pieces.push_back({queen, 0, ~Bitboard{0}});
  }
  std::atomic<std::size_t> next{0};
  std::vector<Walk> walks(parts, walk.Fresh());
  const auto walkPieces = [&walks, &pieces, &next, from](unsigned part) {
    for (std::size_t taken = next++; taken < pieces.size(); taken = next++)
      walks[part].RunPart(from, pieces[taken]);
  };
  // The caller's thread walks too.
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (unsigned part = 1; part < parts; ++part) threads.emplace_back(walkPieces, part);
  walkPieces(0);
  for (std::thread& thread : threads) thread.join();
  for (const Walk& done : walks) walk.Absorb(done);
#endif
}

// The part-th part of a queen's walk: a row of the rook's squares, then a
// row of the bishop's with the idle rooks.
walk::QueenPart PartOf(SquareIndex queen, unsigned part) {
  const Bitboard row = Bitboard{0xFF} << (kRowSize * (part % kRows));
  const bool rooks = part < kRows;
  return {queen, rooks ? row : 0, rooks ? 0 : row};
}

void RunAll(Walk& walk, const Walks* from, Walks* keep) {
  walk.Keep(keep);
  RunQueens(walk, from, walk.Queens(from));
}

}  // namespace

void LimitWalkThreads(unsigned most) {
  mostWalkThreads = most;
}

Arrangements CountArrangements(const Knowledge& knowledge, const Walks* from, Walks* keep) {
  Walk walk(knowledge, WalkMode::kCount);
  RunAll(walk, from, keep);
  return walk.tally.arrangements;
}

Tally TallyArrangements(const Knowledge& knowledge, const Walks* from) {
  Walk walk(knowledge, WalkMode::kTally);
  RunAll(walk, from, nullptr);
  return walk.tally;
}

AnswerSplit SplitBySquare(const Knowledge& knowledge, int square, const Walks* from) {
  Walk walk(knowledge, WalkMode::kSplit, BitOf(square));
  RunAll(walk, from, nullptr);
  const std::array<AnswerSplit, kSquareCount> splits = walk.Splits(knowledge);
  return Entry(splits, square);
}

Survey SurveyArrangements(const Knowledge& knowledge, const Walks* from) {
  Walk walk(knowledge, WalkMode::kSurvey);
  RunAll(walk, from, nullptr);
  return {walk.tally, walk.Splits(knowledge)};
}

ShareWords KnowledgeWords(const Knowledge& knowledge) {
  ShareWords words{knowledge.marksShown ? 1U : 0U, knowledge.marked, knowledge.asked};
  std::transform(knowledge.count.begin(), knowledge.count.end(), std::back_inserter(words), WordOf);
  words.insert(words.end(), knowledge.missed.begin(), knowledge.missed.end());
  std::transform(knowledge.found.begin(), knowledge.found.end(), std::back_inserter(words), WordOf);
  return words;
}

// The knowledge, the queens, whether walks were kept, and the kept words of
// each of the queens, lowest first.
ShareWords ShareTask(const Knowledge& knowledge, const Walks& from, Bitboard queens) {
  ShareWords task = KnowledgeWords(knowledge);
  task.push_back(queens);
  task.push_back(from.kept ? 1U : 0U);
  if (!from.kept) return task;
  for (const SquareIndex queen : SquaresOf(queens)) {
    const auto words =
        std::span(from.lineSquares).subspan(std::size_t{queen} * kSquareCount, kSquareCount);
    task.insert(task.end(), words.begin(), words.end());
  }
  return task;
}

ShareWords WalkShareTask(std::span<const std::uint64_t> task) {
  assert(task.size() >= kKnowledgeWords + 2);
  const Knowledge knowledge = KnowledgeOfWords(task.first(kKnowledgeWords));
  const Bitboard queens = task[kKnowledgeWords];
  Walks from;
  from.kept = task[kKnowledgeWords + 1] != 0;
  if (from.kept) {
    assert(task.size() ==
           kKnowledgeWords + 2 + static_cast<std::size_t>(CountOf(queens)) * kSquareCount);
    from.lineSquares.assign(kLinePlacements / 64, 0);
    auto words = task.begin() + kKnowledgeWords + 2;
    for (const SquareIndex queen : SquaresOf(queens)) {
      std::copy_n(words, kSquareCount,
                  from.lineSquares.begin() +
                      static_cast<std::ptrdiff_t>(std::size_t{queen} * kSquareCount));
      words += kSquareCount;
    }
  }
  Walk walk(knowledge, WalkMode::kSurvey);
  walk.Run(from.kept ? &from : nullptr, queens);
  ShareWords found{queens};
  found.reserve(1 + Walk::kFoundWords);
  walk.AppendFound(found);
  return found;
}

Bitboard QueensOfShare(std::span<const std::uint64_t> found) {
  return found.empty() ? 0 : found.front();
}

void WalkSharesOn(ShareFarm* shareFarm) {
  farm = shareFarm;
}

bool SharesWalkedApart() {
  return farm != nullptr;
}

SurveyInShares::SurveyInShares(const Knowledge& knowledge, Walks from, std::uint64_t shareWork)
    : knowledge_(knowledge),
      from_(std::move(from)),
      walk_(std::make_unique<Walk>(knowledge, WalkMode::kSurvey)),
      shareWork_(shareWork),
      left_(walk_->Queens(&from_)) {}

SurveyInShares::SurveyInShares(const SurveyInShares& other)
    : knowledge_(other.knowledge_),
      from_(other.from_),
      walk_(std::make_unique<Walk>(*other.walk_)),
      shareWork_(other.shareWork_),
      left_(other.left_),
      queen_(other.queen_),
      part_(other.part_) {}

SurveyInShares& SurveyInShares::operator=(const SurveyInShares& other) {
  if (this != &other) *this = SurveyInShares(other);
  return *this;
}

SurveyInShares::SurveyInShares(SurveyInShares&&) noexcept = default;
SurveyInShares& SurveyInShares::operator=(SurveyInShares&&) noexcept = default;
SurveyInShares::~SurveyInShares() = default;

void SurveyInShares::Advance() {
  // The farm walks whole queen's squares only: none begun here.
  if (farm != nullptr && part_ == 0) {
    TakeBackShares();
    if (Done() || farm->Take(knowledge_, from_, left_)) return;
  }
  // A queen's walk begun goes on a part at a time, whatever the threads
  // (as WebAssembly, always one).
  // cppcheck-suppress knownConditionTrueFalse
  if (part_ != 0 || WalkParts() <= 1) {
    const std::uint64_t start = walk_->work;
    do {
      AdvancePart();
    } while (!Done() && walk_->work - start < shareWork_);
    return;
  }
  Bitboard share = 0;
  for (unsigned part = 0; part < WalkParts() && (left_ & ~share) != 0; ++part)
    share |= BitOf(FirstOf(left_ & ~share));
  RunQueens(*walk_, &from_, share);
  left_ &= ~share;
}

void SurveyInShares::AdvancePart() {
  if (part_ == 0) {
    queen_ = static_cast<SquareIndex>(FirstOf(left_));
    left_ &= ~BitOf(queen_);
  }
  walk_->RunPart(&from_, PartOf(queen_, part_));
  part_ = (part_ + 1) % kQueenParts;
}

void SurveyInShares::FinishQueen() {
  while (part_ != 0) AdvancePart();
}

void SurveyInShares::Absorb(std::span<const std::uint64_t> found) {
  const Bitboard queens = QueensOfShare(found);
  assert(found.size() == 1 + Walk::kFoundWords && (queens & ~left_) == 0);
  walk_->AbsorbFound(found.subspan(1));
  left_ &= ~queens;
}

void SurveyInShares::TakeBackShares() {
  if (farm == nullptr) return;
  for (ShareWords found = farm->Collect(knowledge_, left_); !found.empty();
       found = farm->Collect(knowledge_, left_))
    Absorb(found);
}

void SurveyInShares::Finish() {
  TakeBackShares();
  FinishQueen();
  RunQueens(*walk_, &from_, left_);
  left_ = 0;
}

WalksInShares::WalksInShares(const Knowledge& knowledge, Walks from, std::uint64_t shareWork,
                             WalkFinds finds)
    : knowledge_(knowledge), from_(std::move(from)), shareWork_(shareWork), finds_(finds) {
  if (finds_.walks) {
    kept_.lineSquares.assign(kLinePlacements / 64, 0);
    kept_.kept = true;
  }
  left_ = Walk(knowledge_, WalkMode::kCount).Queens(&from_);
}

// A share's parts walked by a walk of their own, what it found then added
// to what the shares before found: the count and the tally summed, the
// kept words of its queens joined.
void WalksInShares::Advance() {
  if (Done()) return;
  Walk walk(knowledge_, finds_.tally ? WalkMode::kTally : WalkMode::kCount);
  Walks share;
  if (finds_.walks) walk.Keep(&share);
  Bitboard queens = 0;
  // cppcheck-suppress knownConditionTrueFalse
  if (part_ == 0 && WalkParts() > 1) {
    // Natively, as a survey's shares go: a queen's square a thread (a
    // queen's walk begun in parts goes on in parts).
    for (unsigned part = 0; part < WalkParts() && (left_ & ~queens) != 0; ++part)
      queens |= BitOf(FirstOf(left_ & ~queens));
    RunQueens(walk, &from_, queens);
    left_ &= ~queens;
  } else {
    do {
      if (part_ == 0) {
        queen_ = static_cast<SquareIndex>(FirstOf(left_));
        left_ &= ~BitOf(queen_);
      }
      walk.RunPart(&from_, PartOf(queen_, part_));
      queens |= BitOf(queen_);
      part_ = (part_ + 1) % kQueenParts;
    } while (!Done() && walk.work < shareWork_);
  }
  tally_.arrangements += walk.tally.arrangements;
  for (std::size_t piece = 0; finds_.tally && piece < tally_.onSquare.size(); ++piece)
    std::transform(tally_.onSquare[piece].begin(), tally_.onSquare[piece].end(),
                   walk.tally.onSquare[piece].begin(), tally_.onSquare[piece].begin(),
                   std::plus<>());
  if (!finds_.walks) return;
  for (const SquareIndex queen : SquaresOf(queens)) {
    const std::size_t first = std::size_t{queen} * kSquareCount;
    for (std::size_t word = first; word < first + kSquareCount; ++word)
      kept_.lineSquares[word] |= share.lineSquares[word];
  }
}

Survey SurveyInShares::Result() const {
  return {walk_->tally, walk_->Splits(knowledge_)};
}

}  // namespace sleuth::deduction
