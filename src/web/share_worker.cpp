// A share of a survey for the page's share workers: the coach's worker
// hands over the task of walking the queen on some of its squares, as words
// (deduction/count.h), and takes back what the walk found, as words too. A
// module of its own, holding the walk alone, with a small heap of its own.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "deduction/count.h"

namespace {

sleuth::deduction::ShareWords& Words(int which) {
  static sleuth::deduction::ShareWords task;
  static sleuth::deduction::ShareWords found;
  return which == 0 ? task : found;
}

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): the names the worker calls
extern "C" {

// Room for a task of `words` words, for the worker to write it into.
EMSCRIPTEN_KEEPALIVE std::uint64_t* share_task(int words) {
  Words(0).assign(static_cast<std::size_t>(words), 0);
  return Words(0).data();
}

// Walks the task written, and gives the number of words it found, which
// share_found points at.
EMSCRIPTEN_KEEPALIVE int share_walk() {
  Words(1) = sleuth::deduction::WalkShareTask(Words(0));
  return static_cast<int>(Words(1).size());
}
EMSCRIPTEN_KEEPALIVE const std::uint64_t* share_found() {
  return Words(1).data();
}
}
// NOLINTEND(readability-identifier-naming)
