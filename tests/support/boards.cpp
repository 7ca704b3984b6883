/*
 * Replays the placing of pieces from a seeded generator, so tests can compare the game's boards
 * with ones worked out here. The generator's state is shared by reference: each board goes on
 * where the last one stopped.
 */
#include "support/boards.h"

#include <algorithm>

#include "support/squares.h"

namespace sleuth::support {

Placement PlaceBoard(RandomState& random) {
  Placement placement;
  for (std::string& square : placement.squares) {
    for (;;) {
      const auto row = static_cast<int>(8 * NextRandom(random));
      const auto column = static_cast<int>(8 * NextRandom(random));
      placement.draws += 2;
      square = NameOf(Square{row, column});
      // The new name is already stored, so a count of 1 means no other piece has it. A clash costs
      // two more draws: 12 instead of 10.
      if (std::count(placement.squares.begin(), placement.squares.end(), square) == 1) break;
    }
  }
  return placement;
}

std::vector<Placement> PlaySet(RandomState& random, double gameNumber) {
  SeedRandom(random, gameNumber);
  std::vector<Placement> boards(5);
  std::generate(boards.begin(), boards.end(), [&random] { return PlaceBoard(random); });
  return boards;
}

std::string Joined(const SquareNames& squares) {
  std::string joined;
  for (const std::string& square : squares) {
    if (!joined.empty()) joined += ' ';
    joined += square;
  }
  return joined;
}

const CountPicture kWorkedBoardCounts = {
    "10101010",  // 8
    "11101111",  // 7
    "10200020",  // 6
    "10110200",  // 5
    "20102000",  // 4
    "11110200",  // 3
    "12111131",  // 2
    "11110001",  // 1
};

}  // namespace sleuth::support
