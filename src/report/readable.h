// Numbers as a person reads them: arrangements with thousands separators or
// in millions, information in bits with one decimal, and plain-text tables
// whose columns are as wide as their widest cell, so that none touches the
// next and nothing is cut off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sleuth::report {

// 300081257 as "300,081,257".
std::string Grouped(std::uint64_t count);
// A fraction rounded to a whole number and grouped: "131,402,038".
std::string Grouped(double count);
// Up to a million grouped, above in millions with one decimal:
// "12,345", "4.2 million".
std::string Short(double count);
// An expected number of arrangements: one decimal below a hundred, where
// the fraction still tells, else as Short.
std::string Expected(double count);
// Bits with one decimal; with a sign when asked ("+1.2", "-0.4").
std::string Bits(double bits, bool signed_ = false);

// Words broken into lines of at most `width` characters, each after
// `indent`; a word longer than a line stands alone on its own.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width,
                                 const std::string& indent = "");

enum class Align { kLeft, kRight };

// A table of text laid out in columns two blanks apart, each as wide as its
// widest cell; trailing blanks are dropped.
class TextTable {
 public:
  explicit TextTable(std::vector<Align> columns, std::string indent = "");
  void Add(std::vector<std::string> cells);
  // A line of its own between the rows, taking no part in the widths.
  void AddNote(std::string line);
  std::string Text() const;
  std::vector<std::string> Lines() const;
  // The same, one blank apart where two would make a row wider than
  // `width`: a panel of fixed width keeps every cell whole.
  std::vector<std::string> LinesWithin(std::size_t width) const;

 private:
  std::vector<std::string> LinesApart(std::size_t gap) const;
  struct Row {
    std::vector<std::string> cells;
    std::string note;
  };
  std::vector<Align> columns_;
  std::string indent_;
  std::vector<Row> rows_;
};

}  // namespace sleuth::report
