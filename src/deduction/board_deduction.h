// One board's deduction as the game goes: the knowledge, the walks kept
// between answers, and the figures asked of it, each worked out once.
#pragma once

#include <optional>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "deduction/questions.h"

namespace sleuth::deduction {

class BoardDeduction {
 public:
  explicit BoardDeduction(Knowledge start = HiddenStart());

  const Knowledge& knowledge() const { return knowledge_; }
  Arrangements Count();
  const Tally& CurrentTally();
  const Survey& CurrentSurvey();

  Rating Rate(const Question& question);
  // The best question by `Better`; on a hidden board with nothing known, or
  // with one square asked, it is taken from the tables. With one arrangement
  // left, the placement of the first piece not yet found.
  Rating Best();
  // Whether Best() is at hand with no walk longer than a share of one, and
  // the next share of the walks it needs (the count, then the survey a
  // queen's square at a time), for those who work ahead and must give way
  // to something more urgent between shares.
  bool BestReady();
  void AdvanceBest();
  // The same for Count (the count and the walks it keeps) and for
  // CurrentTally (the count, the walks of this stage kept and the tally;
  // from a survey where one is made): whether it is at hand, and the next
  // share of its walk.
  bool CountReady() const { return count_.has_value(); }
  void AdvanceCount();
  bool TallyReady() const { return tally_ || survey_; }
  void AdvanceTally();
  // The walk of the tally of the board as it stands (as far as it has gone,
  // or from its start), taken away to be finished once the board has
  // learnt more.
  WalksInShares TallyWalk();

  // The survey of this stage, once made (or tabled), and one made
  // elsewhere for the same knowledge, taken as if made here: the count,
  // the next rating and the best question are then read from it.
  const Survey* SurveyMade() const { return survey_ ? &*survey_ : nullptr; }
  // Whether walks of this board are kept (of this stage or an earlier
  // one): the next count starts from them, else it walks from scratch.
  bool WalksKept() const { return walks_.kept; }
  void TakeSurvey(const Survey& survey);

  void LearnCount(int square, int count);
  void LearnPlacement(int piece, int square, bool stands);

 private:
  void Forget();
  void TakeTabled();
  void Counted(std::optional<Arrangements> after);
  void KeepWalks();
  void AdvanceWalks(bool tally);
  bool WalksWanted() const;

  Knowledge knowledge_;
  Walks walks_;
  std::optional<Arrangements> count_;
  std::optional<Tally> tally_;
  std::optional<Survey> survey_;
  std::optional<SurveyInShares> surveying_;  // a survey begun, not yet made
  std::optional<WalksInShares> keeping_;     // this stage's walks (or count, tally) begun
  bool tabled_ = false;                      // the survey is the table's
  bool walksBehind_ = false;                 // walks_ are an earlier stage's
};

// The questions tied best on a board, found by rating every one.
std::vector<Question> BestQuestionsLive(const Knowledge& knowledge);

// The best questions from the tables, for a hidden board with nothing known
// (no square asked) or with exactly one square asked, in the tables' order;
// empty for any other board.
std::vector<Question> BestQuestionsTabled(const Knowledge& knowledge);

}  // namespace sleuth::deduction
