// The key decoder fed the raw bytes a terminal might send: whatever comes,
// every event is a key the console knows, no sequence stays begun once the
// input is flushed, and a key typed afterwards comes through as itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "terminal_codec/key_decoder.h"

namespace sleuth::fuzz {
namespace {

// An extended key the decoder may give: one of its sequences, or Alt with a
// letter (Esc O alone is Alt with O).
bool IsKnownExtendedKey(Key key) {
  const std::span<const KeySequence> variants = KeySequenceVariants();
  if (std::any_of(variants.begin(), variants.end(),
                  [key](const KeySequence& variant) { return variant.key == key; })) {
    return true;
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (ExtendedKey(*AltLetterScan(letter)) == key) return true;
  }
  return false;
}

void CheckEvents(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    if (event.kind != KeyEvent::Kind::kKey) {
      Check(event.key == Key{}, "an event other than a key carries no key");
      continue;
    }
    if (event.key.code == 0) {
      Check(IsKnownExtendedKey(event.key), "an extended key is one the decoder knows");
    } else {
      Check(event.key.scan == 0, "an ordinary key has no scan code");
      Check(event.key != CharKey(kDeleteByte), "Delete reaches the game as Backspace");
    }
  }
}

// After a flush a plain letter is that letter, whatever came before.
void CheckFreshLetter(KeyDecoder& decoder) {
  std::vector<KeyEvent> events;
  decoder.Flush(events);
  Check(!decoder.InSequence(), "no sequence is begun after a flush");
  events.clear();
  decoder.Feed('a', events);
  Check(events.size() == 1 && events.front() == KeyEvent{KeyEvent::Kind::kKey, CharKey('a')},
        "a letter typed after a flush comes through as itself");
}

// Feeds the bytes; with `slowLink` the terminal is taken to pause after each
// byte, so that every sequence begun is flushed before the next byte.
void Decode(std::span<const std::uint8_t> bytes, bool slowLink) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  for (const std::uint8_t byte : bytes) {
    const std::size_t before = events.size();
    decoder.Feed(byte, events);
    if (slowLink && decoder.InSequence()) decoder.Flush(events);
    Check(events.size() - before <= 3, "one byte gives at most three events");
  }
  decoder.Flush(events);
  CheckEvents(events);
  CheckFreshLetter(decoder);
}

}  // namespace
}  // namespace sleuth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  sleuth::fuzz::Decode(bytes, false);
  sleuth::fuzz::Decode(bytes, true);
  return 0;
}
