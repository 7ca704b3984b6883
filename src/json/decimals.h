// Numbers with decimals as the program writes them, in JSON and in plain
// text alike: a point before the decimals whatever the locale in force says
// (printf writes LC_NUMERIC's decimal point, a comma in many locales, and
// the terminal's front end takes the locale from the environment).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sleuth {

// `value` with `decimals` after the point; with `sign`, a "+" before a
// value above zero.
std::string DecimalText(double value, int decimals, bool sign = false);

// A number printf wrote in the locale in force, its decimal point a point.
std::string WithDecimalPoint(std::string printed);

// The value of a decimal numeral written with a point (strtod's forms),
// read whole whatever the locale; nothing where it is not one whole.
std::optional<double> DecimalValue(std::string_view numeral);

}  // namespace sleuth
