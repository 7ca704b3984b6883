#include "web/browser_record.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

namespace sleuth {
namespace {

// The storage's side, installed once: each set is one entry
// "sleuth.set.<when>.<tag>" holding the set as JSON. A call that fails keeps
// its message for Taken and tells the page, once, in a "sleuth-record-problem"
// event; the calls return the message's length in bytes, 0 when all went well.
EM_JS(void, record_install, (), {
  if (Module.sleuthRecord) return;
  const prefix = 'sleuth.set.';
  const record = {key : null,
                  text : "",
                  failed : false,
                  fail(error){const reason = error && error.name ? error.name + ': ' + error.message
                                                                 : String(error);
  this.text = "cannot record games in this browser's storage: " + reason;
  if (!this.failed) {
    this.failed = true;
    window.dispatchEvent(new CustomEvent('sleuth-record-problem', {detail : this.text}));
  }
  return lengthBytesUTF8(this.text);
    },
    begin(set) {
  if (this.failed) return 0;
  try {
    this.key = prefix + set.playedAt + '.' + Math.random().toString(36).slice(2, 10);
    localStorage.setItem(this.key, JSON.stringify(set));
    return 0;
  } catch (error) {
    this.key = null;
    return this.fail(error);
  }
    },
    update(change) {
  if (this.failed || this.key == null) return 0;
  try {
    const set = JSON.parse(localStorage.getItem(this.key));
    change(set);
    localStorage.setItem(this.key, JSON.stringify(set));
    return 0;
  } catch (error) {
    return this.fail(error);
  }
    },
    boardOf(set, number) {
  return set.boards.find(function(board) { return board.board == number; });
    },
    read() {
  const separator = String.fromCharCode(31);
  const lines = [];
  try {
    const keys = [];
    for (let index = 0; index < localStorage.length; ++index) {
      const key = localStorage.key(index);
      if (key.startsWith(prefix)) keys.push(key);
    }
    keys.sort();
    for (const key of keys) {
      const set = JSON.parse(localStorage.getItem(key));
      lines.push([
        'S', set.playedAt, set.gameNumber, set.seed, set.randomState, set.piecesShown ? 1 : 0,
        set.total == null ? "" : set.total, set.name
      ]
                     .join(separator));
      for (const board of set.boards) {
        lines.push([
          'B', board.board, board.pieces, board.solved == null ? "" : (board.solved ? 1 : 0),
          board.questions
        ]
                       .join(separator));
        for (const question of board.asked) {
          lines.push([
            'Q', board.board, question.number, question.answer, question.piece, question.square,
            question.count
          ]
                         .join(separator));
        }
      }
    }
  } catch (error) {
    lines.length = 0;
  }
  this.text = lines.join('\n');
  return lengthBytesUTF8(this.text);
    },
};
Module.sleuthRecord = record;
});

EM_JS(int, record_begin_set,
      (const char* playedAt, double gameNumber, double seed, double randomState, const char* name,
       int piecesShown),
      {
        return Module.sleuthRecord.begin({
          playedAt : UTF8ToString(playedAt),
          gameNumber,
          seed,
          randomState,
          name : UTF8ToString(name),
          piecesShown : piecesShown != 0,
          total : null,
          boards : [],
        });
      });

EM_JS(int, record_begin_board, (int board, const char* pieces), {
  const squares = UTF8ToString(pieces);
  return Module.sleuthRecord.update(function(set) {
    set.boards.push({board, pieces : squares, solved : null, questions : 0, asked : []});
  });
});

EM_JS(int, record_append_question,
      (int board, int number, const char* answer, const char* piece, const char* square, int count),
      {
        const question = {
          number,
          answer : UTF8ToString(answer),
          piece : UTF8ToString(piece),
          square : UTF8ToString(square),
          count,
        };
        return Module.sleuthRecord.update(
            function(set) { Module.sleuthRecord.boardOf(set, board).asked.push(question); });
      });

EM_JS(int, record_end_board, (int board, int solved, int questions), {
  return Module.sleuthRecord.update(function(set) {
    const entry = Module.sleuthRecord.boardOf(set, board);
    entry.solved = solved != 0;
    entry.questions = questions;
  });
});

EM_JS(int, record_end_set, (int total),
      { return Module.sleuthRecord.update(function(set) { set.total = total; }); });

EM_JS(int, record_read, (), { return Module.sleuthRecord.read(); });

EM_JS(void, record_take_text, (char* buffer, int size),
      { stringToUTF8(Module.sleuthRecord.text, buffer, size); });

// The text the storage's side keeps, `length` bytes long.
std::string TakenText(int length) {
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  record_take_text(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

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

void ParseSet(const std::vector<std::string_view>& fields, std::vector<SetRecord>& sets) {
  if (fields.size() < 8) return;
  SetRecord& set = sets.emplace_back();
  set.playedAt = fields[1];
  set.gameNumber = RealOf(fields[2]);
  set.seed = RealOf(fields[3]);
  set.randomState = static_cast<std::uint32_t>(RealOf(fields[4]));
  set.piecesShown = fields[5] == "1";
  if (!fields[6].empty()) set.total = IntOf(fields[6]);
  set.name = fields[7];
}

void ParseBoard(const std::vector<std::string_view>& fields, std::vector<SetRecord>& sets) {
  if (fields.size() < 5 || sets.empty()) return;
  BoardRecord& board = sets.back().boards.emplace_back();
  board.board = IntOf(fields[1]);
  board.pieces = fields[2];
  if (!fields[3].empty()) board.solved = fields[3] == "1";
  board.questionCount = IntOf(fields[4]);
}

void ParseQuestion(const std::vector<std::string_view>& fields, std::vector<SetRecord>& sets) {
  if (fields.size() < 7 || sets.empty() || sets.back().boards.empty()) return;
  QuestionRecord question;
  question.number = IntOf(fields[2]);
  question.answer = AnswerNamed(fields[3]).value_or(Answer::kCount);
  if (!fields[4].empty()) question.piece = fields[4].front();
  question.square = fields[5];
  question.count = IntOf(fields[6]);
  sets.back().boards.back().questions.push_back(question);
}

}  // namespace

std::vector<SetRecord> ParseStoredSets(std::string_view text) {
  std::vector<SetRecord> sets;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> fields = Fields(text.substr(start, end - start));
    if (fields.front() == "S") ParseSet(fields, sets);
    if (fields.front() == "B") ParseBoard(fields, sets);
    if (fields.front() == "Q") ParseQuestion(fields, sets);
    start = end + 1;
  }
  return sets;
}

void BrowserRecord::Take(const std::string& failure) {
  if (problem_.empty()) problem_ = failure;
}

void BrowserRecord::BeginSet(const SetRecord& set) {
  record_install();
  if (const int length =
          record_begin_set(set.playedAt.c_str(), set.gameNumber, set.seed,
                           static_cast<double>(set.randomState), set.name.c_str(), set.piecesShown);
      length > 0) {
    Take(TakenText(length));
  }
}

void BrowserRecord::BeginBoard(int board, std::string_view pieces) {
  if (const int length = record_begin_board(board, std::string(pieces).c_str()); length > 0) {
    Take(TakenText(length));
  }
}

void BrowserRecord::AppendQuestion(int board, const QuestionRecord& question) {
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

std::vector<SetRecord> BrowserRecord::ReadSets() {
  record_install();
  return ParseStoredSets(TakenText(record_read()));
}

void BothObservers::OnSetBegan(const SetBegan& event) {
  first_.OnSetBegan(event);
  second_.OnSetBegan(event);
}
void BothObservers::OnBoardBegan(const BoardBegan& event) {
  first_.OnBoardBegan(event);
  second_.OnBoardBegan(event);
}
void BothObservers::OnSquareAsked(const SquareAsked& event) {
  first_.OnSquareAsked(event);
  second_.OnSquareAsked(event);
}
void BothObservers::OnPlacementTried(const PlacementTried& event) {
  first_.OnPlacementTried(event);
  second_.OnPlacementTried(event);
}
void BothObservers::OnBoardEnded(const BoardEnded& event) {
  first_.OnBoardEnded(event);
  second_.OnBoardEnded(event);
}
void BothObservers::OnSetEnded(const SetEnded& event) {
  first_.OnSetEnded(event);
  second_.OnSetEnded(event);
}
void BothObservers::OnPromptShown(const PromptShown& event) {
  first_.OnPromptShown(event);
  second_.OnPromptShown(event);
}
void BothObservers::OnProgramEnded(const ProgramEnded& event) {
  first_.OnProgramEnded(event);
  second_.OnProgramEnded(event);
}

}  // namespace sleuth
