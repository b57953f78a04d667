/*
 * Runs the helper engine's worker alongside the game and decides which of its answers still count.
 * A timer asks for recommendations while the human is to move with no piece lifted; a lifted piece
 * with confirmed targets asks for a capture test instead. Both kinds of request go to one worker,
 * created on first use, whose callbacks bring the answers back. Each answer carries a number that
 * must match the current generation or lift. An accepted recommendation is kept as the latest,
 * frozen during a lift, and copied once more for the game record.
 */
#include "helper_side.h"

#include "move_cache.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace Tovel {

namespace {

constexpr const char* rsrecommendation = QT_TRANSLATE_NOOP("umain", "Recommendation: %1 %2 / depth %3");
constexpr const char* rshelperstopped = QT_TRANSLATE_NOOP("umain", "! Helper Pellu stopped: ");

}  // namespace

HelperSide::HelperSide(BoardHost& host, const QString& exePath, bool enabled, HelperSideHooks hooks, QObject* parent)
    : QObject(parent), HelperEnabled(enabled), host_(host), exePath_(exePath), hooks_(std::move(hooks)) {
  timer_ = new QTimer(this);
  timer_->setInterval(HELPER_TIMER_MS);
  connect(timer_, &QTimer::timeout, this, &HelperSide::HelperTimerTick);
  timer_->start();
}

HelperSide::~HelperSide() { Shutdown(); }

// May run twice, once from the window and again from the destructor; the second time the timer is
// stopped and no worker is left. destroying_ is set first, so results that arrive while the worker
// shuts down reach neither the game nor the hooks.
void HelperSide::Shutdown() {
  destroying_ = true;
  timer_->stop();
  FreeHelperWorker();
}

void HelperSide::EnsureHelperWorker() {
  // A worker whose thread has ended (a failure before the setting was
  // switched on again without being switched off) cannot take requests.
  if (worker_ && worker_->isFinished()) FreeHelperWorker();
  if (worker_) return;
  worker_ = std::make_unique<PelluThreatWorker>(exePath_, RequestTimeoutMs, StartupTimeoutMs);
  // The callbacks are in place before start, so the first result already finds them.
  worker_->OnRecommendation = [this](const PelluRecommendation& r) { OnHelperRecommendation(r); };
  worker_->OnThreats = [this](int32_t id, const QString& text) { OnHelperThreats(id, text); };
  worker_->OnError = [this](const QString& message) { OnHelperError(message); };
  worker_->start();
}

void HelperSide::FreeHelperWorker() {
  if (!worker_) return;
  worker_->Shutdown();
  worker_.reset();
}

bool HelperSide::IsHelperEligible() const {
  const Game& game = host_.CurrentGame();
  return game.State == GAME_PLAYING && host_.IsHumanTurn() && IsChoToMove(game.PlyCount) == game.HumanIsCho;
}

// Id and, for recommendations, IsRecommendation are left to the caller. With FirstPly 1 the
// history starts at Moves[2], since the opening pass is left out; with FirstPly 0 it starts at
// Moves[1].
PelluThreatRequest HelperSide::BuildHelperRequest() const {
  const Game& game = host_.CurrentGame();
  const int32_t plies = std::clamp(game.PlyCount, 0, MAX_PLIES);
  PelluThreatRequest request;
  request.Rule = game.Variant;
  request.StartFen = game.StartFen;
  // A recorded opening pass of Cho is the start position's own side to move.
  for (int32_t k = std::max(game.FirstPly, 0) + 1; k <= plies; ++k) request.History += game.Moves[k] + "\r\n";
  request.BoardFen = PositionKey(game.Boards[plies], IsChoToMove(plies), game.Variant);
  return request;
}

// Raising the generation disowns requests already sent: an answer numbered 4 is dropped once the
// generation is 5. Such an answer returns before it clears RecommendationInFlight, so the flag
// must be cleared here or the timer would not ask again.
void HelperSide::ResetHelperState() {
  ++HelperGeneration;
  if (worker_) worker_->CancelHelperRequest();
  LatestRecommendation = LiftRecommendation = MoveRecommendation = PelluRecommendation{};
  latestPly_ = liftPly_ = movePly_ = -1;
  LiftFrozen = false;
  RecommendationInFlight = false;
  RecommendationsLeft = RECOMMENDATIONS_PER_POSITION;
  if (hooks_.ForgetPendingEval) hooks_.ForgetPendingEval();
  UpdateRecommendationArrow();
}

// Unlike a reset, this keeps the generation, the remaining count and the latest recommendation, so
// the arrow goes back from the frozen move to the latest one.
void HelperSide::CancelHelperRequest() {
  if (worker_) worker_->CancelHelperRequest();
  RecommendationInFlight = false;
  LiftFrozen = false;
  UpdateRecommendationArrow();
}

void HelperSide::FreezeRecommendation() {
  LiftRecommendation = LatestRecommendation;
  liftPly_ = latestPly_;
  LiftFrozen = true;
}

// The arrow is refreshed even when no request follows. At most one recommendation is outstanding
// at a time.
void HelperSide::HelperTimerTick() {
  UpdateRecommendationArrow();
  if (!HelperEnabled || HelperStopped || !IsHelperEligible() || host_.Lift().LiftedPiece != NO_PIECE ||
      RecommendationInFlight || RecommendationsLeft <= 0)
    return;
  EnsureHelperWorker();
  PelluThreatRequest request = BuildHelperRequest();
  request.Id = HelperGeneration;
  request.IsRecommendation = true;
  RecommendationInFlight = true;
  // Counted when sent, not when answered, so cancelled requests use up the allowance too. Only
  // ResetHelperState refills it.
  --RecommendationsLeft;
  worker_->SubmitHelperRequest(request);
}

// The confirmed lift number must equal the current one, otherwise the targets may still belong to
// an earlier lift.
void HelperSide::RequestThreats() {
  LiftState& lift = host_.Lift();
  if (!HelperEnabled || HelperStopped || !host_.IsHumanTurn() || lift.LiftedPiece == NO_PIECE ||
      lift.ConfirmedLiftId != lift.LiftId || lift.LiftTargets.isEmpty())
    return;
  EnsureHelperWorker();
  // The capture test replaces any recommendation still waiting or running.
  RecommendationInFlight = false;
  PelluThreatRequest request = BuildHelperRequest();
  request.Id = lift.LiftId;
  request.Source = SquareName(lift.LiftRow, lift.LiftColumn);
  request.Targets = lift.LiftTargets.join(u',');
  // Until the answer arrives, IsTargetThreatened reports false for every square instead of using
  // old results.
  lift.ThreatsValid = false;
  worker_->SubmitHelperRequest(request);
}

void HelperSide::OnHelperRecommendation(const PelluRecommendation& result) {
  if (destroying_ || result.Id != HelperGeneration || !HelperEnabled || HelperStopped || !IsHelperEligible() ||
      host_.Lift().LiftedPiece != NO_PIECE)
    return;
  // Cleared even when nothing was found, so that a later tick can ask again.
  RecommendationInFlight = false;
  if (!result.Found) return;
  // With PlyCount 5 and a score of 30, the evaluation stored at index 4 is -30, because that index
  // counts moves from zero. At FirstPly no move has been played yet, so nothing is stored.
  const Game& game = host_.CurrentGame();
  LatestRecommendation = result;
  latestPly_ = game.PlyCount;
  // The helper searched the position after the opponent's move: negated, it
  // is that move's evaluation.
  if (game.Recording && game.PlyCount > game.FirstPly && hooks_.StoreMoveEval)
    hooks_.StoreMoveEval(game.PlyCount - 1,
                         MoveEval{true, -result.Score, result.Depth, EVAL_ORIGIN_HELPER_POSITION});
  // The status bar shows the score with its sign unchanged, from the side to move, unlike the
  // negated value in the record.
  if (hooks_.SetStatus)
    hooks_.SetStatus(1, StatusText::Resource("umain", rsrecommendation)
                                .With({result.Move, FormatScore(result.Score), QString::number(result.Depth)}));
  UpdateRecommendationArrow();
  Repaint();
}

void HelperSide::OnHelperThreats(int32_t requestId, const QString& threatened) {
  if (destroying_) return;
  LiftState& lift = host_.Lift();
  if (!HelperEnabled || HelperStopped || requestId != lift.LiftId || lift.LiftedPiece == NO_PIECE ||
      host_.CurrentGame().PlyCount != lift.LiftPly || !host_.IsHumanTurn())
    return;
  // Empty parts are skipped, so an empty answer gives an empty list: a valid result with no
  // threatened target.
  lift.ThreatTargets = threatened.split(u',', Qt::SkipEmptyParts);
  ThreatRequestId = requestId;
  lift.ThreatsValid = true;
  Repaint();
}

// Only the first failure is reported. The stop outlasts ResetHelperState and ends only through
// SetHelperEnabled. The worker object stays until it is switched off, shut down or replaced by
// EnsureHelperWorker.
void HelperSide::OnHelperError(const QString& message) {
  if (destroying_) return;
  if (!HelperStopped) {
    const QString line = QCoreApplication::translate("umain", rshelperstopped) + message;
    if (hooks_.AppendLog) hooks_.AppendLog(line);
    if (hooks_.SetStatus) hooks_.SetStatus(1, StatusText::Plain(line));
  }
  ResetHelperState();
  HelperStopped = true;
  ClearThreats();
  UpdateRecommendationArrow();
  Repaint();
}

void HelperSide::SetHelperEnabled(bool on) {
  ResetHelperState();
  HelperEnabled = on;
  ClearThreats();
  if (!on) {
    FreeHelperWorker();
    HelperStopped = false;
  } else {
    // Must come before RequestThreats, which does nothing while the helper is stopped. A piece
    // already in hand is tested at once; recommendations wait for the next tick.
    HelperStopped = false;
    RequestThreats();
  }
  UpdateRecommendationArrow();
  Repaint();
}

QString HelperSide::CurrentRecommendationMove() const {
  if (!IsHelperEligible() || !HelperEnabled || HelperStopped) return {};
  const PelluRecommendation& shown = LiftFrozen ? LiftRecommendation : LatestRecommendation;
  return shown.Found ? shown.Move : QString();
}

// Has to run while it is still the human's turn; afterwards the eligibility test fails and the
// copy for the record is emptied.
void HelperSide::ShowRecommendation() {
  if (!HelperEnabled || HelperStopped || !IsHelperEligible()) {
    MoveRecommendation = PelluRecommendation{};
    movePly_ = -1;
    return;
  }
  MoveRecommendation = LiftFrozen ? LiftRecommendation : LatestRecommendation;
  movePly_ = LiftFrozen ? liftPly_ : latestPly_;
}

// Answers only for the ply the copy was made at; on false the output arguments are left untouched.
bool HelperSide::RecommendationFor(int32_t ply, QString& move, int32_t& score, int32_t& depth) const {
  if (!MoveRecommendation.Found || movePly_ != ply) return false;
  move = MoveRecommendation.Move;
  score = MoveRecommendation.Score;
  depth = MoveRecommendation.Depth;
  return true;
}

// Both the lift number and the ply must still match, so results from an earlier lift or position
// mark no square.
bool HelperSide::IsTargetThreatened(const QString& square) const {
  const LiftState& lift = host_.Lift();
  return HelperEnabled && !HelperStopped && lift.ThreatsValid && ThreatRequestId == lift.LiftId &&
         host_.CurrentGame().PlyCount == lift.LiftPly && lift.ThreatTargets.contains(square);
}

void HelperSide::UpdateRecommendationArrow() {
  if (destroying_ || !hooks_.ShowRecommendationArrow) return;
  hooks_.ShowRecommendationArrow(CurrentRecommendationMove());
}

void HelperSide::ClearThreats() {
  LiftState& lift = host_.Lift();
  lift.ThreatTargets.clear();
  lift.ThreatsValid = false;
}

void HelperSide::Repaint() {
  if (!destroying_ && hooks_.Repaint) hooks_.Repaint();
}

}  // namespace Tovel
