#include "report/report.h"

#include <cstdio>

#include "json/json.h"

namespace sleuth::report {
namespace {

constexpr int kGiveUpPenalty = 20;

using deduction::IndexOfPiece;
using deduction::IndexOfSquare;
using deduction::Question;
using deduction::QuestionKind;

std::string AnswerOf(PlacementOutcome outcome) {
  switch (outcome) {
    case PlacementOutcome::kFound:
      return "found";
    case PlacementOutcome::kAgain:
      return "again";
    case PlacementOutcome::kMissed:
      return "missed";
    case PlacementOutcome::kCancelled:
      break;
  }
  return "cancelled";
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

deduction::Arrangement TruthOf(const PieceSquares& pieces) {
  deduction::Arrangement truth{};
  for (std::size_t index = 0; index < truth.size(); ++index)
    truth[index] = IndexOfSquare(pieces[index]);
  return truth;
}

deduction::Bitboard OccupiedOf(const PieceSquares& pieces) {
  deduction::Bitboard occupied = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const Square& square : pieces) occupied |= deduction::BitOf(IndexOfSquare(square));
  return occupied;
}

}  // namespace

std::string NameOfSquare(int square) {
  const Square place = deduction::SquareOf(square);
  return std::string(1, kFileLabels[static_cast<std::size_t>(place.column)]) +
         kRankLabels[static_cast<std::size_t>(place.row)];
}

std::string NameOfQuestion(const Question& question) {
  if (question.kind == QuestionKind::kSquare) return NameOfSquare(question.square);
  return std::string(1, LetterOf(deduction::PieceOfIndex(question.piece))) + " " +
         NameOfSquare(question.square);
}

void ReportBuilder::OnSetBegan(const SetBegan& event) {
  report_ = SetReport{};
  report_.piecesShown = event.piecesShown;
}

void ReportBuilder::OnBoardBegan(const BoardBegan& event) {
  pieces_ = event.pieces;
  board_.emplace(report_.piecesShown ? deduction::MarkedStart(OccupiedOf(pieces_))
                                     : deduction::HiddenStart());
  policy_.reset();
  markedPar_.reset();
  unrated_.clear();
  if (options_.par && !report_.piecesShown) policy_.emplace(TruthOf(pieces_));
  current_ = BoardReport{};
  current_.board = event.board;
}

// The question's report as far as its answer: what it asked and the
// arrangements before it.
QuestionReport& ReportBuilder::Begin(int number, const Question& question) {
  QuestionReport& begun = current_.questionReports.emplace_back();
  begun.number = number;
  begun.asked = NameOfQuestion(question);
  begun.before = board_->Count();
  return begun;
}

// The question just begun, rated at once if that takes no walk longer than
// a share of one, else left for the work ahead.
void ReportBuilder::RateLater(const Question& question, bool cancelled, bool found) {
  Unrated unrated{current_.questionReports.size() - 1, question, cancelled, found,
                  deduction::BoardDeduction{}};
  if (board_->BestReady()) {
    Rate(unrated, *board_);
    return;
  }
  unrated.before = *board_;
  unrated_.push_back(std::move(unrated));
}

void ReportBuilder::Rate(const Unrated& unrated, deduction::BoardDeduction& before) {
  QuestionReport& rated = current_.questionReports.at(unrated.report);
  if (unrated.cancelled) {
    // An empty position reply asks nothing: the count stays as it was.
    rated.expectedLeft = static_cast<double>(rated.before);
    rated.certain = true;
  } else {
    const deduction::Rating rating = before.Rate(unrated.question);
    rated.expectedLeft = rating.ExpectedLeft();
    // A piece known for sure still has to be placed: that is no question lost.
    rated.certain = rating.Certain() && !unrated.found;
    rated.ruledOut = rating.RuledOut();
  }
  if (options_.rateBest) {
    const deduction::Rating best = before.Best();
    rated.best = NameOfQuestion(best.question);
    rated.bestExpectedLeft = best.ExpectedLeft();
  }
}

void ReportBuilder::AdvanceRatings() {
  if (unrated_.empty()) return;
  Unrated& oldest = unrated_.front();
  if (!oldest.before.BestReady()) {
    oldest.before.AdvanceBest();
    return;
  }
  Rate(oldest, oldest.before);
  unrated_.pop_front();
}

void ReportBuilder::OnSquareAsked(const SquareAsked& event) {
  if (!board_) return;
  const int square = IndexOfSquare(event.square);
  const Question question{QuestionKind::kSquare, square, 0};
  QuestionReport& asked = Begin(event.question, question);
  asked.answer = std::to_string(event.count);
  RateLater(question, false, false);
  board_->LearnCount(square, event.count);
  current_.questionReports.back().after = board_->Count();
}

void ReportBuilder::OnPlacementTried(const PlacementTried& event) {
  if (!board_) return;
  const int piece = IndexOfPiece(event.piece);
  const bool found = event.outcome == PlacementOutcome::kFound;
  const Question question{QuestionKind::kPlacement,
                          event.square ? IndexOfSquare(*event.square) : 0, piece};
  QuestionReport& tried = Begin(event.question, question);
  // An empty position reply asks nothing.
  if (!event.square) tried.asked = std::string(1, LetterOf(event.piece)) + " -";
  tried.answer = AnswerOf(event.outcome);
  RateLater(question, !event.square, found);
  if (event.square && event.outcome != PlacementOutcome::kAgain)
    board_->LearnPlacement(piece, question.square, found);
  current_.questionReports.back().after = board_->Count();
}

void ReportBuilder::OnBoardEnded(const BoardEnded& event) {
  if (!board_) return;
  current_.solved = event.solved;
  current_.questions = event.questions;
  current_.score = event.questions + (event.solved ? 0 : kGiveUpPenalty);
  for (Unrated& unrated : unrated_) Rate(unrated, unrated.before);
  unrated_.clear();
  if (options_.par) {
    if (report_.piecesShown && !markedPar_) markedPar_ = deduction::MarkedPar(OccupiedOf(pieces_));
    if (policy_) policy_->Finish();
    if (markedPar_) {
      current_.parQuestions = markedPar_->questions;
      current_.parArrangements = markedPar_->arrangements;
      current_.par = markedPar_->Value();
    } else if (policy_) {
      current_.parQuestions = static_cast<std::uint64_t>(policy_->Questions());
      current_.par = static_cast<double>(current_.parQuestions);
    }
  }
  report_.boards.push_back(current_);
  report_.par += current_.par;
  board_.reset();
  policy_.reset();
}

void ReportBuilder::OnSetEnded(const SetEnded& event) {
  report_.total = event.total;
}

Arrangements ReportBuilder::ArrangementsLeft() {
  return board_ ? board_->Count() : 0;
}

std::optional<deduction::Rating> ReportBuilder::BestNow() {
  if (!board_) return std::nullopt;
  return board_->Best();
}

bool ReportBuilder::BestNowReady() {
  return !board_ || board_->BestReady();
}

void ReportBuilder::AdvanceBestNow() {
  if (board_) board_->AdvanceBest();
}

bool ReportBuilder::ParPending() const {
  if (!board_ || !options_.par) return false;
  if (report_.piecesShown) return !markedPar_;
  return policy_ && !policy_->Done();
}

void ReportBuilder::AdvancePar() {
  if (!ParPending()) return;
  if (report_.piecesShown) {
    markedPar_ = deduction::MarkedPar(OccupiedOf(pieces_));
  } else {
    policy_->Step();
  }
}

std::string FormatTable(const SetReport& report) {
  std::string text;
  for (const BoardReport& board : report.boards) {
    text += "Board " + std::to_string(board.board) + ": " +
            (board.solved ? "solved in " + std::to_string(board.questions)
                          : "given up after " + std::to_string(board.questions)) +
            ", score " + std::to_string(board.score) + ", par " + Fixed(board.par) + "\n";
    if (board.questionReports.empty()) continue;
    text += "  #  Asked  Answer     Before      After   Exp. left  Best   Best left\n";
    for (const QuestionReport& question : board.questionReports) {
      char line[160];
      std::snprintf(line, sizeof line, "%3d  %-5s  %-9s %10llu %10llu %11s  %-5s %11s  %s\n",
                    question.number, question.asked.c_str(), question.answer.c_str(),
                    static_cast<unsigned long long>(question.before),
                    static_cast<unsigned long long>(question.after),
                    Fixed(question.expectedLeft).c_str(), question.best.c_str(),
                    question.best.empty() ? "" : Fixed(question.bestExpectedLeft).c_str(),
                    question.ruledOut  ? "ruled out"
                    : question.certain ? "nothing learnt"
                                       : "");
      std::string row = line;
      row.erase(row.find_last_not_of(" \n") + 1);
      text += row + "\n";
    }
  }
  text +=
      Padded("Set: total " + std::to_string(report.total), 16) + " par " + Fixed(report.par) + "\n";
  return text;
}

std::string FormatJson(const SetReport& report) {
  constexpr int kDecimals = 2;
  json::Writer writer;
  writer.Object().Key("piecesShown").Bool(report.piecesShown);
  writer.Key("total").Integer(report.total).Key("par").Fixed(report.par, kDecimals);
  writer.Key("boards").Array();
  for (const BoardReport& board : report.boards) {
    writer.Object().Key("board").Integer(board.board).Key("solved").Bool(board.solved);
    writer.Key("questions").Integer(board.questions).Key("score").Integer(board.score);
    writer.Key("par").Fixed(board.par, kDecimals).Key("parQuestions").Unsigned(board.parQuestions);
    writer.Key("parArrangements").Unsigned(board.parArrangements).Key("asked").Array();
    for (const QuestionReport& question : board.questionReports) {
      writer.Object().Key("number").Integer(question.number);
      writer.Key("asked").String(question.asked).Key("answer").String(question.answer);
      writer.Key("before").Unsigned(question.before).Key("after").Unsigned(question.after);
      writer.Key("expectedLeft").Fixed(question.expectedLeft, kDecimals);
      writer.Key("best").String(question.best);
      writer.Key("bestExpectedLeft").Fixed(question.bestExpectedLeft, kDecimals);
      writer.Key("certain").Bool(question.certain).Key("ruledOut").Bool(question.ruledOut).End();
    }
    writer.End().End();
  }
  writer.End().End();
  return std::move(writer).Text();
}

}  // namespace sleuth::report
