#include "console/output.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace sleuth {
namespace {

constexpr int kSignificantDigits = 7;
constexpr int kLegendRow = kScreenRows;

// Rounds a position or colour to the nearest whole number, halves to the even
// neighbour (the default rounding mode of the floating-point unit).
float RoundToWhole(float value) {
  return std::nearbyint(value);
}

bool InRange(float value, int low, int high) {
  return value >= static_cast<float>(low) && value <= static_cast<float>(high);
}

[[noreturn]] void ReportIllegalCall(Console& console, const char* where) {
  ReportFatalError(console, "Illegal function call", where);
}

Cell BlankCell(const Console& console) {
  return Cell{' ', CurrentAttribute(console)};
}

void ScrollWindow(Console& console) {
  constexpr std::size_t kLastWindowRow = kWindowRows - 1;
  for (std::size_t row = 0; row < kLastWindowRow; ++row)
    console.cells[row] = console.cells[row + 1];
  console.cells[kLastWindowRow].fill(BlankCell(console));
}

// Makes room for an item of `length` characters: one that does not fit in
// the rest of the row starts on the next row, unless the cursor is in column 1.
void FitItem(Console& console, std::size_t length) {
  const auto room = static_cast<std::size_t>(kScreenColumns + 1 - console.column);
  if (length > room && console.column != 1) LineEnd(console);
}

// The significant decimal digits of a positive value rounded to seven, with
// the power of ten of the first digit. A remainder of half or more rounds up.
struct Digits {
  std::string digits;
  int firstExponent = 0;
};

Digits RoundToSignificant(double value) {
  // Enough digits that the expansion of any single-precision value is exact,
  // so the rounding below looks at the true remainder.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.150e", value);
  const std::string text(buffer);
  const std::size_t exponentAt = text.find('e');
  std::string all = text.substr(0, 1) + text.substr(2, exponentAt - 2);
  Digits result{all.substr(0, kSignificantDigits), std::stoi(text.substr(exponentAt + 1))};
  if (all[kSignificantDigits] >= '5') {
    // The carry runs left over the nines; `end` stands behind the digit it reaches.
    std::size_t end = kSignificantDigits;
    while (end > 0 && result.digits[end - 1] == '9') result.digits[--end] = '0';
    if (end == 0) {
      result.digits.insert(result.digits.begin(), '1');
      result.digits.pop_back();
      ++result.firstExponent;
    } else {
      ++result.digits[end - 1];
    }
  }
  return result;
}

// The texts below are built by appending to one string: GCC 12 at -O2 and
// above warns falsely (-Wrestrict) on `const char* + std::string` chains.
void AppendFixedNotation(std::string& text, const std::string& digits, int lastExponent) {
  if (lastExponent >= 0) {
    text.append(digits).append(static_cast<std::size_t>(lastExponent), '0');
    return;
  }
  const int wholeDigits = static_cast<int>(digits.size()) + lastExponent;
  if (wholeDigits <= 0) {
    text.append(1, '.').append(static_cast<std::size_t>(-wholeDigits), '0').append(digits);
    return;
  }
  const auto split = static_cast<std::size_t>(wholeDigits);
  text.append(digits, 0, split).append(1, '.').append(digits, split);
}

void AppendScientificNotation(std::string& text, const std::string& digits, int firstExponent) {
  text.append(digits, 0, 1);
  if (digits.size() > 1) text.append(1, '.').append(digits, 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", firstExponent < 0 ? '-' : '+',
                std::abs(firstExponent));
  text.append(exponent);
}

}  // namespace

std::uint8_t CurrentAttribute(const Console& console) {
  const int blink = console.foreground >= 16 ? 128 : 0;
  return static_cast<std::uint8_t>((console.background & 7) * 16 + (console.foreground & 15) +
                                   blink);
}

void ClearScreen(Console& console) {
  const Cell blank = BlankCell(console);
  for (std::size_t row = 0; row < console.cells.size(); ++row) {
    // The key legend stays on row 25; what lies under it is cleared instead.
    if (row == kLegendRow - 1 && console.legendShown) {
      console.rowUnderLegend.fill(blank);
    } else {
      console.cells[row].fill(blank);
    }
  }
  console.row = 1;
  console.column = 1;
}

void Locate(Console& console, float row, float column) {
  const float wholeRow = RoundToWhole(row);
  const float wholeColumn = RoundToWhole(column);
  const int lastRow = console.legendShown ? kWindowRows : kScreenRows;
  if (!InRange(wholeRow, 1, lastRow) || !InRange(wholeColumn, 1, kScreenColumns)) {
    ReportIllegalCall(console, " in Locate");
  }
  console.row = static_cast<int>(wholeRow);
  console.column = static_cast<int>(wholeColumn);
}

void SetColour(Console& console, float foreground) {
  const float wholeForeground = RoundToWhole(foreground);
  if (!InRange(wholeForeground, 0, 31)) ReportIllegalCall(console, " in SetColour");
  console.foreground = static_cast<int>(wholeForeground);
}

void SetColour(Console& console, float foreground, float background) {
  const float wholeForeground = RoundToWhole(foreground);
  const float wholeBackground = RoundToWhole(background);
  if (!InRange(wholeForeground, 0, 31) || !InRange(wholeBackground, 0, 15)) {
    ReportIllegalCall(console, " in SetColour");
  }
  console.foreground = static_cast<int>(wholeForeground);
  console.background = static_cast<int>(wholeBackground);
}

void WriteCharacter(Console& console, std::uint8_t glyph) {
  if (console.column > kScreenColumns) LineEnd(console);
  // The cursor is always on the screen here: Locate checks its place, and
  // column 81 has just been taken to the next row.
  const auto row = static_cast<std::size_t>(console.row - 1);
  const auto column = static_cast<std::size_t>(console.column - 1);
  console.cells[row][column] = Cell{glyph, CurrentAttribute(console)};
  ++console.column;
}

void WriteCharacters(Console& console, const Text& text) {
  for (const char character : text) WriteCharacter(console, static_cast<std::uint8_t>(character));
}

void LineEnd(Console& console) {
  console.column = 1;
  if (console.row >= kWindowRows) {
    ScrollWindow(console);
    console.row = kWindowRows;
  } else {
    ++console.row;
  }
}

void PrintText(Console& console, const Text& text) {
  FitItem(console, text.size());
  WriteCharacters(console, text);
}

void PrintTextLine(Console& console, const Text& text) {
  PrintText(console, text);
  LineEnd(console);
}

void PrintNumber(Console& console, float number) {
  Text item = FormatNumber(number);
  item.push_back(' ');
  PrintText(console, item);
}

void PrintNumberLine(Console& console, float number) {
  PrintNumber(console, number);
  LineEnd(console);
}

Text FormatNumber(float number) {
  if (number == 0) return " 0";
  Digits rounded = RoundToSignificant(std::fabs(static_cast<double>(number)));
  const std::size_t lastNonZero = rounded.digits.find_last_not_of('0');
  rounded.digits.erase(lastNonZero + 1);
  const int count = static_cast<int>(rounded.digits.size());
  const int lastExponent = rounded.firstExponent - count + 1;
  const bool fixed = lastExponent >= -kSignificantDigits && lastExponent <= kSignificantDigits &&
                     count + lastExponent <= kSignificantDigits;
  Text text(1, number < 0 ? '-' : ' ');
  text.reserve(2 * kSignificantDigits + 2);
  if (fixed) {
    AppendFixedNotation(text, rounded.digits, lastExponent);
  } else {
    AppendScientificNotation(text, rounded.digits, rounded.firstExponent);
  }
  return text;
}

void Beep(Console& console) {
  ++console.bellsRung;
}

void EndProgram(Console& /*console*/) {
  throw ProgramEnd{0};
}

void ReportFatalError(Console& console, const Text& message, const Text& where) {
  LineEnd(console);
  PrintText(console, message);
  PrintText(console, where);
  LineEnd(console);
  LineEnd(console);
  ReportEndAndWait(console);
}

void ReportEndAndWait(Console& console) {
  PrintText(console, "Hit any key to return to system");
  console.cursorShown = false;
  if (console.keys != nullptr) {
    console.keys->DiscardKeys();
    console.keys->WaitKey();
  }
  LineEnd(console);
  throw ProgramEnd{0};
}

}  // namespace sleuth
