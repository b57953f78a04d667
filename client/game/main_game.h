// The game against the main engine: the XBoard dialogue (commands checked,
// logged and written; features answered; the new-game sequence; every engine
// line classified), the game flow (human moves and passes with the clocks,
// cached replies, engine moves, results and the client's own game-end rules),
// the lift exchange, the record of the game, and the game commands the main
// window offers. It owns the engine link and the game; the window shows them
// through GameView.
#pragma once

#include "board_host.h"
#include "common.h"
#include "connect.h"
#include "game_view.h"
#include "lift_state.h"
#include "move_cache.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace Tovel {

// An engine may think in silence for its whole clock; this much longer
// without a word from it, it is taken for hung.
constexpr int ENGINE_SILENCE_GRACE_MS = 30000;

// The choices a new game is made from (the settings, or a dialog's choice).
struct NewGameChoices {
  QString PlayerName = "Player";
  int32_t VariantIndex = 0;
  int32_t TimerIndex = 1;
  int32_t MemoryIndex = 0;
  int32_t Cores = 1;
  int32_t Depth = 20;
};

class MainGame;

// The reader thread of the main engine as the game uses it.
class Listener : public EngineListener {
 public:
  Listener(EngineProcess* process, MainGame* game) : EngineListener(process), game_(game) {}

 protected:
  void HandleLine() override;
  void HandleError(const QString& message) override;
  void HandleReady() override;
  void HandlePong(int32_t requestId) override;

 private:
  MainGame* game_;
};

class MainGame : public QObject, public BoardHost {
  Q_OBJECT
 public:
  explicit MainGame(GameView* view, QObject* parent = nullptr);
  ~MainGame() override;

  // Engine link.
  // Starts the main engine; false (status "Engine not connected" and the
  // reason) when it cannot be started.
  bool StartMainEngine(const QString& executable);
  // "quit", 300 ms, terminate, 2,000 ms; the listener first.
  void StopMainEngine();
  bool IsEngineReady() const;
  // Checks, logs and writes one command; false when it was not sent.
  bool SendEngineCommand(const QString& command);
  void SendNewGameSequence();
  void NewGameFromSettings();
  void HandleEngineLine(const QString& line);
  void HandleFeatureLine(const QString& line);
  void HandleThinkingLine(const ThinkRes& think);

  // Game flow.
  void SendMoveWithClocks(int32_t engineClock, int32_t humanClock, const QString& move);
  // origin: where the score of the engine's move comes from (its search, or
  // the cached row it was played from).
  void ApplyEngineMove(const QString& move, int32_t origin = EVAL_ORIGIN_ENGINE_REPLY);
  void CheckGameEnd();
  void FinishGame(const QString& result, const QString& reason);
  void OnPong(int32_t requestId);
  void OnLinkError(const QString& message);
  void OnReady();

  // Records.
  void RecordMove(const QString& move, int32_t engineOrigin = EVAL_ORIGIN_ENGINE_REPLY);
  void StoreMoveEval(int32_t ply, const MoveEval& eval);
  void StorePendingEval(int32_t origin);
  QString BuildRecordText(int32_t plies) const;
  // How many record texts were built: each costs as much as the plies it
  // holds.
  mutable int64_t RecordTextsBuilt = 0;
  // The memo's text at a ply (MemoText[ply]); a recorded game's text that a
  // new header left out is built first.
  const QString& MemoTextAt(int32_t ply);
  // The record's header names the players as they are now (after Switch
  // Players, or when the player's name changed): the prepared game's memo, or
  // the recorded game's header and the text shown; every other ply's text
  // is built from the new header when it is next shown.
  void RefreshRecordHeader();
  int32_t PendingEvalPly = -1;

  // Game commands.
  void ResetGameState(bool choAtBottom);
  // After a reset: the start's side to move, first ply and the human's side,
  // as the last new-game sequence had them (a game Han began starts again
  // with Han to move).
  void RestoreStartSide();
  void SetPositionFromFen(const QString& fen);
  void BeginGame();           // Begin
  void MoveNow();             // Move Now
  void PassMove(bool confirmedBehindOnPoints = true);  // Pass
  bool HumanIsBehindOnPoints() const;
  void SwitchPlayers();       // Switch Players
  void BackHere();            // Back Here
  void StartAnalysis();       // Analysis Mode
  void ClockTick();           // the one-second game clock
  // An engine that thinks and has sent nothing for its whole clock and the
  // grace beyond has hung: the status bar says so and Reset Game and New
  // Game are open. Run by every clock tick.
  void CheckEngineSilence();
  bool EngineSilent() const { return engineSilent_; }
  int SilenceGraceMs = ENGINE_SILENCE_GRACE_MS;
  // The enabled state of the commands follows the game; this part cancels a
  // lift that no longer belongs to the present ply.
  void CheckLiftStillValid();
  bool IsHumanToMoveAt(int32_t ply) const { return Game_.HumanIsCho == (ply % 2 == 0); }
  int32_t& EngineClock() { return Game_.HumanIsCho ? Game_.HanClock : Game_.ChoClock; }
  int32_t& HumanClock() { return Game_.HumanIsCho ? Game_.ChoClock : Game_.HanClock; }

  // BoardHost.
  const Game& CurrentGame() const override { return Game_; }
  LiftState& Lift() override { return Lift_; }
  bool IsHumanTurn() const override;
  void LiftPiece(int32_t row, int32_t column) override;
  void CancelLift(bool repaint) override;
  void MakeHumanMove(int32_t row, int32_t column) override;
  void ParseHighlight(const QString& marks);

  Engine Engine_;
  Game Game_;
  LiftState Lift_;
  NewGameChoices Choices;
  MoveCache* Cache = nullptr;
  // The game memo's text, as the window shows it.
  QString GameMemo;
  // Set while a cached reply waits for its pause; no human input then.
  bool CachedReplyPending = false;

 private:
  void AppendGameMemoLine(const QString& line);
  void AppendToLastGameMemoLine(const QString& text);
  void ShowGameMemoText(const QString& text);
  // The White, Black, Variant and FEN tag lines of this game.
  QStringList HeaderTagLines() const;
  // The header of the record being played: its tag lines and the basis tag.
  QString RecordHeaderText() const;
  void TakeBackRefusedMove(const QString& move);
  void TakeBackRefusedCachedReply();
  // Takes the last ply off the game (its evaluation too) and shows the
  // position and the game memo from before it.
  void TakeBackLastPly();
  // Leaves force mode with command ("go" or "analyze"): the engine thinks
  // from a fresh first line.
  void StartEngineThinking(const QString& command);
  void LogLine(const QString& line);

  GameView* view_;
  int logLines_ = 0;
  bool sendingCores_ = false;
  // The last human move sent with "usermove", until the engine's answer.
  QString lastHumanMove_;
  int32_t lastHumanMovePly_ = -1;
  // The last cached reply sent with "usermove", until the next move.
  QString lastCachedMove_;
  int32_t lastCachedMovePly_ = -1;
  // The start's side and first ply, restored by a reset.
  int32_t startFirstPly_ = 0;
  bool startForceMode_ = false;
  bool startHumanIsCho_ = true;
  // The last line from or command to the engine (tick ms), the engine's
  // clock (centiseconds) when it was last sent a command, and whether it has
  // been silent past that clock.
  uint64_t lastExchangeTick_ = 0;
  int32_t clockGivenCs_ = 0;
  bool engineSilent_ = false;
};

// Material points of a board (a full Cho army 72, a full Han army 73.5:
// Han gets 1.5 for its king).
double MaterialPointsCho(const Board& board);
double MaterialPointsHan(const Board& board);

}  // namespace Tovel
