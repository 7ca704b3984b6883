/*
 * Writes values as JSON text and reads JSON text back into a tree of values. On the writing side
 * each value first passes through BeginValue, which uses the stack of open brackets and the
 * pending-key flag to decide on commas and line breaks, so calls must come in the order of the
 * text. On the reading side a recursive descent moves one shared position through the text, and
 * the first failure passes up through the callers and refuses the whole document. Both sides judge
 * UTF-8 by the same table, but the writer replaces bad bytes where the reader refuses them.
 */
#include "json/json.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "json/decimals.h"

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
    // The table's ranges do not overlap, so the first match settles it. Bytes 0x80 to 0xC1 and
    // 0xF5 to 0xFF match no entry and end in the 0 below.
    if (lead < entry.first || lead > entry.last) continue;
    // Checked before the bytes after the lead are read: a character cut off by the end of the text
    // counts as malformed.
    if (entry.length > text.size() - at) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < entry.secondLow || second > entry.secondHigh) return 0;
    // Only the second byte has a range that depends on the lead; the third and fourth may be any
    // continuation byte.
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

// Deeper documents are refused rather than read on the stack.
constexpr int kDeepest = 64;

// Each branch puts the high bits into the lead byte and six bits into each byte after it. U+00E9
// takes two bytes: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The characters of JSON's short escapes, and the letter of each.
constexpr std::string_view kEscaped = "\"\\/\b\f\n\r\t";
// Must stay in step with kEscaped, since an index found here is used there: 'n' is at 5, and so is
// the line feed.
constexpr std::string_view kEscapes = "\"\\/bfnrt";

// Each method ending in "Here" starts at at_ and leaves it just past what it read. After a failure
// at_ may stand anywhere, so callers give up rather than try another reading. The text is only
// viewed and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document() {
    std::optional<Value> value = ValueHere(0);
    SkipBlanks();
    // Blanks may follow the value, but anything else, such as a second value, refuses the
    // document.
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }

  bool Take(char wanted) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != wanted) return false;
    ++at_;
    return true;
  }

  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<Value> ValueHere(int depth) {
    // The outermost value has depth 0, so 65 brackets may nest; a value inside the 65th would have
    // depth 65 and is refused.
    if (depth > kDeepest) return std::nullopt;
    SkipBlanks();
    if (at_ >= text_.size()) return std::nullopt;
    Value value;
    switch (text_[at_]) {
      case '{':
        return ObjectHere(depth);
      case '[':
        return ArrayHere(depth);
      case '"': {
        value.type = Value::Type::kString;
        std::optional<std::string> text = StringHere();
        if (!text) return std::nullopt;
        value.text = std::move(*text);
        return value;
      }
      case 't':
      case 'f':
        value.type = Value::Type::kBool;
        value.boolean = text_[at_] == 't';
        // Only the word itself is compared. In "truex" the x is left over, and the caller refuses
        // it because it is no comma, closing bracket or end of text.
        if (!TakeWord(value.boolean ? "true" : "false")) return std::nullopt;
        return value;
      case 'n':
        if (!TakeWord("null")) return std::nullopt;
        return value;
      // Any other character lands here too and is refused there for want of a digit.
      default:
        return NumberHere();
    }
  }

  // The items of an array or the members of an object, from the opening
  // bracket to `closing`, each taken by `item`, with commas between.
  template <typename Item>
  bool ItemsHere(char closing, Item item) {
    ++at_;
    // An empty list is settled before the loop because the loop demands an item after each comma;
    // that is also what refuses "[1,]".
    if (Take(closing)) return true;
    do {
      if (!item()) return false;
    } while (Take(','));
    return Take(closing);
  }

  std::optional<Value> ArrayHere(int depth) {
    Value array;
    array.type = Value::Type::kArray;
    const bool read = ItemsHere(']', [&] {
      std::optional<Value> item = ValueHere(depth + 1);
      if (item) array.items.push_back(std::move(*item));
      return item.has_value();
    });
    if (!read) return std::nullopt;
    return array;
  }

  std::optional<Value> ObjectHere(int depth) {
    Value object;
    object.type = Value::Type::kObject;
    const bool read = ItemsHere('}', [&] {
      SkipBlanks();
      // StringHere steps over its first character without looking at it, so the quote has to be
      // checked here.
      if (at_ >= text_.size() || text_[at_] != '"') return false;
      std::optional<std::string> key = StringHere();
      if (!key || !Take(':')) return false;
      std::optional<Value> item = ValueHere(depth + 1);
      if (!item) return false;
      // Key and value are added together, once both have been read, so that keys[i] belongs to
      // items[i]. A repeated key is kept as another member.
      object.keys.push_back(std::move(*key));
      object.items.push_back(std::move(*item));
      return true;
    });
    if (!read) return std::nullopt;
    return object;
  }

  // The four hex digits of a \u escape.
  std::optional<char32_t> HexHere() {
    // One check covers all four reads below.
    if (at_ + 4 > text_.size()) return std::nullopt;
    char32_t code = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const char character = text_[at_++];
      const std::size_t place =
          std::string_view("0123456789abcdef").find(static_cast<char>(character | 0x20));
      if (place == std::string_view::npos) return std::nullopt;
      code = code * 16 + static_cast<char32_t>(place);
    }
    return code;
  }

  // A \u escape, a surrogate pair as one; a lone surrogate reads as U+FFFD.
  std::optional<char32_t> UnicodeEscapeHere() {
    std::optional<char32_t> code = HexHere();
    if (!code) return std::nullopt;
    if (*code < 0xD800 || *code > 0xDFFF) return code;
    if (*code >= 0xDC00 || !TakeWord("\\u")) return 0xFFFD;
    std::optional<char32_t> low = HexHere();
    if (!low) return std::nullopt;
    if (*low < 0xDC00 || *low > 0xDFFF) return 0xFFFD;
    return 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
  }

  std::optional<std::string> StringHere() {
    ++at_;
    std::string text;
    while (at_ < text_.size()) {
      const char character = text_[at_];
      if (character == '"') {
        ++at_;
        return text;
      }
      // The cast matters where char is signed: without it the bytes of UTF-8 characters would be
      // negative and be refused as control characters.
      if (static_cast<unsigned char>(character) < 0x20) return std::nullopt;
      if (character != '\\') {
        const std::size_t length =
            static_cast<unsigned char>(character) < 0x80 ? 1 : CharacterLength(text_, at_);
        // A malformed character refuses the document; nothing is put in its place.
        if (length == 0) return std::nullopt;
        text += text_.substr(at_, length);
        at_ += length;
        continue;
      }
      // Steps over the backslash, which must not be the last character of the text.
      if (++at_ >= text_.size()) return std::nullopt;
      const char escape = text_[at_++];
      if (escape == 'u') {
        std::optional<char32_t> code = UnicodeEscapeHere();
        if (!code) return std::nullopt;
        AppendUtf8(text, *code);
      } else if (const std::size_t place = kEscapes.find(escape); place != std::string_view::npos) {
        text += kEscaped[place];
      } else {
        return std::nullopt;
      }
    }
    // The text ran out before the closing quote.
    return std::nullopt;
  }

  // Returns how many digits were passed, which may be none; the callers decide whether that is an
  // error.
  std::size_t DigitsHere() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ - start;
  }

  // JSON's number: a minus, no leading zeros, a fraction and an exponent
  // each with digits.
  std::optional<Value> NumberHere() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    const std::size_t whole = at_;
    const std::size_t wholeDigits = DigitsHere();
    // The first digit matters only when more follow: "0" and "0.5" pass, "01" and a bare "-" do
    // not.
    if (wholeDigits == 0 || (wholeDigits > 1 && text_[whole] == '0')) return std::nullopt;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (DigitsHere() == 0) return std::nullopt;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (DigitsHere() == 0) return std::nullopt;
    }
    Value value;
    value.type = Value::Type::kNumber;
    // The slice has already passed the checks above, so forms that strtod would also take, such as
    // hexadecimal or "inf", do not reach it. A number too large for a double, such as 1e999,
    // becomes infinity.
    value.number = DecimalValue(text_.substr(start, at_ - start)).value_or(0);
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The fewest decimals after the point, up to `most`, that `readsBack` takes
// for the same number.
template <typename Number>
std::string FewestDecimals(Number number, int most, Number (*read)(const char*, char**)) {
  // Tries 0, 1, 2 and more decimals until the text reads back equal: 42.5 is first written "42",
  // which differs, then "42.5", which ends the search. Callers must keep NaN out, as it equals
  // nothing and would run through all the tries.
  std::string digits;
  for (int decimals = 0; decimals <= most; ++decimals) {
    const auto value = static_cast<double>(number);
    // The first call only measures; the second writes, its terminator falling on the string's own.
    digits.resize(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, value)));
    std::snprintf(digits.data(), digits.size() + 1, "%.*f", decimals, value);
    // Read back in the locale it was written in.
    if (read(digits.c_str(), nullptr) == number) break;
  }
  // The locale's point is replaced only now, because the loop's reading function expects it.
  return WithDecimalPoint(digits);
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
      // Moves one byte on, not a whole character, so that a valid character after the bad byte
      // survives. E2 80 followed by a quote gives two U+FFFD and then the escaped quote.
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
  return FewestDecimals(number, kMostDecimals, std::strtof);
}

void Writer::BreakLine(std::size_t depth) {
  text_ += '\n';
  text_.append(2 * depth, ' ');
}

void Writer::BeginValue() {
  // Key has already written the comma, the line break and the colon, so the value follows
  // directly.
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
  // The innermost open bracket has depth size() - 1, hence "at most" here for the layout's
  // "below". With brokenDepth 1 the outermost members get their own lines and those nested inside
  // do not.
  const bool broken = static_cast<int>(levels_.size()) <= layout_.brokenDepth;
  // A comma before a line break takes no blank, which would trail at the end of the line.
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
  // The blank after the colon depends on the layout's spaced alone, so members on broken lines
  // have it too.
  text_ += layout_.spaced ? ": " : ":";
  keyWritten_ = true;
  return *this;
}

Writer& Writer::Open(char bracket) {
  // Must come before the push: the comma and line break belong to the enclosing level, not to the
  // one being opened.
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
  // The level is already popped, so size() is now its own depth, and the closing bracket lines up
  // with the line that opened it. An empty object or array stays "{}" or "[]".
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
  // Tested before BeginValue because Null calls it itself; calling it twice would write a second
  // comma in an array.
  if (!std::isfinite(number)) return Null();
  BeginValue();
  text_ += ShortestDecimal(number);
  return *this;
}

Writer& Writer::Double(double number) {
  if (!std::isfinite(number)) return Null();
  // The smallest subnormal double reads back from 1074 decimals.
  constexpr int kMostDecimals = 1080;
  BeginValue();
  text_ += FewestDecimals(number, kMostDecimals, std::strtod);
  return *this;
}

Writer& Writer::Fixed(double number, int decimals) {
  if (!std::isfinite(number)) return Null();
  assert(decimals >= 0 && decimals <= 17);
  BeginValue();
  // Beyond 1e17 "%f" writes every digit: still a plain decimal, only long.
  text_ += DecimalText(number, decimals);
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

// Commas and a pending key are handled as for other values, but the text is neither checked nor
// laid out anew. The caller must pass exactly one complete value.
Writer& Writer::Raw(std::string_view json) {
  BeginValue();
  text_ += json;
  return *this;
}

// Callable only on an expiring writer, since it moves the text out instead of copying it.
std::string Writer::Text() && {
  assert(levels_.empty() && !keyWritten_ && "every object and array ended");
  return std::move(text_);
}

}  // namespace sleuth::json

namespace sleuth::json {

// Searches in the order written, so the first of several equal keys wins. Values without keys give
// null. The pointer leads into items and holds only while this value lives and its items are
// unchanged.
const Value* Value::Find(std::string_view key) const {
  for (std::size_t index = 0; index < keys.size(); ++index) {
    if (keys[index] == key) return &items[index];
  }
  return nullptr;
}

// The result owns its strings, so the text need not outlive the call.
std::optional<Value> Parse(std::string_view text) {
  return Reader(text).Document();
}

}  // namespace sleuth::json
