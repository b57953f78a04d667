// The main window's side of the helper engine: when to ask it for a
// recommendation or a capture test, which answers still belong to the game,
// and what the board, the status bar and the game record show of them.
#pragma once

#include "board_host.h"
#include "game_view.h"
#include "helper_engine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace Tovel {

constexpr int HELPER_TIMER_MS = 500;
constexpr int32_t RECOMMENDATIONS_PER_POSITION = 10;

// What the helper side needs of the window beyond the game itself.
struct HelperSideHooks {
  // The record keeps the helper's evaluation of a move (the game's StoreMoveEval).
  std::function<void(int32_t ply, const MoveEval& eval)> StoreMoveEval;
  // The ply that awaits an engine evaluation is forgotten (set to -1).
  std::function<void()> ForgetPendingEval;
  // The board's yellow recommendation arrow (empty: none).
  std::function<void(const QString& move)> ShowRecommendationArrow;
  std::function<void()> Repaint;
  std::function<void(int panel, const StatusText& text)> SetStatus;
  std::function<void(const QString& line)> AppendLog;  // the protocol log
};

// The helper state of the main window. It lives on the main thread, owns the
// worker (none until the first request) and the 500 ms timer, and is touched
// only there: the worker's results arrive through its callbacks on the main
// thread and are dropped when their number no longer matches (the helper
// generation for recommendations, the lift number for capture tests).
class HelperSide : public QObject {
  Q_OBJECT
 public:
  // exePath: the helper executable (the client's folder + HELPER_EXECUTABLE).
  // The timer runs from now on.
  HelperSide(BoardHost& host, const QString& exePath, bool enabled, HelperSideHooks hooks,
             QObject* parent = nullptr);
  ~HelperSide() override;  // Shutdown

  // Stops the timer and the worker; later results are ignored. For the
  // window's destruction.
  void Shutdown();

  // The game's hooks.
  void ResetHelperState();
  // A lift ends or begins: the running request is abandoned.
  void CancelHelperRequest();
  void HelperTimerTick();
  void RequestThreats();
  void FreezeRecommendation();
  // The recommendation handed to the record, when it was made for ply.
  bool RecommendationFor(int32_t ply, QString& move, int32_t& score, int32_t& depth) const;
  void ShowRecommendation();

  // The setting changed (or the window goes): off frees the worker, on
  // clears a stop, so a failed helper runs again.
  void SetHelperEnabled(bool on);

  bool IsHelperEligible() const;
  QString CurrentRecommendationMove() const;
  bool IsTargetThreatened(const QString& square) const;
  // Sets the board's arrow from CurrentRecommendationMove; the timer does it
  // too, so a change of the viewed ply shows within one tick.
  void UpdateRecommendationArrow();
  // Fills rule, start, history and position of the current game.
  PelluThreatRequest BuildHelperRequest() const;

  // The worker's callbacks.
  void OnHelperRecommendation(const PelluRecommendation& result);
  void OnHelperThreats(int32_t requestId, const QString& threatened);
  void OnHelperError(const QString& message);

  bool HelperEnabled = true;
  bool HelperStopped = false;
  int32_t HelperGeneration = 0;
  int32_t RecommendationsLeft = RECOMMENDATIONS_PER_POSITION;
  bool RecommendationInFlight = false;
  bool LiftFrozen = false;
  int32_t ThreatRequestId = 0;  // the lift number of the threats in the lift state
  PelluRecommendation LatestRecommendation, LiftRecommendation, MoveRecommendation;
  // Time-outs for a new worker; tests shorten them.
  int RequestTimeoutMs = HELPER_REQUEST_TIMEOUT_MS;
  int StartupTimeoutMs = HELPER_STARTUP_TIMEOUT_MS;
  PelluThreatWorker* Worker() const { return worker_.get(); }

 private:
  void EnsureHelperWorker();
  void FreeHelperWorker();
  void ClearThreats();
  void Repaint();

  BoardHost& host_;
  QString exePath_;
  HelperSideHooks hooks_;
  std::unique_ptr<PelluThreatWorker> worker_;
  QTimer* timer_ = nullptr;
  bool destroying_ = false;
  // The ply each recommendation was made for.
  int32_t latestPly_ = -1, liftPly_ = -1, movePly_ = -1;
};

}  // namespace Tovel
