// What the game asks of the window that shows it: the protocol log, the
// status bar, the game and analysis memos, the board and its arrows, the
// labels and commands, the sound cues, the outcome window and message boxes.
// The main window implements it; the tests record it.
#pragma once

#include "common.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

namespace Tovel {

// A status-bar text: a translatable resource string with up to three
// arguments, or a plain text. Kept as such so a language switch can apply it
// again.
struct StatusText {
  const char* Context = nullptr;  // e.g. "umain"
  const char* Source = nullptr;   // the English text, e.g. "Engine not connected"
  QStringList Args;
  QString Raw;                    // used when Source is null

  // Written as Resource(context, text).With({args}), so the translation
  // tools read the call as a plain (context, text) pair.
  static StatusText Resource(const char* context, const char* source) {
    StatusText t;
    t.Context = context;
    t.Source = source;
    return t;
  }
  StatusText With(QStringList args) const {
    StatusText t = *this;
    t.Args = std::move(args);
    return t;
  }
  static StatusText Plain(const QString& text) {
    StatusText t;
    t.Raw = text;
    return t;
  }
  QString Text() const {
    if (!Source) return Raw;
    QString s = QCoreApplication::translate(Context, Source);
    for (const QString& a : Args) s = s.arg(a);
    return s;
  }
};

enum class Cue { BEGIN = 0, GAME_OVER = 1, ILLEGAL = 2, MOVE = 3, PASS = 4, READY = 5 };

// Outcome window result codes.
enum OutcomeCode { OUTCOME_HAN_WON = 0, OUTCOME_CHO_WON = 1, OUTCOME_DRAW = 2 };

class GameView {
 public:
  virtual ~GameView() = default;

  // Protocol log ("> " sent, "< " received, "! " failures).
  virtual void AppendLog(const QString& line) = 0;
  virtual void ClearLog() = 0;

  virtual void SetStatus(int panel, const StatusText& text) = 0;
  virtual void SetCaption(const QString& text) = 0;

  // The game memo shows this text (already without the evaluation-basis line).
  virtual void ShowGameMemo(const QString& text) = 0;
  // The analysis memo below it.
  virtual void ClearAnalysisMemo(bool show) = 0;
  virtual void AppendAnalysisMemo(const QString& line) = 0;

  // The board: show a position, the grey last-move arrow (cleared first) or
  // none, the yellow analysis arrow added on top.
  virtual void ShowBoard(const Board& board) = 0;
  virtual void ShowLastMoveArrow(const Board& board, const QString& move, int side) = 0;
  virtual void ClearArrows() = 0;
  virtual void AddAnalysisArrow(const Board& board, const QString& move, int side) = 0;
  // In a replay: the replayed ply of the loaded record and its move arrow.
  virtual void ShowReplayedPly() = 0;
  virtual void RepaintBoard() = 0;

  virtual void RefreshLabels() = 0;    // names, clocks, points, side to move
  virtual void RefreshControls() = 0;  // enabled commands by state
  virtual void RefreshPlyLabel() = 0;  // "%d/%d" of the viewed ply
  virtual void RefreshEvalGraph() {}
  virtual void StopTimers() = 0;       // clock and self-play timers on a link error

  virtual void PlayCue(Cue cue) = 0;
  // Shown after a game ends; modal in the window.
  virtual void ShowOutcome(int outcomeCode) = 0;
  virtual void ShowMessage(const QString& text) = 0;

  // Runs fn after ms milliseconds on the main thread (the cached reply's
  // pause); the window uses a timer, tests may run it at once.
  virtual void After(int ms, std::function<void()> fn) = 0;
  // The engine's move has been recorded.
  virtual void EngineMoved() {}

  // The helper engine's side; nothing until a helper exists.
  virtual void ResetHelperState() {}
  virtual void CancelHelperRequest() {}
  virtual void HelperTimerTick() {}
  virtual void RequestThreats(const QStringList& targets) { (void)targets; }
  virtual void FreezeRecommendation() {}
  // The helper's recommendation for the position at ply, if it has one.
  virtual bool RecommendationFor(int ply, QString& move, int& score, int& depth) {
    (void)ply; (void)move; (void)score; (void)depth;
    return false;
  }
  virtual void ShowRecommendation() {}
};

}  // namespace Tovel
