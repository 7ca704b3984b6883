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
  if (options_.par && !report_.piecesShown) policy_.emplace(TruthOf(pieces_));
  current_ = BoardReport{};
  current_.board = event.board;
}

QuestionReport ReportBuilder::Rate(int number, const Question& question) {
  QuestionReport rated;
  rated.number = number;
  rated.asked = NameOfQuestion(question);
  rated.before = board_->Count();
  const deduction::Rating rating = board_->Rate(question);
  rated.expectedLeft = rating.ExpectedLeft();
  rated.certain = rating.Certain();
  rated.ruledOut = rating.RuledOut();
  if (options_.rateBest) {
    const deduction::Rating best = board_->Best();
    rated.best = NameOfQuestion(best.question);
    rated.bestExpectedLeft = best.ExpectedLeft();
  }
  return rated;
}

void ReportBuilder::OnSquareAsked(const SquareAsked& event) {
  if (!board_) return;
  const int square = IndexOfSquare(event.square);
  QuestionReport rated = Rate(event.question, {QuestionKind::kSquare, square, 0});
  rated.answer = std::to_string(event.count);
  board_->LearnCount(square, event.count);
  rated.after = board_->Count();
  current_.questionReports.push_back(rated);
}

void ReportBuilder::OnPlacementTried(const PlacementTried& event) {
  if (!board_) return;
  const int piece = IndexOfPiece(event.piece);
  QuestionReport rated;
  if (event.square) {
    const int square = IndexOfSquare(*event.square);
    rated = Rate(event.question, {QuestionKind::kPlacement, square, piece});
    if (event.outcome != PlacementOutcome::kAgain)
      board_->LearnPlacement(piece, square, event.outcome == PlacementOutcome::kFound);
  } else {
    // An empty position reply asks nothing: the count stays as it was.
    rated.number = event.question;
    rated.before = board_->Count();
    rated.expectedLeft = static_cast<double>(rated.before);
    rated.certain = true;
    if (options_.rateBest) {
      const deduction::Rating best = board_->Best();
      rated.best = NameOfQuestion(best.question);
      rated.bestExpectedLeft = best.ExpectedLeft();
    }
    rated.asked = std::string(1, LetterOf(event.piece)) + " -";
  }
  rated.answer = AnswerOf(event.outcome);
  // A piece known for sure still has to be placed: that is no question lost.
  if (event.outcome == PlacementOutcome::kFound) rated.certain = false;
  rated.after = board_->Count();
  current_.questionReports.push_back(rated);
}

void ReportBuilder::OnBoardEnded(const BoardEnded& event) {
  if (!board_) return;
  current_.solved = event.solved;
  current_.questions = event.questions;
  current_.score = event.questions + (event.solved ? 0 : kGiveUpPenalty);
  if (options_.par) {
    while (ParPending()) AdvancePar();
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
