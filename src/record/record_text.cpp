#include "record/record_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace sleuth {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find('\x1f', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

int IntOf(std::string_view text) {
  return std::atoi(std::string(text).c_str());
}

double RealOf(std::string_view text) {
  return std::strtod(std::string(text).c_str(), nullptr);
}

void ReadSet(const std::vector<std::string_view>& fields, std::vector<SetRecord>& sets) {
  if (fields.size() < 8) return;
  SetRecord& set = sets.emplace_back();
  set.playedAt = fields[1];
  set.gameNumber = RealOf(fields[2]);
  set.seed = RealOf(fields[3]);
  set.randomState = static_cast<std::uint32_t>(RealOf(fields[4]));
  set.piecesShown = fields[5] == "1";
  if (!fields[6].empty()) set.total = IntOf(fields[6]);
  set.name = fields[7];
  if (fields.size() > 8) set.daily = fields[8];
}

void ReadBoard(const std::vector<std::string_view>& fields, std::vector<SetRecord>& sets) {
  if (fields.size() < 5 || sets.empty()) return;
  BoardRecord& board = sets.back().boards.emplace_back();
  board.board = IntOf(fields[1]);
  board.pieces = fields[2];
  if (!fields[3].empty()) board.solved = fields[3] == "1";
  board.questionCount = IntOf(fields[4]);
}

// cppcheck-suppress constParameter
void ReadQuestion(const std::vector<std::string_view>& fields, std::vector<SetRecord>& sets) {
  if (fields.size() < 7 || sets.empty() || sets.back().boards.empty()) return;
  QuestionRecord question;
  question.number = IntOf(fields[2]);
  question.answer = AnswerNamed(fields[3]).value_or(Answer::kCount);
  if (!fields[4].empty()) question.piece = fields[4].front();
  question.square = fields[5];
  question.count = IntOf(fields[6]);
  sets.back().boards.back().questions.push_back(question);
}

using LineReader = void (*)(const std::vector<std::string_view>&, std::vector<SetRecord>&);
struct LineKind {
  std::string_view kind;
  // cppcheck-suppress unusedStructMember
  LineReader read;
};
constexpr std::array<LineKind, 3> kLineKinds = {{
    {"S", ReadSet},
    {"B", ReadBoard},
    {"Q", ReadQuestion},
}};

}  // namespace

std::vector<SetRecord> ReadRecordText(std::string_view text) {
  std::vector<SetRecord> sets;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> fields = Fields(text.substr(start, end - start));
    const auto* kind =
        std::find_if(kLineKinds.begin(), kLineKinds.end(),
                     [&fields](const LineKind& line) { return line.kind == fields.front(); });
    if (kind != kLineKinds.end()) kind->read(fields, sets);
    start = end + 1;
  }
  return sets;
}

}  // namespace sleuth
