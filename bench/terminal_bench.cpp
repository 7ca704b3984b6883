// The built program on a pseudo-terminal of 80 x 25 under TERM=xterm-256color:
// what it writes for the first picture, for each key echoed and for each
// question answered, how soon the first picture comes, and how much private
// memory it holds. The figures are counters; the times are those of the
// pseudo-terminal round trips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "support/pty_program.h"

namespace sleuth {
namespace {

const std::string kProgram = SLEUTH_PROGRAM;
const std::string kFirstPrompt = "[R]andom";
const std::string kQuestionPrompt = "Square or Piece:";
// Output that stops for this long, with the program asleep, ends a picture.
constexpr std::chrono::milliseconds kQuiet(30);

using Clock = std::chrono::steady_clock;

// Types one key and waits for its picture; gives the bytes written for it.
std::optional<std::size_t> Press(pty::PtyProgram& program, const std::string& key) {
  const std::size_t from = program.Output().size();
  program.Type(key);
  if (!program.WaitUntilSettled(from, kQuiet)) return std::nullopt;
  return program.Output().size() - from;
}

void StartToFirstFrame(benchmark::State& state) {
  double firstFrameBytes = 0;
  double anonymousBytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    pty::PtyProgram program(kProgram, 80, 25);
    if (!program.Started() || !program.WaitForOutput(kFirstPrompt)) {
      state.SkipWithError("the first prompt did not come");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!program.WaitUntilSettled(0, kQuiet)) {
      state.SkipWithError("the first picture did not end");
      break;
    }
    firstFrameBytes += static_cast<double>(program.Output().size());
    anonymousBytes += static_cast<double>(pty::AnonymousResidentBytes(program.Pid()).value_or(0));
  }
  state.counters["first_frame_bytes"] =
      benchmark::Counter(firstFrameBytes, benchmark::Counter::kAvgIterations);
  state.counters["private_anon_bytes"] = benchmark::Counter(
      anonymousBytes, benchmark::Counter::kAvgIterations, benchmark::Counter::OneK::kIs1024);
}
BENCHMARK(StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Game 1 with the pieces shown, up to its first question; then 20 printable
// keys typed one by one at "Square or Piece:" (and Esc to empty the reply),
// then eight questions, each a square typed key by key and Enter.
void KeysAndQuestions(benchmark::State& state) {
  constexpr int kKeys = 20;
  const std::string squares[] = {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"};
  double keyBytes = 0;
  double questionBytes = 0;
  double anonymousBytes = 0;
  for (auto _ : state) {
    pty::PtyProgram program(kProgram, 80, 25);
    if (!program.Started() || !program.WaitForOutput(kFirstPrompt) ||
        !program.WaitUntilSettled(0, kQuiet)) {
      state.SkipWithError("the first prompt did not come");
      break;
    }
    program.Type("1\r\r");
    if (!program.WaitForOutput(kQuestionPrompt) || !program.WaitUntilSettled(0, kQuiet)) {
      state.SkipWithError("the first question was not asked");
      break;
    }
    bool complete = true;
    for (int key = 0; key < kKeys && complete; ++key) {
      const std::optional<std::size_t> bytes = Press(program, std::string(1, 'k'));
      complete = bytes.has_value();
      keyBytes += static_cast<double>(bytes.value_or(0));
    }
    complete = complete && Press(program, "\x1b").has_value();
    for (const std::string& square : squares) {
      for (const char key : square + "\r") {
        const std::optional<std::size_t> bytes = Press(program, std::string(1, key));
        complete = complete && bytes.has_value();
        questionBytes += static_cast<double>(bytes.value_or(0));
      }
    }
    if (!complete) {
      state.SkipWithError("a key's picture did not come");
      break;
    }
    anonymousBytes += static_cast<double>(pty::AnonymousResidentBytes(program.Pid()).value_or(0));
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["bytes_per_echoed_key"] = keyBytes / (kKeys * iterations);
  state.counters["bytes_per_question"] =
      questionBytes / (static_cast<double>(std::size(squares)) * iterations);
  state.counters["private_anon_bytes"] =
      benchmark::Counter(anonymousBytes / iterations, benchmark::Counter::kDefaults,
                         benchmark::Counter::OneK::kIs1024);
}
BENCHMARK(KeysAndQuestions)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sleuth
