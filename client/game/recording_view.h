// A game view for tests: it records what the game shows.
#pragma once

#include "game_view.h"

#include <QStringList>
#include <QTimer>

#include <map>
#include <vector>

namespace Tovel::Test {

// Each override that records stores its arguments in a public field, which a test reads back after
// driving the game. Lists such as Log and Cues keep the calls in order, while Caption, Shown and
// the like hold just the latest value. The refresh and repaint calls leave no trace.
class RecordingView : public GameView {
 public:
  void AppendLog(const QString& line) override {
    Log << line;
    // This count outlives ClearLog: two highlight lines followed by a clear leave Log empty and
    // Highlights at 2.
    if (line.startsWith("< highlight ")) ++Highlights;
  }
  void ClearLog() override { Log.clear(); }
  void SetStatus(int panel, const StatusText& text) override { Status[panel] = text.Text(); }
  void SetCaption(const QString& text) override { Caption = text; }
  void ShowGameMemo(const QString& text) override { Memo = text; }
  void ClearAnalysisMemo(bool) override { Analysis.clear(); }
  void AppendAnalysisMemo(const QString& line) override { Analysis << line; }
  void ShowBoard(const Board& board) override { Shown = board; }
  void ShowLastMoveArrow(const Board&, const QString& move, int) override { Arrow = move; }
  // AnalysisArrow keeps its last move here; only Arrow becomes empty.
  void ClearArrows() override { Arrow.clear(); }
  void AddAnalysisArrow(const Board&, const QString& move, int) override { AnalysisArrow = move; }
  void ShowReplayedPly() override {}
  void RepaintBoard() override {}
  void RefreshLabels() override {}
  void RefreshControls() override {}
  void RefreshPlyLabel() override {}
  void StopTimers() override { TimersStopped = true; }
  void PlayCue(Cue cue) override { Cues.push_back(cue); }
  void ShowOutcome(int code) override { Outcomes.push_back(code); }
  void ShowMessage(const QString& text) override { Messages << text; }
  // The callback runs from the event loop, even for 0 ms, so a test must process events before
  // checking its effects. The timer is not tied to this view, so whatever fn captures must live
  // until it fires.
  void After(int ms, std::function<void()> fn) override { QTimer::singleShot(ms, fn); }

  QStringList Log, Analysis, Messages;
  std::map<int, QString> Status;
  QString Caption, Memo, Arrow, AnalysisArrow;
  Board Shown{};
  bool TimersStopped = false;
  int Highlights = 0;
  std::vector<Cue> Cues;
  std::vector<int> Outcomes;
};

}  // namespace Tovel::Test
