#include "web/browser_record.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "web/page_events.h"

namespace sleuth {
namespace {

// The storage's side is the page's (record_store.js): each call hands it
// one change and answers with the length in bytes of its text, 0 when all
// went well; TakenText takes the text.
// NOLINTBEGIN
// A day's set keeps its date; other sets have no "daily" at all. A
// practice names its board and question (the page's side adds the set).
EM_JS(int, record_begin_set,
      (const char* playedAt, double gameNumber, double seed, double randomState, const char* name,
       int piecesShown, const char* daily, int practiceBoard, int practiceQuestion),
      {
        return lengthBytesUTF8(Module.sleuthPage.store.beginSet({
          playedAt : UTF8ToString(playedAt),
          gameNumber,
          seed,
          randomState,
          name : UTF8ToString(name),
          piecesShown : piecesShown != 0,
          total : null,
          daily : UTF8ToString(daily) || undefined,
          practice : practiceBoard > 0 ? {board : practiceBoard, question : practiceQuestion}
                                       : undefined,
        }));
      });

EM_JS(int, record_begin_board, (int board, const char* pieces),
      { return lengthBytesUTF8(Module.sleuthPage.store.beginBoard(board, UTF8ToString(pieces))); });

EM_JS(int, record_append_question,
      (int board, int number, const char* answer, const char* piece, const char* square, int count),
      {
        return lengthBytesUTF8(Module.sleuthPage.store.appendQuestion(board, {
          number,
          answer : UTF8ToString(answer),
          piece : UTF8ToString(piece),
          square : UTF8ToString(square),
          count,
        }));
      });

EM_JS(int, record_end_board, (int board, int solved, int questions),
      { return lengthBytesUTF8(Module.sleuthPage.store.endBoard(board, solved != 0, questions)); });

EM_JS(int, record_end_set, (int total),
      { return lengthBytesUTF8(Module.sleuthPage.store.endSet(total)); });

EM_JS(int, record_read, (), { return lengthBytesUTF8(Module.sleuthPage.store.read()); });

EM_JS(int, record_read_practised, (),
      { return lengthBytesUTF8(Module.sleuthPage.store.practisedText()); });

EM_JS(void, record_take_text, (char* buffer, int size),
      { stringToUTF8(Module.sleuthPage.store.text, buffer, size); });
// NOLINTEND

// The questions of a board kept one by one: far more than a board is
// played in, while a pasted megabyte asks hundreds of thousands, which would
// fill the browser's storage so that no set after it could be recorded.
// The board keeps the count of them all.
constexpr int kQuestionsKeptPerBoard = 1000;

// The text the storage's side keeps, `length` bytes long.
std::string TakenText(int length) {
  // One byte more than the text, for the NUL that stringToUTF8 writes; the resize below takes it
  // off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  record_take_text(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void BrowserRecord::Take(const std::string& failure) {
  if (!problem_.empty()) return;
  problem_ = failure;
  TellPageRecordProblem(problem_);
}

void BrowserRecord::BeginSet(const SetRecord& set) {
  const int practiceBoard = set.practice ? set.practice->board : 0;
  const int practiceQuestion = set.practice ? set.practice->question : 0;
  if (const int length = record_begin_set(
          set.playedAt.c_str(), set.gameNumber, set.seed, static_cast<double>(set.randomState),
          set.name.c_str(), set.piecesShown, set.daily.c_str(), practiceBoard, practiceQuestion);
      length > 0) {
    Take(TakenText(length));
  }
}

void BrowserRecord::BeginBoard(int board, std::string_view pieces) {
  // A string_view need not end in NUL, which UTF8ToString looks for, hence the copy. It lives
  // until the call returns, long enough for the text to be decoded.
  if (const int length = record_begin_board(board, std::string(pieces).c_str()); length > 0) {
    Take(TakenText(length));
  }
}

void BrowserRecord::AppendQuestion(int board, const QuestionRecord& question) {
  if (question.number > kQuestionsKeptPerBoard) {
    if (question.number == kQuestionsKeptPerBoard + 1) {
      TellPageQuestionsNotKept(board, kQuestionsKeptPerBoard);
    }
    return;
  }
  const std::string piece = question.piece != 0 ? std::string(1, question.piece) : "";
  if (const int length = record_append_question(
          board, question.number, std::string(AnswerName(question.answer)).c_str(), piece.c_str(),
          question.square.c_str(), question.count);
      length > 0) {
    Take(TakenText(length));
  }
}

void BrowserRecord::EndBoard(int board, bool solved, int questions) {
  if (const int length = record_end_board(board, solved ? 1 : 0, questions); length > 0) {
    Take(TakenText(length));
  }
}

void BrowserRecord::EndSet(int total) {
  if (const int length = record_end_set(total); length > 0) Take(TakenText(length));
}

std::optional<SetRecord> BrowserRecord::ReadPractised() {
  std::vector<SetRecord> sets = ReadRecordText(TakenText(record_read_practised()));
  if (sets.size() != 1) return std::nullopt;
  return std::move(sets.front());
}

std::vector<SetRecord> BrowserRecord::ReadSets() {
  std::vector<SetRecord> sets = ReadRecordText(TakenText(record_read()));
  // The page's sets are numbered in the order they began, from 1.
  std::int64_t id = 0;
  for (SetRecord& set : sets) set.id = ++id;
  return sets;
}

}  // namespace sleuth
