/*
 * Sends the page one JSON object per message: the game's events are written by a WireWriter, the
 * other messages by a json::Writer, and both pass through TellPage to page_event, which parses the
 * text before the call returns.
 */
#include "web/page_events.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

// NOLINTBEGIN
EM_JS(void, page_event, (const char* wire),
      { Module.sleuthPage.event(JSON.parse(UTF8ToString(wire))); });
// NOLINTEND

namespace sleuth {
namespace {

void TellPage(const std::string& wire) {
  // The pointer is needed only during this call, since the script copies the text out, so callers
  // may pass a temporary.
  page_event(wire.c_str());
}

}  // namespace

WireWriter PageEvents() {
  return WireWriter(TellPage);
}

void TellPageRecordShown(std::string_view scoresJson, std::string_view setsJson,
                         std::string_view shareLine) {
  json::Writer writer;
  // Raw puts the text in unquoted, so it must already be valid JSON, or JSON.parse throws and the
  // whole message is lost.
  writer.Object().Key("kind").String("recordShown").Key("scores").Raw(scoresJson);
  writer.Key("record").Raw(setsJson);
  writer.Key("shareLine").String(shareLine).End();
  TellPage(std::move(writer).Text());
}

void TellPageRecordProblem(std::string_view text) {
  json::Writer writer;
  writer.Object().Key("kind").String("recordProblem").Key("text").String(text).End();
  TellPage(std::move(writer).Text());
}

// BrowserRecord calls this at a board's question 1001, with `kept` 1000, and not for later ones.
void TellPageQuestionsNotKept(int board, int kept) {
  json::Writer writer;
  writer.Object().Key("kind").String("questionsNotKept").Key("board").Integer(board);
  writer.Key("kept").Integer(kept).End();
  TellPage(std::move(writer).Text());
}

void TellPageLesson(const std::vector<std::string>& lines, int step, int steps) {
  json::Writer writer;
  writer.Object().Key("kind").String("lessonShown").Key("step").Integer(step);
  writer.Key("steps").Integer(steps).Key("lines").Array();
  for (const std::string& line : lines) writer.String(line);
  // Closes the array of lines, then the object.
  writer.End().End();
  TellPage(std::move(writer).Text());
}

}  // namespace sleuth
