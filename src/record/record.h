// The record of sets: every set as it is played, kept by a store that
// outlives the program (a database file, the browser's storage). The game
// never sees it; the recorder turns the game's events into the calls below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/events.h"

namespace sleuth {

// How a question was answered.
enum class Answer {
  kCount,      // a square asked: `count` pieces attack it
  kFound,      // a placement on the piece's square
  kAgain,      // a placement on the piece's square, placed before
  kMissed,     // a placement where the piece does not stand
  kCancelled,  // a placement whose square reply was empty
};

struct QuestionRecord {
  int number = 0;  // the question's number on its board, from 1
  Answer answer = Answer::kCount;
  char piece = 0;      // 'R', 'N', 'B', 'Q' or 'K' for a placement, 0 for a square
  std::string square;  // "e4"; empty for a cancelled placement
  int count = 0;       // the pieces attacking `square`, for a square asked
  friend bool operator==(const QuestionRecord&, const QuestionRecord&) = default;
};

struct BoardRecord {
  int board = 0;  // 1..5
  // The squares of the rook, knight, bishop, queen and king: "a2 h4 a8 c2 f8".
  std::string pieces;
  std::vector<QuestionRecord> questions;
  std::optional<bool> solved;  // nothing while unfinished; false: given up
  int questionCount = 0;       // as the board ended
  friend bool operator==(const BoardRecord&, const BoardRecord&) = default;
};

// A practice on one board of a set played before: the set, its board, and
// the question played again, every answer before it already on the board.
struct PracticeOf {
  std::int64_t set = 0;  // the id of the set practised; 0 where the store no longer has it
  int board = 1;
  int question = 1;
  friend bool operator==(const PracticeOf&, const PracticeOf&) = default;
};

struct SetRecord {
  // The store's number for the set, from 1, in the order the sets began;
  // 0 for a set not read from a store.
  std::int64_t id = 0;
  std::string playedAt;  // when it began, UTC: "2026-12-23T22:31:12Z"
  // The game number as read, or 0 for a set seeded from the clock.
  double gameNumber = 0;
  double seed = 0;                // what the generator was seeded with
  std::uint32_t randomState = 0;  // the generator right after seeding
  std::string name;               // as the status column shows it
  bool piecesShown = true;
  // The day's set: the local date that gave its boards, "2027-01-02"; empty
  // for a numbered or random set.
  std::string daily;
  std::vector<BoardRecord> boards;
  std::optional<int> total;  // questions plus penalties; nothing while unfinished
  // The set's par, where the coach worked it out while it was played.
  std::optional<double> par;
  // A practice: its one board is the practised one, its total that board's
  // score, and it counts towards no best, streak or share line. Its game
  // number, seed, name, mode and day are those of the set practised.
  std::optional<PracticeOf> practice;
  friend bool operator==(const SetRecord&, const SetRecord&) = default;
};

// Where the record is kept. Calls come in the order of a set: BeginSet, then
// for each board BeginBoard, AppendQuestion for each question, EndBoard, and
// EndSet once the fifth board has ended; a set left early stops anywhere.
// Each call is kept for good before it returns. A store that cannot keep
// something says so in Problem and records nothing more: the game plays on.
class RecordStore {
 public:
  RecordStore() = default;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  virtual ~RecordStore() = default;

  // The set's boards and total are left out: they follow.
  virtual void BeginSet(const SetRecord& set) = 0;
  virtual void BeginBoard(int board, std::string_view pieces) = 0;
  virtual void AppendQuestion(int board, const QuestionRecord& question) = 0;
  virtual void EndBoard(int board, bool solved, int questions) = 0;
  virtual void EndSet(int total) = 0;

  // Every set kept, the oldest first.
  virtual std::vector<SetRecord> ReadSets() = 0;

  // The id of the set begun last, 0 where the store keeps none; and the par
  // the coach worked out for a set, noted once known (after its end).
  virtual std::int64_t SetId() const { return 0; }
  virtual void NotePar(std::int64_t /*set*/, double /*par*/) {}

  // What went wrong and where, as one line; empty while all is well.
  virtual std::string Problem() const = 0;
};

// How a store writes an answer: "count", or the placement's outcome by its
// name ("found", "again", "missed", "cancelled"); and back.
std::string_view AnswerName(Answer answer);
std::optional<Answer> AnswerNamed(std::string_view name);

// A placement's answer, and the outcome of a placement's answer (nothing
// for a count).
Answer AnswerOf(PlacementOutcome outcome);
std::optional<PlacementOutcome> OutcomeOf(Answer answer);

// The squares of a board's pieces as a store writes them, rook to king:
// "a2 h4 a8 c2 f8"; and back, a name that is no square read as a8.
std::string PiecesName(const PieceSquares& pieces);
PieceSquares PiecesNamed(std::string_view names);

// A time as the record writes it, in UTC: "2026-12-23T22:31:12Z".
std::string UtcTimestamp(std::int64_t secondsSinceEpoch);

// Whether a set seeded with `seed` whose generator stood at `randomState`
// after seeding has the boards that seed gives in the first set after the
// program starts: only those replay from the game number alone.
bool HasOwnBoards(double seed, std::uint32_t randomState);

}  // namespace sleuth
