#include "support/squares.h"

namespace sleuth::support {

Square SquareNamed(std::string_view name) {
  return Square{static_cast<float>('8' - name[1]), static_cast<float>(name[0] - 'A')};
}

std::string NameOf(const Square& square) {
  return {static_cast<char>('A' + static_cast<int>(square.column)),
          static_cast<char>('8' - static_cast<int>(square.row))};
}

}  // namespace sleuth::support
