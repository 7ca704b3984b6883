#include "record/scores.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>

#include "game/share_line.h"
#include "json/json.h"

namespace sleuth {
namespace {

constexpr std::size_t kLatestCount = 10;

bool IsNumbered(const SetRecord& set) {
  return set.gameNumber > 0 && HasOwnBoards(set.seed, set.randomState);
}

// "#42" for a set that replays from its number, "42" for one played with the
// same number later in a run, "random" for one seeded from the clock.
std::string GameName(const SetRecord& set) {
  if (set.gameNumber <= 0) return "random";
  const std::string number = GameNumberText(static_cast<float>(set.gameNumber));
  return IsNumbered(set) ? "#" + number : number;
}

std::string ModeName(const SetRecord& set) {
  return set.piecesShown ? "shown" : "hidden";
}

std::string BoardsText(const SetRecord& set) {
  std::string text;
  for (const BoardRecord& board : set.boards) {
    if (!board.solved) continue;
    if (!text.empty()) text += ' ';
    text += *board.solved ? std::to_string(board.questionCount) : "Z";
  }
  return text;
}

// "2026-12-23T22:31:12Z" as "2026-12-23 23:31" in the local time zone.
std::string LocalTime(const std::string& utc) {
  std::tm parts{};
  if (std::sscanf(utc.c_str(), "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6) {
    return utc;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  const std::time_t time = timegm(&parts);
  std::tm local{};
  localtime_r(&time, &local);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
  return {text.data(), length};
}

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::string TotalText(const std::optional<int>& total) {
  return total ? std::to_string(*total) : "-";
}

}  // namespace

Scores TallyScores(const std::vector<SetRecord>& sets) {
  std::map<float, GameScore> games;
  for (const SetRecord& set : sets) {
    if (!IsNumbered(set)) continue;
    const auto number = static_cast<float>(set.gameNumber);
    GameScore& score = games[number];
    score.gameNumber = number;
    ++score.played;
    if (set.total && (!score.best || *set.total < *score.best)) score.best = set.total;
  }
  Scores scores;
  for (const auto& entry : games) scores.games.push_back(entry.second);
  const std::size_t latest = std::min(sets.size(), kLatestCount);
  scores.latest.assign(sets.rbegin(), sets.rbegin() + static_cast<std::ptrdiff_t>(latest));
  return scores;
}

std::string ScoresTable(const Scores& scores) {
  tzset();  // localtime_r need not read TZ itself
  if (scores.latest.empty()) return "No sets recorded yet.\n";
  std::string table;
  if (!scores.games.empty()) {
    table += "Game    Best  Played\n";
    for (const GameScore& game : scores.games) {
      std::string label = "#";  // built in place: GCC 12 at -O3 warns of "#" + text
      label += GameNumberText(game.gameNumber);
      table += Padded(label, 6, false);
      table += Padded(TotalText(game.best), 6, true);
      table += Padded(std::to_string(game.played), 8, true);
      table += '\n';
    }
    table += '\n';
  }
  table += "Latest sets       Game    Pieces  Total  Boards\n";
  for (const SetRecord& set : scores.latest) {
    table += Padded(LocalTime(set.playedAt), 18, false);
    table += Padded(GameName(set), 8, false);
    table += Padded(ModeName(set), 6, false);
    table += Padded(TotalText(set.total), 7, true);
    const std::string boards = BoardsText(set);
    if (!boards.empty()) table += "  " + boards;
    table += '\n';
  }
  return table;
}

std::string ScoresJson(const Scores& scores) {
  json::Writer writer({2, true});
  writer.Object().Key("games").Array();
  for (const GameScore& game : scores.games) {
    writer.Object().Key("game").Decimal(game.gameNumber);
    writer.Key("best").Integer(game.best).Key("played").Integer(game.played).End();
  }
  writer.End().Key("latest").Array();
  for (const SetRecord& set : scores.latest) {
    writer.Object().Key("date").String(set.playedAt).Key("game");
    if (set.gameNumber > 0) {
      writer.Decimal(static_cast<float>(set.gameNumber));
    } else {
      writer.Null();
    }
    writer.Key("ownBoards").Bool(IsNumbered(set)).Key("pieces").String(ModeName(set));
    writer.Key("total").Integer(set.total).Key("boards").Array();
    for (const BoardRecord& board : set.boards) {
      if (!board.solved) continue;
      writer.Object().Key("questions").Integer(board.questionCount);
      writer.Key("solved").Bool(*board.solved).End();
    }
    writer.End().End();
  }
  writer.End().End();
  return std::move(writer).Text() + "\n";
}

}  // namespace sleuth
