// Replies as a player might type them, fed to ParseNumber and the item rules.
// A reply that is a plain decimal numeral (blanks anywhere, a sign, digits
// with at most one point, an exponent after E or D) reads as the C library
// reads the same numeral; "&H" with up to eight hexadecimal digits reads as
// their value taken as a signed 16-bit or 32-bit number. The item of a reply
// is always a part of it, and a reply without quotes or commas is its own
// item without the blanks around it.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/input.h"
#include "console/reply_item.h"
#include "fuzz_check.h"

namespace sleuth::fuzz {
namespace {

bool IsDigit(char character) {
  return character >= '0' && character <= '9';
}

// The reply without its blanks, which ParseNumber passes over anywhere.
std::string WithoutBlanks(std::string_view reply) {
  std::string kept;
  for (const char character : reply) {
    if (character != ' ' && character != '\t' && character != '\n' && character != '\r') {
      kept += character;
    }
  }
  return kept;
}

// The value of a plain decimal numeral that makes up the whole text, by the
// C library; nothing when the text is no such numeral.
std::optional<double> PlainDecimal(const std::string& text) {
  std::size_t at = 0;
  std::string numeral;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) numeral += text[at++];
  bool digits = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      digits = true;
    } else if (text[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    numeral += text[at];
  }
  if (!digits) return std::nullopt;
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    std::string exponent = "e";
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent += text[at++];
    const std::size_t firstDigit = at;
    while (at < text.size() && IsDigit(text[at]) && at - firstDigit < 6) exponent += text[at++];
    if (at > firstDigit) numeral += exponent;
  }
  if (at != text.size()) return std::nullopt;
  return std::strtod(numeral.c_str(), nullptr);
}

// The value of "&H" and one to eight hexadecimal digits making up the whole
// text; nothing for any other text.
std::optional<double> PlainHexadecimal(const std::string& text) {
  if (text.size() < 3 || text.size() > 10 || text[0] != '&' || (text[1] != 'H' && text[1] != 'h')) {
    return std::nullopt;
  }
  for (std::size_t at = 2; at < text.size(); ++at) {
    if (std::isxdigit(static_cast<unsigned char>(text[at])) == 0) return std::nullopt;
  }
  const auto value = static_cast<std::uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
  if (value < 65536) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

bool SameNumber(double left, double right) {
  return left == right || (std::isnan(left) && std::isnan(right));
}

void CheckNumber(const std::string& reply) {
  const double value = ParseNumber(reply);
  const std::string kept = WithoutBlanks(reply);
  if (const std::optional<double> expected = PlainDecimal(kept)) {
    Check(SameNumber(value, *expected), "a plain numeral reads as the C library reads it");
    // A type mark behind a numeral ends it without changing its value.
    Check(SameNumber(ParseNumber(reply + "#"), *expected), "a type mark leaves the value");
  }
  if (const std::optional<double> expected = PlainHexadecimal(kept)) {
    Check(value == *expected, "&H and hexadecimal digits read as their signed value");
  }
  if (kept.find_first_of("0123456789&") == std::string::npos) {
    Check(value == 0, "a reply without digits reads as 0");
  }
}

void CheckItem(const std::string& reply) {
  const std::optional<Text> item = ExtractItem(reply);
  if (item) Check(reply.find(*item) != std::string::npos, "an item is a part of its reply");
  if (reply.find_first_of(",\"") == std::string::npos) {
    // Blanks before it are skipped, spaces behind it cut.
    const std::size_t first = reply.find_first_not_of(" \t\n");
    const std::string rest = first == std::string::npos ? std::string() : reply.substr(first);
    Check(item.has_value(), "a reply without quotes or commas has an item");
    Check(*item == rest.substr(0, rest.find_last_not_of(' ') + 1),
          "that item is the reply without the blanks around it");
  }
  if (item && item->find(',') != std::string::npos) {
    Check(reply.find('"') != std::string::npos, "only a quoted item holds a comma");
  }
}

}  // namespace
}  // namespace sleuth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  sleuth::fuzz::CheckNumber(reply);
  sleuth::fuzz::CheckItem(reply);
  return 0;
}
