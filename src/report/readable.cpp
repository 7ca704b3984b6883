/*
 * Turns counts, bits and words into text for a reader, and lays out text in wrapped lines or
 * aligned columns. The number functions build on one another: Expected falls back on Short, and
 * Short on Grouped. A TextTable only collects rows and notes as they are added; widths are worked
 * out afresh from the stored rows each time lines are asked for, so rows may still be added
 * between two calls.
 */
#include "report/readable.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "json/decimals.h"

namespace sleuth::report {
namespace {

constexpr double kMillion = 1e6;
constexpr std::size_t kGap = 2;

}  // namespace

std::string Grouped(std::uint64_t count) {
  // Built from the left, as GCC 12 at -O2 warns falsely of an insert into
  // the middle of a text.
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A comma goes in where a multiple of three digits is still to come: in "12345" that is at 2,
    // with three left, giving "12,345".
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

std::string Grouped(double count) {
  // Negative counts become 0 first, since the cast to unsigned would turn them into huge numbers.
  return Grouped(static_cast<std::uint64_t>(std::llround(std::max(count, 0.0))));
}

std::string Short(double count) {
  // The test comes before rounding, so 999,999.6 is still grouped, as "1,000,000".
  if (count < kMillion) return Grouped(count);
  return DecimalText(count / kMillion, 1) + " million";
}

std::string Expected(double count) {
  constexpr double kFractionTells = 100;
  return count < kFractionTells ? DecimalText(count, 1) : Short(count);
}

std::string Bits(double bits, bool signed_) {
  // A figure that rounds to nothing is shown without a sign: "-0.0" reads
  // as a fault.
  if (std::fabs(bits) < 0.05) bits = 0;
  return DecimalText(bits, 1, signed_ && bits != 0);
}

std::vector<std::string> Wrapped(const std::string& text, std::size_t width,
                                 const std::string& indent) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further blank, find gives npos and min the text's end; at then passes the size and
    // the loop stops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    // Blanks in a row give empty words, which are dropped.
    if (word.empty()) continue;
    // The 1 is the joining blank. An empty line takes any word, so an overlong one is not preceded
    // by a blank line.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      lines.push_back(indent + line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(indent + line);
  return lines;
}

TextTable::TextTable(std::vector<Align> columns, std::string indent)
    : columns_(std::move(columns)), indent_(std::move(indent)) {}

void TextTable::Add(std::vector<std::string> cells) {
  // Fewer cells than columns are fine, but more would index past the widths in LinesApart.
  assert(cells.size() <= columns_.size());
  rows_.push_back({std::move(cells), ""});
}

void TextTable::AddNote(std::string line) {
  rows_.push_back({{}, std::move(line)});
}

std::vector<std::string> TextTable::Lines() const {
  return LinesApart(kGap);
}

std::vector<std::string> TextTable::LinesWithin(std::size_t width) const {
  std::vector<std::string> lines = LinesApart(kGap);
  const bool fits = std::all_of(lines.begin(), lines.end(),
                                [width](const std::string& line) { return line.size() <= width; });
  return fits ? lines : LinesApart(1);
}

std::vector<std::string> TextTable::LinesApart(std::size_t gap) const {
  std::vector<std::size_t> widths(columns_.size(), 0);
  for (const Row& row : rows_) {
    for (std::size_t column = 0; column < row.cells.size(); ++column)
      widths[column] = std::max(widths[column], row.cells[column].size());
  }
  std::vector<std::string> lines;
  for (const Row& row : rows_) {
    // A row without cells is taken for a note and gets no indent.
    if (row.cells.empty()) {
      lines.push_back(row.note);
      continue;
    }
    std::string line = indent_;
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
      const std::string& cell = row.cells[column];
      const std::string fill(widths[column] - cell.size(), ' ');
      if (column != 0) line += std::string(gap, ' ');
      line += columns_[column] == Align::kRight ? fill + cell : cell + fill;
    }
    // On a line of blanks alone npos + 1 wraps to 0, so the whole line is erased, indent included.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string TextTable::Text() const {
  std::string text;
  for (const std::string& line : Lines()) text += line + "\n";
  return text;
}

}  // namespace sleuth::report
