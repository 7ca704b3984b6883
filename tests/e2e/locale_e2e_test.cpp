// In a locale whose decimal point is a comma the program writes its
// figures as in the C locale: --scores, --sets and --report, as plain text
// and as JSON, say the same, their decimals with a point.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "record_sqlite/sqlite_record.h"
#include "support/comma_locale.h"
#include "support/temporary_folder.h"
#include "tmux_pane.h"

namespace sleuth::e2e {
namespace {

const std::string kProgram = SLEUTH_PROGRAM;

// Two sets of game 3, each of five boards solved in differing numbers of
// questions, with a par noted: averages, figures above par and the
// report's figures all have decimals.
void WriteSets(const std::string& stateHome) {
  SqliteRecord store(*HistoryPath(stateHome.c_str(), nullptr), SqliteRecord::Access::kRecord);
  const std::vector<std::vector<int>> questions = {{5, 6, 7, 6, 8}, {4, 9, 6, 7, 5}};
  for (std::size_t played = 0; played < questions.size(); ++played) {
    SetRecord set;
    set.playedAt = "2026-12-2" + std::to_string(played) + "T10:00:00Z";
    set.gameNumber = 3;
    set.seed = 3;
    set.name = "3";
    set.piecesShown = true;
    store.BeginSet(set);
    int total = 0;
    for (int board = 1; board <= 5; ++board) {
      const int asked = questions[played][static_cast<std::size_t>(board - 1)];
      store.BeginBoard(board, "a2 h4 a8 c2 f8");
      store.AppendQuestion(board, {1, Answer::kCount, 0, "e4", 2});
      store.EndBoard(board, true, asked);
      total += asked;
    }
    store.EndSet(total);
    store.NotePar(store.SetId(), 27.35 + static_cast<double>(played));
  }
  ASSERT_EQ(store.Problem(), "");
}

TEST(Locale, ADecimalCommaChangesNoFigure) {
  const support::CommaLocale& comma = support::TheCommaLocale();
  if (!comma.missing.empty()) GTEST_SKIP() << comma.missing;
  const support::TemporaryFolder state("sleuth-locale-state");
  WriteSets(state.Path());
  const auto run = [&](const std::string& locale, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"env", "XDG_STATE_HOME=" + state.Path(),
                                        "LOCPATH=" + comma.folder, "LC_ALL=" + locale, kProgram};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command);
  };
  // The locale is there and has its comma.
  const CommandResult point = RunCommand(
      {"env", "LOCPATH=" + comma.folder, "LC_ALL=" + comma.name, "locale", "decimal_point"});
  ASSERT_EQ(point.output, ",\n") << point.errors;
  const std::regex decimal("[0-9]\\.[0-9]");
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--scores"},
                                             {"--scores", "--json"},
                                             {"--sets"},
                                             {"--sets", "--json"},
                                             {"--report"},
                                             {"--report", "--json"}}) {
    std::string what;
    for (const std::string& argument : arguments) what += argument + " ";
    SCOPED_TRACE(what);
    const CommandResult inC = run("C.UTF-8", arguments);
    ASSERT_EQ(inC.status, 0) << inC.errors;
    const CommandResult withCommas = run(comma.name, arguments);
    EXPECT_EQ(withCommas.status, 0) << withCommas.errors;
    EXPECT_EQ(withCommas.output, inC.output);
    EXPECT_EQ(withCommas.errors, "");
    if (arguments.front() != "--sets") {
      EXPECT_TRUE(std::regex_search(inC.output, decimal)) << "no decimals to check:\n"
                                                          << inC.output;
    }
  }
}

}  // namespace
}  // namespace sleuth::e2e
