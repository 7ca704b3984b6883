/*
 * Turns the game's events into calls on the store and, beside that, builds each ordinary set up in
 * current_ for its share line. OnSetBegan takes up a waiting practice if there is one, and the
 * flag it sets steers the later events: a practice goes to the store alone and is closed by the
 * end of its one board. Without a store the share lines are still gathered.
 */
#include "record/recorder.h"

#include <utility>

#include "game/state.h"

namespace sleuth {

Recorder::Recorder(RecordStore* store, std::function<std::int64_t()> now)
    : store_(store), now_(std::move(now)) {}

void Recorder::OnSetBegan(const SetBegan& event) {
  // Set afresh at each beginning: the practice is used up by one set, so the set after it is an
  // ordinary one again.
  practising_ = practice_.has_value();
  if (practising_) {
    BeginPractice();
    return;
  }
  ++begun_;
  current_ = SharedSet{};
  if (event.gameNumber > 0) current_.gameNumber = static_cast<float>(event.gameNumber);
  current_.ownBoards = event.gameNumber > 0 && HasOwnBoards(event.seed, event.randomState);
  current_.piecesShown = event.piecesShown;
  current_.daily = event.daily;
  if (store_ == nullptr) return;
  SetRecord set;
  set.playedAt = UtcTimestamp(now_());
  set.gameNumber = event.gameNumber;
  set.seed = event.seed;
  set.randomState = event.randomState;
  set.name = event.name;
  set.piecesShown = event.piecesShown;
  set.daily = event.daily;
  store_->BeginSet(set);
  // Read after BeginSet, because SetId names the set begun last.
  setId_ = store_->SetId();
}

void Recorder::BeginPractice() {
  // The exchange empties practice_, and does so before the store is tested, so the practice is
  // used up even where nothing is kept. OnSetBegan has made sure that it holds a value.
  SetRecord set = *std::exchange(practice_, std::nullopt);
  set.boards.clear();
  set.total.reset();
  set.par.reset();
  set.id = 0;
  set.playedAt = UtcTimestamp(now_());
  if (store_ == nullptr) return;
  store_->BeginSet(set);
  setId_ = store_->SetId();
}

void Recorder::OnBoardBegan(const BoardBegan& event) {
  if (store_ != nullptr) store_->BeginBoard(event.board, PiecesName(event.pieces));
}

void Recorder::OnSquareAsked(const SquareAsked& event) {
  if (store_ == nullptr) return;
  QuestionRecord question;
  question.number = event.question;
  question.answer = Answer::kCount;
  question.square = NameOf(event.square, FileCase::kLower);
  question.count = event.count;
  store_->AppendQuestion(event.board, question);
}

void Recorder::OnPlacementTried(const PlacementTried& event) {
  if (store_ == nullptr) return;
  QuestionRecord question;
  question.number = event.question;
  question.answer = AnswerOf(event.outcome);
  question.piece = LetterOf(event.piece);
  // A placement without a square leaves the field empty, as FaultOf demands of a cancelled one.
  if (event.square) question.square = NameOf(*event.square, FileCase::kLower);
  store_->AppendQuestion(event.board, question);
}

void Recorder::OnBoardEnded(const BoardEnded& event) {
  if (!practising_) current_.boards.push_back({event.solved, event.questions});
  if (store_ == nullptr) return;
  store_->EndBoard(event.board, event.solved, event.questions);
  // A practice's total is the score of its single board, so its set is closed here, after
  // EndBoard; OnSetEnded then passes it over.
  if (practising_) store_->EndSet(BoardScore(event.solved, event.questions));
}

void Recorder::OnSetEnded(const SetEnded& event) {
  if (practising_) return;
  current_.total = event.total;
  // The set and its id are added together, which keeps the two lists in step by index.
  finished_.push_back(current_);
  finishedIds_.push_back(setId_);
  if (store_ != nullptr) store_->EndSet(event.total);
}

}  // namespace sleuth
