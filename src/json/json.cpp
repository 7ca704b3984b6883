#include "json/json.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sleuth::json {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A lead byte of UTF-8: how many bytes its character takes, and the range
// its second byte must lie in (which rules out overlong forms, surrogates
// and code points beyond U+10FFFF).
struct LeadByte {
  unsigned char first, last;  // the lead bytes this entry covers
  std::size_t length;
  unsigned char secondLow, secondHigh;
};
constexpr std::array<LeadByte, 8> kLeadBytes = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The length of the well-formed UTF-8 character of two or more bytes at
// `at`, or 0 where the bytes there form none.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  for (const LeadByte& entry : kLeadBytes) {
    if (lead < entry.first || lead > entry.last) continue;
    if (entry.length > text.size() - at) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < entry.secondLow || second > entry.secondHigh) return 0;
    for (std::size_t next = 2; next < entry.length; ++next) {
      if (!IsContinuation(static_cast<unsigned char>(text[at + next]))) return 0;
    }
    return entry.length;
  }
  return 0;
}

// The escape of a byte below 0x80 that JSON does not take as it is, or
// nothing.
std::string_view ShortEscape(char character) {
  switch (character) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    default:
      return {};
  }
}

void AppendAscii(std::string& quoted, char character) {
  if (const std::string_view escape = ShortEscape(character); !escape.empty()) {
    quoted += escape;
  } else if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) {
    std::array<char, 8> code{};
    std::snprintf(code.data(), code.size(), "\\u%04x", static_cast<unsigned>(character));
    quoted += code.data();
  } else {
    quoted += character;
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      AppendAscii(quoted, text[at]);
      ++at;
      continue;
    }
    const std::size_t length = CharacterLength(text, at);
    if (length == 0) {
      quoted += kReplacement;
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    if (character == "\xE2\x80\xA8") {
      quoted += "\\u2028";
    } else if (character == "\xE2\x80\xA9") {
      quoted += "\\u2029";
    } else {
      quoted += character;
    }
    at += length;
  }
  quoted += '"';
  return quoted;
}

std::string ShortestDecimal(float number) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  // The largest float has 39 digits before the point; the smallest
  // subnormal reads back from 45 decimals.
  constexpr int kMostDecimals = 50;
  std::array<char, 128> digits{};
  for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
    std::snprintf(digits.data(), digits.size(), "%.*f", decimals, static_cast<double>(number));
    if (std::strtof(digits.data(), nullptr) == number) break;
  }
  return digits.data();
}

void Writer::BreakLine(std::size_t depth) {
  text_ += '\n';
  text_.append(2 * depth, ' ');
}

void Writer::BeginValue() {
  if (keyWritten_) {
    keyWritten_ = false;
    return;
  }
  if (levels_.empty()) {
    assert(text_.empty() && "one value at the top");
    return;
  }
  assert(levels_.back().closing == ']' && "a member of an object needs its key first");
  Level& level = levels_.back();
  const bool broken = static_cast<int>(levels_.size()) <= layout_.brokenDepth;
  if (!level.empty) text_ += (layout_.spaced && !broken) ? ", " : ",";
  if (broken) BreakLine(levels_.size());
  level.empty = false;
}

Writer& Writer::Key(std::string_view name) {
  assert(!levels_.empty() && levels_.back().closing == '}' && !keyWritten_);
  Level& level = levels_.back();
  const bool broken = static_cast<int>(levels_.size()) <= layout_.brokenDepth;
  if (!level.empty) text_ += (layout_.spaced && !broken) ? ", " : ",";
  if (broken) BreakLine(levels_.size());
  level.empty = false;
  text_ += Quoted(name);
  text_ += layout_.spaced ? ": " : ":";
  keyWritten_ = true;
  return *this;
}

Writer& Writer::Open(char bracket) {
  BeginValue();
  text_ += bracket;
  levels_.push_back({bracket == '{' ? '}' : ']', true});
  return *this;
}

Writer& Writer::Object() {
  return Open('{');
}

Writer& Writer::Array() {
  return Open('[');
}

Writer& Writer::End() {
  assert(!levels_.empty() && !keyWritten_);
  const Level level = levels_.back();
  levels_.pop_back();
  if (!level.empty && static_cast<int>(levels_.size()) < layout_.brokenDepth) {
    BreakLine(levels_.size());
  }
  text_ += level.closing;
  return *this;
}

Writer& Writer::String(std::string_view text) {
  BeginValue();
  text_ += Quoted(text);
  return *this;
}

Writer& Writer::Integer(std::int64_t number) {
  BeginValue();
  text_ += std::to_string(number);
  return *this;
}

Writer& Writer::Unsigned(std::uint64_t number) {
  BeginValue();
  text_ += std::to_string(number);
  return *this;
}

Writer& Writer::Decimal(float number) {
  if (!std::isfinite(number)) return Null();
  BeginValue();
  text_ += ShortestDecimal(number);
  return *this;
}

Writer& Writer::Fixed(double number, int decimals) {
  if (!std::isfinite(number)) return Null();
  assert(decimals >= 0 && decimals <= 17);
  BeginValue();
  // Beyond 1e17 "%f" writes every digit: still a plain decimal, only long.
  std::array<char, 400> digits{};
  std::snprintf(digits.data(), digits.size(), "%.*f", decimals, number);
  text_ += digits.data();
  return *this;
}

Writer& Writer::Bool(bool value) {
  BeginValue();
  text_ += value ? "true" : "false";
  return *this;
}

Writer& Writer::Null() {
  BeginValue();
  text_ += "null";
  return *this;
}

Writer& Writer::Integer(const std::optional<int>& number) {
  return number ? Integer(static_cast<std::int64_t>(*number)) : Null();
}

std::string Writer::Text() && {
  assert(levels_.empty() && !keyWritten_ && "every object and array ended");
  return std::move(text_);
}

}  // namespace sleuth::json
