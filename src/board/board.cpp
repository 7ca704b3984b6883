#include "board/board.h"

#include <array>
#include <cstdint>

#include "console/output.h"

namespace sleuth {
namespace {

constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kUpperHalf = 0xDF;

constexpr int kFrameColour = 5;   // magenta
constexpr int kStripColour = 7;   // light grey
constexpr int kLabelColour = 11;  // light cyan
constexpr int kBannerColour = 8;  // dark grey

// A text of `count` times one character.
Text Repeat(std::uint8_t glyph, int count) {
  return Text(static_cast<std::size_t>(count), static_cast<char>(glyph));
}

// One 40-column board strip: four repeats of five characters of one kind and
// five of another. Each square is five columns wide and made of the lower
// half of one text row, a whole row and the upper half of the next.
Text Strip(std::uint8_t first, std::uint8_t second) {
  Text pattern = Repeat(first, 5) + Repeat(second, 5);
  return pattern + pattern + pattern + pattern;
}

// The six strips, as the rows of the board use them.
enum StripIndex { kTopEdge, kLightBody, kLightToDark, kDarkBody, kDarkToLight, kBottomEdge };

const std::array<Text, 6>& Strips() {
  static const std::array<Text, 6> strips = {
      Strip(kLowerHalf, ' '),         // 1: top halves of rank 8
      Strip(kFullBlock, ' '),         // 2: cell row of a rank starting light
      Strip(kUpperHalf, kLowerHalf),  // 3: light over dark
      Strip(' ', kFullBlock),         // 4: cell row of a rank starting dark
      Strip(kLowerHalf, kUpperHalf),  // 5: dark over light
      Strip(' ', kUpperHalf),         // 6: bottom halves of rank 1
  };
  return strips;
}

// The strip of each of the 17 board lines, screen rows 2 to 18.
constexpr std::array<StripIndex, 17> kBoardLines = {
    kTopEdge,  kLightBody,   kLightToDark,                //
    kDarkBody, kDarkToLight, kLightBody,   kLightToDark,  //
    kDarkBody, kDarkToLight, kLightBody,   kLightToDark,  //
    kDarkBody, kDarkToLight, kLightBody,   kLightToDark,  //
    kDarkBody, kBottomEdge,                               //
};

// Built when first drawn rather than before main, where a failed allocation
// could not be handled.
Text TopBorder() {
  return Text(1, '\xC9') + Repeat(0xCD, 42) + Text(1, '\xBB');
}
Text BottomBorder() {
  return Text(1, '\xC8') + Repeat(0xCD, 42) + Text(1, '\xBC');
}
const Text kLeftEdge = "\xBA ";
const Text kRightEdge = " \xBA";

// The file labels stand under the board, below the cells of rank 1.
constexpr int kFileLabelRow = 19;

// The banner under the board, each code raised by kBannerOffset so that the
// text does not stand in the program as plain characters.
constexpr std::uint8_t kBannerOffset = 23;
constexpr std::array<std::uint8_t, 44> kBanner = {
    55,  106, 131, 124, 140, 139, 127, 55,  68,  55,  120,  //
    138, 130, 55,  138, 136, 140, 120, 137, 124, 138, 67,   //
    55,  125, 128, 133, 123, 55,  139, 127, 124, 55,  125,  //
    128, 141, 124, 55,  135, 128, 124, 122, 124, 138, 55,   //
};

}  // namespace

void DrawBoard(Console& console) {
  ClearScreen(console);
  SetColour(console, kFrameColour);
  PrintTextLine(console, TopBorder());
  for (const StripIndex strip : kBoardLines) {
    PrintText(console, kLeftEdge);
    SetColour(console, kStripColour);
    PrintText(console, Strips()[strip]);
    SetColour(console, kFrameColour);
    PrintTextLine(console, kRightEdge);
  }
  PrintTextLine(console, BottomBorder());

  SetColour(console, kLabelColour);
  for (int row = 0; row < kBoardSize; ++row) {
    Locate(console, CellRow(row), 1);
    PrintTextLine(console, Text(1, kRankLabels[static_cast<std::size_t>(row)]));
  }
  for (int column = 0; column < kBoardSize; ++column) {
    Locate(console, kFileLabelRow, CellColumn(column));
    PrintTextLine(console, Text(1, kFileLabels[static_cast<std::size_t>(column)]));
  }

  SetColour(console, kBannerColour);
  for (const std::uint8_t stored : kBanner) {
    PrintText(console, Text(1, static_cast<char>(stored - kBannerOffset)));
  }
}

int SquareShade(const Square& square) {
  return (square.row + square.column) % 2 == 0 ? 1 : 0;
}

int CellRow(int row) {
  return 2 * row + 3;
}
int CellColumn(int column) {
  return 5 * column + 5;
}

void WriteCell(Console& console, const CellColours& colours, const Square& square,
               const Text& text) {
  Locate(console, CellRow(square.row), CellColumn(square.column));
  SetColour(console, colours.text, SquareShade(square) != 0 ? colours.light : colours.dark);
  PrintTextLine(console, text);
}

}  // namespace sleuth
