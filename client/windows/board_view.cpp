/*
 * Draws the janggi board from layers and turns mouse input into lifts, drags and moves.
 * SetPictures must come first: it builds the layers, and without them PaintBoard draws nothing. A
 * position is then painted into the board layer and arrows into the arrow layer, and PaintBoard
 * stacks them with the marks and coordinate strips. A press lifts a piece through the host, travel
 * past a threshold makes it a drag, and the release plays, cancels or redraws. Small helpers
 * convert between pixels, squares and display cells and turn the board when Cho is on top.
 */
#include "board_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Tovel {

namespace {

constexpr QImage::Format LAYER_FORMAT = QImage::Format_ARGB32_Premultiplied;
constexpr int32_t RING_PEN = 3;
constexpr int32_t EMPTY_TARGET_RADIUS = 7;
constexpr int32_t ARROW_PEN = 5;
constexpr int32_t CROSS_ARM = 4;

// Marks are placed on pixel centres: pixel (x, y) covers the square from
// (x, y) to (x + 1, y + 1), so its centre is half a pixel further on.
QPointF Centre(const QPoint& p) { return QPointF(p.x() + 0.5, p.y() + 0.5); }
QPointF Centre(double x, double y) { return QPointF(x + 0.5, y + 0.5); }

// The radius runs to the middle of the stroke, so the 3-pixel pen reaches 1.5 pixels further out.
void DrawRing(QPainter& p, const QPoint& centre, double radius, QRgb colour) {
  p.setPen(QPen(QColor(colour), RING_PEN));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(Centre(centre), radius, radius);
}

void DrawCross(QPainter& p, const QPoint& c) {
  // White under fuchsia, so the cross shows on any piece or board colour.
  for (const auto& [colour, width] : {std::pair{MARK_WHITE, 3}, std::pair{MARK_FUCHSIA, 2}}) {
    QPen pen{QColor(colour), static_cast<qreal>(width)};
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(Centre(c.x() - CROSS_ARM, c.y() - CROSS_ARM), Centre(c.x() + CROSS_ARM, c.y() + CROSS_ARM));
    p.drawLine(Centre(c.x() - CROSS_ARM, c.y() + CROSS_ARM), Centre(c.x() + CROSS_ARM, c.y() - CROSS_ARM));
  }
}

void ClearLayer(QImage& layer) {
  if (!layer.isNull()) layer.fill(Qt::transparent);
}

// Besides telling pieces from empty squares, this guards the index into the 16 entries of pieces_.
bool IsPieceCode(int32_t code) { return (code >= 1 && code <= 7) || (code >= 9 && code <= 15); }

}  // namespace

// Columns count from 1 and rows from 0. With a cell of 49, pixel (58, 9) gives a = 0 and b = 49 /
// 49 = 1: row 0, column 2 with Cho at the bottom, row 9, column 8 when turned. The bounds are
// checked before the division, which also keeps a cell of 0 from being a divisor.
BoardSquare PixelToSquare(int32_t x, int32_t y, int32_t cell, bool choAtBottom) {
  if (cell <= 0 || x < 9 || y < 9 || x >= 9 * cell + 9 || y >= 10 * cell + 9) return {};
  const int32_t a = FloorDiv(y - 9, cell);
  const int32_t b = FloorDiv(x - 9, cell);
  BoardSquare square = choAtBottom ? BoardSquare{a, b + 1} : BoardSquare{9 - a, 9 - b};
  if (square.Row < 0 || square.Row > 9 || square.Column < 1 || square.Column > 9) return {};
  return square;
}

BoardSquare FindKingSquare(const Board& board, int32_t side) {
  const int32_t first = side == 1 ? 7 : 0;
  const int32_t king = side == 1 ? CHO_KING : HAN_KING;
  for (int32_t row = first; row <= first + 2; ++row)
    for (int32_t column = 4; column <= 6; ++column)
      if (board[row][column] == king) return {row, column};
  return {};
}

// Scales 6 pixels at 96 per inch and rounds up: 120 per inch gives (720 + 95) / 96 = 8, and 72 per
// inch stays at the minimum of 6.
int32_t DragThreshold(int32_t pixelsPerInch) { return std::max(6, (pixelsPerInch * 6 + 95) / 96); }

int32_t RoundHalfEven(double v) {
  // nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it; the client never does.
  return static_cast<int32_t>(std::nearbyint(v));
}

// Works along the unit vector (ux, uy) from start to end, with (nx, ny) at right angles to it for
// the head's width. With a cell of 49, row 6 to row 5 in column 0 runs from (24, 319) to (24,
// 270): the tip stops 12 short at (24, 282), the shaft starts 6 in at (24, 313), and the head's
// base corners are (19, 294) and (29, 294).
MoveArrowShape MoveArrowShapeOf(int32_t r1, int32_t c1, int32_t r2, int32_t c2, int32_t cell) {
  const int32_t half = cell / 2;
  MoveArrowShape shape;
  int32_t x1 = cell * c1 + half, y1 = cell * r1 + half + 1;
  int32_t x2 = cell * c2 + half, y2 = cell * r2 + half + 1;
  if (r1 == r2 && c1 == c2) {
    // A pass: a ring round the cell, with a head at its bottom pointing left.
    shape.IsPass = true;
    // The ring's centre must be taken before x2 and y2 are shifted. The shifts then put both ends
    // at the same height exactly one cell apart, so the common code below yields a head that
    // points left.
    shape.ArcCentre = QPoint(x2, y2);
    shape.ArcRadius = half + 1;
    x1 += cell - half + 5;
    y1 += half - 1;
    x2 += -half + 5;
    y2 += half - 1;
  }
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  // Equal end points, as with a cell of 0, would divide by zero; the direction then stays (0, 0).
  const double ux = length > 0 ? dx / length : 0.0;
  const double uy = length > 0 ? dy / length : 0.0;
  const double nx = uy, ny = -ux;
  shape.Tip = QPoint(x2 - RoundHalfEven(12 * ux), y2 - RoundHalfEven(12 * uy));
  shape.LineStart = QPoint(x1 + RoundHalfEven(6 * ux), y1 + RoundHalfEven(6 * uy));
  const QPoint base(shape.Tip.x() - RoundHalfEven(12 * ux), shape.Tip.y() - RoundHalfEven(12 * uy));
  const QPoint side(RoundHalfEven(5 * nx), RoundHalfEven(5 * ny));
  shape.HeadLeft = base + side;
  shape.HeadRight = base - side;
  return shape;
}

BoardView::BoardView(QWidget* parent) : QWidget(parent) {
  // Tracking delivers moves with no button held, so a left button released unnoticed is seen by
  // bvBoardMouseMove, which then cancels the lift.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BoardView::SetPictures(const BoardPictures& pictures) {
  geometry_ = pictures.Geometry();
  boardPicture_ = pictures.BoardPicture();
  for (int32_t code = 0; code < 16; ++code) pieces_[code] = pictures.PieceImage(code);
  for (int kind = 0; kind < 4; ++kind) strips_[kind] = pictures.CoordinateStrip(static_cast<StripKind>(kind));
  const int32_t cell = geometry_.Cell;
  boardLayer_ = boardPicture_.isNull() ? QImage() : boardPicture_.copy();
  // A new QImage holds uninitialised pixels, so both layers are cleared below before anything is
  // painted on them.
  marksLayer_ = QImage(9 * cell, 10 * cell, LAYER_FORMAT);
  arrowLayer_ = QImage(9 * cell, 10 * cell, LAYER_FORMAT);
  ClearLayer(marksLayer_);
  ClearLayer(arrowLayer_);
  // sizeHint depends on the cell size, so the layout has to ask for it again.
  updateGeometry();
  update();
}

int32_t BoardView::PixelsPerInch() const {
  return pixelsPerInch_ > 0 ? pixelsPerInch_ : window()->logicalDpiX();
}

bool BoardView::ChoAtBottom() const { return host_ ? host_->CurrentGame().ChoAtBottom : true; }

QPoint BoardView::SquareTopLeft(int32_t row, int32_t column) const {
  const int32_t cell = geometry_.Cell;
  return ChoAtBottom() ? QPoint((column - 1) * cell, row * cell)
                       : QPoint((9 - column) * cell, (9 - row) * cell);
}

QPoint BoardView::DisplayCell(int32_t row, int32_t column) const {
  // x is the 0-based column, y the row, as drawn.
  return ChoAtBottom() ? QPoint(column - 1, row) : QPoint(9 - column, 9 - row);
}

// Needs host_ to be set; callers check it first. The clamp keeps the index inside Boards whatever
// ViewPly holds.
const Board& BoardView::ShownBoard() const {
  const Game& game = host_->CurrentGame();
  return game.Boards[std::clamp(game.ViewPly, 0, MAX_PLIES)];
}

void BoardView::RedrawShownPosition() {
  if (!host_) return;
  DrawPosition(ShownBoard());
  update();
}

void BoardView::DrawPosition(const Board& board) {
  if (!HasLayers()) return;
  // Starting from the bare picture removes the pieces of the position before. No repaint is
  // requested here; that is left to the caller.
  boardLayer_ = boardPicture_.copy();
  for (int32_t row = 0; row <= 9; ++row)
    for (int32_t column = 1; column <= 9; ++column)
      if (board[row][column] != NO_PIECE) DrawPiece(row, column, board[row][column], false);
}

// The piece is blended over what the square already shows, so an occupied square needs EraseSquare
// first or the old piece stays visible round the new one.
void BoardView::DrawPiece(int32_t row, int32_t column, int32_t code, bool repaint) {
  if (!HasLayers() || !IsPieceCode(code) || !IsOnBoard(row, column, 9)) return;
  QPainter p(&boardLayer_);
  p.drawImage(SquareTopLeft(row, column), pieces_[code]);
  p.end();
  if (repaint) update();
}

void BoardView::EraseSquare(int32_t row, int32_t column) {
  if (!HasLayers() || !IsOnBoard(row, column, 9)) return;
  const QRect cell(SquareTopLeft(row, column), QSize(geometry_.Cell, geometry_.Cell));
  QPainter p(&boardLayer_);
  // Source mode replaces the pixels instead of blending, so nothing of the piece remains. The same
  // rectangle serves as source and target because the layer is a copy of the picture.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(cell.topLeft(), boardPicture_, cell);
}

void BoardView::DrawDraggedPiece(int32_t x, int32_t y, QPainter& canvas) {
  if (!HasLayers() || !host_) return;
  const int32_t cell = geometry_.Cell;
  // Turns the pointer into the piece's top-left corner in layer pixels. With a cell of 49 the lead
  // is 24 + 1 + 4 = 29: pointer (229, 229) gives (200, 200), painted at (208, 208) once
  // LAYER_OFFSET is added.
  const int32_t lead = geometry_.HalfCell + 1 + cell / 10;
  const QPoint at(x - lead, y - lead);
  const int32_t code = host_->Lift().LiftedPiece;
  // Only one cell of the board layer changes, and it is put back at once, so
  // a drag never redraws the position.
  const QImage saved = boardLayer_.copy(QRect(at, QSize(cell, cell)));
  if (IsPieceCode(code)) {
    QPainter p(&boardLayer_);
    p.drawImage(at, pieces_[code]);
  }
  canvas.drawImage(LAYER_OFFSET, LAYER_OFFSET, boardLayer_);
  {
    QPainter p(&boardLayer_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, saved);
  }
  DrawLiftMarks(canvas);
  DrawRecommendationArrow(canvas);
}

void BoardView::DrawLiftMarks(QPainter& canvas) {
  if (!HasLayers() || !host_) return;
  const LiftState& lift = host_->Lift();
  const Game& game = host_->CurrentGame();
  // LiftPly must equal the game's ply count, so marks of a lift made in an earlier position are
  // not drawn.
  if (lift.LiftedPiece == NO_PIECE || !host_->IsHumanTurn() || lift.LiftPly != game.PlyCount) return;
  ClearLayer(marksLayer_);
  const int32_t cell = geometry_.Cell;
  const int32_t half = geometry_.HalfCell;
  auto centreOf = [&](int32_t row, int32_t column) {
    const QPoint d = DisplayCell(row, column);
    return QPoint(cell * d.x() + half, cell * d.y() + half);
  };
  QPainter p(&marksLayer_);
  p.setRenderHint(QPainter::Antialiasing);
  DrawRing(p, centreOf(lift.LiftRow, lift.LiftColumn), half - 4, MARK_AQUA);
  // Targets are shown only once the confirmed id matches the current lift; an answer to an earlier
  // lift must not mark squares for this piece.
  if (lift.ConfirmedLiftId == lift.LiftId) {
    const Board& board = ShownBoard();
    for (const QString& target : lift.LiftTargets) {
      int32_t row, column;
      if (!SquareOf(target, row, column) || !IsOnBoard(row, column, 9)) continue;
      const QPoint c = centreOf(row, column);
      const bool capture = board[row][column] != NO_PIECE;
      if (capture) DrawRing(p, c, half - 5, MARK_FUCHSIA);
      else DrawRing(p, c, EMPTY_TARGET_RADIUS, MARK_YELLOW);
      if (lift.ThreatsValid && lift.ThreatTargets.contains(target)) {
        // On a capture the cross sits at the ring's upper right, clear of the piece.
        DrawCross(p, capture ? QPoint(c.x() + half - 7, c.y() - (half - 7)) : c);
      }
    }
  }
  p.end();
  canvas.drawImage(LAYER_OFFSET, LAYER_OFFSET, marksLayer_);
}

// Clearing comes before the move is read, so an unreadable move with clear set leaves an empty
// layer and not the old arrow. With clear false the new arrow joins those already there. side
// matters only for a pass, and the caller has to request the repaint.
void BoardView::ShowMoveArrow(const Board& board, const QString& move, int32_t side, bool clear,
                              const QColor& colour) {
  if (!HasLayers()) return;
  if (clear) ClearArrowLayer();
  BoardSquare from, to;
  if (move == QLatin1String(PASS_MOVE)) {
    from = to = FindKingSquare(board, side);
  } else if (move.size() >= 4) {
    SquareOf(move, from.Row, from.Column);
    SquareOf(move.mid(2), to.Row, to.Column);
  }
  // A record may hold anything: a move whose squares cannot be read, or a
  // pass without a king, gets no arrow.
  if (!from.OnBoard() || !to.OnBoard()) return;
  const QPoint a = DisplayCell(from.Row, from.Column);
  const QPoint b = DisplayCell(to.Row, to.Column);
  QPainter p(&arrowLayer_);
  // DisplayCell keeps the column in x and the row in y, while DrawMoveArrow takes the row first,
  // hence the swapped order.
  DrawMoveArrow(a.y(), a.x(), b.y(), b.x(), p, colour);
}

void BoardView::ClearArrowLayer() { ClearLayer(arrowLayer_); }

void BoardView::DrawMoveArrow(int32_t r1, int32_t c1, int32_t r2, int32_t c2, QPainter& canvas,
                              const QColor& colour) {
  const MoveArrowShape shape = MoveArrowShapeOf(r1, c1, r2, c2, geometry_.Cell);
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, ARROW_PEN);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  canvas.setPen(pen);
  canvas.setBrush(colour);
  if (shape.IsPass) {
    const int32_t h = shape.ArcRadius;
    const QRectF box(Centre(shape.ArcCentre.x() - h, shape.ArcCentre.y() - h), QSizeF(2 * h, 2 * h));
    // Counter-clockwise from the bottom centre (270 degrees) round to the
    // direction of the lower-left corner (225 degrees): 315 degrees.
    canvas.drawArc(box, 270 * 16, 315 * 16);
  } else {
    canvas.drawLine(Centre(shape.LineStart), Centre(shape.Tip));
  }
  const QPolygonF head{Centre(shape.Tip), Centre(shape.HeadLeft), Centre(shape.HeadRight)};
  canvas.drawPolygon(head);
  canvas.restore();
}

void BoardView::SetRecommendationMove(const QString& move) {
  if (move == recommendationMove_) return;
  recommendationMove_ = move;
  update();
}

void BoardView::DrawRecommendationArrow(QPainter& canvas) {
  if (!HasLayers() || recommendationMove_.size() != 4 || recommendationMove_ == QLatin1String(PASS_MOVE)) return;
  BoardSquare from, to;
  if (!SquareOf(recommendationMove_, from.Row, from.Column) ||
      !SquareOf(recommendationMove_.mid(2), to.Row, to.Column))
    return;
  // The marks layer is shared with DrawLiftMarks, which has already copied its marks to the canvas
  // when this runs. Clearing it any earlier would lose them; not clearing would paint them twice.
  ClearLayer(marksLayer_);
  const QPoint a = DisplayCell(from.Row, from.Column);
  const QPoint b = DisplayCell(to.Row, to.Column);
  {
    QPainter p(&marksLayer_);
    DrawMoveArrow(a.y(), a.x(), b.y(), b.x(), p, QColor(ARROW_YELLOW));
  }
  canvas.drawImage(LAYER_OFFSET, LAYER_OFFSET, marksLayer_);
}

void BoardView::DrawCoordinateStrips(QPainter& canvas) {
  const int32_t cell = geometry_.Cell;
  const bool choAtBottom = ChoAtBottom();
  const QImage& letters = strips_[static_cast<int>(choAtBottom ? StripKind::LETTERS : StripKind::LETTERS_REVERSED)];
  const QImage& digits = strips_[static_cast<int>(choAtBottom ? StripKind::DIGITS : StripKind::DIGITS_REVERSED)];
  // Layers end at pixel 10 * cell + 7, so the strip leaves a gap of one pixel: with a cell of 49
  // the layers end at 497 and the letters start at 499.
  if (!letters.isNull()) canvas.drawImage(LAYER_OFFSET, 10 * cell + 9, letters);
  if (!digits.isNull()) canvas.drawImage(9 * cell + 9, LAYER_OFFSET, digits);
}

void BoardView::ShowReplayPosition(const PGN& record, int32_t ply) {
  if (ply < 0 || ply > MAX_PLIES) return;
  DrawPosition(record.Boards[ply]);
  // At the record's first ply no move led to the board. An older arrow may remain in the layer
  // then, and this flag makes ArrowLayerShown hide it.
  replayShowsMove_ = ply > record.FirstPly;
  if (replayShowsMove_) {
    // Cho makes the moves from even plies, so an odd ply was reached by Cho.
    ShowMoveArrow(record.Boards[ply], record.Moves[ply - 1], ply % 2 != 0 ? 1 : 0, true,
                  QColor(ARROW_GREY));
  }
  update();
}

bool BoardView::ArrowLayerShown() const {
  if (!host_) return false;
  const Game& game = host_->CurrentGame();
  switch (game.State) {
    case GAME_PLAYING:
    case GAME_FINISHED: return game.FirstPly < game.ViewPly;
    // The first ply counts here, unlike in play: an analysis arrow can belong to the shown
    // position itself and needs no move before it.
    case GAME_ANALYSIS: return game.ViewPly >= game.FirstPly;
    case GAME_REPLAY: return replayShowsMove_;
    default: return false;
  }
}

void BoardView::PaintBoard(QPainter& canvas) {
  if (!HasLayers()) return;
  canvas.drawImage(LAYER_OFFSET, LAYER_OFFSET, boardLayer_);
  if (ArrowLayerShown()) canvas.drawImage(LAYER_OFFSET, LAYER_OFFSET, arrowLayer_);
  // DrawDraggedPiece also draws the lift marks and the recommendation, so the other branch must
  // not run as well.
  if (host_ && host_->Lift().Dragging) {
    DrawDraggedPiece(host_->Lift().DragX, host_->Lift().DragY, canvas);
  } else {
    DrawLiftMarks(canvas);
    DrawRecommendationArrow(canvas);
  }
  DrawCoordinateStrips(canvas);
}

BoardSquare BoardView::PixelToSquare(int32_t x, int32_t y) const {
  // The qualified name is needed because this member hides the free function and would otherwise
  // be looked up first.
  return Tovel::PixelToSquare(x, y, geometry_.Cell, ChoAtBottom());
}

void BoardView::ReleaseMouseCapture() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void BoardView::bvBoardMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int32_t x, int32_t y) {
  if (!host_) return;
  LiftState& lift = host_->Lift();
  if (button == Qt::RightButton) {
    host_->CancelLift(true);
    return;
  }
  if (button != Qt::LeftButton) return;
  if (!host_->IsHumanTurn()) {
    if (lift.LiftedPiece != NO_PIECE) host_->CancelLift(true);
    return;
  }
  const BoardSquare square = PixelToSquare(x, y);
  if (!square.OnBoard()) return;
  // Must be worked out before LiftPiece is called below, as it compares the press with the lift
  // that existed until now.
  lift.ReClick = lift.LiftedPiece != NO_PIECE && square == BoardSquare{lift.LiftRow, lift.LiftColumn};
  const int32_t code = ShownBoard()[square.Row][square.Column];
  const bool own = host_->CurrentGame().HumanIsCho ? IsChoPiece(code, true) : IsHanPiece(code, true);
  if (own && !lift.ReClick) {
    host_->LiftPiece(square.Row, square.Column);
  }
  // lift refers to the host's own state, so this sees the result of LiftPiece. With a piece
  // already lifted, a press on an empty or enemy square passes too, which lets the release play a
  // click on a target.
  if (lift.LiftedPiece == NO_PIECE) return;
  lift.MouseIsDown = true;
  lift.Dragging = false;
  lift.DownX = lift.DragX = x;
  lift.DownY = lift.DragY = y;
  update();
}

void BoardView::bvBoardMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int32_t x, int32_t y) {
  if (!host_ || !host_->Lift().MouseIsDown) return;
  LiftState& lift = host_->Lift();
  const BoardSquare square = PixelToSquare(x, y);
  if (!(buttons & Qt::LeftButton) || !host_->IsHumanTurn() || !square.OnBoard()) {
    host_->CancelLift(true);
    return;
  }
  if (!lift.Dragging) {
    // Only a press on the lifted square can become a drag; a press on a target stays a click.
    if (!(PixelToSquare(lift.DownX, lift.DownY) == BoardSquare{lift.LiftRow, lift.LiftColumn})) return;
    const int32_t t = DragThreshold(PixelsPerInch());
    // Travel on either axis is enough: with a threshold of 6, (5, 5) is still a click and (6, 0)
    // starts a drag.
    if (std::abs(x - lift.DownX) < t && std::abs(y - lift.DownY) < t) return;
    lift.Dragging = true;
    // Runs once per drag. The piece comes off the board layer, so that it shows only at the
    // pointer.
    EraseSquare(lift.LiftRow, lift.LiftColumn);
  }
  lift.DragX = x;
  lift.DragY = y;
  // The paint event draws the piece at the pointer (DrawDraggedPiece).
  update();
}

void BoardView::bvBoardMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int32_t x, int32_t y) {
  if (!host_ || button != Qt::LeftButton || !host_->Lift().MouseIsDown) return;
  LiftState& lift = host_->Lift();
  // Kept because the flags are reset before any host call, so the host finds no drag in progress.
  const bool wasDragging = lift.Dragging;
  lift.MouseIsDown = false;
  lift.Dragging = false;
  ReleaseMouseCapture();
  if (!host_->IsHumanTurn()) {
    host_->CancelLift(true);
    return;
  }
  if (lift.LiftedPiece == NO_PIECE) return;
  const BoardSquare square = PixelToSquare(x, y);
  if (!square.OnBoard()) {
    host_->CancelLift(true);
    return;
  }
  if (wasDragging || square == PixelToSquare(lift.DownX, lift.DownY)) {
    const bool onLifted = square == BoardSquare{lift.LiftRow, lift.LiftColumn};
    // A drop counts wherever the pointer ends, but a click only if press and release hit the same
    // square. The first click on a piece has ReClick false and leaves it lifted, ready for a click
    // on a target.
    if (!onLifted && lift.LiftTargets.contains(SquareName(square.Row, square.Column))) {
      host_->MakeHumanMove(square.Row, square.Column);
    } else if (onLifted && lift.ReClick && !wasDragging) {
      // A second click on the lifted piece puts it back.
      host_->CancelLift(false);
    }
  }
  // Puts back the piece erased at the start of a drag when the drop played nothing, and shows the
  // new position after a move.
  RedrawShownPosition();
}

QSize BoardView::sizeHint() const {
  const int32_t cell = geometry_.Cell;
  // Margin, layers, gap, strip, margin: with a cell of 49 the width is 8 + 441 + 1 + 16 + 8 = 474
  // and the height 523.
  return QSize(9 * cell + geometry_.ThirdCell + 2 * LAYER_OFFSET + 1,
               10 * cell + geometry_.ThirdCell + 2 * LAYER_OFFSET + 1);
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A composer replaces PaintBoard entirely, so it has to paint the board itself.
  if (composer_) composer_(p);
  else PaintBoard(p);
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  bvBoardMouseDown(event->button(), event->modifiers(), at.x(), at.y());
  event->accept();
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  bvBoardMouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
  event->accept();
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  bvBoardMouseUp(event->button(), event->modifiers(), at.x(), at.y());
  event->accept();
}

}  // namespace Tovel
