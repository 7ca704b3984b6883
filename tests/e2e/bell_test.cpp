// The bell on a real terminal, counted byte for byte on a pseudo-terminal:
// however many bells a burst of keys rings, the picture that follows it
// sounds one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "support/pty_program.h"

namespace sleuth::e2e {
namespace {

const std::string kProgram = SLEUTH_PROGRAM;
const std::string kFirstPrompt = "[R]andom";
// The second prompt, whose picture follows the game-number reply.
const std::string kShowPiecesPrompt = "Pieces? (Y/n)";

std::size_t BellsIn(const std::string& output, std::size_t from) {
  return static_cast<std::size_t>(
      std::count(output.begin() + static_cast<std::ptrdiff_t>(from), output.end(), '\a'));
}

std::string Repeat(const std::string& text, std::size_t times) {
  std::string repeated;
  for (std::size_t count = 0; count < times; ++count) repeated += text;
  return repeated;
}

struct Burst {
  // cppcheck-suppress unusedStructMember
  const char* name;
  std::string keys;
};

void PrintTo(const Burst& burst, std::ostream* out) {
  *out << burst.name;
}

class BellsOfABurst : public ::testing::TestWithParam<Burst> {};

// The keys are all waiting when the program looks at them: it stands stopped
// while they are typed. The reply then ends, and the next prompt's picture is
// the first one after the burst.
TEST_P(BellsOfABurst, SoundOnceWithThePictureThatFollows) {
  const Burst& burst = GetParam();
  pty::PtyProgram program(kProgram, 80, 25);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForOutput(kFirstPrompt)) << program.Output();
  ASSERT_TRUE(program.Stop());
  const std::size_t from = program.Output().size();
  program.Type(burst.keys + "\r");
  program.Continue();
  ASSERT_TRUE(program.WaitForOutput(kShowPiecesPrompt, from)) << program.Output().substr(from);
  EXPECT_EQ(BellsIn(program.Output(), from), 1U);
}

// A reply holds 255 characters: each one typed beyond rings the bell in the
// line editor (745 bells here); a reply of letters asks for a set of the
// clock. A character the code page lacks, the euro sign, is refused by the
// terminal's decoder, which rings it too (400 bells; 345 for both).
INSTANTIATE_TEST_SUITE_P(
    Pastes, BellsOfABurst,
    ::testing::Values(Burst{"reply_overfilled", Repeat("r", 1000)},
                      Burst{"refused_characters", Repeat("\xE2\x82\xAC", 400)},
                      Burst{"both", Repeat("r", 300) + Repeat("\xE2\x82\xAC", 300)}),
    [](const ::testing::TestParamInfo<Burst>& param) { return std::string(param.param.name); });

TEST(Bell, EachPictureWithABellSoundsIt) {
  pty::PtyProgram program(kProgram, 80, 25);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForOutput(kFirstPrompt)) << program.Output();
  for (int refused = 1; refused <= 3; ++refused) {
    SCOPED_TRACE(refused);
    const std::size_t from = program.Output().size();
    program.Type("\xE2\x82\xAC");
    EXPECT_TRUE(program.WaitForOutput("\a", from)) << program.Output().substr(from);
  }
  EXPECT_EQ(BellsIn(program.Output(), 0), 3U);
}

}  // namespace
}  // namespace sleuth::e2e
