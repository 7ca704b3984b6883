#include "json/decimals.h"

#include <cassert>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sleuth {

std::string WithDecimalPoint(std::string printed) {
  const char* const point = std::localeconv()->decimal_point;
  if (point == nullptr || std::strcmp(point, ".") == 0) return printed;
  const std::size_t at = printed.find(point);
  if (at == std::string::npos) return printed;
  // In place: a replace or an append here makes GCC 12 warn falsely
  // (-Wrestrict) at -O3.
  printed[at] = '.';
  const std::size_t length = std::strlen(point);
  if (length > 1) printed.erase(at + 1, length - 1);
  return printed;
}

std::optional<double> DecimalValue(std::string_view numeral) {
  if (numeral.empty()) return std::nullopt;
  // strtod reads the locale's decimal point: the point is made that.
  std::string text(numeral);
  const char* const point = std::localeconv()->decimal_point;
  if (point != nullptr && std::strcmp(point, ".") != 0) {
    // The locale's own point is no point here.
    if (text.find(point) != std::string::npos) return std::nullopt;
    const std::size_t at = text.find('.');
    if (at != std::string::npos) text.replace(at, 1, point);
  }
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

std::string DecimalText(double value, int decimals, bool sign) {
  assert(decimals >= 0 && decimals <= 17);
  const char* const format = sign ? "%+.*f" : "%.*f";
  std::string printed(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, decimals, value)),
                      '\0');
  std::snprintf(printed.data(), printed.size() + 1, format, decimals, value);
  return WithDecimalPoint(printed);
}

}  // namespace sleuth
