// The evaluation graph: one bar per move of the current game or of the game
// in replay, blue for Cho's moves and red for Han's, the move that led to the
// shown position in green, a zero line, move numbers along the bottom and a
// hint per bar that explains its number.
//
// The window only reads the records. RefreshEvalGraph copies what it needs
// (range, moves, evaluations, basis) into a small snapshot, so that switching
// the perspective or the language can rebuild the chart without asking the
// main window again; the snapshot is replaced by every refresh.
#pragma once

#include "common.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QFrame;

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;

namespace Tovel {

// Bar colours: Cho, Han, and the move that led to the shown position.
inline const QColor GRAPH_CHO_COLOUR{0, 0, 255};
inline const QColor GRAPH_HAN_COLOUR{255, 0, 0};
inline const QColor GRAPH_SELECTED_COLOUR{0, 128, 0};

constexpr double GRAPH_CLIP = 75.0;          // bars end at +-75.00 (mates show there)
constexpr double HINT_GRAB_RADIUS = 6.0;     // pixels around a zero-height bar
constexpr int EVAL_GRAPH_MIN_WIDTH = 500;
constexpr int EVAL_GRAPH_MIN_HEIGHT = 180;

// What the graph reads of a game or a replay. Moves[p] and Evals[p] belong to
// ply p (0-based) for FirstPly <= p < Count; Moves of a game are shifted so
// that both records index alike.
struct EvalGraphRecords {
  int32_t FirstPly = 0;
  int32_t Count = 0;       // plies shown: FirstPly <= Count <= MAX_PLIES
  int32_t ViewPly = 0;     // the ply whose board is shown
  bool BasisAfterMove = false;  // the scores are of the position after the move
  std::vector<QString> Moves;
  std::vector<MoveEval> Evals;
};

// The replay's records when the game is in replay, else the game's; the first
// ply is clamped to 0..1000 and the count to first..1000.
EvalGraphRecords GraphRecordsOf(const Game& game, const PGN& pgn);

// The ply of the n-th bar of a side's series: Cho's bars are the even plies
// from the first ply on, Han's the odd ones.
int32_t PlyOfPoint(int32_t firstPly, int32_t n, bool cho);
// Number of bars of a side's series (at least 0).
int32_t PointCount(const EvalGraphRecords& records, bool cho);

// The evaluation and move text of ply p; false outside FirstPly..Count-1.
bool EvalOfPly(const EvalGraphRecords& records, int32_t ply, MoveEval& eval, QString& move);

// The hint of ply p's bar (lines joined by CR LF); empty outside the range.
// In the Cho view (movingSide false) Han's scores are turned around.
QString EvaluationHintText(const EvalGraphRecords& records, int32_t ply, bool movingSide);

// One bar: X is the move number, Y the height in pawns (clipped to +-75),
// omitted when the move has no evaluation.
struct EvalGraphItem {
  int32_t Ply = 0;
  double X = 0;
  double Y = 0;
  bool Omitted = true;
  QColor Colour;
  QString Text;
};
EvalGraphItem GraphDataItem(const EvalGraphRecords& records, int32_t n, bool cho, bool movingSide);

// Everything the chart shows, in move-number coordinates.
struct EvalGraphData {
  std::vector<EvalGraphItem> Cho, Han;
  int32_t MoveCount = 1;            // moves along the bottom, at least 1
  QPointF GuideFrom, GuideTo;       // the zero line: (0.5, 0) .. (MoveCount + 0.5, 0)
  std::vector<int32_t> MoveMarks;   // bottom-axis marks: 1, 1 + step, ... <= MoveCount
};
EvalGraphData BuildEvalGraph(const EvalGraphRecords& records, bool movingSide);

// The bottom marks an axis with room for that many shows: all of them when
// they fit, else every second, third... from the first on, so that they
// never crowd into one another in a long game.
std::vector<int32_t> ShownMoveMarks(const std::vector<int32_t>& marks, int32_t room);

// Left-axis mark text: up to six decimals, trailing zeros dropped, "." as the
// separator whatever the locale ("0.######").
QString AxisMarkText(double value);

// The left axis: its range and the values that carry marks.
struct EvalAxisScale {
  double Min = -1, Max = 1;
  std::vector<double> Marks;
};
// At most maxSteps steps between marks, for an axis that has room for no more.
EvalAxisScale EvalAxisScaleOf(const EvalGraphData& data, int32_t maxSteps);

// The hint search over the bars as drawn. A bar under the mouse wins; a bar
// of height zero offers no area, so it is found by its point on the zero line
// when that lies within the grab radius and inside the plot area.
class ZeroEvaluationHintTool {
 public:
  struct Bar {
    int32_t Series = 0;    // 0 Cho, 1 Han
    int32_t Index = 0;     // the point index in its series
    QRectF Rect;           // in the chart's pixels; zero height for a zero bar
    bool Zero = false;     // the evaluation is exactly 0.00
  };
  struct Hit {
    int32_t Series = -1;   // -1: nothing found
    int32_t Index = -1;
    bool operator==(const Hit&) const = default;
  };

  double GrabRadius = HINT_GRAB_RADIUS;

  void SetBars(std::vector<Bar> bars) { bars_ = std::move(bars); }
  const std::vector<Bar>& Bars() const { return bars_; }
  Hit FindPoint(const QPointF& mouse, const QRectF& clip) const;

 private:
  std::vector<Bar> bars_;
};

class EvalGraphForm : public QWidget {
  Q_OBJECT
 public:
  explicit EvalGraphForm(QWidget* parent = nullptr);
  ~EvalGraphForm() override;

  // Rebuilds the chart from the records: the replay when game.State is
  // GAME_REPLAY, else the game. Call it when the window is shown and after
  // every change of moves, evaluations or the shown ply while it is visible.
  void RefreshEvalGraph(const Game& game, const PGN& pgn);
  // Writes every text in the interface language (the chart's texts too).
  void ApplyTexts();
  // Hides a shown bar hint.
  void HideEvaluationHint();

  // The chart as it stands, for the main window's tests and for ours.
  const EvalGraphData& Data() const { return data_; }
  const EvalGraphRecords& Records() const { return records_; }
  const ZeroEvaluationHintTool& EvaluationTool() const { return tool_; }
  QChart* Chart() const { return chart_; }
  QChartView* ChartView() const { return Chart1; }
  // The hint for a point of the chart view's viewport (empty over no bar).
  QString HintAt(const QPointF& viewportPos);
  // The current hint text (empty while none is shown).
  QString ShownHint() const { return shownHint_; }

  // Controls, named as the window's design names them.
  QPushButton* bnClose = nullptr;
  QCheckBox* chkInvert = nullptr;
  QCheckBox* chkView2 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void RefreshEvalGraph();
  void PlaceHintBars();
  void UpdateAxes();
  void ApplyPerspectiveTexts();
  void EvaluationToolHint(const QPoint& viewportPos, const QPoint& globalPos);
  void chkInvertChange();
  void chkView2Change();
  void bnCloseClick();
  void FormResize();

  EvalGraphRecords records_;
  EvalGraphData data_;
  ZeroEvaluationHintTool tool_;
  bool refreshed_ = false;
  // The marks as last laid out: steps of the left axis, room along the bottom.
  int32_t leftSteps_ = 0;
  int32_t bottomRoom_ = 0;
  bool axesStale_ = true;
  QString shownHint_;

  QFrame* Panel1 = nullptr;
  QLabel* laCho = nullptr;
  QLabel* laHan = nullptr;
  QLabel* laSelected = nullptr;
  QLabel* laFoot = nullptr;
  QChartView* Chart1 = nullptr;
  QChart* chart_ = nullptr;
  QBarSeries* bars_ = nullptr;
  QBarSet* cbsChoScore = nullptr;
  QBarSet* cbsHanScore = nullptr;
  QLineSeries* clsGuideLine = nullptr;
  QCategoryAxis* axisLeft_ = nullptr;
  QCategoryAxis* axisBottom_ = nullptr;
};

}  // namespace Tovel
