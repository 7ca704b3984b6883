// The coach for the page's worker: the game's events, as the page hands them
// on in their wire form, counted and rated by the report, and the panel's
// lines read back. A
// module of its own, without Asyncify: it never waits for anything.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coach/panel.h"
#include "game/event_wire.h"
#include "json/json.h"
#include "record/record_check.h"
#include "record/record_text.h"
#include "record/replay.h"
#include "record/scores.h"

namespace {

// The panel, made afresh for the report of a recorded set.
std::optional<sleuth::coach::CoachPanelLines>& PanelSlot() {
  static std::optional<sleuth::coach::CoachPanelLines> panel{std::in_place};
  return panel;
}

sleuth::coach::CoachPanelLines& Panel() {
  return *PanelSlot();
}

std::string& LinesText() {
  static std::string text;
  return text;
}

std::string& ReaderText() {
  static std::string text;
  return text;
}

// Where each piece may still stand on the board in play, in the report's
// words, or null while that is being worked out.
void WriteSquaresLeft(sleuth::json::Writer& writer, const sleuth::report::ReportBuilder& report) {
  if (report.SquaresPending()) {
    writer.Null();
    return;
  }
  const std::vector<sleuth::report::QuestionReport>& asked = report.Current().questionReports;
  const std::array<sleuth::deduction::Bitboard, sleuth::kPieceCount> squares =
      asked.empty() ? report.SquaresAtStart() : asked.back().squaresLeft;
  const std::array<bool, sleuth::kPieceCount> found =
      asked.empty() ? std::array<bool, sleuth::kPieceCount>{} : asked.back().found;
  writer.Array();
  for (std::size_t piece = 0; piece < squares.size(); ++piece) {
    const sleuth::Piece named = sleuth::deduction::PieceOfIndex(static_cast<int>(piece));
    writer.Object().Key("piece").String(std::string(1, sleuth::LetterOf(named)));
    writer.Key("found").Bool(found[piece]);
    writer.Key("squares").String(sleuth::report::SquaresLeftWords(squares[piece], found[piece]));
    writer.End();
  }
  writer.End();
}

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): the names the worker calls
extern "C" {

// One of the game's events as its wire text (game/event_wire.h), as the
// page hands it on; 0 for a text that holds no event.
EMSCRIPTEN_KEEPALIVE int coach_event(const char* wire) {
  return sleuth::TellWireText(wire, Panel()) ? 1 : 0;
}

// A set kept in the record, as its lines of the record's text (one set's
// S, B and Q lines, record_text.h), told to a fresh panel as it was played:
// its report follows as the work ahead is done. 0 when the text holds no
// one sound set.
EMSCRIPTEN_KEEPALIVE int coach_replay(const char* recordText) {
  const std::vector<sleuth::SetRecord> sets = sleuth::ReadRecordText(recordText);
  if (sets.size() != 1 || !sleuth::FaultOf(sets.front()).empty()) return 0;
  PanelSlot().emplace();
  sleuth::ReplaySet(sets.front(), Panel());
  // A set left before its end is reported as far as it went.
  if (!sets.front().total) Panel().OnSetEnded({sleuth::StandingOf(sets.front()).total});
  return 1;
}

// The whole report of the set replayed, as the terminal's --report writes
// it, as far as the work ahead has gone.
EMSCRIPTEN_KEEPALIVE const char* coach_report_text() {
  std::string& text = LinesText();
  text = sleuth::report::FormatTable(Panel().Report().report());
  return text.c_str();
}

// Whether the best next question or the board's par is still to work out,
// and the next share of that work.
EMSCRIPTEN_KEEPALIVE int coach_work_pending() {
  return Panel().WorkPending() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void coach_work_ahead() {
  Panel().WorkAhead();
}

// What the page's reader says with the coach's help, as JSON: the board in
// play, where each of its pieces may still stand (rook to king), and the
// last board ended with its score and par; and for the page's retry the
// costliest question of the boards ended so far (by its board's and its
// own number), null before any was graded.
EMSCRIPTEN_KEEPALIVE const char* coach_reader() {
  const sleuth::report::ReportBuilder& report = Panel().Report();
  sleuth::json::Writer writer;
  writer.Object().Key("board").Integer(report.Current().board).Key("squaresLeft");
  WriteSquaresLeft(writer, report);
  writer.Key("ended");
  const std::vector<sleuth::report::BoardReport>& boards = report.report().boards;
  if (boards.empty()) {
    writer.Null();
  } else {
    const sleuth::report::BoardReport& board = boards.back();
    writer.Object().Key("board").Integer(board.board).Key("score").Integer(board.score);
    writer.Key("par").Fixed(board.par, 1).End();
  }
  writer.Key("retry");
  if (const std::optional<sleuth::report::Costliest> costliest =
          sleuth::report::CostliestQuestion(report.report())) {
    const sleuth::report::BoardReport& board = boards[costliest->board];
    writer.Object().Key("board").Integer(board.board);
    writer.Key("question").Integer(board.questionReports[costliest->question].number).End();
  } else {
    writer.Null();
  }
  writer.End();
  ReaderText() = std::move(writer).Text();
  return ReaderText().c_str();
}

// The panel's lines, one a line feed.
EMSCRIPTEN_KEEPALIVE const char* coach_lines() {
  std::string& text = LinesText();
  text.clear();
  // All of them: the page's panel scrolls.
  for (const std::string& line : Panel().AllLines()) text += line + "\n";
  return text.c_str();
}
}
// NOLINTEND(readability-identifier-naming)
