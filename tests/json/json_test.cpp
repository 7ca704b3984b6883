/*
 * Checks the JSON writing and reading code against exact expected text. The first tests call the
 * two text helpers alone, one for quoted strings and one for single-precision numbers. The next
 * drive Writer as a chain of calls, in which Object and Array open a level, End closes the
 * innermost one and Text gives the result. Parse is then tried on good and bad texts, and Writer's
 * output is fed to it to show that strings and numbers come back unchanged.
 */
#include "json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace sleuth::json {
namespace {

struct QuotedCase {
  const char* what;
  // A std::string, as one row holds a zero byte, at which a C string would stop.
  std::string text;
  std::string quoted;
};

TEST(Quoted, EscapesWhatWouldEndOrBreakTheString) {
  // Bytes that form no valid UTF-8 become U+FFFD one by one, not once per broken sequence: the
  // three bytes of the encoded surrogate give three, the four beyond U+10FFFF give four. DEL,
  // U+2028 and U+2029 are escaped although JSON lets them stand raw.
  const std::vector<QuotedCase> cases = {
      {"plain", "2026-12-23T22:31:12Z", R"("2026-12-23T22:31:12Z")"},
      {"quote", R"(9"9)", R"("9\"9")"},
      {"injected field", R"(x", "total": 1, "y": ")", R"("x\", \"total\": 1, \"y\": \"")"},
      {"backslash", R"(a\b)", R"("a\\b")"},
      {"line breaks", "a\nb\r\nc", R"("a\nb\r\nc")"},
      {"tab, backspace, form feed", "\t\b\f", R"("\t\b\f")"},
      {"other controls", std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
      {"a zero byte", std::string("a\0b", 3), R"("a\u0000b")"},
      {"UTF-8 kept", "\xCE\xA9 \xE2\x94\x80 \xF0\x9F\x8E\xB2",
       "\"\xCE\xA9 \xE2\x94\x80 \xF0\x9F\x8E\xB2\""},
      {"script line ends", "\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"a stray continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"a lone lead byte at the end", "a\xC3", "\"a\xEF\xBF\xBD\""},
      {"an overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a byte no UTF-8 has", "\xFF", "\"\xEF\xBF\xBD\""},
  };
  for (const QuotedCase& entry : cases) EXPECT_EQ(Quoted(entry.text), entry.quoted) << entry.what;
}

struct DecimalCase {
  float number;
  const char* text;
};

TEST(ShortestDecimal, WritesPlainDecimalsThatReadBackTheSame) {
  // 9999.0001F gives "9999" because floats of that size lie about 0.001 apart, so the literal
  // itself already rounds to 9999.
  const std::vector<DecimalCase> cases = {
      {1.0F, "1"},       {10.0F, "10"},           {100.0F, "100"},    {6900.0F, "6900"},
      {9999.0F, "9999"}, {42.5F, "42.5"},         {0.5F, "0.5"},      {0.1F, "0.1"},
      {1.1F, "1.1"},     {1000000.0F, "1000000"}, {1e-5F, "0.00001"}, {0.0F, "0"},
      {-3.25F, "-3.25"}, {9999.0001F, "9999"},
  };
  for (const DecimalCase& entry : cases) {
    EXPECT_EQ(ShortestDecimal(entry.number), entry.text) << entry.text;
  }
}

TEST(ShortestDecimal, ReadsBackAtTheEndsOfTheRange) {
  for (const float number : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::denorm_min(), 1e30F, 3e-30F}) {
    const std::string text = ShortestDecimal(number);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    // Compared exactly, not nearly: the text must carry enough digits to name this float and
    // neither neighbour.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), number) << text;
  }
}

TEST(Writer, LaysOutCompactlyOrWithLinesAtTheTopDepths) {
  const auto write = [](Layout layout) {
    Writer writer(layout);
    writer.Object().Key("games").Array();
    writer.Object().Key("game").Decimal(10.0F).Key("best").Integer(std::nullopt).End();
    writer.Object().Key("game").Decimal(42.5F).Key("best").Integer(31).End();
    // The first End here closes the games array, the last one the outer object; each object in the
    // array has had its own.
    writer.End().Key("latest").Array().End().Key("done").Bool(true).End();
    return std::move(writer).Text();
  };
  EXPECT_EQ(
      write({}),
      R"({"games":[{"game":10,"best":null},{"game":42.5,"best":31}],"latest":[],"done":true})");
  // Only the outer object and the filled array in it break over lines. The objects one level
  // deeper stay on one line, with a space after each colon and comma, and the empty array stays
  // "[]".
  EXPECT_EQ(write({2, true}),
            "{\n"
            "  \"games\": [\n"
            "    {\"game\": 10, \"best\": null},\n"
            "    {\"game\": 42.5, \"best\": 31}\n"
            "  ],\n"
            "  \"latest\": [],\n"
            "  \"done\": true\n"
            "}");
}

TEST(Writer, WritesEveryKindOfValue) {
  Writer writer;
  writer.Array()
      .String("a\"b")
      .Integer(std::int64_t{-7})
      .Unsigned(std::numeric_limits<std::uint64_t>::max())
      .Fixed(2.0 / 3.0, 2)
      .Fixed(1e20, 2)
      .Bool(false)
      .Null()
      .Object()
      .Key("k\n")
      .Array()
      .End()
      .End()
      .End();
  // The largest unsigned value does not fit a signed 64-bit integer, so it needs its own call.
  // Keys are escaped like strings: the line break in "k\n" comes out as a backslash and an n.
  EXPECT_EQ(std::move(writer).Text(),
            R"(["a\"b",-7,18446744073709551615,0.67,100000000000000000000.00,false,null,)"
            R"({"k\n":[]}])");
}

TEST(Writer, WritesNullForWhatIsNoNumber) {
  const float infinity = std::numeric_limits<float>::infinity();
  Writer writer;
  // JSON has no way to write infinity or NaN, and null keeps the array's places, so later items
  // don't shift.
  writer.Array()
      .Decimal(infinity)
      .Decimal(-infinity)
      .Decimal(std::nanf(""))
      .Fixed(static_cast<double>(infinity), 2)
      .Fixed(std::nan(""), 2)
      .End();
  EXPECT_EQ(std::move(writer).Text(), "[null,null,null,null,null]");
}

TEST(Writer, DoublesInTheFewestDecimalsAndRawValuesAsTheyAre) {
  const double subnormal = std::numeric_limits<double>::denorm_min();
  Writer writer;
  writer.Array().Double(42).Double(0.5).Double(0.1).Double(-43200.25).Double(4294967295.0);
  writer.Double(1.0 / 3.0).Double(1e21).Double(subnormal).Double(std::nan("")).Raw("[1,{}]").End();
  const std::string text = std::move(writer).Text();
  // The smallest subnormal, about 5e-324, has over 320 zeros after its point when written without
  // an exponent, so only the start and the end of the text are compared.
  EXPECT_EQ(text.substr(0, 80),
            "[42,0.5,0.1,-43200.25,4294967295,0.3333333333333333,1000000000000000000000,0.000");
  EXPECT_EQ(text.substr(text.size() - 13), ",null,[1,{}]]");
  const std::optional<Value> read = Parse(text);
  ASSERT_TRUE(read);
  // Items count from 0 in the order written: 5 is the third, 7 the subnormal, 9 the raw array with
  // its two items.
  EXPECT_EQ(read->items[5].number, 1.0 / 3.0);
  EXPECT_EQ(read->items[7].number, subnormal);
  EXPECT_EQ(read->items[9].items.size(), 2U);
}

TEST(Parse, ReadsEveryKindOfValue) {
  const std::optional<Value> read = Parse(
      " {\"n\": -12.5e1, \"s\": \"a\\u00e9\\ud83c\\udfb2\\/\\n\", \"t\": true, \"f\": false,"
      " \"z\": null, \"list\": [1, [2], {}], \"o\": {\"k\": 0}} \n");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->type, Value::Type::kObject);
  EXPECT_DOUBLE_EQ(read->Find("n")->number, -125);
  EXPECT_EQ(read->Find("s")->text, "a\xc3\xa9\xf0\x9f\x8e\xb2/\n");
  EXPECT_TRUE(read->Find("t")->boolean);
  EXPECT_EQ(read->Find("f")->type, Value::Type::kBool);
  EXPECT_FALSE(read->Find("f")->boolean);
  EXPECT_EQ(read->Find("z")->type, Value::Type::kNull);
  ASSERT_EQ(read->Find("list")->items.size(), 3U);
  EXPECT_EQ(read->Find("list")->items[1].items[0].number, 2);
  EXPECT_EQ(read->Find("o")->Find("k")->number, 0);
  EXPECT_EQ(read->Find("missing"), nullptr);
  // A lone surrogate reads as U+FFFD.
  EXPECT_EQ(Parse(R"("\udc00x")")->text, "\xef\xbf\xbdx");
}

TEST(Parse, RefusesWhatIsNotJson) {
  // Raw bytes that are no UTF-8 make the whole text fail here, unlike in Quoted, which replaces
  // them, and unlike an escaped lone surrogate, which reads as U+FFFD.
  const std::vector<std::string> junk = {
      "",
      "{",
      "[1,]",
      "{\"a\" 1}",
      "{a:1}",
      "01",
      "1.",
      ".5",
      "-",
      "1e",
      "tru",
      "nul",
      "\"open",
      R"("\x")",
      R"("\u12")",
      "[1] 2",
      "{\"a\":1,}",
      "\"tab\there\"",
      "\"\x82\"",
      "\"\xed\xa0\x80\"",
      std::string(100, '['),
  };
  for (const std::string& text : junk) EXPECT_FALSE(Parse(text)) << text;
  // Nested as deep as a text of ours might be, it reads.
  EXPECT_TRUE(Parse(std::string(30, '[') + std::string(30, ']')));
}

TEST(Parse, ReadsBackWhatTheWriterWrites) {
  Writer writer;
  writer.Object().Key("name \"x\"").String("line\none\x01\xe2\x80\xa8").Key("v").Double(0.1);
  writer.Key("a").Array().Integer(std::int64_t{1}).Bool(false).Null().End().End();
  const std::optional<Value> read = Parse(std::move(writer).Text());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Find("name \"x\"")->text, "line\none\x01\xe2\x80\xa8");
  // Exact equality holds because the writer's "0.1" is read back to the nearest double, the one it
  // started from.
  EXPECT_EQ(read->Find("v")->number, 0.1);
  EXPECT_EQ(read->Find("a")->items.size(), 3U);
}

}  // namespace
}  // namespace sleuth::json
