// A survey of one stage of a board, as words for the wire between two
// coaches told the same events (the page's worker, which makes surveys as
// it works ahead, and the coach on the page's own thread, which only
// counts): the knowledge it is the survey of, so that the one it is sent
// to takes it only for that stage, then the survey itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "report/report.h"

namespace sleuth::coach {

// The report's options of a coach that only counts, beside one that works
// ahead and sends it its surveys: the count at each answer and the ratings
// those surveys allow; the squares left, the reasons and the par are the
// other's.
constexpr report::ReportOptions kCountingAlone{
    .rateBest = true, .par = false, .reasons = false, .reasonsAhead = false, .squaresLeft = false};

struct StageSurvey {
  deduction::ShareWords knowledge;  // KnowledgeWords
  deduction::Survey survey;
};

// The words: how many 64-bit words of knowledge follow, those words as
// pairs of 32-bit ones (low first), then the survey's kSurveyWords.
std::vector<std::uint32_t> StageSurveyWords(const deduction::Knowledge& knowledge,
                                            const deduction::Survey& survey);
// The stage those words hold; nothing for words of another length.
std::optional<StageSurvey> StageSurveyOfWords(std::span<const std::uint32_t> words);

// The surveys a report's deductions have made, each handed on once a
// board: the words of the next not yet handed on, nothing when none is
// left. A stage's survey is there only until its question is rated, so it
// is looked for after every share of the work ahead. Another board may
// come to a stage of the same knowledge (the same answers to the same
// squares): its survey goes again, for that board.
class SurveysToSend {
 public:
  std::optional<std::vector<std::uint32_t>> Next(const report::ReportBuilder& report);

 private:
  // The stages of the board in play handed on, by their knowledge, and
  // which board that is, and how many questions it had.
  std::vector<deduction::ShareWords> sent_;
  int board_ = 0;
  std::size_t asked_ = 0;
};

}  // namespace sleuth::coach
