#include "eval_graph_form.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tovel {

namespace {

constexpr int WINDOW_WIDTH = 797;
constexpr int WINDOW_HEIGHT = 220;
constexpr int PANEL_WIDTH = 132;
constexpr int CHART_FONT_PIXELS = 11;

// Both bars of a move share its unit of the bottom axis: Cho's fills the left
// half, Han's the right half, so neighbouring moves touch only at their edge.
constexpr double MOVE_BAR_WIDTH = 1.0;

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// Han's score in the Cho view. A stored score can be any 32-bit value a
// record comment gave, so the one value without a negation stays in range.
int32_t Negated(int32_t score) {
  return score == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -score;
}

QString OriginLine(int32_t origin) {
  switch (origin) {
    case EVAL_ORIGIN_HELPER_RECOMMENDATION: return Tr("uevalgraph", "Source: helper recommendation");
    case EVAL_ORIGIN_ENGINE_REPLY: return Tr("uevalgraph", "Source: main engine reply search");
    case EVAL_ORIGIN_HELPER_POSITION: return Tr("uevalgraph", "Source: helper position search");
    case EVAL_ORIGIN_CACHE: return Tr("uevalgraph", "Source: cached reply");
    default: return QString();
  }
}

// Mark spacing along the bottom: every move up to 10 moves, every fifth up
// to 50, every tenth beyond.
int32_t MoveMarkStep(int32_t moves) { return moves <= 10 ? 1 : moves <= 50 ? 5 : 10; }

// The chart gives a category axis label only its share of the axis length,
// so a mark needs this many pixels or its text is cut to "...".
constexpr int LEFT_MARK_PIXELS = 24;
constexpr int BOTTOM_MARK_PIXELS = 36;
// The chart's size outside the plot (margins, marks, titles) until it has
// laid itself out once.
constexpr int CHART_FRAME_WIDTH = 66;
constexpr int CHART_FRAME_HEIGHT = 62;

}  // namespace

EvalGraphRecords GraphRecordsOf(const Game& game, const PGN& pgn) {
  const bool replay = game.State == GAME_REPLAY;
  EvalGraphRecords r;
  r.FirstPly = std::clamp(replay ? pgn.FirstPly : game.FirstPly, 0, MAX_PLIES);
  r.Count = std::clamp(replay ? pgn.LastIndex + 1 : game.PlyCount, r.FirstPly, MAX_PLIES);
  r.ViewPly = replay ? pgn.ViewPly : game.ViewPly;
  // A game's comments are of the position after the move only while it keeps
  // its own record; analysis from an idle board stores the search before it.
  r.BasisAfterMove = replay ? pgn.BasisAfterMove : game.Recording;
  r.Moves.resize(r.Count);
  r.Evals.resize(r.Count);
  for (int32_t p = r.FirstPly; p < r.Count; ++p) {
    r.Moves[p] = replay ? pgn.Moves[p] : game.Moves[p + 1];
    r.Evals[p] = replay ? pgn.Evals[p] : game.Evals[p];
  }
  return r;
}

int32_t PlyOfPoint(int32_t firstPly, int32_t n, bool cho) {
  const bool firstIsCho = firstPly % 2 == 0;
  return firstPly + 2 * n + (firstIsCho != cho ? 1 : 0);
}

int32_t PointCount(const EvalGraphRecords& records, bool cho) {
  return std::max(0, (records.Count - PlyOfPoint(records.FirstPly, 0, cho) + 1) / 2);
}

bool EvalOfPly(const EvalGraphRecords& records, int32_t ply, MoveEval& eval, QString& move) {
  if (ply < records.FirstPly || ply >= records.Count || ply >= static_cast<int32_t>(records.Evals.size()))
    return false;
  eval = records.Evals[ply];
  move = records.Moves[ply];
  return true;
}

QString EvaluationHintText(const EvalGraphRecords& records, int32_t ply, bool movingSide) {
  MoveEval eval;
  QString move;
  if (!EvalOfPly(records, ply, eval, move)) return QString();
  const bool choMove = ply % 2 == 0;
  const QString moveText = move == QLatin1String(PASS_MOVE) ? Tr("uevalgraph", "pass") : move;
  QString text = Tr("uevalgraph", "%1. %2 %3").arg(ply / 2 + 1).arg(choMove ? Tr("uevalgraph", "Cho") : Tr("uevalgraph", "Han"), moveText) + "\r\n";
  if (!eval.Present) return text + Tr("uevalgraph", "No evaluation");
  const bool turned = !movingSide && !choMove;
  text += Tr("uevalgraph", "Evaluation (%1): %2 / depth %3")
              .arg(movingSide ? Tr("uevalgraph", "moving side") : Tr("uevalgraph", "Cho"), FormatScore(turned ? Negated(eval.Score) : eval.Score))
              .arg(eval.Depth);
  text += "\r\n";
  text += records.BasisAfterMove ? Tr("uevalgraph", "Position after this move") : Tr("uevalgraph", "Legacy record: search before the move");
  const QString origin = OriginLine(eval.Origin);
  if (!origin.isEmpty()) text += "\r\n" + origin;
  if (turned) text += "\r\n" + Tr("uevalgraph", "Moving side: %1").arg(FormatScore(eval.Score));
  return text;
}

EvalGraphItem GraphDataItem(const EvalGraphRecords& records, int32_t n, bool cho, bool movingSide) {
  EvalGraphItem item;
  item.Ply = PlyOfPoint(records.FirstPly, n, cho);
  item.X = item.Ply / 2 + 1;
  item.Colour = cho ? GRAPH_CHO_COLOUR : GRAPH_HAN_COLOUR;
  MoveEval eval;
  QString move;
  if (!EvalOfPly(records, item.Ply, eval, move) || !eval.Present) return item;
  const int32_t score = !cho && !movingSide ? Negated(eval.Score) : eval.Score;
  item.Y = std::clamp(score / 100.0, -GRAPH_CLIP, GRAPH_CLIP);
  item.Omitted = false;
  item.Text = EvaluationHintText(records, item.Ply, movingSide);
  if (records.ViewPly == item.Ply + 1) item.Colour = GRAPH_SELECTED_COLOUR;
  return item;
}

EvalGraphData BuildEvalGraph(const EvalGraphRecords& records, bool movingSide) {
  EvalGraphData data;
  for (int32_t n = 0, count = PointCount(records, true); n < count; ++n)
    data.Cho.push_back(GraphDataItem(records, n, true, movingSide));
  for (int32_t n = 0, count = PointCount(records, false); n < count; ++n)
    data.Han.push_back(GraphDataItem(records, n, false, movingSide));
  data.MoveCount = std::max(1, (records.Count + 1) / 2);
  data.GuideFrom = QPointF(0.5, 0);
  data.GuideTo = QPointF(data.MoveCount + 0.5, 0);
  const int32_t step = MoveMarkStep(data.MoveCount);
  for (int32_t move = 1; move <= data.MoveCount; move += step) data.MoveMarks.push_back(move);
  return data;
}

std::vector<int32_t> ShownMoveMarks(const std::vector<int32_t>& marks, int32_t room) {
  room = std::max(1, room);
  const size_t every = (marks.size() + room - 1) / room;
  if (every <= 1) return marks;
  std::vector<int32_t> shown;
  for (size_t i = 0; i < marks.size(); i += every) shown.push_back(marks[i]);
  return shown;
}

QString AxisMarkText(double value) {
  QString text = QString::number(value, 'f', 6);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

EvalAxisScale EvalAxisScaleOf(const EvalGraphData& data, int32_t maxSteps) {
  // The zero line is always in view, as are the bars it carries.
  double low = 0, high = 0;
  for (const auto* series : {&data.Cho, &data.Han})
    for (const EvalGraphItem& item : *series)
      if (!item.Omitted) {
        low = std::min(low, item.Y);
        high = std::max(high, item.Y);
      }
  if (high - low < 1e-9) {
    low = -1;
    high = 1;
  }
  maxSteps = std::max(1, maxSteps);
  // The finest spacing of 1, 2 or 5 times a power of ten that covers the
  // bars in at most maxSteps steps; marks are whole multiples of it, so zero
  // is exactly one of them.
  double power = std::pow(10.0, std::floor(std::log10((high - low) / maxSteps)));
  for (;; power *= 10)
    for (double factor : {1.0, 2.0, 5.0}) {
      const double step = factor * power;
      const auto first = static_cast<int64_t>(std::floor(low / step + 1e-9));
      const auto last = static_cast<int64_t>(std::ceil(high / step - 1e-9));
      if (last - first > maxSteps) continue;
      EvalAxisScale scale;
      scale.Min = first * step;
      scale.Max = last * step;
      for (int64_t k = first; k <= last; ++k) scale.Marks.push_back(k * step);
      return scale;
    }
}

ZeroEvaluationHintTool::Hit ZeroEvaluationHintTool::FindPoint(const QPointF& mouse, const QRectF& clip) const {
  // The bar under the mouse, as any hint of a bar chart finds it.
  for (const Bar& bar : bars_) {
    const QRectF area = bar.Rect.normalized();
    if (!bar.Zero && area.left() <= mouse.x() && mouse.x() <= area.right() && area.top() <= mouse.y() &&
        mouse.y() <= area.bottom())
      return {bar.Series, bar.Index};
  }
  // Otherwise the nearest bar of height zero by its point on the zero line.
  Hit hit;
  double best = GrabRadius * GrabRadius + 1;
  for (const Bar& bar : bars_) {
    if (!bar.Zero) continue;
    const QPointF point(bar.Rect.center().x(), bar.Rect.top());
    if (!clip.contains(point)) continue;
    const double dx = point.x() - mouse.x(), dy = point.y() - mouse.y();
    const double d = dx * dx + dy * dy;
    if (d < best) {
      hit = {bar.Series, bar.Index};
      best = d;
    }
  }
  return hit;
}

EvalGraphForm::EvalGraphForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("fmEvalGraph"));
  resize(WINDOW_WIDTH, WINDOW_HEIGHT);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedWidth(PANEL_WIDTH);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(6, 6, 6, 6);
  panelLayout->setSpacing(4);
  bnClose = new QPushButton(Panel1);
  bnClose->setObjectName(QStringLiteral("bnClose"));
  chkInvert = new QCheckBox(Panel1);
  chkInvert->setObjectName(QStringLiteral("chkInvert"));
  chkView2 = new QCheckBox(Panel1);
  chkView2->setObjectName(QStringLiteral("chkView2"));
  auto makeLegend = [this](const char* name, const QColor& colour) {
    auto* label = new QLabel(Panel1);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
  };
  laCho = makeLegend("laCho", GRAPH_CHO_COLOUR);
  laHan = makeLegend("laHan", GRAPH_HAN_COLOUR);
  laSelected = makeLegend("laSelected", GRAPH_SELECTED_COLOUR);
  for (QWidget* w : std::initializer_list<QWidget*>{bnClose, chkInvert, chkView2, laCho, laHan, laSelected})
    panelLayout->addWidget(w);
  panelLayout->addStretch(1);

  chart_ = new QChart();
  chart_->legend()->hide();
  chart_->setMargins(QMargins(2, 4, 8, 0));
  chart_->setBackgroundRoundness(0);
  Chart1 = new QChartView(chart_, this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setRenderHint(QPainter::Antialiasing, false);
  Chart1->setMouseTracking(true);
  Chart1->viewport()->setMouseTracking(true);
  Chart1->viewport()->installEventFilter(this);

  laFoot = new QLabel(this);
  laFoot->setObjectName(QStringLiteral("laFoot"));
  laFoot->setAlignment(Qt::AlignCenter);

  auto* chartLayout = new QVBoxLayout();
  chartLayout->setContentsMargins(0, 0, 0, 2);
  chartLayout->setSpacing(0);
  chartLayout->addWidget(Chart1, 1);
  chartLayout->addWidget(laFoot);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addLayout(chartLayout, 1);

  bars_ = new QBarSeries();
  bars_->setBarWidth(MOVE_BAR_WIDTH);
  cbsChoScore = new QBarSet(QStringLiteral("cbsChoScore"));
  cbsHanScore = new QBarSet(QStringLiteral("cbsHanScore"));
  for (auto [set, colour] : {std::pair{cbsChoScore, GRAPH_CHO_COLOUR}, std::pair{cbsHanScore, GRAPH_HAN_COLOUR}}) {
    set->setColor(colour);
    set->setBorderColor(Qt::transparent);
    set->setPen(Qt::NoPen);
    set->setSelectedColor(GRAPH_SELECTED_COLOUR);
    bars_->append(set);
  }
  clsGuideLine = new QLineSeries();
  clsGuideLine->setPen(QPen(Qt::black, 1));
  chart_->addSeries(bars_);
  chart_->addSeries(clsGuideLine);

  QFont font = chart_->font();
  font.setPixelSize(CHART_FONT_PIXELS);
  axisLeft_ = new QCategoryAxis();
  axisBottom_ = new QCategoryAxis();
  for (QCategoryAxis* axis : {axisLeft_, axisBottom_}) {
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
    axis->setGridLineColor(QColor(224, 224, 224));
  }
  chart_->addAxis(axisLeft_, Qt::AlignLeft);
  chart_->addAxis(axisBottom_, Qt::AlignBottom);
  for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{bars_, clsGuideLine}) {
    series->attachAxis(axisLeft_);
    series->attachAxis(axisBottom_);
  }

  connect(bnClose, &QPushButton::clicked, this, &EvalGraphForm::bnCloseClick);
  connect(chkInvert, &QCheckBox::toggled, this, &EvalGraphForm::chkInvertChange);
  connect(chkView2, &QCheckBox::toggled, this, &EvalGraphForm::chkView2Change);

  FormCreate();
  ApplyTexts();
  RefreshEvalGraph();
}

EvalGraphForm::~EvalGraphForm() = default;

void EvalGraphForm::FormCreate() {
  tool_.GrabRadius = HINT_GRAB_RADIUS;
  setMinimumSize(EVAL_GRAPH_MIN_WIDTH, EVAL_GRAPH_MIN_HEIGHT);
}

void EvalGraphForm::ApplyTexts() {
  bnClose->setText(Tr("uevalgraph", "Close"));
  chkInvert->setText(Tr("uevalgraph", "Invert Y axis"));
  chkView2->setText(Tr("uevalgraph", "Moving side"));
  laCho->setText(Tr("uevalgraph", "Blue: Cho"));
  laHan->setText(Tr("uevalgraph", "Red: Han"));
  laSelected->setText(Tr("uevalgraph", "Green: selected"));
  ApplyPerspectiveTexts();
}

void EvalGraphForm::ApplyPerspectiveTexts() {
  const bool movingSide = chkView2->isChecked();
  // The window keeps its first caption until it has shown a game.
  if (!refreshed_)
    setWindowTitle(Tr("uevalgraph", "Evaluation Graph"));
  else if (movingSide)
    setWindowTitle(Tr("uevalgraph", "Evaluation graph - moving side perspective"));
  else
    setWindowTitle(Tr("uevalgraph", "Evaluation graph - Cho perspective"));
  axisLeft_->setTitleText(movingSide ? Tr("uevalgraph", "+ mover / - opponent") : Tr("uevalgraph", "+ Cho / - Han"));
  axisBottom_->setTitleText(Tr("uevalgraph", "Move number"));
  laFoot->setText(Tr("uevalgraph", "Missing evaluations omitted; hover over a bar for details."));
  Chart1->setToolTip(
      Tr("uevalgraph", "Engine evaluation (100 cp = 1.00), not material points. M: mate distance. Values beyond +/-75 are clipped."));
}

void EvalGraphForm::RefreshEvalGraph(const Game& game, const PGN& pgn) {
  records_ = GraphRecordsOf(game, pgn);
  refreshed_ = true;
  RefreshEvalGraph();
}

void EvalGraphForm::RefreshEvalGraph() {
  HideEvaluationHint();
  data_ = BuildEvalGraph(records_, chkView2->isChecked());
  ApplyPerspectiveTexts();

  // The bar series counts moves from 0, so move m sits at m - 1 on the
  // bottom axis; every mark and the guide line are shifted alike.
  const int32_t moves = data_.MoveCount;
  QList<qreal> cho(moves, 0.0), han(moves, 0.0);
  for (auto [items, values] : {std::pair{&data_.Cho, &cho}, std::pair{&data_.Han, &han}})
    for (const EvalGraphItem& item : *items) {
      const int index = static_cast<int>(item.X) - 1;
      if (!item.Omitted && index >= 0 && index < moves) (*values)[index] = item.Y;
    }
  for (auto [items, values, set] :
       {std::tuple{&data_.Cho, &cho, cbsChoScore}, std::tuple{&data_.Han, &han, cbsHanScore}}) {
    set->deselectAllBars();
    if (set->count() > 0) set->remove(0, set->count());
    set->append(*values);
    for (const EvalGraphItem& item : *items)
      if (!item.Omitted && item.Colour == GRAPH_SELECTED_COLOUR) set->selectBar(static_cast<int>(item.X) - 1);
  }

  clsGuideLine->replace(QList<QPointF>{data_.GuideFrom - QPointF(1, 0), data_.GuideTo - QPointF(1, 0)});

  axesStale_ = true;
  UpdateAxes();
  chkInvertChange();
}

void EvalGraphForm::UpdateAxes() {
  // The marks depend on the room the plot leaves them, so they are laid out
  // again when the window's size changes as well as on every refresh.
  // The chart's plot and its own size change together, later than the view's
  // size; their difference is the room the titles and marks take.
  const QRectF plot = chart_->plotArea();
  const QSizeF frame = plot.isEmpty() ? QSizeF(CHART_FRAME_WIDTH, CHART_FRAME_HEIGHT) : chart_->size() - plot.size();
  const QSize view = Chart1->viewport()->size();
  const auto leftSteps = std::max(1, static_cast<int32_t>((view.height() - frame.height()) / LEFT_MARK_PIXELS) - 1);
  const auto bottomRoom = std::max(1, static_cast<int32_t>((view.width() - frame.width()) / BOTTOM_MARK_PIXELS));
  if (!axesStale_ && leftSteps == leftSteps_ && bottomRoom == bottomRoom_) return;
  axesStale_ = false;
  leftSteps_ = leftSteps;
  bottomRoom_ = bottomRoom;

  // The bar series counts moves from 0, so move m sits at m - 1.
  for (const QString& label : axisBottom_->categoriesLabels()) axisBottom_->remove(label);
  axisBottom_->setStartValue(data_.GuideFrom.x() - 1);
  for (int32_t move : ShownMoveMarks(data_.MoveMarks, bottomRoom))
    axisBottom_->append(QString::number(move), move - 1);
  axisBottom_->setRange(data_.GuideFrom.x() - 1, data_.GuideTo.x() - 1);

  const EvalAxisScale scale = EvalAxisScaleOf(data_, leftSteps);
  for (const QString& label : axisLeft_->categoriesLabels()) axisLeft_->remove(label);
  // Each mark ends its own category; the first one opens just below it.
  axisLeft_->setStartValue(scale.Min - 1e-6);
  for (double mark : scale.Marks) axisLeft_->append(AxisMarkText(mark), mark);
  axisLeft_->setRange(scale.Min, scale.Max);
}

void EvalGraphForm::PlaceHintBars() {
  // The hint tool searches the bars where they are drawn. The chart settles
  // its plot area only when it lays itself out, so the bars are placed anew
  // for every search rather than once per refresh.
  std::vector<ZeroEvaluationHintTool::Bar> bars;
  const QPointF origin = Chart1->mapFromScene(chart_->mapToScene(QPointF(0, 0)));
  auto pixel = [&](double x, double y) { return chart_->mapToPosition(QPointF(x, y), bars_) + origin; };
  for (int32_t series = 0; series < 2; ++series) {
    const auto& items = series == 0 ? data_.Cho : data_.Han;
    for (size_t n = 0; n < items.size(); ++n) {
      const EvalGraphItem& item = items[n];
      if (item.Omitted) continue;
      const double centre = item.X - 1;
      const double left = centre - MOVE_BAR_WIDTH / 2 + series * MOVE_BAR_WIDTH / 2;
      const QPointF top = pixel(left, item.Y), bottom = pixel(left + MOVE_BAR_WIDTH / 2, 0);
      bars.push_back({series, static_cast<int32_t>(n), QRectF(top, bottom).normalized(), item.Y == 0});
      if (item.Y == 0) bars.back().Rect = QRectF(top.x(), bottom.y(), bottom.x() - top.x(), 0);
    }
  }
  tool_.SetBars(std::move(bars));
}

QString EvalGraphForm::HintAt(const QPointF& viewportPos) {
  PlaceHintBars();
  const QPointF origin = Chart1->mapFromScene(chart_->mapToScene(QPointF(0, 0)));
  const QRectF clip = chart_->plotArea().translated(origin);
  const ZeroEvaluationHintTool::Hit hit = tool_.FindPoint(viewportPos, clip);
  // Only the two bar series carry hints.
  if (hit.Series != 0 && hit.Series != 1) return QString();
  const int32_t ply = PlyOfPoint(records_.FirstPly, hit.Index, hit.Series == 0);
  return EvaluationHintText(records_, ply, chkView2->isChecked());
}

void EvalGraphForm::EvaluationToolHint(const QPoint& viewportPos, const QPoint& globalPos) {
  const QString text = HintAt(viewportPos);
  if (text.isEmpty()) {
    HideEvaluationHint();
    return;
  }
  if (text == shownHint_ && QToolTip::isVisible()) return;
  shownHint_ = text;
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QToolTip::showText(globalPos, shown, Chart1->viewport());
}

void EvalGraphForm::HideEvaluationHint() {
  if (shownHint_.isEmpty()) return;
  shownHint_.clear();
  QToolTip::hideText();
}

bool EvalGraphForm::eventFilter(QObject* watched, QEvent* event) {
  if (Chart1 && watched == Chart1->viewport()) {
    switch (event->type()) {
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        EvaluationToolHint(mouse->position().toPoint(), mouse->globalPosition().toPoint());
        break;
      }
      case QEvent::ToolTip:
        // Over a bar its own hint stands; elsewhere the chart's hint (the
        // units) shows in the usual way.
        if (!shownHint_.isEmpty()) return true;
        break;
      case QEvent::Leave: HideEvaluationHint(); break;
      case QEvent::Resize: UpdateAxes(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void EvalGraphForm::chkInvertChange() { axisLeft_->setReverse(chkInvert->isChecked()); }

void EvalGraphForm::chkView2Change() { RefreshEvalGraph(); }

void EvalGraphForm::bnCloseClick() { close(); }

void EvalGraphForm::FormResize() {
  if (width() < EVAL_GRAPH_MIN_WIDTH || height() < EVAL_GRAPH_MIN_HEIGHT)
    resize(std::max(width(), EVAL_GRAPH_MIN_WIDTH), std::max(height(), EVAL_GRAPH_MIN_HEIGHT));
}

void EvalGraphForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void EvalGraphForm::hideEvent(QHideEvent* event) {
  HideEvaluationHint();
  QWidget::hideEvent(event);
}

void EvalGraphForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange && bnClose) {
    ApplyTexts();
    RefreshEvalGraph();
  }
  QWidget::changeEvent(event);
}

}  // namespace Tovel
