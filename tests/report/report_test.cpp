#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "attacks/attacks.h"
#include "console/console.h"
#include "deduction/count.h"
#include "deduction/explain.h"
#include "deduction/questions.h"
#include "game/game.h"
#include "random/random.h"
#include "report/readable.h"
#include "report/report.h"
#include "support/boards.h"
#include "support/noon.h"
#include "support/scripted_keys.h"

namespace sleuth::report {
namespace {

// Game 1's first board: rook A2, knight H4, bishop A8, queen C2, king F8.
constexpr PieceSquares kFirstBoard = {{{6, 0}, {4, 7}, {0, 0}, {6, 2}, {0, 5}}};

// Each "\r" in the keys ends one typed answer. The console holds just a pointer to the script, so
// the script has to live until RunGame returns; the report is returned by value because the
// builder dies here.
SetReport Play(const std::string& keys, ReportOptions options) {
  Console console;
  ScriptedKeys script(keys);
  console.keys = &script;
  ReportBuilder builder(options);
  RunGame(console, support::Noon, builder);
  return builder.report();
}

// The orders of the five pieces over the first board's squares that give
// E4 the count the game shows, by the game's own rule.
deduction::Bitboard OccupiedOf(const PieceSquares& pieces) {
  deduction::Bitboard occupied = 0;
  for (const Square& square : pieces) {
    // cppcheck-suppress useStlAlgorithm
    occupied |= deduction::BitOf(deduction::IndexOfSquare(square));
  }
  return occupied;
}

std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& letter : lower) letter = static_cast<char>(std::tolower(letter));
  return lower;
}

// The orders of the five pieces over the first board's squares that give
// E4 the count the game shows, by the game's own rule.
Arrangements OrdersFittingE4() {
  // next_permutation stops after the last order in sorted sequence, so starting sorted is what
  // makes the loop visit all 120 orders. The first is the true board itself, so the result is at
  // least 1.
  std::array<int, 5> order = {0, 1, 2, 3, 4};
  const int shown = At(CountAttacks(kFirstBoard), Square{4, 4});
  Arrangements fitting = 0;
  do {
    PieceSquares pieces{};
    for (std::size_t piece = 0; piece < pieces.size(); ++piece)
      pieces[piece] = kFirstBoard[static_cast<std::size_t>(order[piece])];
    // The whole board is counted anew for each order, because a piece moved elsewhere can also
    // block another's line to E4.
    if (At(CountAttacks(pieces), Square{4, 4}) == shown) ++fitting;
  } while (std::next_permutation(order.begin(), order.end()));
  return fitting;
}

TEST(Report, RatesEveryQuestionOfAMarkedBoard) {
  // The keys in turn: game number 1 with the default answer on showing pieces, then E4, rook A2
  // twice, knight B2, a queen cancelled by an empty position, bishop A8, knight H4 and queen C2.
  // That makes 8 questions, and the board is solved without placing the king. "ok" answers the
  // pause between boards, "z" gives up board two and "x" leaves.
  const SetReport report = Play(
      "1\r\r"
      "e4\rr\ra2\rr\ra2\rn\rb2\rq\r\r"
      "b\ra8\rn\rh4\rq\rc2\rok\r"
      "z\rx\r",
      {});
  ASSERT_EQ(report.boards.size(), 2U);
  const BoardReport& board = report.boards[0];
  EXPECT_TRUE(board.solved);
  EXPECT_EQ(board.questions, 8);
  ASSERT_EQ(board.questionReports.size(), 8U);
  const QuestionReport& asked = board.questionReports[0];
  EXPECT_EQ(asked.asked, "E4");
  EXPECT_EQ(asked.answer, "2");
  EXPECT_EQ(asked.before, 120U);
  // Both sides count arrangements of shown pieces, so the filter on E4's answer must leave the
  // same number as the brute count.
  EXPECT_EQ(asked.after, OrdersFittingE4());
  EXPECT_FALSE(asked.certain);
  const QuestionReport& again = board.questionReports[2];
  EXPECT_EQ(again.asked, "R A2");
  EXPECT_EQ(again.answer, "again");
  EXPECT_TRUE(again.certain);
  // A repeated placement tells nothing new, so the number of arrangements stays put.
  EXPECT_EQ(again.before, again.after);
  const QuestionReport& missed = board.questionReports[3];
  EXPECT_EQ(missed.asked, "N B2");
  EXPECT_TRUE(missed.ruledOut);  // no mark on B2
  const QuestionReport& cancelled = board.questionReports[4];
  EXPECT_EQ(cancelled.asked, "Q -");
  EXPECT_EQ(cancelled.answer, "cancelled");
  EXPECT_TRUE(cancelled.certain);
  for (const QuestionReport& question : board.questionReports) {
    EXPECT_LE(question.after, question.before) << question.asked;
    // The two averages may be summed differently, so the tiny margin keeps rounding from failing a
    // question that equals the best one.
    EXPECT_GE(question.expectedLeft + 1e-9, question.bestExpectedLeft) << question.asked;
    EXPECT_FALSE(question.best.empty());
  }
  // Four placements at least; the best play wastes about two or three.
  EXPECT_GT(board.par, 4.0);
  EXPECT_LT(board.par, 10.0);
  // With the five squares in view there are 5! = 120 ways to assign the pieces.
  EXPECT_EQ(board.parArrangements, 120U);
  const BoardReport& givenUp = report.boards[1];
  EXPECT_FALSE(givenUp.solved);
  // Given up with no question asked, the board scores 20; the hidden board below asks two first
  // and scores 22.
  EXPECT_EQ(givenUp.score, 20);
  EXPECT_DOUBLE_EQ(report.par, board.par + givenUp.par);
}

TEST(Report, CountsAHiddenBoardAsTheEngineDoes) {
  const SetReport report = Play("1\rn\re4\rr\ra2\rz\rx\r", {false, false});
  ASSERT_EQ(report.boards.size(), 1U);
  const auto& questions = report.boards[0].questionReports;
  ASSERT_EQ(questions.size(), 2U);
  deduction::Knowledge knowledge = deduction::HiddenStart();
  EXPECT_EQ(questions[0].before, deduction::CountArrangements(knowledge));
  // Squares are numbered row * 8 + column from the top left: E4 is row 4, column 4, so 36, and A2
  // below is row 6, column 0, so 48.
  deduction::LearnCount(knowledge, 36, 2);
  EXPECT_EQ(questions[0].after, deduction::CountArrangements(knowledge));
  // What one question leaves is where the next one starts.
  EXPECT_EQ(questions[1].before, questions[0].after);
  EXPECT_EQ(questions[1].asked, "R A2");
  EXPECT_EQ(questions[1].answer, "found");
  deduction::LearnPlacement(knowledge, deduction::kRookIndex, 48, true);
  EXPECT_EQ(questions[1].after, deduction::CountArrangements(knowledge));
  EXPECT_EQ(report.boards[0].score, 22);
}

// Worked out ahead while the board is played, a share at a time, wholly or
// in part, or all at its end, the par is the same; and there is none to
// work out between boards.
TEST(Report, TheParWorkedOutAheadIsTheParAtTheEnd) {
  ReportBuilder ahead;
  ReportBuilder partly;
  ReportBuilder atTheEnd;
  SetBegan set;
  set.piecesShown = true;
  EXPECT_FALSE(ahead.ParPending());
  for (ReportBuilder* builder : {&ahead, &partly, &atTheEnd}) {
    builder->OnSetBegan(set);
    builder->OnBoardBegan(BoardBegan{1, kFirstBoard});
  }
  EXPECT_TRUE(ahead.ParPending());
  while (ahead.ParPending()) ahead.AdvancePar();
  partly.AdvancePar();
  for (ReportBuilder* builder : {&ahead, &partly, &atTheEnd}) {
    builder->OnBoardEnded(BoardEnded{1, false, 0});
    EXPECT_FALSE(builder->ParPending());
  }
  for (const ReportBuilder* builder : {&ahead, &partly}) {
    EXPECT_EQ(builder->report().boards.at(0).parQuestions,
              atTheEnd.report().boards.at(0).parQuestions);
    EXPECT_EQ(builder->report().boards.at(0).parArrangements,
              atTheEnd.report().boards.at(0).parArrangements);
  }
  EXPECT_GT(ahead.report().boards.at(0).parQuestions, 0U);
}

// Tells a builder a marked board played by the engine's own policy: place a
// piece once only one square is left for it, else ask the best question;
// `offAt` names the one question asked off the policy (0 for none): the
// rook placed on the first square that bears no mark.
void PlayThePolicy(ReportBuilder& builder, int boardNumber, const PieceSquares& pieces, int offAt) {
  const deduction::Bitboard occupied = OccupiedOf(pieces);
  deduction::BoardDeduction mirror(deduction::MarkedStart(occupied));
  const Grid<int> counts = CountAttacks(pieces);
  int unmarked = 0;
  while ((occupied & deduction::BitOf(unmarked)) != 0) ++unmarked;
  int found = 0;
  for (int question = 1; found < kPieceCount; ++question) {
    std::optional<deduction::Question> place;
    const deduction::Tally& tally = mirror.CurrentTally();
    for (int piece = 0; piece < kPieceCount && !place; ++piece) {
      if (mirror.knowledge().found[static_cast<unsigned>(piece)] != deduction::kNoSquare) continue;
      const auto& spread = tally.onSquare[static_cast<unsigned>(piece)];
      const auto* const sure = std::find(spread.begin(), spread.end(), tally.arrangements);
      if (sure != spread.end())
        place = {deduction::QuestionKind::kPlacement, static_cast<int>(sure - spread.begin()),
                 piece};
    }
    deduction::Question asked = place ? *place : mirror.Best().question;
    if (question == offAt)
      asked = {deduction::QuestionKind::kPlacement, unmarked, deduction::kRookIndex};
    const Square square = deduction::SquareOf(asked.square);
    if (asked.kind == deduction::QuestionKind::kSquare) {
      builder.OnSquareAsked({boardNumber, square, At(counts, square), question});
      mirror.LearnCount(asked.square, At(counts, square));
      continue;
    }
    const bool stands = pieces[static_cast<unsigned>(asked.piece)] == square;
    builder.OnPlacementTried({boardNumber, deduction::PieceOfIndex(asked.piece), square,
                              stands ? PlacementOutcome::kFound : PlacementOutcome::kMissed,
                              question});
    mirror.LearnPlacement(asked.piece, asked.square, stands);
    found += stands ? 1 : 0;
  }
}

// The five marked boards of a game, as the game places them.
std::vector<PieceSquares> BoardsOfGame(double game) {
  RandomState random;
  SeedRandom(random, game);
  std::vector<PieceSquares> boards;
  for (const support::Placement& placed : support::PlaySet(random, game)) {
    PieceSquares pieces{};
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
      const std::string& name = placed.squares[piece];
      pieces[piece] = Square{'8' - name[1], name[0] - 'A'};
    }
    boards.push_back(pieces);
  }
  return boards;
}

// Every board of two games played by the policy scores 100, each question
// Best or Needed; one question off the policy on a board lowers that
// board's accuracy, and the set's is over all the boards' questions (not
// the boards' accuracies averaged).
TEST(Report, ThePolicyScoresEveryBitAndAnyOtherQuestionLess) {
  for (const auto& [game, offAt] :
       std::vector<std::pair<double, int>>{{1, 0}, {1, 3}, {42, 0}, {42, 1}}) {
    SCOPED_TRACE("game " + std::to_string(game) + ", off at " + std::to_string(offAt));
    const std::vector<PieceSquares> boards = BoardsOfGame(game);
    ReportBuilder builder({true, false});
    SetBegan set;
    set.piecesShown = true;
    builder.OnSetBegan(set);
    for (std::size_t at = 0; at < boards.size(); ++at) {
      const int number = static_cast<int>(at) + 1;
      builder.OnBoardBegan({number, boards[at]});
      PlayThePolicy(builder, number, boards[at], at == 0 ? offAt : 0);
      builder.OnBoardEnded({number, true, 0});
    }
    builder.OnSetEnded({0});
    const SetReport& report = builder.report();
    ASSERT_EQ(report.boards.size(), boards.size());
    double learnt = 0;
    double best = 0;
    double sumOfBoards = 0;
    for (std::size_t at = 0; at < boards.size(); ++at) {
      const BoardReport& board = report.boards[at];
      const bool off = at == 0 && offAt != 0;
      ASSERT_TRUE(board.accuracy.has_value()) << at;
      int needed = 0;
      double luck = 0;
      for (const QuestionReport& question : board.questionReports) {
        needed += question.grade == Grade::kNeeded ? 1 : 0;
        luck += question.luckBits;
        if (question.grade != Grade::kNeeded) {
          learnt += question.learntBits;
          best += question.bestLearntBits;
        }
        if (!off || question.number != offAt) {
          EXPECT_TRUE(question.grade == Grade::kBest || question.grade == Grade::kNeeded)
              << at << " " << question.asked;
        }
      }
      EXPECT_GE(needed, 1) << at;
      EXPECT_NEAR(board.luckBits, luck, 1e-9) << at;
      EXPECT_EQ(board.pieces, boards[at]) << at;
      if (off) {
        const QuestionReport& offPolicy =
            board.questionReports.at(static_cast<std::size_t>(offAt - 1));
        EXPECT_TRUE(offPolicy.ruledOut);
        EXPECT_EQ(offPolicy.grade, Grade::kBlunder);
        EXPECT_LT(*board.accuracy, 100);
      } else {
        EXPECT_DOUBLE_EQ(*board.accuracy, 100) << at;
      }
      sumOfBoards += *board.accuracy;
    }
    ASSERT_TRUE(report.accuracy.has_value());
    EXPECT_NEAR(*report.accuracy, 100 * learnt / best, 1e-9);
    if (offAt == 0) {
      EXPECT_DOUBLE_EQ(*report.accuracy, 100);
    } else {
      // The case tells the two apart: the boards' mean is another figure.
      EXPECT_GT(std::abs(sumOfBoards / static_cast<double>(boards.size()) - *report.accuracy),
                1e-6);
    }
  }
}

// The luck of an answer: more arrangements left than expected is bad luck.
TEST(Report, LuckHasTheSignOfTheAnswersKindness) {
  const SetReport report = Play("1\r\re4\rz\rx\r", {});
  const QuestionReport& asked = report.boards.at(0).questionReports.at(0);
  const double expected = std::log2(asked.expectedLeft / static_cast<double>(asked.after));
  EXPECT_NEAR(asked.luckBits, expected, 1e-9);
  EXPECT_NE(asked.luckBits, 0);
  const std::string summary = BoardSummary(report.boards.at(0));
  EXPECT_NE(summary.find("luck " + Bits(asked.luckBits, true) + " bits, " +
                         std::string(WordsOfLuck(asked.luckBits))),
            std::string::npos)
      << summary;
}

// One share of the work ahead, in the coach's order.
void WorkAhead(ReportBuilder& builder) {
  if (builder.SquaresPending()) {
    builder.AdvanceSquares();
  } else if (builder.RatingsPending()) {
    builder.AdvanceRatings();
  } else if (!builder.BestNowReady()) {
    builder.AdvanceBestNow();
  } else {
    builder.AdvancePar();
  }
}

// The first board of a set with the pieces hidden begun.
void BeginHiddenBoard(ReportBuilder& builder) {
  SetBegan hidden;
  hidden.piecesShown = false;
  builder.OnSetBegan(hidden);
  builder.OnBoardBegan(BoardBegan{1, kFirstBoard});
}

auto Figures(const QuestionReport& question) {
  return std::tie(question.number, question.asked, question.answer, question.before, question.after,
                  question.expectedLeft, question.best, question.bestExpectedLeft, question.certain,
                  question.ruledOut, question.grade, question.lossBits, question.luckBits,
                  question.squaresLeft, question.found);
}

// However much of the work ahead falls between the answers (none, a share,
// a few shares of a survey, all of it), the hidden board's report is the
// same: each question rated on the board as it stood before its answer,
// and the same par.
TEST(Report, WorkAheadInSharesBetweenAnswersChangesNoFigure) {
  const std::array<int, deduction::kSquareCount> counts = [] {
    std::array<int, deduction::kSquareCount> all{};
    for (int square = 0; square < deduction::kSquareCount; ++square)
      all[static_cast<unsigned>(square)] =
          At(CountAttacks(kFirstBoard), deduction::SquareOf(square));
    return all;
  }();
  const auto ask = [&counts](ReportBuilder& builder, int square, int number) {
    builder.OnSquareAsked(
        SquareAsked{1, deduction::SquareOf(square), counts[static_cast<unsigned>(square)], number});
  };
  std::vector<BoardReport> boards;
  for (const int shares : {0, 2, 1000}) {
    ReportBuilder builder;
    BeginHiddenBoard(builder);
    const auto ahead = [&builder, shares] {
      for (int share = 0; share < shares; ++share) WorkAhead(builder);
    };
    ask(builder, 50, 1);  // C2, the queen's own square
    ahead();
    ask(builder, 41, 2);  // B3
    ahead();
    builder.OnPlacementTried(
        PlacementTried{1, kKnight, Square{6, 1}, PlacementOutcome::kMissed, 3});
    ahead();
    builder.OnPlacementTried(
        PlacementTried{1, kQueen, std::nullopt, PlacementOutcome::kCancelled, 4});
    ask(builder, 49, 5);  // B2
    ahead();
    builder.OnPlacementTried(PlacementTried{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 6});
    ahead();
    builder.OnBoardEnded(BoardEnded{1, false, 6});
    EXPECT_FALSE(builder.RatingsPending());
    boards.push_back(builder.report().boards.at(0));
  }
  for (const BoardReport& board : boards) {
    ASSERT_EQ(board.questionReports.size(), 6U);
    EXPECT_EQ(board.par, boards[0].par);
    EXPECT_GT(board.par, 5.0);
    for (std::size_t at = 0; at < board.questionReports.size(); ++at)
      EXPECT_EQ(Figures(board.questionReports[at]), Figures(boards[0].questionReports[at])) << at;
  }
  // Each rating is the board's as it stood before the answer.
  deduction::Knowledge knowledge = deduction::HiddenStart();
  EXPECT_DOUBLE_EQ(boards[0].questionReports[0].expectedLeft,
                   deduction::RateSquare(deduction::CountArrangements(knowledge),
                                         deduction::SplitBySquare(knowledge, 50), 50)
                       .ExpectedLeft());
  deduction::LearnCount(knowledge, 50, counts[50]);
  deduction::LearnCount(knowledge, 41, counts[41]);
  const deduction::Tally tally = deduction::TallyArrangements(knowledge);
  EXPECT_EQ(boards[0].questionReports[2].ruledOut,
            tally.onSquare[deduction::kKnightIndex][49] == 0);
  EXPECT_EQ(boards[0].questionReports[2].before, tally.arrangements);
  EXPECT_TRUE(boards[0].questionReports[3].certain);
  EXPECT_FALSE(boards[0].questionReports[5].best.empty());
}

// The squares left worked out ahead, a share of their tally at a time,
// and those of an answer that the next came before held with the board it
// left: however many shares fall between the answers (none, one, any
// number up to all of them), every question's squares left, pieces found
// and reasons are those found at once at each answer.
TEST(Report, SquaresLeftWorkedOutAheadAreThoseFoundAtOnce) {
  const Grid<int> counts = CountAttacks(kFirstBoard);
  const auto play = [&counts](ReportBuilder& builder, int shares) {
    BeginHiddenBoard(builder);
    const auto ahead = [&builder, shares] {
      for (int share = 0; share < shares; ++share) WorkAhead(builder);
    };
    builder.OnSquareAsked(SquareAsked{1, Square{4, 4}, At(counts, Square{4, 4}), 1});  // E4
    ahead();
    builder.OnSquareAsked(SquareAsked{1, Square{3, 3}, At(counts, Square{3, 3}), 2});  // D5
    ahead();
    // The rook found, then the king tried where it stands: ruled out. The
    // squares left after D5 wait with the board it left, when no share
    // came between.
    builder.OnPlacementTried(PlacementTried{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 3});
    if (shares == 0) {
      EXPECT_TRUE(builder.SquaresPending());
    }
    builder.OnPlacementTried(PlacementTried{1, kKing, Square{6, 0}, PlacementOutcome::kMissed, 4});
    ahead();
    builder.OnSquareAsked(SquareAsked{1, Square{5, 2}, At(counts, Square{5, 2}), 5});  // C3
    ahead();
    builder.OnBoardEnded(BoardEnded{1, false, 5});
    EXPECT_FALSE(builder.SquaresPending());
    return builder.report().boards.at(0);
  };
  ReportBuilder atOnce({.rateBest = true, .par = false, .squaresAhead = false});
  const BoardReport expected = play(atOnce, 0);
  ASSERT_EQ(expected.questionReports.size(), 5U);
  ASSERT_FALSE(expected.questionReports[3].reasons.empty());
  for (const int between : {0, 1, 2, 3, 4, 5, 6, 8, 12, 1000}) {
    SCOPED_TRACE(between);
    ReportBuilder ahead({.rateBest = true, .par = false, .squaresAhead = true});
    const BoardReport got = play(ahead, between);
    ASSERT_EQ(got.questionReports.size(), expected.questionReports.size());
    for (std::size_t at = 0; at < got.questionReports.size(); ++at) {
      const QuestionReport& question = got.questionReports[at];
      const QuestionReport& wanted = expected.questionReports[at];
      EXPECT_EQ(Figures(question), Figures(wanted)) << at;
      const auto words = [](const QuestionReport& asked) {
        std::vector<std::string> all(asked.reasons.size());
        std::transform(asked.reasons.begin(), asked.reasons.end(), all.begin(),
                       [](const ReasonReport& reason) { return reason.words; });
        return all;
      };
      EXPECT_EQ(words(question), words(wanted)) << at;
    }
  }
}

// The answers a report cites, as the engine learns them.
std::vector<deduction::Clue> CluesOf(const BoardReport& board, const std::vector<int>& numbers) {
  std::vector<deduction::Clue> clues;
  for (const int number : numbers) {
    const QuestionReport& question = board.questionReports.at(static_cast<std::size_t>(number - 1));
    const std::string square = question.asked.substr(question.asked.size() - 2);
    const int index = ('8' - square[1]) * 8 + (square[0] - 'A');
    if (question.asked.size() == 2) {
      clues.push_back({deduction::Clue::Kind::kCount, index, std::stoi(question.answer), 0});
    } else {
      const int piece = deduction::IndexOfPiece(*PieceOfLetter(question.asked[0]));
      clues.push_back({question.answer == "found" ? deduction::Clue::Kind::kFound
                                                  : deduction::Clue::Kind::kMissed,
                       index, 0, piece});
    }
  }
  return clues;
}

// Each reason the report gives cites answers that force its conclusion,
// each of them needed, by the engine's counts; and says so in words.
TEST(Report, ReasonsCiteAnswersThatForceTheirConclusion) {
  const SetReport report = Play("1\r\re4\rr\rb3\rr\ra2\rn\rh4\rb\ra8\rz\rx\r", {true, false, true});
  const BoardReport& board = report.boards.at(0);
  ASSERT_EQ(board.questionReports.size(), 5U);
  const std::vector<ReasonReport>& ruledOut = board.questionReports[1].reasons;
  ASSERT_EQ(ruledOut.size(), 1U);
  EXPECT_EQ(ruledOut[0].words, "The rook could not be on b3: it bears no mark.");
  const deduction::Knowledge marked = deduction::MarkedStart(OccupiedOf(kFirstBoard));
  int certainties = 0;
  for (const QuestionReport& question : board.questionReports) {
    for (const ReasonReport& reason : question.reasons) {
      if (!reason.certain) continue;
      ++certainties;
      EXPECT_EQ(reason.words.rfind(
                    "After question " + std::to_string(question.number) + " the " +
                        LowerName(kPieceInfo[static_cast<std::size_t>(reason.piece)].name) +
                        " could only be on " + LowerNameOfSquare(reason.square),
                    0),
                0U)
          << reason.words;
      for (const int number : reason.cited) EXPECT_LE(number, question.number);
      const std::vector<deduction::Clue> cited = CluesOf(board, reason.cited);
      const deduction::Conclusion conclusion{reason.piece, reason.square, true};
      EXPECT_TRUE(deduction::Forces(marked, cited, conclusion)) << reason.words;
      for (std::size_t without = 0; without < cited.size(); ++without) {
        std::vector<deduction::Clue> fewer = cited;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(without));
        EXPECT_FALSE(deduction::Forces(marked, fewer, conclusion)) << reason.words;
      }
    }
  }
  // The king once the knight is found, the queen once the bishop is.
  EXPECT_EQ(certainties, 2);
}

TEST(Report, ReasonsInWords) {
  using deduction::Clue;
  using deduction::ReasonName;
  const std::vector<Clue> clues = {{Clue::Kind::kCount, 42, 0, 0},
                                   {Clue::Kind::kCount, 27, 2, 0},
                                   {Clue::Kind::kFound, 21, 0, deduction::kRookIndex},
                                   {Clue::Kind::kMissed, 40, 0, deduction::kKnightIndex},
                                   {Clue::Kind::kCount, 37, 1, 0}};
  struct Case {
    deduction::Reason reason;
    deduction::Conclusion conclusion;
    const char* words;
  };
  for (const Case& test : std::vector<Case>{
           {{{0}, ReasonName::kZero, 0},
            {deduction::kQueenIndex, 41, false},
            "The queen could not be on b3: c3 = 0 rules out every square that attacks c3."},
           {{{1, 2}, ReasonName::kNone, 0},
            {deduction::kKnightIndex, 12, true},
            "After question 6 the knight could only be on e7: d5 = 2 and the rook found on f6 "
            "force it."},
           {{{0, 3}, ReasonName::kOnlySquareLeft, 0},
            {deduction::kKnightIndex, 12, true},
            "After question 6 the knight could only be on e7, the only square left: c3 = 0 and no "
            "knight on a3 force it."},
           {{{1}, ReasonName::kFullCount, 1},
            {deduction::kKingIndex, 19, true},
            "After question 6 the king could only be on d6: d5 = 2 forces it; d5 = 2 is as many "
            "pieces as can reach d5."},
           {{{1, 2, 3}, ReasonName::kNone, 0},
            {deduction::kBishopIndex, 0, false},
            "The bishop could not be on a8: d5 = 2, the rook found on f6 and no knight on a3 rule "
            "it "
            "out."},
           {{{4, 2}, ReasonName::kBlockedLine, 4, 2},
            {deduction::kQueenIndex, 5, false},
            "The queen could not be on f8: f4 = 1 and the rook found on f6 rule it out; the rook "
            "found on f6 blocks the line from f8 to f4, so from f8 the queen would not attack "
            "f4."},
       }) {
    EXPECT_EQ(ReasonWords(clues, test.reason, test.conclusion, 6, false), test.words);
  }
}

// The retry's question: the most bits lost, never a Needed placement; of
// equal losses the one on the board of lower accuracy, else the first.
TEST(Report, TheCostliestQuestionLostMostOnTheWorstBoard) {
  const auto board = [](double accuracy, const std::vector<std::pair<double, Grade>>& questions) {
    BoardReport made;
    made.accuracy = accuracy;
    for (const auto& [loss, grade] : questions) {
      QuestionReport question;
      question.rated = true;
      question.lossBits = loss;
      question.grade = grade;
      made.questionReports.push_back(question);
    }
    return made;
  };
  struct Case {
    const char* name;
    std::vector<BoardReport> boards;
    std::optional<std::pair<std::size_t, std::size_t>> costliest;
  };
  for (const Case& test : std::vector<Case>{
           {"the most lost",
            {board(90, {{0.2, Grade::kGood}, {1.4, Grade::kBlunder}}),
             board(50, {{0.9, Grade::kMistake}})},
            std::pair{0U, 1U}},
           {"a tie goes to the worse board",
            {board(90, {{1.4, Grade::kBlunder}}),
             board(50, {{0.1, Grade::kExcellent}, {1.4, Grade::kBlunder}})},
            std::pair{1U, 1U}},
           {"a tie on one board goes to the first",
            {board(70, {{0.5, Grade::kInaccuracy}, {0.5, Grade::kInaccuracy}})},
            std::pair{0U, 0U}},
           {"never a needed placement",
            {board(100, {{0.0, Grade::kBest}, {3.0, Grade::kNeeded}})},
            std::pair{0U, 0U}},
           {"nothing asked", {board(100, {})}, std::nullopt},
       }) {
    SCOPED_TRACE(test.name);
    SetReport report;
    report.boards = test.boards;
    const std::optional<Costliest> found = CostliestQuestion(report);
    ASSERT_EQ(found.has_value(), test.costliest.has_value());
    if (!found) continue;
    EXPECT_EQ(found->board, test.costliest->first);
    EXPECT_EQ(found->question, test.costliest->second);
  }
}

// The widest cells a report can hold, together on one board: two-figure
// question numbers, a cancelled placement, arrangements in the hundreds of
// millions, the widest grade, a placement as the best question, an answer
// already certain and a placement already ruled out. Every line fits the
// terminal's 80 columns, and each mark is said under its row.
TEST(Report, EveryLineFitsEightyColumns) {
  SetReport report;
  report.piecesShown = false;
  BoardReport board;
  board.board = 1;
  board.questions = 12;
  board.score = 32;
  board.par = 24;
  const auto question = [](int number, const char* asked, const char* answer, Grade grade) {
    QuestionReport made;
    made.number = number;
    made.asked = asked;
    made.answer = answer;
    made.before = 914941440;
    made.after = answer == std::string("cancelled") ? 914941440 : 900645480;
    made.best = "R A2";
    made.rated = true;
    made.grade = grade;
    made.lossBits = 1.6;
    made.certain = answer == std::string("cancelled");
    made.ruledOut = answer == std::string("missed");
    made.squaresLeft.fill(~deduction::Bitboard{0});
    return made;
  };
  board.questionReports.push_back(question(10, "Q -", "cancelled", Grade::kBlunder));
  board.questionReports.push_back(question(11, "R B1", "missed", Grade::kBlunder));
  board.questionReports.push_back(question(12, "E4", "2", Grade::kInaccuracy));
  board.questionReports[1].reasons.push_back(
      {deduction::kRookIndex, 57, false, {3}, "", "The rook could not be on b1: ..."});
  report.boards.push_back(board);
  const std::string table = FormatTable(report);
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
  for (const char* const said :
       {"\n  10  Q -    cancelled  914,941,440  914,941,440  Blunder      1.6  R A2\n"
        "       Its answer was already certain: nothing learnt.\n",
        "\n  11  R B1   missed     914,941,440  900,645,480  Blunder      1.6  R A2\n"
        "       Already ruled out: nothing learnt.\n"})
    EXPECT_NE(table.find(said), std::string::npos) << said << table;
}

// However a long reason falls on the report's lines, each answer it cites
// stays whole: no line ends in "d5 =" with its count on the next.
TEST(Report, AReasonKeepsEachAnswerWholeOnItsLine) {
  std::string cited;
  for (const char* square : {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "a3", "b4", "c5", "d6",
                             "e7", "f8", "h2", "g3"})
    cited += std::string(cited.empty() ? "" : ", ") + square + " = 1";
  for (const char* lead : {"", "x ", "xx ", "xxx ", "xxxx ", "xxxxx ", "xxxxxx ", "xxxxxxx "}) {
    SetReport report;
    BoardReport board;
    QuestionReport question;
    question.number = 1;
    question.asked = "E4";
    question.answer = "1";
    question.squaresLeft.fill(~deduction::Bitboard{0});
    const std::string words = std::string(lead) +
                              "After question 1 the rook could only be on f6: " + cited +
                              " force it.";
    question.reasons.push_back({deduction::kRookIndex, 21, true, {1}, "", words});
    board.questionReports.push_back(question);
    report.boards.push_back(board);
    const std::string table = FormatTable(report);
    std::string said;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
      // The reason's lines: under the row, apart from where the pieces may
      // stand.
      if (line.rfind("       ", 0) != 0 || line.find(" squares") != std::string::npos) continue;
      EXPECT_LE(line.size(), 80U) << line;
      EXPECT_NE(line.back(), '=') << table;
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(line[7]))) << table;
      said += line.substr(7) + " ";
    }
    EXPECT_NE(said.find(words), std::string::npos) << table;
  }
}

// Once the rook, the knight and the bishop are found and C4's count tells
// the queen from the king, every piece is certain: a fifth question, a
// square, a placement already ruled out or none at all, teaches nothing,
// and neither could the best; it is a Blunder that lost no bits and cost a
// question, and the table says so in words rather than "0.0".
TEST(Report, AQuestionOnceEveryPieceIsCertainCostsAQuestion) {
  for (const char* fifth : {"e4\r", "k\ra2\r", "q\r\r"}) {
    const SetReport report =
        Play(std::string("1\r\rr\ra2\rn\rh4\rb\ra8\rc4\r") + fifth + "q\rc2\rok\rz\rx\r", {});
    ASSERT_FALSE(report.boards.empty()) << fifth;
    const BoardReport& board = report.boards[0];
    ASSERT_EQ(board.questionReports.size(), 6U) << fifth;
    const QuestionReport& telling = board.questionReports[3];
    const QuestionReport& late = board.questionReports[4];
    EXPECT_EQ(telling.after, 1U) << fifth;
    EXPECT_EQ(late.before, 1U) << fifth;
    EXPECT_TRUE(late.certain || late.ruledOut) << fifth;
    EXPECT_EQ(NameOfGrade(late.grade), "Blunder") << fifth;
    EXPECT_EQ(late.lossBits, 0) << fifth;
    const std::string table = FormatTable(report);
    const std::size_t row = table.find("\n  5  " + late.asked + " ");
    ASSERT_NE(row, std::string::npos) << table;
    const std::string line = table.substr(row + 1, table.find('\n', row + 1) - row - 1);
    EXPECT_NE(line.find("Blunder"), std::string::npos) << line;
    EXPECT_EQ(line.find("0.0"), std::string::npos) << line;
    EXPECT_NE(table.find(line + "\n       Every piece was already certain: it taught nothing and "
                                "cost a question.\n"),
              std::string::npos)
        << table;
    // C4, asked with two arrangements left, has its loss in bits.
    EXPECT_NE(table.find("\n  4  C4 "), std::string::npos) << table;
    EXPECT_EQ(LostText(telling.grade, telling.lossBits, telling.before), Bits(telling.lossBits));
  }
}

TEST(Report, TableAndJsonCarryTheSameFigures) {
  SetReport report;
  report.piecesShown = true;
  report.total = 9;
  // A whole par written whole, an expected one to a tenth.
  report.par = 27;
  BoardReport board;
  board.board = 1;
  board.solved = true;
  board.questions = 9;
  board.score = 9;
  board.par = 7.34;
  board.parQuestions = 870;
  board.parArrangements = 120;
  const auto question = [](int number, const char* asked, const char* answer, Arrangements before,
                           Arrangements after, bool taughtNothing) {
    QuestionReport made;
    made.number = number;
    made.asked = asked;
    made.answer = answer;
    made.before = before;
    made.after = after;
    made.expectedLeft = taughtNothing ? 30 : 40.5;
    made.best = "D5";
    made.bestExpectedLeft = taughtNothing ? 12 : 31.25;
    made.certain = taughtNothing;
    made.ruledOut = taughtNothing;
    return made;
  };
  board.questionReports.push_back(question(1, "E4", "2", 120, 30, false));
  board.questionReports.push_back(question(2, "N B2", "missed", 30, 30, true));
  report.boards.push_back(board);
  const std::string table = FormatTable(report);
  EXPECT_NE(table.find("Board 1: solved in 9, score 9, par 7.3\n"), std::string::npos) << table;
  EXPECT_NE(table.find("  #  Asked  Answer  Before  After  Grade  Lost  Best\n"
                       "  1  E4     2          120     30  Best    0.0  D5\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("ruled out"), std::string::npos);
  EXPECT_NE(table.find("Set: total 9, par 27\n"), std::string::npos) << table;
  const std::string json = FormatJson(report);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  EXPECT_NE(json.find("\"asked\":\"N B2\",\"answer\":\"missed\",\"before\":30,\"after\":30"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"parQuestions\":870,\"parArrangements\":120"), std::string::npos);
  EXPECT_NE(json.find("\"par\":7.34,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"ruledOut\":true"), std::string::npos);
}

}  // namespace
}  // namespace sleuth::report
