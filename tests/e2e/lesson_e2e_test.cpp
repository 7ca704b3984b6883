// sleuth --learn as a newcomer meets it: in a pane of 120 columns the
// guided board with its steps beside the console, played to its end and
// never recorded; in a pane of 80 columns the walk-through in plain text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tmux_pane.h"

namespace sleuth::e2e {
namespace {

const std::string kProgram = SLEUTH_PROGRAM;
constexpr int kPanelColumn = 82;

class Learn : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  }
};

void Start(const TmuxPane& pane) {
  const std::string wrapper = pane.Folder() + "/sleuth";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << kProgram << "' --learn\n";
  chmod(wrapper.c_str(), 0755);
  pane.RunProgram(wrapper, "XDG_STATE_HOME=" + pane.Folder() + "/state");
}

// The panel's first row, from column 82.
std::string Heading(const TmuxPane& pane) {
  std::string text;
  // The row's characters from the panel's column on (the console's 80
  // columns hold box-drawing characters of several bytes each).
  const StyledScreen screen = pane.Styled();
  if (screen.empty()) return text;
  for (std::size_t column = kPanelColumn - 1; column < screen[0].size(); ++column)
    text += screen[0][column].glyph;
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool WaitForHeading(const TmuxPane& pane, const std::string& heading) {
  return TmuxPane::WaitUntil([&] { return Heading(pane) == heading; });
}

void Reply(const TmuxPane& pane, const std::string& text) {
  pane.Type(text);
  pane.Press({"Enter"});
}

TEST_F(Learn, TheGuidedBoardBesideTheConsoleToItsEnd) {
  const TmuxPane pane("xterm-256color", 120, 25);
  Start(pane);
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  ASSERT_TRUE(WaitForHeading(pane, "1. A square's count")) << pane.Text();
  EXPECT_NE(pane.Text().find("Set # (Lesson)"), std::string::npos) << pane.Text();
  // Each step's square, then the placements, each step in turn.
  struct Step {
    const char* reply;
    const char* heading;
  };
  for (const Step& step :
       {Step{"d8", "2. The knight's jump"}, Step{"e2", "3. Lines stop at a piece"},
        Step{"a2", "4. The king's step"}, Step{"b3", "5. Placing a piece"}}) {
    Reply(pane, step.reply);
    ASSERT_TRUE(WaitForHeading(pane, step.heading)) << step.reply << "\n" << pane.Text();
  }
  Reply(pane, "n");
  Reply(pane, "g1");
  ASSERT_TRUE(WaitForHeading(pane, "6. The fifth piece")) << pane.Text();
  for (const char* placed : {"r", "a8", "k", "a4", "b", "e7"}) Reply(pane, placed);
  ASSERT_TRUE(WaitForHeading(pane, "Well done")) << pane.Text();
  ASSERT_TRUE(pane.WaitForText("Press Enter to continue:")) << pane.Text();
  pane.Press({"Enter"});
  EXPECT_EQ(pane.WaitForExitStatus(), 0);
  EXPECT_TRUE(pane.WaitForText("Lesson done.")) << pane.Text();
  // Nothing was recorded: no record was even made.
  EXPECT_FALSE(std::filesystem::exists(pane.Folder() + "/state/sleuth/history.sqlite3"));
}

TEST_F(Learn, XLeavesAtAnyStep) {
  const TmuxPane pane("xterm-256color", 120, 25);
  Start(pane);
  ASSERT_TRUE(WaitForHeading(pane, "1. A square's count")) << pane.Text();
  Reply(pane, "d8");
  ASSERT_TRUE(WaitForHeading(pane, "2. The knight's jump")) << pane.Text();
  Reply(pane, "x");
  EXPECT_EQ(pane.WaitForExitStatus(), 0);
  EXPECT_TRUE(pane.WaitForText("Lesson left. Take it again with sleuth --learn.")) << pane.Text();
}

TEST_F(Learn, NarrowTerminalGetsTheWalkThrough) {
  const TmuxPane pane("xterm-256color", 80, 25);
  Start(pane);
  EXPECT_EQ(pane.WaitForExitStatus(), 0);
  const std::string output = pane.Output();
  for (const char* step :
       {"1. A square's count", "3. Lines stop at a piece", "6. The fifth piece"}) {
    EXPECT_NE(output.find(step), std::string::npos) << output;
  }
  EXPECT_EQ(output.find("Square or Piece:"), std::string::npos) << output;
}

}  // namespace
}  // namespace sleuth::e2e
