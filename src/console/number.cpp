// Reading the number at the start of a reply. Blanks count for nothing
// anywhere in it; the number ends at the first character that cannot go on
// with it, so a type mark behind it (#, !, %, &) ends it without changing
// its value, wherever it stands.
//
// The decimal value comes from std::from_chars where the standard library
// has it for floating point, else from strtod on the same numeral, which
// holds no decimal point and so reads alike in every locale.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <version>

#include "console/input.h"
#include "console/text.h"

namespace sleuth {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
// Exponent digits beyond this size can only overflow or underflow.
constexpr long kExponentLimit = 100000;

// Reads a text from the left, passing over blanks wherever they stand.
struct NumeralReader {
  std::string_view rest;

  // The next character that is not a blank; '\0' at the end.
  char Peek() {
    rest.remove_prefix(std::min(rest.find_first_not_of(kNumberBlanks), rest.size()));
    return rest.empty() ? '\0' : rest.front();
  }
  void Skip() { rest.remove_prefix(1); }
  // Takes the next character when it is one of `wanted`.
  bool TakeAny(std::string_view wanted) {
    const char next = Peek();
    if (next == '\0' || wanted.find(next) == std::string_view::npos) return false;
    Skip();
    return true;
  }
  // Takes the next character when it is a digit of `base`, giving its value.
  int TakeDigit(int base) {
    const char next = Peek();
    const char upper = UpperCase(next);
    const std::size_t value = upper == '\0' ? std::string_view::npos : kDigits.find(upper);
    if (value >= static_cast<std::size_t>(base)) return -1;
    Skip();
    return static_cast<int>(value);
  }
};

// The value of decimal digits scaled by a power of ten, rounded to the
// nearest double. Beyond the double range it is an infinity or zero.
double ScaledValue(const std::string& digits, long exponent) {
  const std::string numeral = digits + "e" + std::to_string(exponent);
#if defined(__cpp_lib_to_chars) && !defined(SLEUTH_NO_FLOAT_FROM_CHARS)
  double value = 0;
  const auto [end, error] = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value);
  if (error != std::errc::result_out_of_range) return value;
#else
  errno = 0;
  const double value = std::strtod(numeral.c_str(), nullptr);
  // A subnormal result is kept as from_chars keeps it.
  if (errno != ERANGE || (value != 0 && value != std::numeric_limits<double>::infinity())) {
    return value;
  }
#endif
  const std::size_t leading = digits.find_first_not_of('0');
  if (leading == std::string::npos) return 0.0;
  const long magnitude = static_cast<long>(digits.size() - leading) + exponent;
  return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// An optional sign, digits with at most one point, and an optional exponent
// after E or D.
double ReadDecimal(NumeralReader& reader) {
  const bool negative = reader.Peek() == '-';
  reader.TakeAny("+-");
  std::string digits;
  long exponent = 0;
  bool pointSeen = false;
  for (;;) {
    if (const int digit = reader.TakeDigit(10); digit >= 0) {
      digits += static_cast<char>('0' + digit);
      if (pointSeen) --exponent;
    } else if (!pointSeen && reader.TakeAny(".")) {
      pointSeen = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return 0;
  if (reader.TakeAny("EeDd")) {
    const bool negativeExponent = reader.Peek() == '-';
    reader.TakeAny("+-");
    long written = 0;
    for (int digit = reader.TakeDigit(10); digit >= 0; digit = reader.TakeDigit(10)) {
      written = std::min(written * 10 + digit, kExponentLimit);
    }
    exponent += negativeExponent ? -written : written;
  }
  const double value = ScaledValue(digits, exponent);
  return negative ? -value : value;
}

// "&H" and hexadecimal digits, or "&O" or "&" and octal digits. A value below
// 65536 is a signed 16-bit number, a larger one a signed 32-bit number (digits
// beyond 32 bits drop off the top).
double ReadBased(NumeralReader& reader) {
  reader.Skip();
  int base = 8;
  if (reader.TakeAny("Hh")) {
    base = 16;
  } else {
    reader.TakeAny("Oo");
  }
  std::uint32_t value = 0;
  for (int digit = reader.TakeDigit(base); digit >= 0; digit = reader.TakeDigit(base)) {
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  if (value < 65536) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

}  // namespace

double ParseNumber(const Text& text) {
  NumeralReader reader{text};
  return reader.Peek() == '&' ? ReadBased(reader) : ReadDecimal(reader);
}

}  // namespace sleuth
