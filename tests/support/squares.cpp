/*
 * Turns a name such as "E4" into a zero-based row and column, rows counted down from rank 8: '8' -
 * '4' and 'E' - 'A' give {4, 4}.
 */
#include "support/squares.h"

namespace sleuth::support {

Square SquareNamed(std::string_view name) {
  return Square{'8' - name[1], name[0] - 'A'};
}

}  // namespace sleuth::support
