#include "record/record_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "json/decimals.h"
#include "record/record_check.h"

namespace sleuth {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find('\x1f', start);
    // After the last separator `end` is npos, which as a length takes the rest of the line. An
    // empty line still gives one empty field, so front() is valid for any line.
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// The sets read so far, and which of them hold a field that is no value
// of its kind (a count that is no number, an answer of no known name).
struct TextRead {
  std::vector<SetRecord> sets;
  std::vector<bool> faulty;

  void Fault() { faulty.back() = true; }
};

// The whole field as a number of the type, else nothing.
template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int IntOf(std::string_view text, TextRead& read) {
  const std::optional<int> value = NumberOf<int>(text);
  if (!value) read.Fault();
  return value.value_or(0);
}

// Read as strtod reads, in no locale's way, as the browser's library lacks
// floating-point from_chars.
double RealOf(std::string_view text, TextRead& read) {
  const std::optional<double> value = DecimalValue(text);
  if (!value) read.Fault();
  return value.value_or(0);
}

void ReadSet(const std::vector<std::string_view>& fields, TextRead& read) {
  if (fields.size() < 8) return;
  SetRecord& set = read.sets.emplace_back();
  read.faulty.push_back(false);
  set.playedAt = fields[1];
  set.gameNumber = RealOf(fields[2], read);
  set.seed = RealOf(fields[3], read);
  const std::optional<std::uint32_t> state = NumberOf<std::uint32_t>(fields[4]);
  if (!state) read.Fault();
  set.randomState = state.value_or(0);
  set.piecesShown = fields[5] == "1";
  if (!fields[6].empty()) set.total = IntOf(fields[6], read);
  set.name = fields[7];
  if (fields.size() > 8) set.daily = fields[8];
  // The par after the practice's fields, empty where the coach worked none
  // out, and absent from the lines of an older page.
  constexpr std::size_t kParField = 12;
  if (fields.size() > kParField && !fields[kParField].empty())
    set.par = RealOf(fields[kParField], read);
  // A practice's three fields, empty for any other set.
  if (fields.size() < kParField || fields[10].empty()) return;
  const std::optional<std::int64_t> practised = NumberOf<std::int64_t>(fields[9]);
  if (!practised) read.Fault();
  set.practice =
      PracticeOf{practised.value_or(0), IntOf(fields[10], read), IntOf(fields[11], read)};
}

void ReadBoard(const std::vector<std::string_view>& fields, TextRead& read) {
  if (fields.size() < 5 || read.sets.empty()) return;
  BoardRecord& board = read.sets.back().boards.emplace_back();
  board.board = IntOf(fields[1], read);
  board.pieces = fields[2];
  if (!fields[3].empty()) board.solved = fields[3] == "1";
  board.questionCount = IntOf(fields[4], read);
}

void ReadQuestion(const std::vector<std::string_view>& fields, TextRead& read) {
  if (fields.size() < 7 || read.sets.empty() || read.sets.back().boards.empty()) return;
  QuestionRecord question;
  question.number = IntOf(fields[2], read);
  const std::optional<Answer> answer = AnswerNamed(fields[3]);
  if (!answer) read.Fault();
  question.answer = answer.value_or(Answer::kCount);
  if (fields[4].size() > 1) read.Fault();
  if (!fields[4].empty()) question.piece = fields[4].front();
  question.square = fields[5];
  question.count = question.answer == Answer::kCount ? IntOf(fields[6], read) : 0;
  read.sets.back().boards.back().questions.push_back(question);
}

using LineReader = void (*)(const std::vector<std::string_view>&, TextRead&);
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
  TextRead read;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> fields = Fields(text.substr(start, end - start));
    const auto* kind =
        std::find_if(kLineKinds.begin(), kLineKinds.end(),
                     [&fields](const LineKind& line) { return line.kind == fields.front(); });
    if (kind != kLineKinds.end()) kind->read(fields, read);
    start = end + 1;
  }
  std::vector<SetRecord> sets;
  for (std::size_t index = 0; index < read.sets.size(); ++index) {
    if (!read.faulty[index] && FaultOf(read.sets[index]).empty()) {
      sets.push_back(std::move(read.sets[index]));
    }
  }
  return sets;
}

}  // namespace sleuth
