// Numbers with decimals are written with a point in a locale whose decimal
// point is a comma, as in the C locale: in JSON, which a comma would break,
// and in the plain texts alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/share_line.h"
#include "json/decimals.h"
#include "json/json.h"
#include "report/readable.h"
#include "support/comma_locale.h"

namespace sleuth {
namespace {

// Wraps what `write` emits in one array, so that a case can write several numbers in a row and
// still give a single JSON text.
std::string Json(const std::function<void(json::Writer&)>& write) {
  json::Writer writer;
  writer.Array();
  write(writer);
  writer.End();
  return std::move(writer).Text();
}

TEST(DecimalPoint, IsAPointWhateverTheLocale) {
  const SharedSet set{
      42.0F, true, false, 31, {{true, 6}, {true, 7}, {true, 5}, {true, 8}, {true, 5}}};
  // Functions rather than finished strings, because each text is made twice: once before the comma
  // locale is set and once under it.
  const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
      {"a par", [] { return DecimalText(27.45, 1); }},
      {"a sign", [] { return DecimalText(-0.25, 2, true) + " " + DecimalText(1.5, 1, true); }},
      {"JSON's fixed decimals",
       [] { return Json([](json::Writer& w) { w.Fixed(7.25, 2).Fixed(1e20, 1); }); }},
      {"JSON's shortest decimals",
       [] {
         return Json(
             [](json::Writer& w) { w.Double(0.1).Double(123456.789).Double(1e-7).Decimal(0.5F); });
       }},
      {"a game number", [] { return json::ShortestDecimal(12.5F) + " " + GameNumberText(0.5F); }},
      {"the share line's par", [set] { return ShareLine(set, 27.45); }},
      {"the report's figures",
       [] {
         return report::Bits(1.25, true) + " " + report::Expected(10.25) + " " +
                report::Short(4.2e6);
       }},
  };
  std::vector<std::string> inC;
  std::transform(texts.begin(), texts.end(), std::back_inserter(inC),
                 [](const auto& entry) { return entry.second(); });
  // Must come after `inC` is filled, since those texts are the reference for the ones made from
  // here on.
  const support::InCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << support::TheCommaLocale().missing;
  // snprintf follows the locale, so this proves the comma is in force. Without it, a locale that
  // changed nothing would let the comparisons below pass.
  std::array<char, 8> printed{};
  std::snprintf(printed.data(), printed.size(), "%.1f", 0.5);
  ASSERT_STREQ(printed.data(), "0,5") << "the locale's decimal point is a comma";
  for (std::size_t index = 0; index < texts.size(); ++index) {
    SCOPED_TRACE(texts[index].first);
    EXPECT_NE(inC[index].find('.'), std::string::npos) << inC[index];
    EXPECT_EQ(texts[index].second(), inC[index]);
  }
}

// And read back with a point, as JSON and the record's text write them.
TEST(DecimalPoint, IsReadAsAPointWhateverTheLocale) {
  const std::vector<std::string_view> numerals = {"7.25", "-0.5", "2.5e3", "12", "0.0000001"};
  // Gives 13 values in a fixed order: five from DecimalValue, the same five from the JSON array,
  // then three that must be refused. `numerals` and the JSON text must list the same numbers in
  // step.
  const auto readAll = [&] {
    std::vector<std::optional<double>> values;
    std::transform(numerals.begin(), numerals.end(), std::back_inserter(values), DecimalValue);
    const std::optional<json::Value> parsed = json::Parse("[7.25,-0.5,2.5e3,12,0.0000001]");
    EXPECT_TRUE(parsed.has_value());
    if (parsed) {
      std::transform(parsed->items.begin(), parsed->items.end(), std::back_inserter(values),
                     [](const json::Value& item) { return item.number; });
    }
    // Half a numeral, or one with the locale's comma, is none.
    values.push_back(DecimalValue("7.25x"));
    values.push_back(DecimalValue("7,25"));
    values.push_back(DecimalValue(""));
    return values;
  };
  const std::vector<std::optional<double>> inC = readAll();
  // A failed parse would leave 8 values instead of 2 * 5 + 3 = 13, and the indexing below would
  // run past the end, so the test stops here.
  ASSERT_EQ(inC.size(), 2 * numerals.size() + 3);
  for (std::size_t index = 0; index < numerals.size(); ++index) {
    EXPECT_EQ(inC[index], inC[numerals.size() + index]) << numerals[index];
  }
  // The pairs above would also agree if both readers gave the same wrong value, so one is pinned
  // to its number.
  EXPECT_EQ(inC[0], 7.25);
  EXPECT_EQ(inC.back(), std::nullopt);
  EXPECT_EQ(inC[inC.size() - 2], std::nullopt);
  EXPECT_EQ(inC[inC.size() - 3], std::nullopt);
  const support::InCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << support::TheCommaLocale().missing;
  // Covers the refusals too: "7,25" must stay no number even where the comma is the locale's own
  // decimal point.
  EXPECT_EQ(readAll(), inC);
}

}  // namespace
}  // namespace sleuth
