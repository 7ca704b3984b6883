/*
 * Checks the decoder that turns a terminal's bytes into key events. Decode feeds a fresh
 * KeyDecoder byte by byte and then flushes it, and ExpectDecoded runs a table of such cases. The
 * tables go from special keys and control characters through Esc, Alt and sequences that are no
 * keys to UTF-8. Towards the end one test drives the decoder by hand to see its state between
 * bytes, and the last checks the scan codes of Alt with a letter.
 */
#include "terminal_codec/key_decoder.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace sleuth {
namespace {

using Kind = KeyEvent::Kind;

KeyEvent Pressed(Key key) {
  return {Kind::kKey, key};
}
KeyEvent Char(std::uint8_t code) {
  return Pressed(CharKey(code));
}
KeyEvent Extended(std::uint8_t scanCode) {
  return Pressed(ExtendedKey(scanCode));
}
const KeyEvent kRedraw{Kind::kRedraw, {}};
const KeyEvent kSuspend{Kind::kSuspend, {}};
const KeyEvent kRefused{Kind::kRefused, {}};

// The events of bytes that arrive together, once nothing more is waiting.
std::vector<KeyEvent> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  for (const char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte), events);
  // A lone Esc may be the start of a sequence, so it stays pending until the flush settles that
  // nothing follows.
  decoder.Flush(events);
  return events;
}

// `bytes` made from a plain literal ends at the first NUL. The case that begins with one therefore
// gives its length: 14 control characters and the 'z' make 15.
struct Case {
  const char* name;
  std::string_view bytes;
  std::vector<KeyEvent> events;
};

void ExpectDecoded(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Decode(test.bytes), test.events);
  }
}

TEST(KeyDecoder, SequencesOfTheSpecialKeys) {
  // Terminals differ in what they send for one key, so Home alone has four forms here. The 5 in
  // "\x1b[1;5D" is the modifier for Ctrl; without it the same final letter is the plain Left. F10
  // lies nine scan codes after F1.
  ExpectDecoded({
      {"Home, CSI H", "\x1b[H", {Extended(scan::kHome)}},
      {"Home, SS3 H", "\x1bOH", {Extended(scan::kHome)}},
      {"Home, CSI 1 ~", "\x1b[1~", {Extended(scan::kHome)}},
      {"Home, CSI 7 ~", "\x1b[7~", {Extended(scan::kHome)}},
      {"End, CSI F", "\x1b[F", {Extended(scan::kEnd)}},
      {"End, SS3 F", "\x1bOF", {Extended(scan::kEnd)}},
      {"End, CSI 4 ~", "\x1b[4~", {Extended(scan::kEnd)}},
      {"End, CSI 8 ~", "\x1b[8~", {Extended(scan::kEnd)}},
      {"Up, normal mode", "\x1b[A", {Extended(scan::kUp)}},
      {"Up, application mode", "\x1bOA", {Extended(scan::kUp)}},
      {"Down", "\x1b[B", {Extended(scan::kDown)}},
      {"Down, application mode", "\x1bOB", {Extended(scan::kDown)}},
      {"Right", "\x1b[C", {Extended(scan::kRight)}},
      {"Right, application mode", "\x1bOC", {Extended(scan::kRight)}},
      {"Left", "\x1b[D", {Extended(scan::kLeft)}},
      {"Left, application mode", "\x1bOD", {Extended(scan::kLeft)}},
      {"Ctrl+Left", "\x1b[1;5D", {Extended(scan::kCtrlLeft)}},
      {"Ctrl+Right", "\x1b[1;5C", {Extended(scan::kCtrlRight)}},
      {"Ctrl+Home", "\x1b[1;5H", {Extended(scan::kCtrlHome)}},
      {"Ctrl+End", "\x1b[1;5F", {Extended(scan::kCtrlEnd)}},
      {"Ins", "\x1b[2~", {Extended(scan::kInsert)}},
      {"Del", "\x1b[3~", {Extended(scan::kDelete)}},
      {"PgUp", "\x1b[5~", {Extended(scan::kPageUp)}},
      {"PgDn", "\x1b[6~", {Extended(scan::kPageDown)}},
      {"F1, SS3 P", "\x1bOP", {Extended(scan::kF1)}},
      {"F1, Linux console", "\x1b[[A", {Extended(scan::kF1)}},
      {"F10", "\x1b[21~", {Extended(scan::kF1 + 9)}},
      {"Enter on the keypad", "\x1bOM", {Char(13)}},
  });
}

TEST(KeyDecoder, EveryVariantGivesItsKeyAlone) {
  for (const KeySequence& variant : KeySequenceVariants()) {
    SCOPED_TRACE(std::string(variant.sequence.substr(1)));
    // Each variant goes through the whole decoder and through the direct lookup, so the two must
    // agree.
    EXPECT_EQ(Decode(variant.sequence), std::vector<KeyEvent>{Pressed(variant.key)});
    EXPECT_EQ(VariantKey(variant.sequence), variant.key);
  }
  // The decoder drops this same sequence in the Esc and Alt cases.
  EXPECT_EQ(VariantKey("\x1b[1;2A"), std::nullopt);
}

TEST(KeyDecoder, ControlCharacters) {
  // DEL and Ctrl+H both give code 8, while Ctrl+J keeps 10 and stays apart from Enter's 13. Ctrl+L
  // and Ctrl+Z come out as events of their own kind, not as keys.
  ExpectDecoded({
      {"Backspace as DEL", "\x7f", {Char(8)}},
      {"Backspace as Ctrl+H", "\x08", {Char(8)}},
      {"Enter", "\r", {Char(13)}},
      {"Ctrl+J", "\n", {Char(10)}},
      {"Tab", "\t", {Char(9)}},
      {"Ctrl+C", "\x03", {Char(3)}},
      {"the editor's Ctrl keys",
       "\x02\x05\x06\x0b\x0e\x12\x14\x15",
       {Char(2), Char(5), Char(6), Char(11), Char(14), Char(18), Char(20), Char(21)}},
      {"Ctrl+\\ and Ctrl+]", "\x1c\x1d", {Char(28), Char(29)}},
      {"Ctrl+L redraws", "\x0c", {kRedraw}},
      {"Ctrl+Z suspends", "\x1a", {kSuspend}},
      {"other control characters are ignored",
       std::string_view("\x00\x01\x04\x07\x0f\x10\x11\x13\x16\x17\x18\x19\x1e\x1fz", 15),
       {Char('z')}},
  });
}

TEST(KeyDecoder, EscAndAlt) {
  // Esc before a letter means Alt, before a digit or Enter it is a key by itself. Esc O and Esc P
  // can also begin longer sequences, so they become Alt+O and Alt+P only when nothing follows. An
  // unfinished "\x1b[1;" gives nothing at all. Some literals are split after \x1b because a hex
  // escape takes in every hex digit behind it, and 'a' and '5' are hex digits.
  ExpectDecoded({
      {"Esc alone", "\x1b", {Char(27)}},
      {"Esc twice", "\x1b\x1b", {Char(27), Char(27)}},
      {"Alt+X", "\x1bx", {Extended(45)}},
      {"Alt+Shift+X", "\x1bX", {Extended(45)}},
      {"Alt+A and Alt+Z",
       "\x1b"
       "a\x1bz",
       {Extended(30), Extended(44)}},
      {"Alt+Shift+O alone", "\x1bO", {Extended(24)}},
      {"Alt+Shift+P alone", "\x1bP", {Extended(25)}},
      {"Esc then a digit",
       "\x1b"
       "5",
       {Char(27), Char('5')}},
      {"Esc then Enter", "\x1b\r", {Char(27), Char(13)}},
      {"an unknown sequence is dropped whole", "\x1b[1;2Aa", {Char('a')}},
      {"an unknown SS3 sequence is dropped", "\x1bOza", {Char('a')}},
      {"a control character breaks a sequence off", "\x1b[1\r", {Char(13)}},
      {"a sequence broken off at the end", "\x1b[1;", {}},
  });
}

// What terminals send that is no key (reports, replies, modes), followed by
// a typed character that must come through alone.
TEST(KeyDecoder, SequencesThatAreNoKeysAreDroppedWhole) {
  // Taking too few bytes would type the rest of a sequence as keys, and taking too many would lose
  // the 'a'. An X10 mouse report has exactly three bytes after the M, whatever their values: a
  // space, 0xff and 0x80 in the far right case. Strings such as OSC and DCS run on to ST or BEL.
  // An Esc inside a string that does not form ST ends the string and counts anew, so Esc and '5'
  // come through.
  ExpectDecoded({
      {"mouse press, SGR", "\x1b[<0;10;10Ma", {Char('a')}},
      {"mouse release, SGR", "\x1b[<0;10;10ma", {Char('a')}},
      {"mouse press, X10", "\x1b[M !!a", {Char('a')}},
      {"mouse press, X10, far right",
       "\x1b[M \xff\x80"
       "a",
       {Char('a')}},
      {"device attributes, private parameters", "\x1b[?1;2ca", {Char('a')}},
      {"mode report, an intermediate", "\x1b[?1;2$ya", {Char('a')}},
      {"focus in and out", "\x1b[I\x1b[Oa", {Char('a')}},
      {"paste start and end", "\x1b[200~b\x1b[201~a", {Char('b'), Char('a')}},
      {"SS3 with a modifier", "\x1bO2Pa", {Char('a')}},
      {"SS3 of the keypad", "\x1bOja", {Char('a')}},
      {"character set", "\x1b(Ba", {Char('a')}},
      {"two intermediates", "\x1b $@a", {Char('a')}},
      {"colour report ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\a", {Char('a')}},
      {"colour report ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\aa", {Char('a')}},
      {"application command", "\x1b_anything\x1b\\a", {Char('a')}},
      {"late reply to a terminal query, DCS", "\x1bP1$r0m\x1b\\a", {Char('a')}},
      {"DCS ended by BEL", "\x1bP0$r\aa", {Char('a')}},
      {"DCS at once followed by ST", "\x1bP\x1b\\a", {Char('a')}},
      {"start of string, SOS", "\x1bXanything\x1b\\a", {Char('a')}},
      {"a string broken off by Esc",
       "\x1b]11\x1b"
       "5",
       {Char(27), Char('5')}},
      {"SS3 broken off at the end", "\x1bO2", {}},
      {"X10 report broken off at the end", "\x1b[M !", {}},
  });
}

TEST(KeyDecoder, TypedCharactersInUtf8) {
  // A character comes out as its one-byte screen code: the bytes C3 A9 are U+00E9, which gives
  // 0x82. A well-formed character without such a code gives one refused event, not one for each
  // byte. Malformed bytes give no event, and the byte that breaks a character off is still read:
  // in C3 C3 A9 the second C3 starts a new character.
  ExpectDecoded({
      {"ASCII", "aZ ~", {Char('a'), Char('Z'), Char(' '), Char('~')}},
      {"e acute", "\xc3\xa9", {Char(0x82)}},
      {"u umlaut, n tilde, pound, one half",
       "\xc3\xbc\xc3\xb1\xc2\xa3\xc2\xbd",
       {Char(0x81), Char(0xA4), Char(0x9C), Char(0xAB)}},
      {"a box line of three bytes", "\xe2\x95\x90", {Char(0xCD)}},
      {"euro sign refused", "\xe2\x82\xac", {kRefused}},
      {"four bytes refused", "\xf0\x9f\x98\x80", {kRefused}},
      {"broken off by ASCII",
       "\xc3"
       "a",
       {Char('a')}},
      {"broken off by another character", "\xc3\xc3\xa9", {Char(0x82)}},
      {"stray continuation",
       "\xa9"
       "b",
       {Char('b')}},
      {"overlong",
       "\xc0\xaf\xe0\x80\xaf"
       "c",
       {Char('c')}},
      {"surrogate",
       "\xed\xa0\x80"
       "d",
       {Char('d')}},
      {"beyond U+10FFFF",
       "\xf4\x90\x80\x80"
       "e",
       {Char('e')}},
      {"Esc before a character", "\x1b\xc3\xa9", {Char(27), Char(0x82)}},
  });
}

TEST(KeyDecoder, PastedTextKeepsItsOrder) {
  // Text and special keys share one list of events, so the Left has to stay between 'b' and 'c'.
  ExpectDecoded({
      {"text, a Left and more text",
       "ab\x1b[Dc\r",
       {Char('a'), Char('b'), Extended(scan::kLeft), Char('c'), Char(13)}},
  });
}

TEST(KeyDecoder, BytesMayArriveOneByOne) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  for (const char byte : std::string_view("\xc3\xa9\x1b[3~")) {
    decoder.Feed(static_cast<std::uint8_t>(byte), events);
  }
  // No flush is made here: a complete character or sequence gives its event with its last byte and
  // leaves nothing pending.
  EXPECT_FALSE(decoder.InSequence());
  EXPECT_EQ(events, (std::vector<KeyEvent>{Char(0x82), Extended(scan::kDelete)}));

  events.clear();
  decoder.Feed(0x1b, events);
  EXPECT_TRUE(decoder.InSequence());
  decoder.Feed('[', events);
  EXPECT_TRUE(decoder.InSequence());
  // Reset has to forget the pending Esc and '['; otherwise the 'H' would complete "\x1b[H" and
  // give Home.
  decoder.Reset();
  decoder.Feed('H', events);
  EXPECT_EQ(events, std::vector<KeyEvent>{Char('H')});
}

TEST(KeyDecoder, AltLetterScanCodes) {
  struct LetterCase {
    char letter;
    std::optional<std::uint8_t> scanCode;
  };
  // The codes follow the rows of the keyboard, not the alphabet: q is 16 and p 25, a 30 and l 38,
  // z 44 and m 50. Capitals share the code of the small letter. '[' comes right after 'Z' in
  // ASCII, so it catches a letter range that is one too wide.
  for (const LetterCase& test :
       {LetterCase{'q', 16}, LetterCase{'p', 25}, LetterCase{'a', 30}, LetterCase{'l', 38},
        LetterCase{'z', 44}, LetterCase{'m', 50}, LetterCase{'M', 50},
        LetterCase{'1', std::nullopt}, LetterCase{'[', std::nullopt}}) {
    SCOPED_TRACE(test.letter);
    EXPECT_EQ(AltLetterScan(test.letter), test.scanCode);
  }
}

}  // namespace
}  // namespace sleuth
