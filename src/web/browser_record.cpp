#include "web/browser_record.h"

#include <emscripten/emscripten.h>

#include <string>

#include "web/page_events.h"

namespace sleuth {
namespace {

// The storage's side, installed once. A set is kept in entries of its own
// key "sleuth.set.<when>.<tag>": the key itself for the set, "<key>/b<n>" for
// board n and "<key>/q<sequence>" for each question, so that a question
// adds one small entry however long the set. A call that fails keeps its
// message for TakenText; the calls return the message's length in bytes, 0
// when all went well.
EM_JS(void, record_install, (), {
  if (Module.sleuthRecord) return;
  const prefix = 'sleuth.set.';
  const record = {key : null,
                  text : "",
                  failed : false,
                  skipped : 0,
                  fail(error){const reason = error && error.name ? error.name + ': ' + error.message
                                                                 : String(error);
  this.text = "cannot record games in this browser's storage: " + reason;
  this.failed = true;
  return lengthBytesUTF8(this.text);
    },
    write(change) {
  if (this.failed || this.key == null) return 0;
  try {
    change(this.key);
    return 0;
  } catch (error) {
    return this.fail(error);
  }
    },
    begin(set) {
  if (this.failed) return 0;
  // A run resumed over a reload begins again the set its first run began.
  const resumed = Module.sleuthPage.resumedSetKey();
  if (resumed != null) {
    this.key = resumed;
    return 0;
  }
  this.key = prefix + set.playedAt + '.' + Math.random().toString(36).slice(2, 10);
  Module.sleuthPage.noteSetKey(this.key);
  return this.write(function(key) { localStorage.setItem(key, JSON.stringify(set)); });
    },
    // An entry written once: a run resumed over a reload writes again what
    // is there already, and an entry is never overwritten by another run.
    add(key, entry) {
  if (localStorage.getItem(key) == null) localStorage.setItem(key, JSON.stringify(entry));
    },
    change(key, edit) {
  const entry = JSON.parse(localStorage.getItem(key));
  edit(entry);
  localStorage.setItem(key, JSON.stringify(entry));
    },
    // The record as lines of fields for ReadRecordText. An entry that is not
    // sound (edited, or from a page of another kind) is left out and
    // counted in `skipped`, and the rest is read as if it were not there.
    read() {
  const separator = String.fromCharCode(31);
  const lines = [];
  const problemOf = Module.sleuthPage.entryProblem;
  this.skipped = 0;
  try {
    const sets = new Map();
    for (let index = 0; index < localStorage.length; ++index) {
      const key = localStorage.key(index);
      if (!key.startsWith(prefix)) continue;
      let entry = null;
      try {
        entry = JSON.parse(localStorage.getItem(key));
      } catch (error) {
        entry = undefined;
      }
      if (problemOf(key, entry) != null) {
        this.skipped += 1;
        continue;
      }
      const[setKey, part] = key.split('/');
      if (!sets.has(setKey)) sets.set(setKey, {boards : [], asked : []});
      const parts = sets.get(setKey);
      if (part == undefined)
        parts.set = entry;
      else if (part[0] == 'b')
        parts.boards.push(entry);
      else
        parts.asked.push([ part, entry ]);
    }
    const keys = Array.from(sets.keys()).sort();
    for (const key of keys) {
      const parts = sets.get(key);
      const set = parts.set;
      if (!set) {
        this.skipped += parts.boards.length + parts.asked.length;
        continue;
      }
      lines.push([
        'S', set.playedAt, set.gameNumber, set.seed, set.randomState, set.piecesShown ? 1 : 0,
        set.total == null ? "" : set.total, set.name
      ]
                     .join(separator));
      parts.boards.sort(function(first, second) { return first.board - second.board; });
      parts.asked.sort(function(first, second) { return first[0] < second[0] ? -1 : 1; });
      for (const board of parts.boards) {
        lines.push([
          'B', board.board, board.pieces, board.solved == null ? "" : (board.solved ? 1 : 0),
          board.questions
        ]
                       .join(separator));
        for (const[part, question] of parts.asked) {
          if (question.board != board.board) continue;
          lines.push([
            'Q', board.board, question.number, question.answer, question.piece, question.square,
            question.count
          ]
                         .join(separator));
        }
      }
    }
  } catch (error) {
    // Storage that cannot be read at all: nothing recorded to show.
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
        });
      });

EM_JS(int, record_begin_board, (int board, const char* pieces), {
  const entry = {board, pieces : UTF8ToString(pieces), solved : null, questions : 0};
  return Module.sleuthRecord.write(
      function(key) { Module.sleuthRecord.add(key + '/b' + board, entry); });
});

EM_JS(int, record_append_question,
      (int board, int number, const char* answer, const char* piece, const char* square, int count),
      {
        const question = {
          board,
          number,
          answer : UTF8ToString(answer),
          piece : UTF8ToString(piece),
          square : UTF8ToString(square),
          count,
        };
        const record = Module.sleuthRecord;
        // Named by the board and the question's number, so that a run resumed
        // over a reload writes again only what is there already.
        return record.write(function(key) {
          const sequence = String(board) + String(number).padStart(8, '0');
          record.add(key + '/q' + sequence, question);
        });
      });

EM_JS(int, record_end_board, (int board, int solved, int questions), {
  const record = Module.sleuthRecord;
  return record.write(function(key) {
    record.change(
        key + '/b' + board, function(entry) {
          entry.solved = solved != 0;
          entry.questions = questions;
        });
  });
});

EM_JS(int, record_end_set, (int total), {
  const record = Module.sleuthRecord;
  return record.write(function(key) {
    record.change(
        key, function(set) { set.total = total; });
  });
});

EM_JS(int, record_read, (), { return Module.sleuthRecord.read(); });

EM_JS(void, record_take_text, (char* buffer, int size),
      { stringToUTF8(Module.sleuthRecord.text, buffer, size); });

// The questions of a board kept one by one: far more than a board is
// played in, while a pasted megabyte asks hundreds of thousands, which would
// fill the browser's storage so that no set after it could be recorded.
// The board keeps the count of them all.
constexpr int kQuestionsKeptPerBoard = 1000;

// The text the storage's side keeps, `length` bytes long.
std::string TakenText(int length) {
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

std::vector<SetRecord> BrowserRecord::ReadSets() {
  record_install();
  return ReadRecordText(TakenText(record_read()));
}

}  // namespace sleuth
