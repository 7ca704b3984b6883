// The coach's steps of work ahead, timed one by one, as the page's coach
// worker takes them between answers: `coach_steps BOARDS [TYPING] [alone]`
// plays BOARDS random boards of each mode as the page's benchmark does
// (four squares asked, the king tried where the rook stands, then the
// pieces placed) through the coach's panel, with the surveys walked at
// once by a farm apart (as the share workers walk them, untimed here) or,
// with `alone`, here a share at a time. With TYPING (a number) each answer
// comes after that many steps at most, as when the player types on, else
// once all the work ahead is done. It prints, for each kind of step, how
// many there were, the median, the longest and how many took over 10 ms,
// with each answer taken, each board's end and each queen's share of a
// survey walked apart. As WebAssembly: coach_steps_wasm.sh. Reports and
// never fails.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "attacks/attacks.h"
#include "coach/panel.h"
#include "deduction/count.h"

namespace {

using namespace sleuth;
using Clock = std::chrono::steady_clock;

constexpr double kLongMs = 10;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A farm that walks every queen's square of a survey as a share of its
// own at once, as if apart: what the coach's worker does not wait for.
class InstantFarm : public deduction::ShareFarm {
 public:
  bool Take(const deduction::Knowledge& knowledge, const deduction::Walks& from,
            deduction::Bitboard queens) override {
    walking_ = deduction::KnowledgeWords(knowledge);
    for (const deduction::SquareIndex queen : deduction::SquaresOf(queens)) {
      const Clock::time_point start = Clock::now();
      back_.push_back(
          deduction::WalkShareTask(deduction::ShareTask(knowledge, from, deduction::BitOf(queen))));
      shares.push_back(MillisecondsSince(start));
      walked += shares.back();
    }
    return true;
  }
  deduction::ShareWords Collect(const deduction::Knowledge& knowledge,
                                deduction::Bitboard queens) override {
    if (deduction::KnowledgeWords(knowledge) != walking_) return {};
    for (auto found = back_.begin(); found != back_.end(); ++found) {
      if ((deduction::QueensOfShare(*found) & ~queens) != 0) continue;
      deduction::ShareWords taken = std::move(*found);
      back_.erase(found);
      return taken;
    }
    return {};
  }
  std::vector<double> shares;
  double walked = 0;  // the time of all the shares so far

 private:
  deduction::ShareWords walking_;
  std::vector<deduction::ShareWords> back_;
};

void Print(const std::string& name, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  const auto longer =
      std::count_if(values.begin(), values.end(), [](double ms) { return ms > kLongMs; });
  std::printf("  %-22s %6zu, median %6.2f ms, the longest %7.2f ms, %ld over %.0f ms\n",
              name.c_str(), values.size(), values[values.size() / 2], values.back(),
              static_cast<long>(longer), kLongMs);
}

Square SquareOfIndex(int index) {
  return {index / kBoardSize, index % kBoardSize};
}

}  // namespace

int main(int argc, char** argv) {
  const int boards = argc > 1 ? std::atoi(argv[1]) : 10;
  const int typing = argc > 2 && std::string_view(argv[2]) != "alone" ? std::atoi(argv[2]) : 0;
  const bool alone = (argc > 2 && std::string_view(argv[2]) == "alone") ||
                     (argc > 3 && std::string_view(argv[3]) == "alone");
  deduction::LimitWalkThreads(1);
  InstantFarm farm;
  if (!alone) deduction::WalkSharesOn(&farm);
  std::mt19937 random(7);
  const std::array<std::string, 8> asked = {"E4", "D5", "C3", "F6", "B7", "G2", "A1", "H8"};
  for (const bool shown : {true, false}) {
    std::map<std::string, std::vector<double>> kinds;
    farm.shares.clear();
    coach::CoachPanelLines panel;
    SetBegan set;
    set.piecesShown = shown;
    panel.OnSetBegan(set);
    const auto work = [&](int most) {
      for (int step = 0; (most == 0 || step < most) && panel.WorkPending(); ++step) {
        const Clock::time_point start = Clock::now();
        const double apart = farm.walked;
        const coach::CoachPanelLines::Step kind = panel.WorkAhead();
        kinds[std::string(coach::NameOfStep(kind))].push_back(MillisecondsSince(start) -
                                                              (farm.walked - apart));
      }
    };
    for (int board = 1; board <= boards; ++board) {
      PieceSquares pieces{};
      std::vector<int> taken;
      for (Square& square : pieces) {
        int index = 0;
        do {
          index = static_cast<int>(random() % deduction::kSquareCount);
        } while (std::find(taken.begin(), taken.end(), index) != taken.end());
        taken.push_back(index);
        square = SquareOfIndex(index);
      }
      panel.OnBoardBegan(BoardBegan{board, pieces});
      const Grid<int> counts = CountAttacks(pieces);
      int number = 0;
      const auto answered = [&](const Clock::time_point start) {
        kinds["(an answer taken)"].push_back(MillisecondsSince(start));
      };
      const auto next = [&] {
        work(typing > 0 ? 1 + static_cast<int>(random() % static_cast<unsigned>(typing)) : 0);
      };
      int squaresAsked = 0;
      for (const std::string& name : asked) {
        const Square square{'8' - name[1], name[0] - 'A'};
        if (std::find(pieces.begin(), pieces.end(), square) != pieces.end()) continue;
        if (squaresAsked++ == 4) break;
        const Clock::time_point start = Clock::now();
        panel.OnSquareAsked(SquareAsked{board, square, At(counts, square), ++number});
        answered(start);
        next();
      }
      Clock::time_point start = Clock::now();
      panel.OnPlacementTried(
          PlacementTried{board, kKing, pieces[0], PlacementOutcome::kMissed, ++number});
      answered(start);
      next();
      const std::size_t placed = shown ? 4 : 5;
      for (std::size_t piece = 0; piece < placed; ++piece) {
        if (piece + 1 == placed) break;
        start = Clock::now();
        panel.OnPlacementTried(PlacementTried{board, kPieces[piece], pieces[piece],
                                              PlacementOutcome::kFound, ++number});
        answered(start);
        next();
      }
      start = Clock::now();
      panel.OnPlacementTried(PlacementTried{board, kPieces[placed - 1], pieces[placed - 1],
                                            PlacementOutcome::kFound, ++number});
      panel.OnBoardEnded(BoardEnded{board, true, number});
      kinds["the board's end"].push_back(MillisecondsSince(start));
    }
    std::printf("The coach's steps, %d boards with the marks %s, %s%s:\n", boards,
                shown ? "shown" : "hidden",
                typing > 0
                    ? ("each answer after at most " + std::to_string(typing) + " steps").c_str()
                    : "each answer once the work ahead is done",
                alone ? ", surveys walked here" : "");
    for (const auto& [name, times] : kinds) Print(name, times);
    Print("(a queen's share apart)", farm.shares);
  }
  return 0;
}
