#include "support/event_log.h"

#include <array>
#include <sstream>
#include <string_view>

#include "support/squares.h"

namespace sleuth::support {
namespace {

constexpr std::array<std::string_view, 4> kOutcomeNames = {"found", "again", "missed", "cancelled"};
constexpr std::array<std::string_view, 6> kPromptNames = {
    "game number", "show pieces", "question", "position", "continue", "another round"};
constexpr std::array<std::string_view, 3> kEndNames = {"left", "declined", "broken"};

template <typename Names, typename Enum>
std::string_view NameIn(const Names& names, Enum value) {
  return names[static_cast<std::size_t>(value)];
}

}  // namespace

void EventLog::OnSetBegan(const SetBegan& event) {
  std::ostringstream line;
  line << "set '" << event.name << "' number " << event.gameNumber << " seed " << event.seed
       << " state " << std::hex << event.randomState << (event.piecesShown ? " shown" : " hidden");
  lines.push_back(line.str());
}

void EventLog::OnBoardBegan(const BoardBegan& event) {
  std::string line = "board " + std::to_string(event.board);
  for (const Square& square : event.pieces) line += " " + NameOf(square);
  lines.push_back(line);
}

void EventLog::OnSquareAsked(const SquareAsked& event) {
  lines.push_back("ask " + NameOf(event.square) + " " + std::to_string(event.count) + " #" +
                  std::to_string(event.question));
}

void EventLog::OnPlacementTried(const PlacementTried& event) {
  std::string line = "place ";
  line += LetterOf(event.piece);
  if (event.square) line += " " + NameOf(*event.square);
  line += " " + std::string(NameIn(kOutcomeNames, event.outcome)) + " #" +
          std::to_string(event.question);
  lines.push_back(line);
}

void EventLog::OnBoardEnded(const BoardEnded& event) {
  lines.push_back((event.solved ? "solved " : "given up ") + std::to_string(event.board) +
                  (event.solved ? " in " : " after ") + std::to_string(event.questions));
}

void EventLog::OnSetEnded(const SetEnded& event) {
  lines.push_back("total " + std::to_string(event.total));
}

void EventLog::OnPromptShown(const PromptShown& event) {
  if (!withPrompts_) return;
  std::string line = "prompt " + std::string(NameIn(kPromptNames, event.prompt));
  if (event.piece) line += " " + std::string(NameOf(*event.piece));
  lines.push_back(line);
}

void EventLog::OnProgramEnded(const ProgramEnded& event) {
  lines.push_back("end " + std::string(NameIn(kEndNames, event.reason)) + " " +
                  std::to_string(event.status));
}

}  // namespace sleuth::support
