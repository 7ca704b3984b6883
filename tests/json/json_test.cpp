#include "json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace sleuth::json {
namespace {

TEST(JsonWriter, SeparatesMembersAndItemsAtEveryDepth) {
  Writer writer;
  writer.BeginObject().Key("a").Int(1).Key("list").BeginArray();
  writer.Int(-2).BeginObject().EndObject().BeginArray().EndArray().Null();
  writer.EndArray().Key("yes").Bool(true).Key("no").Bool(false).Key("raw").Raw("[1,2]");
  writer.EndObject();
  EXPECT_EQ(writer.Text(), R"({"a":1,"list":[-2,{},[],null],"yes":true,"no":false,"raw":[1,2]})");
}

TEST(JsonWriter, NumbersShortestThatReadBackAndFixed) {
  const std::vector<std::pair<double, std::string>> shortest = {
      {42, "42"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-3.25, "-3.25"},
      {1e21, "1e+21"},
      {1.0 / 3.0, "0.3333333333333333"},
      {4294967295.0, "4294967295"},
      {NAN, "null"},
      {INFINITY, "null"},
  };
  for (const auto& [number, text] : shortest) {
    Writer writer;
    writer.Number(number);
    EXPECT_EQ(writer.Text(), text);
  }
  Writer fixed;
  fixed.BeginArray().Fixed(2.0 / 3.0, 2).Fixed(7, 2).Fixed(-0.125, 1).Fixed(1e300, 0).EndArray();
  const std::optional<Value> read = Parse(fixed.Text());
  ASSERT_TRUE(read);
  EXPECT_EQ(fixed.Text().substr(0, 18), "[0.67,7.00,-0.1,10");
  EXPECT_DOUBLE_EQ(read->items[3].number, 1e300);
}

TEST(JsonWriter, EscapesWhatJsonRequiresAndKeepsUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"tab\tline\nfeed\r", R"("tab\tline\nfeed\r")"},
      {std::string("nul\0bell\a", 9), R"("nul\u0000bell\u0007")"},
      {"caf\xc3\xa9 \xe2\x99\x9e \xf0\x9f\x8e\xb2",
       "\"caf\xc3\xa9 \xe2\x99\x9e \xf0\x9f\x8e\xb2\""},
      // Code page bytes, a cut sequence, an overlong form and a surrogate
      // are no UTF-8: each byte becomes U+FFFD.
      {"\x82\xff", R"("\ufffd\ufffd")"},
      {"cut \xe2\x99", R"("cut \ufffd\ufffd")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
  };
  for (const auto& [text, json] : cases) {
    EXPECT_EQ(Quoted(text), json) << text;
    const std::optional<Value> read = Parse(json);
    ASSERT_TRUE(read) << json;
    if (json.find("ufffd") == std::string::npos) {
      EXPECT_EQ(read->text, text);
    }
  }
}

TEST(JsonReader, ReadsEveryKindOfValue) {
  const std::optional<Value> read = Parse(
      " {\"n\": -12.5e1, \"s\": \"a\\u00e9\\ud83c\\udfb2\\/\", \"t\": true, \"f\": false,"
      " \"z\": null, \"list\": [1, [2], {}], \"o\": {\"k\": 0}} \n");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->type, Value::Type::kObject);
  EXPECT_DOUBLE_EQ(read->Find("n")->number, -125);
  EXPECT_EQ(read->Find("s")->text, "a\xc3\xa9\xf0\x9f\x8e\xb2/");
  EXPECT_TRUE(read->Find("t")->boolean);
  EXPECT_EQ(read->Find("f")->type, Value::Type::kBool);
  EXPECT_FALSE(read->Find("f")->boolean);
  EXPECT_EQ(read->Find("z")->type, Value::Type::kNull);
  ASSERT_EQ(read->Find("list")->items.size(), 3U);
  EXPECT_EQ(read->Find("list")->items[1].items[0].number, 2);
  EXPECT_EQ(read->Find("o")->Find("k")->number, 0);
  EXPECT_EQ(read->Find("missing"), nullptr);
}

TEST(JsonReader, RefusesWhatIsNotJson) {
  const std::vector<std::string> junk = {
      "",           "{",
      "[1,]",       "{\"a\" 1}",
      "{a:1}",      "01",
      "1.",         ".5",
      "-",          "1e",
      "tru",        "nul",
      "\"open",     R"("\x")",
      R"("\u12")",  "[1] 2",
      "{\"a\":1,}", "\"tab\there\"",
      "\"\x82\"",   std::string(100, '['),
  };
  for (const std::string& text : junk) EXPECT_FALSE(Parse(text)) << text;
  // Nested as deep as a document of ours might be, it reads.
  EXPECT_TRUE(Parse(std::string(30, '[') + std::string(30, ']')));
}

TEST(JsonReader, ReadsBackWhatTheWriterWrites) {
  Writer writer;
  writer.BeginObject().Key("name \"x\"").String("line\none\x01").Key("v").Number(0.1);
  writer.Key("a").BeginArray().Int(1).Bool(false).Null().EndArray().EndObject();
  const std::optional<Value> read = Parse(writer.Text());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Find("name \"x\"")->text, "line\none\x01");
  EXPECT_EQ(read->Find("v")->number, 0.1);
  EXPECT_EQ(read->Find("a")->items.size(), 3U);
}

}  // namespace
}  // namespace sleuth::json
