/*
 * Turns each game event into one line of JSON text and turns such text back into a call on an
 * observer. Writing goes through the WireText overloads, which hand ObjectOf a kind and small
 * closures that each append their part to one writer. Reading starts in TellWireText, which looks
 * the kind up in kKinds and passes the parsed object to the matching Tell function. Each Tell
 * function reads and checks its members first and calls the observer last, so refused text leaves
 * the observer untouched. The two directions share no description of an event, so kinds, keys and
 * number ranges must agree on both sides.
 */
#include "game/event_wire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

#include "json/json.h"

namespace sleuth {
namespace {

// Lies outside 0..kBoardSize - 1, so no real row or column can be mistaken for it; the writer and
// TellPlacementTried both depend on it.
constexpr int kNoPlace = -1;
constexpr int kMost = std::numeric_limits<int>::max();
// A double holds each 32-bit whole number exactly, so comparing against this limit loses nothing
// to rounding.
constexpr double kMostRandomState = std::numeric_limits<std::uint32_t>::max();

// An event's object: its kind, then its members, each written by one of
// the writers below.
template <typename... Members>
std::string ObjectOf(std::string_view kind, const Members&... members) {
  // The comma fold runs the closures from left to right, so members appear in the text in the
  // order the caller lists them, after the kind.
  json::Writer writer;
  writer.Object().Key("kind").String(kind);
  (members(writer), ...);
  writer.End();
  return std::move(writer).Text();
}

// The closure keeps only a view of the key, so the key's characters must outlive it; callers pass
// literals. The 64-bit parameter lets an unsigned 32-bit randomState through without turning
// negative.
auto Whole(std::string_view key, std::int64_t number) {
  return [key, number](json::Writer& writer) { writer.Key(key).Integer(number); };
}
auto Flag(std::string_view key, bool value) {
  return [key, value](json::Writer& writer) { writer.Key(key).Bool(value); };
}
auto Real(std::string_view key, double number) {
  return [key, number](json::Writer& writer) { writer.Key(key).Double(number); };
}
// The day's set's date; nothing at all for any other set.
auto Day(const std::string& daily) {
  // Holds a reference, not a copy: the closure has to run while the event is alive, as it does
  // inside the ObjectOf call that receives it. Leaving the key out is what TellSetBegan reads back
  // as an empty date.
  return [&daily](json::Writer& writer) {
    if (!daily.empty()) writer.Key("daily").String(daily);
  };
}
// A square as its row and column, -1 and -1 for none.
auto Place(const std::optional<Square>& square) {
  const Square place = square.value_or(Square{kNoPlace, kNoPlace});
  return [place](json::Writer& writer) {
    writer.Key("row").Integer(place.row).Key("column").Integer(place.column);
  };
}
auto Pieces(const PieceSquares& pieces) {
  // The position in the outer array tells which piece a pair belongs to, so the order of the
  // squares must be kept.
  return [&pieces](json::Writer& writer) {
    writer.Key("pieces").Array();
    for (const Square& square : pieces)
      writer.Array().Integer(square.row).Integer(square.column).End();
    writer.End();
  };
}

// A whole number in [low, high], or nothing.
std::optional<int> IntIn(const json::Value* value, int low, int high) {
  // Accepts null so that a Find result can be passed straight in; a missing member then reads as
  // nothing.
  if (value == nullptr || value->type != json::Value::Type::kNumber) return std::nullopt;
  const double number = value->number;
  // The range is tested before the cast, because converting a double that int cannot hold is
  // undefined. With 0..7, a 3 passes, 3.5 fails the floor test and 8 fails the upper bound; NaN
  // differs from itself and fails too.
  if (number != std::floor(number) || number < low || number > high) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<int> IntAt(const json::Value& event, std::string_view key, int low, int high) {
  return IntIn(event.Find(key), low, high);
}

// A finite number: a text too large for a double reads as infinity, which no
// event carries and the writer could not write back.
std::optional<double> NumberAt(const json::Value& event, std::string_view key) {
  const json::Value* value = event.Find(key);
  if (value == nullptr || value->type != json::Value::Type::kNumber) return std::nullopt;
  if (!std::isfinite(value->number)) return std::nullopt;
  return value->number;
}

std::optional<bool> BoolAt(const json::Value& event, std::string_view key) {
  const json::Value* value = event.Find(key);
  if (value == nullptr || value->type != json::Value::Type::kBool) return std::nullopt;
  return value->boolean;
}

// Gives a square only when both numbers are on the board, so a -1 in either one yields nothing.
std::optional<Square> SquareOf(const json::Value* row, const json::Value* column) {
  const std::optional<int> rowNumber = IntIn(row, 0, kBoardSize - 1);
  const std::optional<int> columnNumber = IntIn(column, 0, kBoardSize - 1);
  if (!rowNumber || !columnNumber) return std::nullopt;
  return Square{*rowNumber, *columnNumber};
}

std::optional<Square> SquareAt(const json::Value& event) {
  return SquareOf(event.Find("row"), event.Find("column"));
}

std::optional<int> BoardAt(const json::Value& event) {
  return IntAt(event, "board", 1, kPieceCount);
}

std::optional<int> QuestionAt(const json::Value& event) {
  return IntAt(event, "question", 1, kMost);
}

// The name is not on the wire, so event.name keeps its default. A missing daily is accepted and
// leaves event.daily empty, but one that is not a string refuses the whole event.
bool TellSetBegan(const json::Value& wire, GameObserver& observer) {
  const std::optional<double> gameNumber = NumberAt(wire, "gameNumber");
  const std::optional<double> seed = NumberAt(wire, "seed");
  const std::optional<double> randomState = NumberAt(wire, "randomState");
  const std::optional<bool> piecesShown = BoolAt(wire, "piecesShown");
  const json::Value* daily = wire.Find("daily");
  if (!gameNumber || !seed || !randomState || !piecesShown) return false;
  if (daily != nullptr && daily->type != json::Value::Type::kString) return false;
  // Must come before the cast to 32 bits below: 7 passes, while -1, 7.5 and 4294967296 are
  // refused.
  if (*randomState < 0 || *randomState > kMostRandomState ||
      *randomState != std::floor(*randomState))
    return false;
  SetBegan event;
  event.gameNumber = *gameNumber;
  event.seed = *seed;
  event.randomState = static_cast<std::uint32_t>(*randomState);
  event.piecesShown = *piecesShown;
  if (daily != nullptr) event.daily = daily->text;
  observer.OnSetBegan(event);
  return true;
}

bool TellBoardBegan(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> board = BoardAt(wire);
  const json::Value* pieces = wire.Find("pieces");
  if (!board || pieces == nullptr || pieces->type != json::Value::Type::kArray ||
      pieces->items.size() != kPieceCount)
    return false;
  // Filled square by square and told only after the loop, so a bad last square still means that
  // nothing is told.
  BoardBegan event{*board, {}};
  for (std::size_t piece = 0; piece < event.pieces.size(); ++piece) {
    const json::Value& place = pieces->items[piece];
    // The size test also guards front() and back() below, which need a non-empty array.
    if (place.type != json::Value::Type::kArray || place.items.size() != 2) return false;
    const std::optional<Square> square = SquareOf(&place.items.front(), &place.items.back());
    if (!square) return false;
    event.pieces[piece] = *square;
  }
  observer.OnBoardBegan(event);
  return true;
}

bool TellSquareAsked(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> board = BoardAt(wire);
  const std::optional<Square> square = SquareAt(wire);
  const std::optional<int> count = IntAt(wire, "count", 0, kPieceCount);
  const std::optional<int> question = QuestionAt(wire);
  if (!board || !square || !count || !question) return false;
  // The braces fill SquareAsked in the order its fields are declared; count and question are both
  // int, so swapping them would compile unnoticed.
  observer.OnSquareAsked({*board, *square, *count, *question});
  return true;
}

bool TellPlacementTried(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> board = BoardAt(wire);
  const std::optional<int> piece = IntAt(wire, "piece", kRook, kKing);
  // The bound comes from the word table: four words allow 0..3, so the cast below yields a named
  // outcome.
  const std::optional<int> outcome =
      IntAt(wire, "outcome", 0, static_cast<int>(kOutcomeWords.size()) - 1);
  const std::optional<int> question = QuestionAt(wire);
  // Tests whether the optionals hold a value, not the value itself, so a -1 counts as true. Both
  // members must be -1: row -1 with column 3 is neither placeless nor a square, and is refused.
  const bool placeless =
      IntAt(wire, "row", kNoPlace, kNoPlace) && IntAt(wire, "column", kNoPlace, kNoPlace);
  const std::optional<Square> square = SquareAt(wire);
  if (!board || !piece || !outcome || !question || (!square && !placeless)) return false;
  observer.OnPlacementTried({*board, static_cast<Piece>(*piece), square,
                             static_cast<PlacementOutcome>(*outcome), *question});
  return true;
}

bool TellBoardEnded(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> board = BoardAt(wire);
  const std::optional<bool> solved = BoolAt(wire, "solved");
  const std::optional<int> questions = IntAt(wire, "questions", 0, kMost);
  const std::optional<int> score = IntAt(wire, "score", 0, kMost);
  if (!board || !solved || !questions || !score) return false;
  // The score is the one on the wire; giving it here means the default BoardScore calculation in
  // BoardEnded is not used.
  observer.OnBoardEnded({*board, *solved, *questions, *score});
  return true;
}

bool TellSetEnded(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> total = IntAt(wire, "total", 0, kMost);
  if (!total) return false;
  observer.OnSetEnded({*total});
  return true;
}

bool TellPromptShown(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> prompt =
      IntAt(wire, "prompt", 0, static_cast<int>(kPromptNames.size()) - 1);
  // The range starts at 0, one below the rook, because 0 stands for no piece; it is turned into an
  // empty optional below.
  const std::optional<int> piece = IntAt(wire, "piece", 0, kKing);
  if (!prompt || !piece) return false;
  PromptShown event{static_cast<Prompt>(*prompt), std::nullopt};
  if (*piece != 0) event.piece = static_cast<Piece>(*piece);
  observer.OnPromptShown(event);
  return true;
}

bool TellProgramEnded(const json::Value& wire, GameObserver& observer) {
  const std::optional<int> reason =
      IntAt(wire, "reason", 0, static_cast<int>(kEndReasonNames.size()) - 1);
  // The one number here that may be negative, hence the lower bound of -kMost.
  const std::optional<int> status = IntAt(wire, "status", -kMost, kMost);
  if (!reason || !status) return false;
  observer.OnProgramEnded({static_cast<EndReason>(*reason), *status});
  return true;
}

struct WireKind {
  std::string_view kind;
  // cppcheck-suppress unusedStructMember
  bool (*tell)(const json::Value&, GameObserver&);
};
// Each kind must match the literal its WireText overload writes. A new event needs an overload, a
// Tell function and a row here, with the array's size raised.
constexpr std::array<WireKind, 8> kKinds = {{
    {"setBegan", TellSetBegan},
    {"boardBegan", TellBoardBegan},
    {"squareAsked", TellSquareAsked},
    {"placementTried", TellPlacementTried},
    {"boardEnded", TellBoardEnded},
    {"setEnded", TellSetEnded},
    {"promptShown", TellPromptShown},
    {"programEnded", TellProgramEnded},
}};

// The `count` values of an enumeration numbered from 0, by name.
template <typename Enum>
void WriteNumbers(json::Writer& writer, std::string_view key, std::size_t count) {
  // NameOf is chosen by the type Enum. The count must be the size of that enumeration's name
  // table, since NameOf indexes it unchecked; six prompts give gameNumber 0 up to anotherRound 5.
  writer.Key(key).Object();
  for (int number = 0; number < static_cast<int>(count); ++number)
    writer.Key(NameOf(static_cast<Enum>(number))).Integer(number);
  writer.End();
}

}  // namespace

std::string WireText(const SetBegan& event) {
  return ObjectOf("setBegan", Real("gameNumber", event.gameNumber), Real("seed", event.seed),
                  Whole("randomState", event.randomState), Flag("piecesShown", event.piecesShown),
                  Day(event.daily));
}

std::string WireText(const BoardBegan& event) {
  return ObjectOf("boardBegan", Whole("board", event.board), Pieces(event.pieces));
}

std::string WireText(const SquareAsked& event) {
  return ObjectOf("squareAsked", Whole("board", event.board), Place(event.square),
                  Whole("count", event.count), Whole("question", event.question));
}

// A cancelled try has no square, so Place writes -1 for row and column, the pair
// TellPlacementTried takes as placeless.
std::string WireText(const PlacementTried& event) {
  return ObjectOf("placementTried", Whole("board", event.board), Whole("piece", event.piece),
                  Place(event.square), Whole("outcome", static_cast<int>(event.outcome)),
                  Whole("question", event.question));
}

std::string WireText(const BoardEnded& event) {
  return ObjectOf("boardEnded", Whole("board", event.board), Flag("solved", event.solved),
                  Whole("questions", event.questions), Whole("score", event.score));
}

std::string WireText(const SetEnded& event) {
  return ObjectOf("setEnded", Whole("total", event.total));
}

std::string WireText(const PromptShown& event) {
  // Piece{} has the value 0, which TellPromptShown reads back as no piece.
  return ObjectOf("promptShown", Whole("prompt", static_cast<int>(event.prompt)),
                  Whole("piece", event.piece.value_or(Piece{})));
}

std::string WireText(const ProgramEnded& event) {
  return ObjectOf("programEnded", Whole("reason", static_cast<int>(event.reason)),
                  Whole("status", event.status));
}

bool TellWireText(std::string_view text, GameObserver& observer) {
  const std::optional<json::Value> wire = json::Parse(text);
  if (!wire) return false;
  const json::Value* kind = wire->Find("kind");
  if (kind == nullptr || kind->type != json::Value::Type::kString) return false;
  const auto* entry = std::find_if(kKinds.begin(), kKinds.end(), [kind](const WireKind& named) {
    return named.kind == kind->text;
  });
  // The end test comes first so that an unknown kind returns false instead of calling through a
  // row that does not exist.
  return entry != kKinds.end() && entry->tell(*wire, observer);
}

std::string WireNumbersText() {
  json::Writer writer;
  writer.Object();
  WriteNumbers<Prompt>(writer, "prompt", kPromptNames.size());
  WriteNumbers<PlacementOutcome>(writer, "outcome", kOutcomeWords.size());
  WriteNumbers<EndReason>(writer, "endReason", kEndReasonNames.size());
  // Pieces are keyed by letter and written with their own enumeration values. Walking kPieces
  // instead of counting from 0 keeps the 0 that means no piece out of the list.
  writer.Key("piece").Object();
  for (const Piece piece : kPieces) writer.Key(std::string(1, LetterOf(piece))).Integer(piece);
  writer.End();
  writer.End();
  return std::move(writer).Text();
}

}  // namespace sleuth
