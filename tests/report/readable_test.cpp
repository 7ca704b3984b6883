#include "report/readable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sleuth::report {
namespace {

TEST(Readable, NumbersAsAPersonReadsThem) {
  EXPECT_EQ(Grouped(std::uint64_t{0}), "0");
  EXPECT_EQ(Grouped(std::uint64_t{999}), "999");
  EXPECT_EQ(Grouped(std::uint64_t{1000}), "1,000");
  EXPECT_EQ(Grouped(std::uint64_t{300081257}), "300,081,257");
  EXPECT_EQ(Grouped(131402038.25), "131,402,038");
  EXPECT_EQ(Short(12345), "12,345");
  EXPECT_EQ(Short(4200000), "4.2 million");
  EXPECT_EQ(Short(914941440), "914.9 million");
  EXPECT_EQ(Bits(1.24), "1.2");
  EXPECT_EQ(Bits(1.25, true), "+1.2");  // the nearest double to 1.25 lies below
  EXPECT_EQ(Bits(-0.44, true), "-0.4");
  EXPECT_EQ(Bits(-0.01, true), "0.0");
}

// However wide a cell, its column widens and two blanks stay between it and
// the next: no column touches another and nothing is cut.
TEST(Readable, TableColumnsNeverTouch) {
  TextTable table({Align::kRight, Align::kLeft, Align::kRight});
  table.Add({"#", "Asked", "Before"});
  table.Add({"1", "cancelled", "914,941,440"});
  table.AddNote("a note of any length stands alone");
  table.Add({"12", "E4", "3"});
  const std::vector<std::string> lines = table.Lines();
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], " #  Asked           Before");
  EXPECT_EQ(lines[1], " 1  cancelled  914,941,440");
  EXPECT_EQ(lines[2], "a note of any length stands alone");
  EXPECT_EQ(lines[3], "12  E4                   3");
}

// Within a width, the columns stay two blanks apart where the widest row
// fits, else one: never touching, every cell whole.
TEST(Readable, TableColumnsWithinAWidth) {
  TextTable table({Align::kRight, Align::kLeft, Align::kLeft});
  table.Add({"#", "asked", "grade"});
  table.Add({"12", "R B1 missed", "Inaccuracy"});
  const struct {
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {27, {" #  asked        grade", "12  R B1 missed  Inaccuracy"}},
      {40, {" #  asked        grade", "12  R B1 missed  Inaccuracy"}},
      {26, {" # asked       grade", "12 R B1 missed Inaccuracy"}},
  };
  for (const auto& test : cases) EXPECT_EQ(table.LinesWithin(test.width), test.lines) << test.width;
  EXPECT_EQ(table.Lines(), cases[0].lines);
}

TEST(Readable, WordsWrapWithinTheWidth) {
  const std::vector<std::string> lines =
      Wrapped("Rook: a3, c5 or h3. Knight: 12 squares.", 16, "  ");
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], "  Rook: a3, c5");
  EXPECT_EQ(lines[1], "  or h3. Knight:");
  EXPECT_EQ(lines[2], "  12 squares.");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 16U) << line;
  EXPECT_EQ(Wrapped("", 10).size(), 0U);
}

}  // namespace
}  // namespace sleuth::report
