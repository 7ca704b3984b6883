/*
 * Converts between names and squares, with row 0 as rank 8: "E4" is row 4, column 4.
 */
#include "support/squares.h"

namespace sleuth::support {

Square SquareNamed(std::string_view name) {
  return Square{'8' - name[1], name[0] - 'A'};
}

std::string NameOf(const Square& square) {
  return {static_cast<char>('A' + square.column), static_cast<char>('8' - square.row)};
}

}  // namespace sleuth::support
