#include "json/json.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sleuth::json {
namespace {

// Deeper documents are refused rather than read on the stack.
constexpr int kDeepest = 64;

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  struct Form {
    unsigned char low, high;  // the lead bytes of this length
    std::size_t length;
    char32_t least;  // the smallest code point it may carry
  };
  static constexpr std::array<Form, 3> kForms = {{
      {0xC2, 0xDF, 2, 0x80},
      {0xE0, 0xEF, 3, 0x800},
      {0xF0, 0xF4, 4, 0x10000},
  }};
  for (const Form& form : kForms) {
    if (lead < form.low || lead > form.high) continue;
    if (at + form.length > text.size()) return 0;
    char32_t code = lead & (0x7F >> form.length);
    for (std::size_t next = 1; next < form.length; ++next) {
      const auto byte = static_cast<unsigned char>(text[at + next]);
      if ((byte & 0xC0) != 0x80) return 0;
      code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < form.least || code > 0x10FFFF || surrogate ? 0 : form.length;
  }
  return 0;
}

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

// The escapes of the characters that have a short one.
constexpr std::string_view kEscaped = "\"\\\b\f\n\r\t";
constexpr std::string_view kEscapes = "\"\\bfnrt";

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document() {
    std::optional<Value> value = ValueHere(0);
    SkipBlanks();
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
        if (!TakeWord(value.boolean ? "true" : "false")) return std::nullopt;
        return value;
      case 'n':
        if (!TakeWord("null")) return std::nullopt;
        return value;
      default:
        return NumberHere();
    }
  }

  std::optional<Value> ArrayHere(int depth) {
    Value array;
    array.type = Value::Type::kArray;
    ++at_;
    if (Take(']')) return array;
    do {
      std::optional<Value> item = ValueHere(depth + 1);
      if (!item) return std::nullopt;
      array.items.push_back(std::move(*item));
    } while (Take(','));
    if (!Take(']')) return std::nullopt;
    return array;
  }

  std::optional<Value> ObjectHere(int depth) {
    Value object;
    object.type = Value::Type::kObject;
    ++at_;
    if (Take('}')) return object;
    do {
      SkipBlanks();
      if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
      std::optional<std::string> key = StringHere();
      if (!key || !Take(':')) return std::nullopt;
      std::optional<Value> item = ValueHere(depth + 1);
      if (!item) return std::nullopt;
      object.keys.push_back(std::move(*key));
      object.items.push_back(std::move(*item));
    } while (Take(','));
    if (!Take('}')) return std::nullopt;
    return object;
  }

  // The four hex digits of a \u escape.
  std::optional<char32_t> HexHere() {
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
      if (static_cast<unsigned char>(character) < 0x20) return std::nullopt;
      if (character != '\\') {
        const std::size_t length = SequenceAt(text_, at_);
        if (length == 0) return std::nullopt;
        text += text_.substr(at_, length);
        at_ += length;
        continue;
      }
      if (++at_ >= text_.size()) return std::nullopt;
      const char escape = text_[at_++];
      if (escape == 'u') {
        std::optional<char32_t> code = UnicodeEscapeHere();
        if (!code) return std::nullopt;
        AppendUtf8(text, *code);
      } else if (escape == '/') {
        text += '/';
      } else if (const std::size_t place = kEscapes.find(escape); place != std::string_view::npos) {
        text += kEscaped[place];
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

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
    value.number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const char character = text[at];
    if (const std::size_t place = kEscaped.find(character); place != std::string_view::npos) {
      quoted += '\\';
      quoted += kEscapes[place];
      ++at;
    } else if (static_cast<unsigned char>(character) < 0x20) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(character));
      quoted += escape.data();
      ++at;
    } else if (const std::size_t length = SequenceAt(text, at); length > 0) {
      quoted += text.substr(at, length);
      at += length;
    } else {
      // A byte that is no UTF-8 would make the whole text unreadable.
      quoted += "\\ufffd";
      ++at;
    }
  }
  return quoted + "\"";
}

void Writer::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) text_ += ',';
  filled_.back() = true;
}

Writer& Writer::Open(char bracket) {
  Separate();
  text_ += bracket;
  filled_.push_back(false);
  return *this;
}

Writer& Writer::Close(char bracket) {
  assert(!filled_.empty() && !afterKey_);
  filled_.pop_back();
  text_ += bracket;
  return *this;
}

Writer& Writer::BeginObject() {
  return Open('{');
}
Writer& Writer::EndObject() {
  return Close('}');
}
Writer& Writer::BeginArray() {
  return Open('[');
}
Writer& Writer::EndArray() {
  return Close(']');
}

Writer& Writer::Key(std::string_view key) {
  Separate();
  text_ += Quoted(key);
  text_ += ':';
  afterKey_ = true;
  return *this;
}

Writer& Writer::String(std::string_view text) {
  Separate();
  text_ += Quoted(text);
  return *this;
}

Writer& Writer::Int(std::int64_t number) {
  Separate();
  text_ += std::to_string(number);
  return *this;
}

Writer& Writer::Number(double number) {
  if (!std::isfinite(number)) return Null();
  std::array<char, 32> text{};
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text.data(), text.size(), "%.*g", digits, number);
    if (std::strtod(text.data(), nullptr) == number) break;
  }
  Separate();
  text_ += text.data();
  return *this;
}

Writer& Writer::Fixed(double number, int decimals) {
  if (!std::isfinite(number)) return Null();
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, number)),
                   '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, number);
  Separate();
  text_ += text;
  return *this;
}

Writer& Writer::Bool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
  return *this;
}

Writer& Writer::Null() {
  Separate();
  text_ += "null";
  return *this;
}

Writer& Writer::Raw(std::string_view json) {
  Separate();
  text_ += json;
  return *this;
}

const Value* Value::Find(std::string_view key) const {
  for (std::size_t index = 0; index < keys.size(); ++index) {
    if (keys[index] == key) return &items[index];
  }
  return nullptr;
}

std::optional<Value> Parse(std::string_view text) {
  return Reader(text).Document();
}

}  // namespace sleuth::json
