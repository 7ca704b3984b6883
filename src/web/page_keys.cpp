// The browser front end's side in the module: the game runs on a console
// whose keys come from the page, and the page is shown the console's screen
// whenever the game waits for a key.
//
// The page keeps the queue of keys (page.js). Waiting for a key suspends the
// module (Asyncify) on a promise that the page's keydown handler resolves, so
// a wait costs the browser nothing and the game's code stays as it is.
#include <emscripten.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/key_names.h"
#include "game/both_observers.h"
#include "game/daily.h"
#include "game/event_wire.h"
#include "game/game.h"
#include "game/lesson.h"
#include "game/practice.h"
#include "game/share_line.h"
#include "random/random.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "record/scores.h"
#include "screen/codepage437.h"
#include "screen/vga_palette.h"
#include "web/browser_record.h"
#include "web/page_events.h"

namespace {

// What the page hands over for a key: -1 for none, -2 for the end of the
// run (the page starts another), a typed character as kTypedCharacter plus
// its code point, Alt with a letter as kAltLetter plus the letter's code,
// any other key as code + 256 * scan. The page learns these numbers from
// the functions at the end.
constexpr int kNoKey = -1;
constexpr int kEndOfRun = -2;
constexpr int kTypedCharacter = 0x1000000;
constexpr int kAltLetter = 0x2000000;

constexpr int NumberOf(sleuth::Key key) {
  return key.code + 256 * key.scan;
}

}  // namespace

// The page's side; the bodies are JavaScript.
// NOLINTBEGIN
EM_JS(void, page_present,
      (const std::uint8_t* cells, int row, int column, int cursorShown, int insertMode,
       int bellsRung),
      {
        Module.sleuthPage.present(HEAPU8.slice(cells, cells + 4000), row, column, cursorShown != 0,
                                  insertMode != 0, bellsRung);
      });
EM_JS(int, page_poll_key, (), { return Module.sleuthPage.pollKey(); });
EM_ASYNC_JS(int, page_wait_key, (), { return await Module.sleuthPage.waitKey(); });
EM_JS(void, page_discard_keys, (), { Module.sleuthPage.discardKeys(); });
EM_JS(void, page_refuse_character, (), { Module.sleuthPage.refuseCharacter(); });
// NOLINTEND

namespace sleuth {
namespace {

static_assert(sizeof(ScreenCells) == 2 * kScreenRows * kScreenColumns,
              "the page reads the cells as glyph and attribute bytes, row by row");

class PageKeys final : public KeySource {
 public:
  explicit PageKeys(Console& console) : console_(console) {}

  Key WaitKey() override {
    for (;;) {
      if (std::optional<Key> key = TakeWaiting()) return *key;
      Present();
      if (std::optional<Key> key = Decode(page_wait_key())) return *key;
    }
  }

  void DiscardKeys() override { page_discard_keys(); }

  void Present() const {
    page_present(&console_.cells[0][0].glyph, console_.row, console_.column,
                 console_.cursorShown ? 1 : 0, console_.insertMode ? 1 : 0, console_.bellsRung);
  }

 private:
  // The oldest key waiting that the game can take.
  static std::optional<Key> TakeWaiting() {
    for (int taken = page_poll_key(); taken != kNoKey; taken = page_poll_key()) {
      if (std::optional<Key> key = Decode(taken)) return key;
    }
    return std::nullopt;
  }

  // A typed character becomes its code page byte; one the code page lacks
  // is refused with a beep, as on the terminal.
  static std::optional<Key> Decode(int taken) {
    if (taken == kNoKey) return std::nullopt;
    if (taken == kEndOfRun) throw ProgramEnd{0};
    if (taken >= kAltLetter) {
      const std::optional<std::uint8_t> scanCode =
          AltLetterScan(static_cast<char>(taken - kAltLetter));
      if (!scanCode) return std::nullopt;
      return ExtendedKey(*scanCode);
    }
    if (taken >= kTypedCharacter) {
      const auto codePoint = static_cast<char32_t>(taken - kTypedCharacter);
      if (const std::optional<std::uint8_t> byte = TypedCodePageByte(codePoint)) {
        return CharKey(*byte);
      }
      page_refuse_character();
      return std::nullopt;
    }
    // The inverse of NumberOf.
    return Key{static_cast<std::uint8_t>(taken & 0xFF), static_cast<std::uint8_t>(taken >> 8)};
  }

  Console& console_;
};

}  // namespace
}  // namespace sleuth

namespace {

// The time of day as the page tells it, which a run resumed over a reload
// reads again as its first run read it.
EM_JS(int, page_time_of_day, (), { return Module.sleuthPage.timeOfDay(); });

sleuth::TimeOfDay PageTimeOfDay() {
  constexpr int kHundredthsPerSecond = 100;
  constexpr int kSecondsPerMinute = 60;
  constexpr int kMinutesPerHour = 60;
  int rest = page_time_of_day();
  sleuth::TimeOfDay time;
  time.hundredths = rest % kHundredthsPerSecond;
  rest /= kHundredthsPerSecond;
  time.second = rest % kSecondsPerMinute;
  rest /= kSecondsPerMinute;
  time.minute = rest % kMinutesPerHour;
  time.hour = rest / kMinutesPerHour;
  return time;
}

// One record for every run of the page.
sleuth::BrowserRecord& Record() {
  static sleuth::BrowserRecord record;
  return record;
}

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One recorder for every run: the sets finished since the page was loaded.
sleuth::Recorder& PageRecorder() {
  static sleuth::Recorder recorder(&Record(), SecondsNow);
  return recorder;
}

// Today's date on the page's calendar, as year * 10000 + month * 100 + day.
EM_JS(int, page_today, (), {
  const now = new Date();
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

sleuth::CivilDate PageToday() {
  constexpr int kYear = 10000;
  constexpr int kMonth = 100;
  const int today = page_today();
  return {today / kYear, today % kYear / kMonth, today % kMonth};
}

void PublishRecord() {
  const std::vector<sleuth::SharedSet>& finished = PageRecorder().FinishedSets();
  const std::string line = finished.empty() ? "" : sleuth::ShareLine(finished.back());
  const std::vector<sleuth::SetRecord> sets = Record().ReadSets();
  const std::string scores = sleuth::ScoresJson(sleuth::TallyScores(sets, PageToday()));
  sleuth::TellPageRecordShown(scores, sleuth::SetsJson(sets), line);
}

// Publishes the record once a set has been recorded to its end.
class RecordPublisher final : public sleuth::GameObserver {
 public:
  void OnSetEnded(const sleuth::SetEnded& /*event*/) override { PublishRecord(); }
};

}  // namespace

// Called by the page: one run of the program, as from starting it, with a
// fresh console and generator. Returns when the program ends; its last
// picture has been shown.
namespace {

// The day's set asked for the next run, if any.
std::optional<sleuth::CivilDate>& DailyAsked() {
  static std::optional<sleuth::CivilDate> daily;
  return daily;
}

}  // namespace

// Called by the page before a run: its first set is the day's set of the
// date year * 10000 + month * 100 + day (the page's own calendar), or, for
// 0, a set chosen at the prompt as usual.
extern "C" EMSCRIPTEN_KEEPALIVE void sleuth_set_daily(int date) {
  constexpr int kYear = 10000;
  constexpr int kMonth = 100;
  DailyAsked().reset();
  const sleuth::CivilDate asked{date / kYear, date % kYear / kMonth, date % kMonth};
  if (date > 0 && sleuth::DateNamed(sleuth::DateText(asked))) DailyAsked() = asked;
}

namespace {

// The practice asked for the next run, and what the record keeps of it.
struct RetryAsked {
  sleuth::Practice practice;
  sleuth::SetRecord record;
};
std::optional<RetryAsked>& Retry() {
  static std::optional<RetryAsked> retry;
  return retry;
}

}  // namespace

// Called by the page before a run: the run is a practice of the board
// numbered `board` of the set the page's record names (record_store.js,
// notePractised) from its question numbered `question`, every answer
// before it on the board, recorded as practice. 1 when it is set up, 0
// when the record has no such set or board.
extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_set_retry(int board, int question) {
  Retry().reset();
  const std::optional<sleuth::SetRecord> set = sleuth::BrowserRecord::ReadPractised();
  if (!set) return 0;
  std::optional<sleuth::Practice> practice = sleuth::PracticeFrom(*set, board, question);
  if (!practice) return 0;
  Retry() = RetryAsked{std::move(*practice), sleuth::PracticeRecord(*set, board, question)};
  return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_run() {
  sleuth::Console console;
  sleuth::PageKeys keys(console);
  console.keys = &keys;
  sleuth::WireWriter events = sleuth::PageEvents();
  RecordPublisher publisher;
  sleuth::BothObservers recording(PageRecorder(), publisher);
  sleuth::BothObservers observers(events, recording);
  PublishRecord();
  const std::optional<sleuth::CivilDate> daily = DailyAsked();
  DailyAsked().reset();
  std::optional<RetryAsked> retry = std::exchange(Retry(), std::nullopt);
  if (retry) PageRecorder().KeepAsPractice(retry->record);
  const int status = retry ? sleuth::RunPractice(console, retry->practice, observers)
                           : sleuth::RunGame(console, PageTimeOfDay, observers, daily);
  // A set left early is in "Your games" too, marked unfinished.
  PublishRecord();
  keys.Present();
  return status;
}

// Called by the page: the guided first board with its lesson, never
// recorded. Returns when it ends.
extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_learn() {
  sleuth::Console console;
  sleuth::PageKeys keys(console);
  console.keys = &keys;
  sleuth::WireWriter events = sleuth::PageEvents();
  // The lesson's lines told to the page whenever they change.
  sleuth::Lesson lesson([](const sleuth::Lesson& shown) {
    sleuth::TellPageLesson(shown.Lines(), shown.Step(), sleuth::Lesson::StepCount());
  });
  sleuth::BothObservers observers(events, lesson);
  const int status = sleuth::RunPractice(console, sleuth::LessonBoard(), observers);
  keys.Present();
  return status;
}

// The numbers of the enumerations in the events, by name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sleuth_wire_numbers() {
  static const std::string numbers = sleuth::WireNumbersText();
  return numbers.c_str();
}

// The Unicode character that shows a code page byte.
extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_glyph(int byte) {
  return static_cast<int>(sleuth::GlyphCodePoint(static_cast<std::uint8_t>(byte)));
}

// A colour of the VGA palette as 0xRRGGBB.
extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_colour(int colour) {
  const sleuth::Rgb& rgb = sleuth::kVgaPalette[static_cast<std::size_t>(colour & 15)];
  return (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
}

// The console's keys that the page hands over by name: how many, the name
// of each and the number the page hands over for it.
extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_key_count() {
  return static_cast<int>(sleuth::kNamedKeys.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sleuth_key_name(int index) {
  return sleuth::kNamedKeys.at(static_cast<std::size_t>(index)).name.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_key_number(int index) {
  return NumberOf(sleuth::kNamedKeys.at(static_cast<std::size_t>(index)).key);
}

// The numbers the page hands over for a typed character, for Alt with a
// letter, for no key and for the end of the run.
extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_typed_key(int codePoint) {
  return kTypedCharacter + codePoint;
}

extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_alt_letter_key(int letter) {
  return kAltLetter + letter;
}

extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_no_key() {
  return kNoKey;
}

extern "C" EMSCRIPTEN_KEEPALIVE int sleuth_end_key() {
  return kEndOfRun;
}
