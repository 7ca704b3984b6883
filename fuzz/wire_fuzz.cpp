// Texts handed to the page's coach as the game's events (event_wire.h), and
// any text to the JSON reader. Neither ever crashes; a text that the wire
// takes tells exactly one event, and that event written again is a text the
// wire takes for the same event, written the same way again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "game/event_wire.h"
#include "json/json.h"

namespace sleuth::fuzz {
namespace {

// Each event told, as its wire text.
std::vector<std::string> Told(std::string_view text, bool* taken) {
  std::vector<std::string> told;
  WireWriter writer([&told](const std::string& wire) { told.push_back(wire); });
  *taken = TellWireText(text, writer);
  return told;
}

}  // namespace
}  // namespace sleuth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sleuth::fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sleuth::json::Parse(text);
  bool taken = false;
  const std::vector<std::string> told = sleuth::fuzz::Told(text, &taken);
  Check(told.size() == (taken ? 1U : 0U), "a text taken tells one event, a text refused none");
  if (!taken) return 0;
  bool again = false;
  const std::vector<std::string> retold = sleuth::fuzz::Told(told.front(), &again);
  Check(again, "the wire takes what it writes");
  Check(retold == told, "what the wire writes reads back as the same event");
  return 0;
}
