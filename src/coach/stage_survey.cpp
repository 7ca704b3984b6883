/*
 * Packs a survey, with the knowledge it belongs to, into one flat run of 32-bit words and unpacks
 * such a run again. The run holds the count of 64-bit knowledge words, those words in halves, then
 * the survey at its fixed length. Next picks what to pack: a call gives at most one survey not yet
 * given for the board, so a caller repeats it until nothing comes back.
 */
#include "coach/stage_survey.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "deduction/survey_table.h"

namespace sleuth::coach {

std::vector<std::uint32_t> StageSurveyWords(const deduction::Knowledge& knowledge,
                                            const deduction::Survey& survey) {
  const deduction::ShareWords known = deduction::KnowledgeWords(knowledge);
  std::vector<std::uint32_t> words{static_cast<std::uint32_t>(known.size())};
  for (const std::uint64_t word : known) {
    // Low half first: StageSurveyOfWords joins the halves in this order.
    words.push_back(static_cast<std::uint32_t>(word));
    words.push_back(static_cast<std::uint32_t>(word >> 32U));
  }
  const std::array<std::uint32_t, deduction::kSurveyWords> surveyed =
      deduction::WordsOfSurvey(survey);
  words.insert(words.end(), surveyed.begin(), surveyed.end());
  return words;
}

std::optional<StageSurvey> StageSurveyOfWords(std::span<const std::uint32_t> words) {
  if (words.empty()) return std::nullopt;
  const std::size_t known = words.front();
  // With 3 knowledge words the run must be 1 + 6 + kSurveyWords long, and the survey starts at
  // index 7.
  if (words.size() != 1 + 2 * known + deduction::kSurveyWords) return std::nullopt;
  StageSurvey stage;
  for (std::size_t word = 0; word < known; ++word)
    stage.knowledge.push_back(std::uint64_t{words[1 + 2 * word]} |
                              std::uint64_t{words[2 + 2 * word]} << 32U);
  stage.survey =
      deduction::SurveyOfWords(words.subspan(1 + 2 * known).first<deduction::kSurveyWords>());
  return stage;
}

std::optional<std::vector<std::uint32_t>> SurveysToSend::Next(const report::ReportBuilder& report) {
  // A board begun since (fewer questions on it: the next set's, or the
  // same board played again) has stages of its own.
  const std::size_t asked = report.Current().questionReports.size();
  if (report.Current().board != board_ || asked < asked_) sent_.clear();
  board_ = report.Current().board;
  asked_ = asked;
  for (const deduction::BoardDeduction* stage : report.Deductions()) {
    // Passed over without being noted in sent_, so a later call can still give this stage once its
    // survey is made.
    if (stage->SurveyMade() == nullptr) continue;
    deduction::ShareWords knowledge = deduction::KnowledgeWords(stage->knowledge());
    if (std::find(sent_.begin(), sent_.end(), knowledge) != sent_.end()) continue;
    sent_.push_back(std::move(knowledge));
    return StageSurveyWords(stage->knowledge(), *stage->SurveyMade());
  }
  return std::nullopt;
}

}  // namespace sleuth::coach
