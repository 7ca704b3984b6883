#include "coach/stage_survey.h"

#include "attacks/attacks.h"
#include "coach/panel.h"
#include "deduction/survey_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace sleuth::coach {
namespace {

// Game 1's first board: rook A2, knight H4, bishop A8, queen C2, king F8.
const PieceSquares kPieces = {{{6, 0}, {4, 7}, {0, 0}, {6, 2}, {0, 5}}};

// The board with its marks shown and E4's count learnt: a survey that
// takes no time to walk.
deduction::Knowledge MarkedAfterE4() {
  const deduction::Bitboard marks =
      std::accumulate(kPieces.begin(), kPieces.end(), deduction::Bitboard{0},
                      [](deduction::Bitboard marked, const Square& square) {
                        return marked | deduction::BitOf(deduction::IndexOfSquare(square));
                      });
  deduction::Knowledge knowledge = deduction::MarkedStart(marks);
  deduction::LearnCount(knowledge, deduction::IndexOfSquare({4, 4}), CountAttacks(kPieces)[4][4]);
  return knowledge;
}

// A set with the marks shown begun, and `panel` told it.
void BeginMarkedSet(CoachPanelLines& panel) {
  SetBegan set;
  set.piecesShown = true;
  panel.OnSetBegan(set);
}

TEST(StageSurvey, WordsComeBackAsTheStageTheyWere) {
  const deduction::Knowledge knowledge = MarkedAfterE4();
  const deduction::Survey survey = deduction::SurveyArrangements(knowledge);
  const std::optional<StageSurvey> stage = StageSurveyOfWords(StageSurveyWords(knowledge, survey));
  ASSERT_TRUE(stage.has_value());
  EXPECT_EQ(stage->knowledge, deduction::KnowledgeWords(knowledge));
  EXPECT_EQ(deduction::WordsOfSurvey(stage->survey), deduction::WordsOfSurvey(survey));
  EXPECT_EQ(stage->survey.tally.arrangements, deduction::CountArrangements(knowledge));
}

TEST(StageSurvey, WordsOfAnotherLengthHoldNoStage) {
  const deduction::Knowledge knowledge = MarkedAfterE4();
  const std::vector<std::uint32_t> words =
      StageSurveyWords(knowledge, deduction::SurveyArrangements(knowledge));
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
  };
  std::vector<Case> cases{{"none", {}},
                          {"a word short", {words.begin(), words.end() - 1}},
                          {"a word more", words},
                          {"more knowledge said than sent", words}};
  cases[2].words.push_back(0);
  cases[3].words[0] += 1;
  for (const Case& each : cases) EXPECT_FALSE(StageSurveyOfWords(each.words)) << each.what;
}

// The table of the panel's questions: from its heading on.
std::vector<std::string> QuestionRows(const CoachPanelLines& panel) {
  const std::vector<std::string> lines = panel.AllLines();
  auto heading = lines.begin();
  while (heading != lines.end() && heading->rfind("#  asked", 0) != 0) ++heading;
  return {heading, lines.end()};
}

// A panel that only counts, told the same events as the whole coach, which
// works ahead: each answer's count at once, the squares left to the other;
// given the other's surveys, every question it rated is rated here too.
TEST(StageSurvey, ACoachThatOnlyCountsGradesFromTheSurveysSentIt) {
  CoachPanelLines whole;
  CoachPanelLines counting(kCountingAlone);
  const auto tell = [&](auto handler, const auto& event) {
    (whole.*handler)(event);
    (counting.*handler)(event);
  };
  SetBegan set;
  set.piecesShown = true;
  tell(&CoachPanelLines::OnSetBegan, set);
  tell(&CoachPanelLines::OnBoardBegan, BoardBegan{1, kPieces});
  const Grid<int> counts = CountAttacks(kPieces);
  const std::vector<Square> asked = {{4, 4}, {3, 3}, {2, 2}};
  for (std::size_t index = 0; index < asked.size(); ++index) {
    const Square square = asked[index];
    tell(&CoachPanelLines::OnSquareAsked,
         SquareAsked{
             1, square,
             counts[static_cast<std::size_t>(square.row)][static_cast<std::size_t>(square.column)],
             static_cast<int>(index) + 1});
    EXPECT_EQ(counting.Lines().at(1), whole.Lines().at(1))
        << "the count after answer " << index + 1;
    EXPECT_EQ(counting.Lines().at(3), "Rook    ...");
    // Nothing is worked out ahead here: the squares stay the other's.
    EXPECT_TRUE(counting.Report().SquaresPending());
  }
  // Before any survey, no question of a board with its marks shown is
  // rated here: nothing of it is tabled.
  EXPECT_TRUE(counting.Report().RatingsPending());
  // The whole coach's surveys handed on as the worker hands them on, after
  // every share of its work ahead.
  SurveysToSend surveys;
  const auto handOn = [&] {
    while (const std::optional<std::vector<std::uint32_t>> words = surveys.Next(whole.Report())) {
      const std::optional<StageSurvey> stage = StageSurveyOfWords(*words);
      ASSERT_TRUE(stage.has_value());
      counting.TakeSurvey(stage->knowledge, stage->survey);
    }
  };
  for (int share = 0; share < 10000 && whole.WorkPending(); ++share) {
    whole.WorkAhead();
    handOn();
  }
  ASSERT_FALSE(whole.Report().RatingsPending());
  EXPECT_FALSE(counting.Report().RatingsPending());
  EXPECT_EQ(QuestionRows(counting), QuestionRows(whole));
  // Each stage once: nothing is handed on again.
  EXPECT_FALSE(surveys.Next(whole.Report()).has_value());

  // The next answer is counted and its question rated at once from the
  // survey of the board as it stood.
  tell(&CoachPanelLines::OnSquareAsked, SquareAsked{1, {5, 5}, counts[5][5], 4});
  EXPECT_FALSE(counting.Report().RatingsPending());
  EXPECT_EQ(counting.Lines().at(1), whole.Lines().at(1));
  EXPECT_EQ(QuestionRows(counting), QuestionRows(whole));
}

// The next board at a stage of the same knowledge (the same pieces, the
// same answer) is sent that stage's survey again: the coach it goes to
// has a new board too.
TEST(StageSurvey, EachBoardIsSentItsStagesSurveys) {
  CoachPanelLines whole;
  BeginMarkedSet(whole);
  SurveysToSend surveys;
  const Grid<int> counts = CountAttacks(kPieces);
  std::vector<std::vector<deduction::ShareWords>> sentOnBoard;
  for (int board = 1; board <= 2; ++board) {
    whole.OnBoardBegan(BoardBegan{board, kPieces});
    whole.OnSquareAsked(SquareAsked{board, {4, 4}, counts[4][4], 1});
    std::vector<deduction::ShareWords> sent;
    for (int share = 0; share < 10000 && whole.WorkPending(); ++share) {
      whole.WorkAhead();
      while (const std::optional<std::vector<std::uint32_t>> words = surveys.Next(whole.Report()))
        sent.push_back(StageSurveyOfWords(*words)->knowledge);
    }
    sentOnBoard.push_back(std::move(sent));
    whole.OnBoardEnded(BoardEnded{board, false, 1});
  }
  ASSERT_FALSE(sentOnBoard[0].empty());
  EXPECT_EQ(sentOnBoard[1], sentOnBoard[0]);
}

// A survey of another stage is not taken: the knowledge must be the same.
TEST(StageSurvey, ASurveyOfAnotherStageIsNotTaken) {
  CoachPanelLines counting(kCountingAlone);
  BeginMarkedSet(counting);
  counting.OnBoardBegan(BoardBegan{1, kPieces});
  const Grid<int> counts = CountAttacks(kPieces);
  counting.OnSquareAsked(SquareAsked{1, {4, 4}, counts[4][4], 1});
  // The stage after E4 is the board in play; the stage before it is E4's
  // question's, not rated yet. A survey of a stage neither of them is.
  deduction::Knowledge other = MarkedAfterE4();
  deduction::LearnCount(other, deduction::IndexOfSquare({3, 3}), counts[3][3]);
  counting.TakeSurvey(deduction::KnowledgeWords(other), deduction::SurveyArrangements(other));
  EXPECT_TRUE(counting.Report().RatingsPending());
  for (const deduction::BoardDeduction* stage : counting.Report().Deductions())
    EXPECT_EQ(stage->SurveyMade(), nullptr);
}

// The lines between the pieces' squares and the questions' heading.
std::vector<std::string> ReasonRows(const CoachPanelLines& panel) {
  const std::vector<std::string> lines = panel.AllLines();
  constexpr std::size_t kBelowThePieces = 8;
  auto heading = lines.begin() + kBelowThePieces;
  while (heading != lines.end() && heading->rfind("#  asked", 0) != 0) ++heading;
  return {lines.begin() + kBelowThePieces, heading};
}

// The reasons a coach that counts an answer elsewhere shows with it are
// those the whole panel shows once it is told that answer: a placement
// ruled out goes with the next answer, a certainty stays.
TEST(StageSurvey, TheReasonsKeptAreThoseShownAfterTheNextAnswer) {
  CoachPanelLines whole;
  BeginMarkedSet(whole);
  whole.OnBoardBegan(BoardBegan{1, kPieces});
  const Grid<int> counts = CountAttacks(kPieces);
  const auto placed = [](Piece piece, Square square, PlacementOutcome outcome, int number) {
    return PlacementTried{1, piece, square, outcome, number};
  };
  const std::vector<PlacementTried> placements = {
      placed(kRook, {6, 0}, PlacementOutcome::kFound, 1),
      placed(kKnight, {6, 0}, PlacementOutcome::kMissed, 2),
      placed(kKnight, {4, 7}, PlacementOutcome::kFound, 3),
      placed(kBishop, {0, 0}, PlacementOutcome::kFound, 4)};
  bool ruledOutShown = false;
  bool certaintyKept = false;
  const auto next = [&](const auto& tell) {
    for (int share = 0; share < 10000 && whole.WorkPending(); ++share) whole.WorkAhead();
    const std::vector<std::string> kept = whole.ReasonsAfterAnotherAnswer();
    ruledOutShown = ruledOutShown || ReasonRows(whole) != kept;
    tell();
    EXPECT_EQ(ReasonRows(whole), kept);
    certaintyKept = certaintyKept || !kept.empty();
  };
  for (const PlacementTried& placement : placements)
    next([&] { whole.OnPlacementTried(placement); });
  next([&] { whole.OnSquareAsked(SquareAsked{1, {4, 4}, counts[4][4], 5}); });
  next([&] { whole.OnSquareAsked(SquareAsked{1, {3, 3}, counts[3][3], 6}); });
  EXPECT_TRUE(ruledOutShown) << "the knight ruled out on a2 goes with the next answer";
  EXPECT_TRUE(certaintyKept) << "the queen and the king made certain stay";
}

}  // namespace
}  // namespace sleuth::coach
