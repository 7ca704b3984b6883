/*
 * Works the recorded sets, oldest first, into scores and lays them out as text or JSON. KindsOf
 * runs first and gives a list parallel to the sets; tallies, rows and writers take a set and its
 * kind by the same index, so the two lists must be cut and reversed alike. TallyScores gathers the
 * best of each numbered game, a tally for each mode and the latest sets, and ScoresTable and
 * ScoresJson write out that result. The text functions that show local times call tzset before
 * they format any.
 */
#include "record/scores.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "game/share_line.h"
#include "game/state.h"
#include "json/decimals.h"
#include "json/json.h"

namespace sleuth {
namespace {

constexpr std::size_t kLatestCount = 10;
constexpr int kBarWidth = 40;  // the longest bar of the chart, in columns

// The chart's bands of questions a solved board, for each mode: with the
// marks shown four placements solve a board, hidden five.
struct BandPlan {
  bool piecesShown;
  int first;
  int width;
  int count;  // the last band is open upwards
};
// With the pieces shown the bands are 4-5, 6-7 and so on up to 14-15, then 16 and more; hidden,
// they are 5-9 up to 30-34, then 35 and more. BandsOf needs an entry for both modes.
constexpr std::array<BandPlan, 2> kBandPlans = {{
    {true, 4, 2, 7},
    {false, 5, 5, 7},
}};

// The order in which the modes appear in the scores: shown, then hidden.
constexpr std::array<bool, 2> kModes = {true, false};

std::string ModeName(bool piecesShown) {
  return piecesShown ? "shown" : "hidden";
}

bool IsFinished(const SetRecord& set) {
  return set.total.has_value();
}

int PenaltyOf(const BoardRecord& board) {
  // The comparison with false holds for a board given up and not for an unfinished one, whose
  // solved is empty. Writing !board.solved instead would test for the missing value and charge the
  // penalty to the wrong boards.
  return board.solved == false ? kGiveUpPenalty : 0;
}

std::string GameNumberName(const SetRecord& set) {
  return GameNumberText(static_cast<float>(set.gameNumber));
}

// The kind of a set by its game alone, as if it were no practice.
SetKind GameKindOf(const SetRecord& set) {
  // The date is tested before the number, so a day's set is daily whatever game number it carries.
  if (!set.daily.empty()) return SetKind::kDaily;
  if (set.gameNumber <= 0) return SetKind::kRandom;
  return HasOwnBoards(set.seed, set.randomState) ? SetKind::kNumbered : SetKind::kRenumbered;
}

// "#42" for a set that replays from its number, "42" for one played with the
// same number later in a run, "random" for one seeded from the clock,
// "daily 2027-01-02" for the day's set; a practice by the set it practised.
std::string GameName(const SetRecord& set, SetKind kind) {
  // GameKindOf never returns kPractice, so a practice is named as the game behind it, and what
  // reaches the last line is a day's set.
  switch (kind == SetKind::kPractice ? GameKindOf(set) : kind) {
    case SetKind::kNumbered: {
      std::string name = "#";  // built in place: GCC 12 at -O3 warns of "#" + text
      name += GameNumberName(set);
      return name;
    }
    case SetKind::kRenumbered:
      return GameNumberName(set);
    case SetKind::kRandom:
      return "random";
    case SetKind::kDaily:
    case SetKind::kPractice:
      break;
  }
  return "daily " + set.daily;
}

// "practice of set 5, board 3 from question 7", or of a set no longer kept.
std::string PracticeText(const PracticeOf& practice) {
  std::string text = "practice of ";
  text += practice.set > 0 ? "set " + std::to_string(practice.set) : "a set no longer kept";
  return text + ", board " + std::to_string(practice.board) + " from question " +
         std::to_string(practice.question);
}

// Each ended board gives its questions, or Z where it was given up: boards solved in 12, given up
// and solved in 9 read "12 Z 9". A board still unfinished is left out.
std::string BoardsText(const SetRecord& set) {
  std::string text;
  for (const BoardRecord& board : set.boards) {
    if (!board.solved) continue;
    if (!text.empty()) text += ' ';
    text += *board.solved ? std::to_string(board.questionCount) : "Z";
  }
  return text;
}

int BoardsEnded(const SetRecord& set) {
  // The lambda returns the optional itself, which counts as true when it holds a value, so boards
  // given up are counted as well as solved ones.
  return static_cast<int>(std::count_if(set.boards.begin(), set.boards.end(),
                                        [](const BoardRecord& board) { return board.solved; }));
}

// "2026-12-23T22:31:12Z" as "2026-12-23 23:31" in the local time zone.
std::string LocalTime(const std::string& utc) {
  std::tm parts{};
  // Text that does not yield all six numbers is returned as it stands. The closing Z is not read.
  if (std::sscanf(utc.c_str(), "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6) {
    return utc;
  }
  // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  // timegm takes the parts as UTC. mktime would take them as local time and shift the result by
  // the zone's offset.
  const std::time_t time = timegm(&parts);
  std::tm local{};
  localtime_r(&time, &local);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
  return {text.data(), length};
}

std::string Padded(std::string text, std::size_t width, bool right) {
  // Text that fills the column or exceeds it is returned whole: a wide value pushes the rest of
  // its row to the right and loses nothing. The width is counted in bytes.
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::string TotalText(const std::optional<int>& total) {
  return total ? std::to_string(*total) : "-";
}

std::string Decimal(double value, bool sign) {
  return DecimalText(value, 1, sign);
}

std::string Plural(int count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

// How far a set left unfinished went: "left during board 2 after 3
// questions", "left after 5 boards" or "left before its first board".
std::string HowFarText(const SetRecord& set) {
  // The first board without an end is the one that was being played. A set left between two boards
  // has none and is described by its ended boards.
  const auto playing = std::find_if(set.boards.begin(), set.boards.end(),
                                    [](const BoardRecord& board) { return !board.solved; });
  if (playing != set.boards.end()) {
    return "left during board " + std::to_string(playing->board) + " after " +
           Plural(static_cast<int>(playing->questions.size()), "question", "questions");
  }
  if (set.boards.empty()) return "left before its first board";
  return "left after " + Plural(BoardsEnded(set), "board", "boards");
}

std::string NoteOf(const SetRecord& set, SetKind kind) {
  if (kind == SetKind::kPractice) {
    // A repeated set of the day is also of the practice kind but has no practice fields, so it
    // gets the bare word.
    const std::string practice = set.practice ? PracticeText(*set.practice) : "practice";
    return IsFinished(set) ? practice : practice + ", unfinished";
  }
  return IsFinished(set) ? "" : "unfinished";
}

// The consecutive days ending at each of the days, ascending and distinct:
// the longest run, and the run that reaches `today` or the day before.
std::pair<int, int> Streaks(const std::set<std::int64_t>& days, std::int64_t today) {
  int longest = 0;
  int run = 0;
  std::int64_t previous = 0;
  for (const std::int64_t day : days) {
    // A day that follows the previous one extends the run, and any gap starts a new run at 1. Days
    // 10, 11, 12 and 14 give runs of 1, 2, 3 and 1, so the longest is 3. With today as 15 the
    // current streak is 1; with today as 16 it is 0.
    run = run > 0 && day == previous + 1 ? run + 1 : 1;
    longest = std::max(longest, run);
    previous = day;
  }
  // A clock set back leaves days after today: the run ending last counts.
  const int current = !days.empty() && *days.rbegin() >= today - 1 ? run : 0;
  return {current, longest};
}

std::vector<Band> BandsOf(bool piecesShown, const std::vector<int>& solved,
                          const std::vector<int>& lastSet) {
  const BandPlan& plan = *std::find_if(
      kBandPlans.begin(), kBandPlans.end(),
      [piecesShown](const BandPlan& entry) { return entry.piecesShown == piecesShown; });
  std::vector<Band> bands;
  for (int index = 0; index < plan.count; ++index) {
    Band& band = bands.emplace_back();
    band.from = plan.first + index * plan.width;
    // The last band gets no upper end, which BandName shows as a plus sign.
    if (index + 1 < plan.count) band.to = band.from + plan.width - 1;
  }
  // The reference points into the vector, so no band may be added once the counting has begun.
  const auto bandOf = [&bands](int questions) -> Band& {
    // The search runs from the highest band down, so the first band whose start is reached is the
    // right one: with the pieces shown, 9 questions pass over 16, 14, 12 and 10 and land in 8-9. A
    // number below the first band is counted in the first.
    const auto found = std::find_if(bands.rbegin(), bands.rend(), [questions](const Band& band) {
      return questions >= band.from;
    });
    return found != bands.rend() ? *found : bands.front();
  };
  for (const int questions : solved) ++bandOf(questions).boards;
  for (const int questions : lastSet) ++bandOf(questions).lastSet;
  return bands;
}

ModeScore TallyMode(bool piecesShown, const std::vector<SetRecord>& sets,
                    const std::vector<SetKind>& kinds, const CivilDate& today) {
  ModeScore mode;
  mode.piecesShown = piecesShown;
  std::vector<int> solved;
  std::vector<int> lastSet;
  double aboveParTotal = 0;
  std::set<std::int64_t> dailyDays;
  for (std::size_t index = 0; index < sets.size(); ++index) {
    const SetRecord& set = sets[index];
    // Practices are left out of all the figures below, the number of sets included.
    if (set.piecesShown != piecesShown || kinds[index] == SetKind::kPractice) continue;
    ++mode.sets;
    std::vector<int> setSolved;
    for (const BoardRecord& board : set.boards) {
      if (board.solved == true) setSolved.push_back(board.questionCount);
    }
    solved.insert(solved.end(), setSolved.begin(), setSolved.end());
    // The boards solved in an unfinished set have been counted by now, in the average and the
    // bands. What follows, the last set, the par and the streak, takes finished sets alone.
    if (!IsFinished(set)) continue;
    // Overwritten by each finished set, so after the loop it holds the newest one's boards, as the
    // sets come oldest first. It is empty if that set had no board solved.
    lastSet = setSolved;
    if (set.par) {
      // The difference is spread over the boards of a set: a total of 62 against a par of 52 is 2
      // questions a board above par. The par is a double, so the division keeps its fraction.
      aboveParTotal += (*set.total - *set.par) / kBoardsInSet;
      ++mode.setsWithPar;
    }
    if (kinds[index] == SetKind::kDaily) {
      // Days go in as numbers, so that neighbouring dates differ by 1 across the end of a month or
      // year. A day that cannot be read adds nothing to the streak.
      if (const std::optional<CivilDate> date = DateNamed(set.daily)) {
        dailyDays.insert(DaysSinceEpoch(*date));
      }
    }
  }
  mode.boardsSolved = static_cast<int>(solved.size());
  // Without a solved board there is no average, and the field stays empty instead of dividing by
  // zero.
  if (!solved.empty()) {
    const double sum = std::accumulate(solved.begin(), solved.end(), 0.0);
    mode.averageSolved = sum / static_cast<double>(solved.size());
  }
  // The mean is over the sets that have a par, not over all sets of the mode.
  if (mode.setsWithPar > 0) mode.againstPar = aboveParTotal / mode.setsWithPar;
  std::tie(mode.streak, mode.longestStreak) = Streaks(dailyDays, DaysSinceEpoch(today));
  mode.bands = BandsOf(piecesShown, solved, lastSet);
  return mode;
}

std::string SetRow(const SetRecord& set, SetKind kind) {
  // The widths here, 5 and two spaces, then 18, 18, 6 and 7, are those of the heading in
  // kSetsHead; change both together.
  std::string row = Padded(std::to_string(set.id), 5, true) + "  ";
  row += Padded(LocalTime(set.playedAt), 18, false);
  row += Padded(GameName(set, kind), 18, false);
  row += Padded(ModeName(set.piecesShown), 6, false);
  row += Padded(TotalText(set.total), 7, true);
  const std::string boards = BoardsText(set);
  if (!boards.empty()) row += "  " + boards;
  const std::string note = NoteOf(set, kind);
  if (!note.empty()) row += "  (" + note + ")";
  return row + "\n";
}

constexpr std::string_view kSetsHead =
    "   Id  Began             Game              Pieces  Total  Boards\n";

std::string SetsRows(const std::vector<SetRecord>& sets, const std::vector<SetKind>& kinds) {
  std::string rows;
  for (std::size_t index = 0; index < sets.size(); ++index)
    rows += SetRow(sets[index], kinds[index]);
  return rows;
}

// The set, board and question a practice plays again, null for a set
// played as usual; the set null too where it is no longer kept.
void WritePracticeOf(json::Writer& writer, const SetRecord& set) {
  writer.Key("practiceOf");
  if (!set.practice) {
    writer.Null();
    return;
  }
  writer.Object().Key("set");
  if (set.practice->set > 0) {
    writer.Integer(set.practice->set);
  } else {
    writer.Null();
  }
  writer.Key("board").Integer(set.practice->board);
  writer.Key("question").Integer(set.practice->question).End();
}

void WriteSet(json::Writer& writer, const SetRecord& set, SetKind kind) {
  writer.Object().Key("id").Integer(set.id).Key("date").String(set.playedAt).Key("game");
  if (set.gameNumber > 0) {
    writer.Decimal(static_cast<float>(set.gameNumber));
  } else {
    writer.Null();
  }
  // A practice's game is the set's it practised.
  writer.Key("ownBoards").Bool(GameKindOf(set) == SetKind::kNumbered).Key("daily");
  if (set.daily.empty()) {
    writer.Null();
  } else {
    writer.String(set.daily);
  }
  writer.Key("practice").Bool(kind == SetKind::kPractice);
  WritePracticeOf(writer, set);
  writer.Key("pieces").String(ModeName(set.piecesShown)).Key("total").Integer(set.total);
  // The count comes from the boards, so an unfinished set shows what it has solved so far.
  writer.Key("solved").Integer(StandingOf(set).solved).Key("boards").Array();
  for (const BoardRecord& board : set.boards) {
    // An unfinished board has no value to write for solved, and reading the empty optional would
    // be undefined.
    if (!board.solved) continue;
    writer.Object().Key("questions").Integer(board.questionCount);
    writer.Key("solved").Bool(*board.solved).End();
  }
  writer.End().End();
}

void WriteDecimalOrNull(json::Writer& writer, const std::optional<double>& value) {
  if (value) {
    writer.Fixed(*value, 1);
  } else {
    writer.Null();
  }
}

std::string BandName(const Band& band) {
  return band.to ? std::to_string(band.from) + "-" + std::to_string(*band.to)
                 : std::to_string(band.from) + "+";
}

// A bar of `eighths` eighths of a column: whole blocks and one partial
// block, or '#' for each whole column where only ASCII shows.
std::string Bar(int eighths, bool unicode) {
  static constexpr std::array<std::string_view, 8> kParts = {
      "", "\u258f", "\u258e", "\u258d", "\u258c", "\u258b", "\u258a", "\u2589"};
  std::string bar;
  // ASCII has no partial blocks, so the length is rounded to the nearest column: 11 eighths give
  // one '#' and 12 give two. With Unicode, 11 eighths are one whole block and a block of three
  // eighths.
  if (!unicode) return std::string(static_cast<std::size_t>((eighths + 4) / 8), '#');
  for (int whole = 0; whole < eighths / 8; ++whole) bar += "\u2588";
  bar += kParts[static_cast<std::size_t>(eighths % 8)];
  return bar;
}

std::string Chart(const ModeScore& mode, bool unicode) {
  // The fullest band sets the scale of its own chart, so bars of the two modes cannot be compared
  // by length.
  int most = 0;
  for (const Band& band : mode.bands) most = std::max(most, band.boards);
  std::string chart = "Questions a solved board, pieces " + ModeName(mode.piecesShown) + ":\n";
  for (const Band& band : mode.bands) {
    // The fullest band takes 40 columns, or 320 eighths, and the others their share; adding half
    // of the divisor rounds to the nearest eighth. With 3 boards against 7 this is (960 + 3) / 7 =
    // 137, or 17 blocks and one eighth. Where no board is solved the division is skipped.
    const int eighths = most == 0 ? 0 : (band.boards * kBarWidth * 8 + most / 2) / most;
    std::string row = "  ";  // built in place, as GameName's
    row += Padded(BandName(band), 6, true);
    row += "  ";
    row += Bar(eighths, unicode);
    if (band.boards > 0) {
      // A small band can round to no bar at all: 1 board against 1000 gives 0 eighths. Its number
      // is still printed, without the space that would part it from a bar.
      if (eighths > 0) row += ' ';
      row += std::to_string(band.boards);
    }
    if (band.lastSet > 0) {
      row += "  (";
      row += std::to_string(band.lastSet);
      row += " of the last set)";
    }
    chart += row + "\n";
  }
  return chart;
}

std::string ModesTable(const std::vector<ModeScore>& modes) {
  std::string table = "Pieces  Sets  Solved  Average  Above par  Streak  Longest\n";
  for (const ModeScore& mode : modes) {
    table += Padded(ModeName(mode.piecesShown), 6, false);
    table += Padded(std::to_string(mode.sets), 6, true);
    table += Padded(std::to_string(mode.boardsSolved), 8, true);
    table += Padded(mode.averageSolved ? Decimal(*mode.averageSolved, false) : "-", 9, true);
    // The sign is asked for here because a set can end below its par as well as above it.
    table += Padded(mode.againstPar ? Decimal(*mode.againstPar, true) : "-", 11, true);
    table += Padded(std::to_string(mode.streak), 8, true);
    table += Padded(std::to_string(mode.longestStreak), 9, true);
    table += '\n';
  }
  table +=
      "(Solved: boards solved. Average: questions a solved board. Above par: questions\n"
      "a board above the coach's par, where it was worked out. Streak: days in a row\n"
      "with the day's set finished, and the longest.)\n";
  return table;
}

}  // namespace

bool Better(const Standing& first, const Standing& second) {
  // Boards solved come before the total: five solved with a total of 70 beat four solved with 40.
  // Two equal standings are not better than each other, so the holder of a best keeps it on a tie.
  if (first.solved != second.solved) return first.solved > second.solved;
  return first.total < second.total;
}

Standing StandingOf(const SetRecord& set) {
  Standing standing;
  int total = 0;
  for (const BoardRecord& board : set.boards) {
    if (!board.solved) continue;
    if (*board.solved) ++standing.solved;
    total += board.questionCount + PenaltyOf(board);
  }
  // The recorded total is used where there is one. For an unfinished set the sum stands in: the
  // questions of the boards ended so far, with the penalty for each one given up.
  standing.total = set.total.value_or(total);
  return standing;
}

std::vector<SetKind> KindsOf(const std::vector<SetRecord>& sets) {
  std::vector<SetKind> kinds;
  std::set<std::string> dates;
  for (const SetRecord& set : sets) {
    SetKind kind = set.practice ? SetKind::kPractice : GameKindOf(set);
    // The first set begun on a date keeps the daily kind, finished or not, and later ones with
    // that date become practices; this needs the sets oldest first. A set with practice fields is
    // already a practice here and does not use up its date.
    if (kind == SetKind::kDaily && !dates.insert(set.daily).second) kind = SetKind::kPractice;
    kinds.push_back(kind);
  }
  return kinds;
}

Scores TallyScores(const std::vector<SetRecord>& sets, const CivilDate& today) {
  const std::vector<SetKind> kinds = KindsOf(sets);
  // Keyed by number and mode, so a game played both ways has two entries. The map's order is the
  // order of the table: by number, then by mode.
  std::map<std::pair<float, bool>, GameScore> games;
  for (std::size_t index = 0; index < sets.size(); ++index) {
    const SetRecord& set = sets[index];
    // Renumbered sets are passed over because their boards differ from those the number gives at
    // program start, so their totals cannot be compared.
    if (kinds[index] != SetKind::kNumbered) continue;
    const auto number = static_cast<float>(set.gameNumber);
    // Shown before hidden: the key's second half sorts false first.
    GameScore& score = games[{number, !set.piecesShown}];
    score.gameNumber = number;
    score.piecesShown = set.piecesShown;
    ++score.played;
    const Standing standing = StandingOf(set);
    // An unfinished set counts as played but cannot be the best, as its total so far would look
    // low. Sets come oldest first, so on a tie the earlier one and its id stay.
    if (IsFinished(set) && (!score.best || Better(standing, *score.best))) {
      score.best = standing;
      score.bestId = set.id;
    }
  }
  Scores scores;
  for (const auto& entry : games) scores.games.push_back(entry.second);
  for (const bool mode : kModes) {
    // A mode without any set gets no tally. The test takes in practices too, so a mode that was
    // merely practised appears with 0 sets.
    if (std::any_of(sets.begin(), sets.end(),
                    [mode](const SetRecord& set) { return set.piecesShown == mode; })) {
      scores.modes.push_back(TallyMode(mode, sets, kinds, today));
    }
  }
  // The minimum keeps the reverse iterators within the list when fewer than ten sets exist. Both
  // lists are cut to the same length, newest first, so each set keeps its kind.
  const std::size_t latest = std::min(sets.size(), kLatestCount);
  scores.latest.assign(sets.rbegin(), sets.rbegin() + static_cast<std::ptrdiff_t>(latest));
  scores.latestKinds.assign(kinds.rbegin(), kinds.rbegin() + static_cast<std::ptrdiff_t>(latest));
  return scores;
}

std::string ScoresTable(const Scores& scores, bool unicode) {
  tzset();  // localtime_r need not read TZ itself
  // The latest list is empty exactly when there are no sets at all, so it serves as the test for
  // an empty record.
  if (scores.latest.empty()) return "No sets recorded yet.\n";
  std::string table;
  if (!scores.games.empty()) {
    table += "Game    Pieces  Best  Solved  Played\n";
    for (const GameScore& game : scores.games) {
      std::string label = "#";  // built in place: GCC 12 at -O3 warns of "#" + text
      label += GameNumberText(game.gameNumber);
      table += Padded(label, 8, false);
      table += Padded(ModeName(game.piecesShown), 6, false);
      table += Padded(game.best ? std::to_string(game.best->total) : "-", 6, true);
      table += Padded(game.best ? std::to_string(game.best->solved) + "/5" : "-", 8, true);
      table += Padded(std::to_string(game.played), 8, true);
      table += '\n';
    }
    table += '\n';
  }
  table += ModesTable(scores.modes) + '\n';
  for (const ModeScore& mode : scores.modes) table += Chart(mode, unicode) + '\n';
  table += "Latest sets\n";
  table += kSetsHead;
  table += SetsRows(scores.latest, scores.latestKinds);
  return table;
}

std::string ScoresJson(const Scores& scores) {
  json::Writer writer({2, true});
  writer.Object().Key("games").Array();
  for (const GameScore& game : scores.games) {
    writer.Object().Key("game").Decimal(game.gameNumber);
    writer.Key("pieces").String(ModeName(game.piecesShown)).Key("best");
    // Both branches first give the value for the key "best" and then the same two keys, so a game
    // without a finished set has the same fields, filled with null.
    if (game.best) {
      writer.Integer(game.best->total).Key("solved").Integer(game.best->solved);
      writer.Key("bestId").Integer(game.bestId);
    } else {
      writer.Null().Key("solved").Null().Key("bestId").Null();
    }
    writer.Key("played").Integer(game.played).End();
  }
  writer.End().Key("modes").Array();
  for (const ModeScore& mode : scores.modes) {
    writer.Object().Key("pieces").String(ModeName(mode.piecesShown));
    writer.Key("sets").Integer(mode.sets).Key("boardsSolved").Integer(mode.boardsSolved);
    writer.Key("averageSolved");
    WriteDecimalOrNull(writer, mode.averageSolved);
    writer.Key("abovePar");
    WriteDecimalOrNull(writer, mode.againstPar);
    writer.Key("setsWithPar").Integer(mode.setsWithPar);
    writer.Key("streak").Integer(mode.streak).Key("longestStreak").Integer(mode.longestStreak);
    writer.Key("bands").Array();
    for (const Band& band : mode.bands) {
      writer.Object().Key("from").Integer(band.from).Key("to").Integer(band.to);
      writer.Key("boards").Integer(band.boards).Key("lastSet").Integer(band.lastSet).End();
    }
    // The first End closes the bands and the second the mode's object; the array of modes is
    // closed after the loop.
    writer.End().End();
  }
  writer.End().Key("latest").Array();
  for (std::size_t index = 0; index < scores.latest.size(); ++index) {
    WriteSet(writer, scores.latest[index], scores.latestKinds[index]);
  }
  writer.End().End();
  return std::move(writer).Text() + "\n";
}

std::string SetsTable(const std::vector<SetRecord>& sets) {
  tzset();
  if (sets.empty()) return "No sets recorded yet.\n";
  // The kinds are worked out before the lists are reversed: on a reversed list the latest set of a
  // day would be taken for the daily one and the first for a practice.
  const std::vector<SetKind> kinds = KindsOf(sets);
  const std::vector<SetRecord> newest(sets.rbegin(), sets.rend());
  const std::vector<SetKind> newestKinds(kinds.rbegin(), kinds.rend());
  return std::string(kSetsHead) + SetsRows(newest, newestKinds);
}

std::string SetsJson(const std::vector<SetRecord>& sets) {
  const std::vector<SetKind> kinds = KindsOf(sets);
  json::Writer writer({2, true});
  writer.Object().Key("sets").Array();
  // Newest first without a copy. The test comes before the decrement takes effect in the body, so
  // the index runs from size - 1 down to 0 and an empty list is passed over, with no unsigned wrap
  // inside the loop.
  for (std::size_t index = sets.size(); index-- > 0;) WriteSet(writer, sets[index], kinds[index]);
  writer.End().End();
  return std::move(writer).Text() + "\n";
}

std::string SetHeading(const SetRecord& set, SetKind kind) {
  tzset();
  std::string heading = "Set " + std::to_string(set.id) + ": " + GameName(set, kind);
  // A practice is included because it may carry a date, either as a repeat of the day's set or as
  // a practice on one of its boards.
  if (kind == SetKind::kDaily || kind == SetKind::kPractice) {
    if (const std::optional<CivilDate> date = DateNamed(set.daily)) {
      heading += " (day " + std::to_string(DayNumber(*date)) + ")";
    }
  }
  if (kind == SetKind::kPractice)
    heading += ", " + (set.practice ? PracticeText(*set.practice) : "practice");
  heading += ", pieces " + ModeName(set.piecesShown) + ", began " + LocalTime(set.playedAt);
  const Standing standing = StandingOf(set);
  // Tests the practice fields and not the kind: a repeated set of the day is of the practice kind
  // yet was played as a whole set, so it belongs in the next branch with its boards out of 5.
  if (IsFinished(set) && set.practice) {
    heading += ", total " + std::to_string(standing.total) + ", the board " +
               (standing.solved > 0 ? "solved" : "given up");
  } else if (IsFinished(set)) {
    heading += ", total " + std::to_string(standing.total) + ", " +
               std::to_string(standing.solved) + " of 5 boards solved";
  } else {
    // The total here is the sum over ended boards, so the questions asked on the board left open
    // are told by HowFarText and not added in.
    heading +=
        ", unfinished: " + HowFarText(set) + ", " + std::to_string(standing.total) + " so far";
  }
  return heading + "\n";
}

std::string SetHeadingJson(const SetRecord& set, SetKind kind) {
  // Indexed by the number of the kind, so the names must stand in the order of SetKind and grow
  // with it.
  static constexpr std::array<std::string_view, 5> kKindNames = {"numbered", "renumbered", "random",
                                                                 "daily", "practice"};
  json::Writer writer;
  writer.Object().Key("set").Integer(set.id).Key("game");
  if (set.gameNumber > 0) {
    writer.Decimal(static_cast<float>(set.gameNumber));
  } else {
    writer.Null();
  }
  writer.Key("kind").String(kKindNames[static_cast<std::size_t>(kind)]).Key("daily");
  if (set.daily.empty()) {
    writer.Null();
  } else {
    writer.String(set.daily);
  }
  WritePracticeOf(writer, set);
  writer.Key("pieces").String(ModeName(set.piecesShown)).Key("began").String(set.playedAt);
  writer.Key("finished").Bool(IsFinished(set)).Key("boardsEnded").Integer(BoardsEnded(set));
  // For a finished set this is the recorded total, for an unfinished one the sum so far;
  // "finished" tells the reader which it is.
  writer.Key("totalSoFar").Integer(StandingOf(set).total).End();
  return std::move(writer).Text();
}

}  // namespace sleuth
