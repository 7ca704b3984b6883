// JSON as the game writes it (the scores, the reports, the events handed to
// the page) and reads it back (the events the page's coach takes). Texts are
// UTF-8; the writer escapes what JSON requires and nothing else, and the
// reader takes any JSON text up to a depth that no document of ours nears.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sleuth::json {

// Writes one value, built up call by call: a member's key before its value,
// the separators and the escapes put in by the writer.
class Writer {
 public:
  Writer& BeginObject();
  Writer& EndObject();
  Writer& BeginArray();
  Writer& EndArray();
  Writer& Key(std::string_view key);

  Writer& String(std::string_view text);
  Writer& Int(std::int64_t number);
  // The shortest form that reads back as the same double.
  Writer& Number(double number);
  // With exactly `decimals` digits after the point.
  Writer& Fixed(double number, int decimals);
  Writer& Bool(bool value);
  Writer& Null();
  // A value already written as JSON.
  Writer& Raw(std::string_view json);

  const std::string& Text() const { return text_; }

 private:
  void Separate();
  Writer& Open(char bracket);
  Writer& Close(char bracket);

  std::string text_;
  // For each array or object open, whether it holds a value yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
};

// A JSON text in double quotes, escaped.
std::string Quoted(std::string_view text);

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

// The value of a whole JSON text, or nothing when it is not JSON.
std::optional<Value> Parse(std::string_view text);

}  // namespace sleuth::json
