// The board area: the board as the person sees it and touches it.
//
// Three off-screen layers, each painted with its top-left corner at (8, 8):
//   board layer  the scaled board picture with the pieces of the shown position
//   marks layer  cleared before each use; the lift marks, then the helper's
//                recommendation arrow
//   arrow layer  the grey arrow of the last move and the yellow analysis arrow
// The marks and arrow layers are 9 x 10 cells, transparent where nothing is
// drawn. All drawing and every mouse event run on the main thread.
//
// The view asks the game only through BoardHost: whose turn it is, the lift
// state, and the lift, cancel and move calls. Mouse presses, moves and
// releases lift a piece, drag it and drop it (or click it and click a target);
// a drop on a highlighted target plays through BoardHost::MakeHumanMove.
#pragma once

#include "board_host.h"
#include "board_pictures.h"
#include "common.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QPainter;

namespace Tovel {

// The layers' top-left corner on the board area.
constexpr int32_t LAYER_OFFSET = 8;

// Colours of the marks and arrows.
constexpr QRgb MARK_AQUA = qRgb(0, 255, 255);
constexpr QRgb MARK_YELLOW = qRgb(255, 255, 0);
constexpr QRgb MARK_FUCHSIA = qRgb(255, 0, 255);
constexpr QRgb MARK_WHITE = qRgb(255, 255, 255);
constexpr QRgb ARROW_GREY = qRgb(128, 128, 128);
constexpr QRgb ARROW_YELLOW = qRgb(255, 255, 0);

// A square of a Board; (-1, -1) when off the board.
struct BoardSquare {
  int32_t Row = -1;
  int32_t Column = -1;
  bool OnBoard() const { return Row >= 0 && Column >= 1; }
  bool operator==(const BoardSquare&) const = default;
};

// Board-area pixel to square. The hit area starts at pixel 9 while the layers
// are painted from pixel 8.
BoardSquare PixelToSquare(int32_t x, int32_t y, int32_t cell, bool choAtBottom);
// The king of side (1 Cho, any other Han) inside its palace; (-1, -1) when absent.
BoardSquare FindKingSquare(const Board& board, int32_t side);
// Pointer travel that starts a drag: max(6, (ppi x 6 + 95) div 96).
int32_t DragThreshold(int32_t pixelsPerInch);
// Nearest integer, halves to even.
int32_t RoundHalfEven(double v);

// One move arrow in layer pixels, between display cells (0-based, as drawn):
// a shaft from LineStart to Tip (none for a pass, which gets an arc round the
// cell instead) and a head triangle Tip, HeadLeft, HeadRight.
struct MoveArrowShape {
  bool IsPass = false;
  QPoint ArcCentre;
  int32_t ArcRadius = 0;
  QPoint LineStart;
  QPoint Tip;
  QPoint HeadLeft;
  QPoint HeadRight;
};
MoveArrowShape MoveArrowShapeOf(int32_t r1, int32_t c1, int32_t r2, int32_t c2, int32_t cell);

class BoardView : public QWidget {
  Q_OBJECT
 public:
  explicit BoardView(QWidget* parent = nullptr);

  // The game this view shows and asks; nothing is drawn from or sent to a
  // game before it is set.
  void SetHost(BoardHost* host) { host_ = host; }
  // Takes the cell size and the images, and makes the three layers afresh:
  // the board layer as the bare board picture, the others transparent. Draw
  // the position again afterwards.
  void SetPictures(const BoardPictures& pictures);
  bool HasLayers() const { return !boardLayer_.isNull(); }
  const BoardGeometry& Geometry() const { return geometry_; }
  // 0 (the default) follows the window's logical pixels per inch.
  void SetPixelsPerInch(int32_t pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
  int32_t PixelsPerInch() const;

  // Drawing on the board layer. A repaint flag asks for the board area to
  // be painted again.
  void DrawPosition(const Board& board);
  void DrawPiece(int32_t row, int32_t column, int32_t code, bool repaint);
  void EraseSquare(int32_t row, int32_t column);

  // The lifted piece at pointer (x, y) on canvas, by one cell-sized save and
  // restore of the board layer; then the lift marks and the recommendation.
  void DrawDraggedPiece(int32_t x, int32_t y, QPainter& canvas);
  // The lifted square (aqua), the engine's targets (yellow empty, fuchsia
  // capture) and the helper's capture crosses, through the marks layer.
  void DrawLiftMarks(QPainter& canvas);

  // Arrows. side is 1 for Cho, anything else Han; a pass marks that side's king.
  void ShowMoveArrow(const Board& board, const QString& move, int32_t side, bool clear,
                     const QColor& colour);
  void ClearArrowLayer();
  void DrawMoveArrow(int32_t r1, int32_t c1, int32_t r2, int32_t c2, QPainter& canvas,
                     const QColor& colour);
  // The helper's recommended move in yellow, through the marks layer; nothing
  // when no four-character move other than a pass is set.
  void DrawRecommendationArrow(QPainter& canvas);
  void DrawCoordinateStrips(QPainter& canvas);

  // Replay: board `ply` of the record and the move that led to it.
  void ShowReplayPosition(const PGN& record, int32_t ply);

  // The whole board area: board layer, the arrow layer when a played move is
  // shown, the dragged piece or the lift marks with the recommendation, and
  // the coordinate strips. Used by the paint event unless a composer is set.
  void PaintBoard(QPainter& canvas);
  void SetPaintComposer(std::function<void(QPainter&)> composer) { composer_ = std::move(composer); }
  bool ArrowLayerShown() const;

  BoardSquare PixelToSquare(int32_t x, int32_t y) const;
  // Gives up an explicit mouse grab; the press's implicit grab ends by itself.
  void ReleaseMouseCapture();

  const QImage& BoardLayer() const { return boardLayer_; }
  const QImage& MarksLayer() const { return marksLayer_; }
  const QImage& ArrowLayer() const { return arrowLayer_; }
  const QString& RecommendationMove() const { return recommendationMove_; }

  // The board's mouse events, in board-area pixels.
  void bvBoardMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y);
  void bvBoardMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int32_t x, int32_t y);
  void bvBoardMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y);

  QSize sizeHint() const override;

 public slots:
  // The helper's advice for the shown position; empty for none.
  void SetRecommendationMove(const QString& move);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool ChoAtBottom() const;
  QPoint SquareTopLeft(int32_t row, int32_t column) const;
  // 0-based display cell (row, column) of a square, turned with the board.
  QPoint DisplayCell(int32_t row, int32_t column) const;
  const Board& ShownBoard() const;
  void RedrawShownPosition();

  BoardHost* host_ = nullptr;
  BoardGeometry geometry_;
  QImage boardPicture_;
  std::array<QImage, 16> pieces_;
  std::array<QImage, 4> strips_;
  QImage boardLayer_;
  QImage marksLayer_;
  QImage arrowLayer_;
  int32_t pixelsPerInch_ = 0;
  QString recommendationMove_;
  bool replayShowsMove_ = false;
  std::function<void(QPainter&)> composer_;
};

}  // namespace Tovel
