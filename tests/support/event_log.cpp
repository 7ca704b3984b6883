/*
 * Turns each game event into one line of text and appends it to `lines`, so the order of the lines
 * is the order of the calls. Each handler that formats with a stream builds its own, so no number
 * format carries over from one event to the next. Prompt events are dropped unless the log was
 * made to keep them.
 */
#include "support/event_log.h"

#include <array>
#include <sstream>
#include <string_view>

#include "support/squares.h"

namespace sleuth::support {
namespace {

// Indexed by the value of the prompt's enum, so the order here must follow the enum's: value 2
// gives "question".
constexpr std::array<std::string_view, 6> kPromptWords = {
    "game number", "show pieces", "question", "position", "continue", "another round"};

// The cast is not range-checked; a new enum value needs its entry in the table first.
template <typename Names, typename Enum>
std::string_view NameIn(const Names& names, Enum value) {
  return names[static_cast<std::size_t>(value)];
}

}  // namespace

void EventLog::OnSetBegan(const SetBegan& event) {
  std::ostringstream line;
  // std::hex comes after the number and the seed, so these stay decimal and the state alone is
  // hexadecimal.
  line << "set '" << event.name << "' number " << event.gameNumber << " seed " << event.seed
       << " state " << std::hex << event.randomState << (event.piecesShown ? " shown" : " hidden");
  lines.push_back(line.str());
}

void EventLog::OnBoardBegan(const BoardBegan& event) {
  std::ostringstream line;
  line << "board " << event.board;
  for (const Square& square : event.pieces) line << ' ' << NameOf(square);
  lines.push_back(line.str());
}

void EventLog::OnSquareAsked(const SquareAsked& event) {
  std::ostringstream line;
  line << "ask " << NameOf(event.square) << ' ' << event.count << " #" << event.question;
  lines.push_back(line.str());
}

void EventLog::OnPlacementTried(const PlacementTried& event) {
  std::ostringstream line;
  line << "place " << LetterOf(event.piece);
  // An event without a square leaves the name out, blank included, so the outcome follows the
  // piece's letter directly.
  if (event.square) line << ' ' << NameOf(*event.square);
  line << ' ' << NameOf(event.outcome) << " #" << event.question;
  lines.push_back(line.str());
}

void EventLog::OnBoardEnded(const BoardEnded& event) {
  std::ostringstream line;
  line << (event.solved ? "solved " : "given up ") << event.board
       << (event.solved ? " in " : " after ") << event.questions;
  lines.push_back(line.str());
}

void EventLog::OnSetEnded(const SetEnded& event) {
  lines.push_back("total " + std::to_string(event.total));
}

void EventLog::OnPromptShown(const PromptShown& event) {
  if (!withPrompts_) return;
  std::ostringstream line;
  line << "prompt " << NameIn(kPromptWords, event.prompt);
  if (event.piece) line << ' ' << NameOf(*event.piece);
  lines.push_back(line.str());
}

void EventLog::OnProgramEnded(const ProgramEnded& event) {
  std::ostringstream line;
  line << "end " << NameOf(event.reason) << ' ' << event.status;
  lines.push_back(line.str());
}

}  // namespace sleuth::support
