// JSON as the program writes it for scripts and for the page: one small
// writer through which every value goes, so that every string is escaped
// and every number is a plain decimal (never an exponent, never "inf" or
// "nan"); and a small reader, for the events the page hands its coach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sleuth::json {

// How the text is laid out. Objects and arrays opened at a depth below
// `brokenDepth` put each member on a line of its own, indented two blanks a
// depth; deeper ones stay on one line. `spaced` puts a blank after each
// comma and colon on such a line.
struct Layout {
  int brokenDepth = 0;
  bool spaced = false;
};

// Builds one JSON value. Calls come in the order of the text: Object or
// Array, then its members (Key before each member of an object), then End.
//   Writer writer;
//   writer.Object().Key("game").Integer(42).End();
//   std::move(writer).Text()  // {"game":42}
class Writer {
 public:
  explicit Writer(Layout layout = {}) : layout_(layout) {}

  Writer& Object();
  Writer& Array();
  Writer& End();
  Writer& Key(std::string_view name);

  Writer& String(std::string_view text);
  Writer& Integer(std::int64_t number);
  Writer& Unsigned(std::uint64_t number);
  // The fewest decimals that read back as the same single-precision value.
  Writer& Decimal(float number);
  // The fewest decimals that read back as the same double.
  Writer& Double(double number);
  // With `decimals` digits after the point, as "%.2f" writes them.
  Writer& Fixed(double number, int decimals);
  Writer& Bool(bool value);
  Writer& Null();
  // The integer, or null for nothing.
  Writer& Integer(const std::optional<int>& number);
  // A value already written as JSON, as it is.
  Writer& Raw(std::string_view json);

  // The whole value; every Object and Array ended.
  std::string Text() &&;

 private:
  void BeginValue();
  Writer& Open(char bracket);
  void BreakLine(std::size_t depth);

  struct Level {
    char closing = '}';
    bool empty = true;
  };
  Layout layout_;
  std::vector<Level> levels_;
  std::string text_;
  bool keyWritten_ = false;
};

// The text as a JSON string, quotes included: quotes, backslashes and
// control characters escaped, U+2028 and U+2029 too (a script's line ends),
// and bytes that are not UTF-8 replaced by U+FFFD.
std::string Quoted(std::string_view text);

// The number in plain decimals, the fewest that read back as the same
// single-precision value: "10", "6900", "42.5", "0.1". Infinities and NaN
// are "inf", "-inf" and "nan" (JSON writes them as null).
std::string ShortestDecimal(float number);

// A value read from JSON text.
struct Value {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  // An array's items, or an object's member values in the order written.
  std::vector<Value> items;
  // An object's keys, one for each item.
  std::vector<std::string> keys;

  // The member of an object by its key, or null when there is none.
  const Value* Find(std::string_view key) const;
};

// The value of a whole JSON text, or nothing when it is not JSON (or nests
// deeper than any text of ours).
std::optional<Value> Parse(std::string_view text);

}  // namespace sleuth::json
