/*
 * Checks the board widget's geometry helpers, drawing and mouse handling by sending mouse events
 * and reading back single pixels. The pictures are plain colours written to a temporary folder,
 * one colour per piece code, so one pixel tells a piece, the bare board and a mark apart. FakeHost
 * plays the game's part: the view asks it to lift, cancel or play, and it records the call and
 * resets the LiftState both sides share. Targets come from Highlight(), which has to follow the
 * lift because lifting clears the old ones.
 */
#include "board_view.h"

#include "board_pictures.h"
#include "test_support.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace Tovel {
namespace {

constexpr QRgb BOARD_COLOUR = qRgb(210, 170, 110);
// Neighbouring codes differ by 15, 12 and 9 in the three channels, more than Near()'s default
// tolerance of 8, so a piece cut from the wrong cell is noticed. Code 1 gives (15, 238, 69) and
// code 15 gives (225, 70, 195), so no channel leaves 0 to 255.
QRgb PieceColour(int32_t code) { return qRgb(code * 15, 250 - code * 12, 60 + code * 9); }

// A sheet of 50-pixel cells, each filled with its piece's colour.
QImage MakeSheet() {
  QImage sheet(350, 100, QImage::Format_ARGB32);
  sheet.fill(Qt::black);
  QPainter p(&sheet);
  // The first row holds codes 1 to 7 and the second 9 to 15; code 8 has no cell. Filling 49 of the
  // 50 pixels leaves a black line at each cell's right and bottom, which would show if a cut were
  // off by a pixel.
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t column = 0; column < 7; ++column)
      p.fillRect(column * 50, row * 50, 49, 49, QColor(PieceColour(row * 8 + column + 1)));
  return sheet;
}

// pixel() returns the stored premultiplied value in this format, so it is turned back into a
// straight colour before comparing. x and y must lie inside the image.
QRgb Probe(const QImage& image, int32_t x, int32_t y) {
  return qUnpremultiply(image.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(x, y));
}

// Alpha counts like the colour channels, so a faint pixel of the right hue does not pass. Callers
// raise the tolerance where a probe may fall on a partly covered pixel.
bool Near(QRgb a, QRgb b, int tolerance = 8) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The game side of the board, as the tests need it: a lift is what the
// game's own would be without the engine; the engine's highlight is given by
// Highlight().
class FakeHost : public BoardHost {
 public:
  const Game& CurrentGame() const override { return *game; }
  LiftState& Lift() override { return lift; }
  bool IsHumanTurn() const override { return humanTurn; }
  // Reset() has to run first, since it would wipe the piece set below. It also raises LiftId, so
  // the lift starts unconfirmed until Highlight() is called, and it clears MouseIsDown, which a
  // press must therefore set after this call.
  void LiftPiece(int32_t row, int32_t column) override {
    ++liftCalls;
    Reset();
    lift.LiftedPiece = game->Boards[game->ViewPly][row][column];
    lift.LiftRow = row;
    lift.LiftColumn = column;
    lift.LiftPly = game->PlyCount;
  }
  // The lift is reset before the repaint, so DrawPosition() already sees a host with nothing
  // lifted. Without a view only the call is recorded.
  void CancelLift(bool repaint) override {
    cancels.push_back(repaint);
    Reset();
    if (repaint && view) view->DrawPosition(game->Boards[game->ViewPly]);
  }
  // The game ends the lift when it takes the move.
  void MakeHumanMove(int32_t row, int32_t column) override {
    // The board itself is left unchanged, so a test can play the same piece from the same square
    // again.
    moves.push_back({row, column});
    Reset();
  }

  // Copying the current LiftId is what marks the targets as belonging to this lift; called before
  // LiftPiece() it would have no lasting effect.
  void Highlight(const QStringList& targets) {
    lift.ConfirmedLiftId = lift.LiftId;
    lift.LiftTargets = targets;
  }

  std::unique_ptr<Game> game = std::make_unique<Game>();
  LiftState lift;
  bool humanTurn = true;
  // Not owned, and null unless a test sets it.
  BoardView* view = nullptr;
  int liftCalls = 0;
  // One entry per CancelLift() call, holding its repaint argument, so both the number and the kind
  // of cancels can be checked.
  std::vector<bool> cancels;
  std::vector<BoardSquare> moves;

 private:
  // LiftId goes up rather than back to zero, so a confirmation given for an earlier lift no longer
  // matches. LiftRow, LiftColumn and LiftPly keep their old values; NO_PIECE is what says that
  // nothing is lifted.
  void Reset() {
    ++lift.LiftId;
    lift.MouseIsDown = lift.Dragging = lift.ReClick = false;
    lift.LiftedPiece = NO_PIECE;
    lift.LiftTargets.clear();
    lift.ThreatTargets.clear();
    lift.ThreatsValid = false;
  }
};

TEST(PixelToSquareTest, CornersAndEdgesForEveryCellSizeAndBothOrientations) {
  for (const int32_t cell : {49, 61, 73, 98}) {
    // The squares start at pixel 9, with nine columns and ten rows: a cell of 49 gives 449 and
    // 498.
    const int32_t right = 9 * cell + 8, bottom = 10 * cell + 8;  // the last pixels on the board
    // Rows run from 0 to 9 and columns from 1 to 9, and an empty BoardSquare means off the board.
    // Turning the board maps row r to 9 - r and column c to 10 - c. With a cell of 49 the pixel
    // (205, 401) is four cells right and eight down, so it is (8, 5), or (1, 5) when turned.
    const struct { int32_t x, y; BoardSquare up, turned; } cases[] = {
        {9, 9, {0, 1}, {9, 9}},
        {8, 8, {}, {}},
        {8, 100, {}, {}},
        {100, 8, {}, {}},
        {right, bottom, {9, 9}, {0, 1}},
        {right + 1, 100, {}, {}},
        {100, bottom + 1, {}, {}},
        {9 + cell - 1, 9 + cell - 1, {0, 1}, {9, 9}},
        {9 + cell, 9 + cell, {1, 2}, {8, 8}},
        {9 + 4 * cell, 9 + 8 * cell, {8, 5}, {1, 5}},
        {-5, -5, {}, {}},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(PixelToSquare(c.x, c.y, cell, true), c.up) << cell << ": " << c.x << "," << c.y;
      EXPECT_EQ(PixelToSquare(c.x, c.y, cell, false), c.turned) << cell << ": " << c.x << "," << c.y;
    }
  }
  // The same edges as plain numbers, so a mistake in the formulas above cannot hide one in the
  // function.
  EXPECT_EQ(PixelToSquare(449, 498, 49, true), (BoardSquare{9, 9}));
  EXPECT_EQ(PixelToSquare(450, 100, 49, true), BoardSquare{});
  EXPECT_EQ(PixelToSquare(100, 499, 49, true), BoardSquare{});
  // A cell size of zero has to give no square instead of a division by zero.
  EXPECT_EQ(PixelToSquare(20, 20, 0, true), BoardSquare{});
}

TEST(DragThresholdTest, GrowsWithPixelsPerInchNeverBelowSix) {
  // The values fit six pixels at 96 per inch, scaled in proportion: 120 gives 7.5 and is expected
  // as 8, while 72 would give 4.5 and is held at 6.
  const struct { int32_t ppi, threshold; } cases[] = {{96, 6}, {120, 8}, {144, 9}, {192, 12}, {72, 6}, {0, 6}};
  for (const auto& c : cases) EXPECT_EQ(DragThreshold(c.ppi), c.threshold) << c.ppi;
}

TEST(FindKingSquareTest, LooksOnlyInsideTheSidesPalace) {
  FenPosition start;
  ASSERT_TRUE(ParseFen(STANDARD_START_FEN, start));
  EXPECT_EQ(FindKingSquare(start.Board, 1), (BoardSquare{8, 5}));
  EXPECT_EQ(FindKingSquare(start.Board, 0), (BoardSquare{1, 5}));
  // Side 1 is Cho; 7 is neither side's number and is expected to be read as Han.
  EXPECT_EQ(FindKingSquare(start.Board, 7), (BoardSquare{1, 5}));
  Board board{};
  board[5][5] = CHO_KING;   // outside any palace
  board[9][6] = HAN_KING;   // in Cho's palace: not Han's
  EXPECT_EQ(FindKingSquare(board, 1), BoardSquare{});
  EXPECT_EQ(FindKingSquare(board, 0), BoardSquare{});
}

TEST(MoveArrowShapeTest, ShaftHeadAndPassMarkGeometry) {
  // From display cell (9, 1) to (7, 2): a horse's move up and right.
  const MoveArrowShape knight = MoveArrowShapeOf(9, 1, 7, 2, 49);
  EXPECT_FALSE(knight.IsPass);
  // Display cells count from 0, so the centres are (73, 465) and (122, 367), and the arrow runs
  // one pixel below them. The line starts about 6 pixels along the way, and the tip stops about 12
  // short of (122, 368): 5 across and 11 down.
  EXPECT_EQ(knight.LineStart, QPoint(76, 461));
  EXPECT_EQ(knight.Tip, QPoint(117, 379));
  EXPECT_EQ(knight.HeadLeft, QPoint(108, 388));
  EXPECT_EQ(knight.HeadRight, QPoint(116, 392));
  // A pass on display cell (8, 4): a ring round the cell, the head at its
  // bottom pointing left.
  const MoveArrowShape pass = MoveArrowShapeOf(8, 4, 8, 4, 49);
  EXPECT_TRUE(pass.IsPass);
  // The centre is 4 * 49 + 24 = 220 across and 8 * 49 + 24 + 1 = 417 down. The radius of 25 is one
  // more than the 24 pixels from a cell's centre to its edge. The head's base stands at x 225,
  // with the tip 12 pixels to its left and midway between the corners.
  EXPECT_EQ(pass.ArcCentre, QPoint(220, 417));
  EXPECT_EQ(pass.ArcRadius, 25);
  EXPECT_EQ(pass.Tip, QPoint(213, 440));
  EXPECT_EQ(pass.HeadLeft, QPoint(225, 445));
  EXPECT_EQ(pass.HeadRight, QPoint(225, 435));
}

TEST(MoveArrowShapeTest, RoundsHalvesToEven) {
  // 2.5 tells this rounding from std::round(), which would give 3; 2.49 and -7.51 are no halves
  // and go to the nearest number.
  const struct { double v; int32_t rounded; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.49, 2}, {-7.51, -8}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.rounded) << c.v;
}

class BoardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One plain colour, so whatever is done to fit the picture to the larger layer, a bare square
    // still reads BOARD_COLOUR.
    QImage board(90, 100, QImage::Format_ARGB32);
    board.fill(BOARD_COLOUR);
    // A fatal failure in SetUp() makes gtest skip the test body, so no test runs on pictures that
    // were not written.
    ASSERT_TRUE(board.save(dir.File("janggiboard0.png")));
    ASSERT_TRUE(MakeSheet().save(dir.File("janggipieces0.png")));
    pictures.LoadBoardImages(dir.Path(), 0, 0, 0);
    Board& b = host.game->Boards[0];
    // In move text the letter is the column and the digit is 9 minus the row, so row 9, column 1
    // is a0 and row 5, column 1 is a4.
    b[9][1] = CHO_CHARIOT;   // a0
    b[8][5] = CHO_KING;      // e1
    b[1][5] = HAN_KING;      // e8
    b[5][1] = HAN_SOLDIER;   // a4
    // The link goes both ways: the view reports to the host, and the host needs the view to
    // repaint when a lift is cancelled.
    host.view = &view;
    view.SetHost(&host);
    view.SetPictures(pictures);
    view.SetPixelsPerInch(96);
    view.resize(view.sizeHint());
    view.DrawPosition(b);
  }

  // Centre of a square on the layers, and on the board area.
  QPoint LayerCentre(int32_t row, int32_t column) const {
    // The orientation is read at each call, so ChoAtBottom must be set before asking. Row 9,
    // column 1 is centred at (24, 465), or at (416, 24) when turned.
    const bool up = host.game->ChoAtBottom;
    return QPoint((up ? column - 1 : 9 - column) * CELL + HALF, (up ? row : 9 - row) * CELL + HALF);
  }
  // Mouse events, marks and grabbed pictures use these coordinates; BoardLayer() and ArrowLayer()
  // are probed with LayerCentre().
  QPoint AreaCentre(int32_t row, int32_t column) const {
    return LayerCentre(row, column) + QPoint(LAYER_OFFSET, LAYER_OFFSET);
  }
  QImage Canvas() const {
    QImage canvas(view.sizeHint(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
  }
  QImage Marks() {
    QImage canvas = Canvas();
    {
      // The inner block ends the painter before the canvas is returned.
      QPainter p(&canvas);
      view.DrawLiftMarks(p);
    }
    return canvas;
  }
  void LiftChariot(const QStringList& targets) {
    host.LiftPiece(9, 1);
    host.Highlight(targets);
  }

  // An odd cell has a true middle pixel: 24 to either side of it are the cell's first and last
  // pixels.
  static constexpr int32_t CELL = 49;
  static constexpr int32_t HALF = 24;
  Tovel::Test::TempDir dir;
  BoardPictures pictures;
  FakeHost host;
  // Declared last and so destroyed first, while the host it points to still exists.
  BoardView view;
};

TEST_F(BoardViewTest, PositionPutsEachPieceInItsCellInBothOrientations) {
  for (const bool up : {true, false}) {
    host.game->ChoAtBottom = up;
    view.DrawPosition(host.game->Boards[0]);
    const QImage& layer = view.BoardLayer();
    ASSERT_EQ(layer.size(), QSize(441, 490));
    for (const auto& [row, column, code] : {std::tuple{9, 1, CHO_CHARIOT}, std::tuple{1, 5, HAN_KING},
                                            std::tuple{5, 1, HAN_SOLDIER}}) {
      const QPoint c = LayerCentre(row, column);
      EXPECT_TRUE(Near(Probe(layer, c.x(), c.y()), PieceColour(code))) << up << " " << row << "," << column;
      // The whole cell is the piece's, and the next cell is board again.
      EXPECT_TRUE(Near(Probe(layer, c.x() - HALF, c.y() + HALF), PieceColour(code)));
    }
    EXPECT_TRUE(Near(Probe(layer, LayerCentre(9, 2).x(), LayerCentre(9, 2).y()), BOARD_COLOUR));
  }
  // The loop ends with the board turned, so the chariot is at display column 8, row 0.
  EXPECT_TRUE(Near(Probe(view.BoardLayer(), HALF, HALF), BOARD_COLOUR));  // a0 is now at the top right
  EXPECT_TRUE(Near(Probe(view.BoardLayer(), 8 * CELL + HALF, HALF), PieceColour(CHO_CHARIOT)));
}

TEST_F(BoardViewTest, ErasedSquareShowsTheBoardAndPieceDrawsBack) {
  const QPoint c = LayerCentre(9, 1);
  view.EraseSquare(9, 1);
  EXPECT_TRUE(Near(Probe(view.BoardLayer(), c.x(), c.y()), BOARD_COLOUR));
  EXPECT_TRUE(Near(Probe(view.BoardLayer(), LayerCentre(5, 1).x(), LayerCentre(5, 1).y()), PieceColour(HAN_SOLDIER)));
  view.DrawPiece(9, 1, CHO_CHARIOT, true);
  EXPECT_TRUE(Near(Probe(view.BoardLayer(), c.x(), c.y()), PieceColour(CHO_CHARIOT)));
  // Codes that are not pieces and squares off the board draw nothing.
  const QImage before = view.BoardLayer();
  // The copy taken above shares its pixels only until the layer is painted on, so it keeps the old
  // picture for the comparison below.
  for (const int32_t code : {0, 8, 16, -1, 99}) view.DrawPiece(9, 2, code, false);
  view.DrawPiece(10, 1, CHO_KING, false);
  view.DrawPiece(0, 0, CHO_KING, false);
  view.EraseSquare(-1, 3);
  EXPECT_EQ(view.BoardLayer(), before);
}

TEST_F(BoardViewTest, LiftMarksRingTheLiftedPieceAndTheConfirmedTargets) {
  LiftChariot({"a1", "a4"});
  QImage canvas = Marks();
  const QPoint lifted = AreaCentre(9, 1), empty = AreaCentre(8, 1), capture = AreaCentre(5, 1);
  // The expected rings have a radius of 20 round the lifted piece, 7 on an empty target and 19 on
  // a capture. The centres stay clear until a threat cross is drawn.
  EXPECT_TRUE(Near(Probe(canvas, lifted.x() + HALF - 4, lifted.y()), MARK_AQUA));
  EXPECT_TRUE(Near(Probe(canvas, lifted.x(), lifted.y() - (HALF - 4)), MARK_AQUA));
  EXPECT_EQ(qAlpha(Probe(canvas, lifted.x(), lifted.y())), 0);
  EXPECT_TRUE(Near(Probe(canvas, empty.x() + 7, empty.y()), MARK_YELLOW));
  EXPECT_TRUE(Near(Probe(canvas, empty.x() - 7, empty.y()), MARK_YELLOW));
  EXPECT_EQ(qAlpha(Probe(canvas, empty.x(), empty.y())), 0);
  EXPECT_TRUE(Near(Probe(canvas, capture.x() + HALF - 5, capture.y()), MARK_FUCHSIA));
  EXPECT_EQ(qAlpha(Probe(canvas, capture.x() + 7, capture.y())), 0);
  // The helper's capture crosses: on an empty target's centre, and at the
  // ring's upper right on a capture.
  const QPoint captureCross(capture.x() + HALF - 7, capture.y() - (HALF - 7));
  EXPECT_EQ(qAlpha(Probe(canvas, captureCross.x(), captureCross.y())), 0);
  host.lift.ThreatTargets = {"a1", "a4"};
  host.lift.ThreatsValid = true;
  canvas = Marks();
  EXPECT_TRUE(Near(Probe(canvas, empty.x(), empty.y()), MARK_FUCHSIA));
  // A point on the cross's diagonal may be only partly covered, hence the wide tolerance.
  EXPECT_TRUE(Near(Probe(canvas, empty.x() + 4, empty.y() + 4), MARK_FUCHSIA, 90));
  EXPECT_TRUE(Near(Probe(canvas, captureCross.x(), captureCross.y()), MARK_FUCHSIA));
  // Without valid threats no cross.
  host.lift.ThreatsValid = false;
  canvas = Marks();
  EXPECT_EQ(qAlpha(Probe(canvas, empty.x(), empty.y())), 0);
}

TEST_F(BoardViewTest, LiftMarksShowOnlyWhatBelongsToThisLift) {
  const QPoint lifted = AreaCentre(9, 1), empty = AreaCentre(8, 1);
  // Before the lift's pong only the lifted piece is ringed.
  LiftChariot({"a1"});
  // The targets are still filled in; only the older id may keep their rings away.
  host.lift.ConfirmedLiftId = host.lift.LiftId - 1;
  QImage canvas = Marks();
  EXPECT_TRUE(Near(Probe(canvas, lifted.x() + HALF - 4, lifted.y()), MARK_AQUA));
  EXPECT_EQ(qAlpha(Probe(canvas, empty.x() + 7, empty.y())), 0);
  // A lift from an earlier ply, or while it is not the human's turn, or no
  // lift at all: nothing.
  host.lift.ConfirmedLiftId = host.lift.LiftId;
  // Compares the whole canvas, so the ring round the lifted piece has to be gone too.
  const auto empty_canvas = [&] {
    const QImage marks = Marks();
    return marks == Canvas();
  };
  // The lift was made at ply 0 and no longer fits the game. Each condition is put back before the
  // next is tried, so one cause is tested at a time.
  host.game->PlyCount = 1;
  EXPECT_TRUE(empty_canvas());
  host.game->PlyCount = 0;
  host.humanTurn = false;
  EXPECT_TRUE(empty_canvas());
  host.humanTurn = true;
  host.CancelLift(false);
  EXPECT_TRUE(empty_canvas());
}

TEST_F(BoardViewTest, LiftMarksTurnWithTheBoard) {
  host.game->ChoAtBottom = false;
  LiftChariot({"a1"});
  const QImage canvas = Marks();
  const QPoint lifted = AreaCentre(9, 1), empty = AreaCentre(8, 1);
  // The turned chariot's layer centre (416, 24) plus the offset of 8 gives (424, 32).
  ASSERT_EQ(lifted, QPoint(8 * CELL + HALF + 8, HALF + 8));
  EXPECT_TRUE(Near(Probe(canvas, lifted.x() - (HALF - 4), lifted.y()), MARK_AQUA));
  EXPECT_TRUE(Near(Probe(canvas, empty.x() + 7, empty.y()), MARK_YELLOW));
}

TEST_F(BoardViewTest, MoveArrowRunsFromCentreToItsTipInBothOrientations) {
  for (const bool up : {true, false}) {
    host.game->ChoAtBottom = up;
    view.ShowMoveArrow(host.game->Boards[0], "a0a1", 1, true, QColor(ARROW_GREY));
    const QImage& layer = view.ArrowLayer();
    // Arrows run one pixel below the cell centres. Unturned, this one goes from (24, 466) towards
    // (24, 417), its tip is at y 429 and the shaft is probed at y 456.
    const QPoint from = LayerCentre(9, 1) + QPoint(0, 1), to = LayerCentre(8, 1) + QPoint(0, 1);
    const int32_t toward = up ? 1 : -1;   // the arrow runs up the board, or down when turned
    const QPoint tip = to + QPoint(0, 12 * toward);
    EXPECT_TRUE(Near(Probe(layer, tip.x(), tip.y()), ARROW_GREY)) << up;
    const int32_t shaftY = from.y() - 10 * toward;   // between the start and the head
    EXPECT_TRUE(Near(Probe(layer, from.x(), shaftY), ARROW_GREY)) << up;
    // Both centres stay clear, because the line starts after its own square's centre and the tip
    // stops short of the other.
    EXPECT_EQ(qAlpha(Probe(layer, to.x(), to.y())), 0) << up;
    EXPECT_EQ(qAlpha(Probe(layer, from.x(), from.y())), 0) << up;
    // The head is wider than the shaft.
    EXPECT_TRUE(Near(Probe(layer, tip.x() + 5, tip.y() + 12 * toward), ARROW_GREY, 60)) << up;
    EXPECT_EQ(qAlpha(Probe(layer, tip.x() + 5, shaftY)), 0) << up;
  }
  view.ClearArrowLayer();
  QImage clear(view.ArrowLayer().size(), QImage::Format_ARGB32_Premultiplied);
  clear.fill(Qt::transparent);
  EXPECT_EQ(view.ArrowLayer(), clear);
}

TEST_F(BoardViewTest, ReplayPassMarksTheKingOfTheSideThatPassed) {
  auto record = std::make_unique<PGN>();
  record->FirstPly = 0;
  record->LastIndex = 2;
  // Three moves need four positions: Moves[0] leads from Boards[0] to Boards[1], so the position
  // at a ply shows the move stored one index lower.
  for (int32_t ply = 0; ply <= 3; ++ply) record->Boards[ply] = host.game->Boards[0];
  record->Moves[0] = PASS_MOVE;
  record->Moves[1] = PASS_MOVE;
  record->Moves[2] = "zz";   // a broken record
  // Reads the top of a pass ring: radius 25 round a point one pixel below the square's centre. A
  // ring on row 8, column 5 of the unturned board is centred at y 417, so its top is at 392.
  const auto ringTop = [&](int32_t row, int32_t column) {
    const QPoint c = LayerCentre(row, column);
    return qAlpha(Probe(view.ArrowLayer(), c.x(), c.y() + 1 - 25));
  };
  view.ShowReplayPosition(*record, 1);   // Cho's pass led to ply 1
  EXPECT_GT(ringTop(8, 5), 200);
  EXPECT_EQ(ringTop(1, 5), 0);
  view.ShowReplayPosition(*record, 2);   // then Han's
  EXPECT_EQ(ringTop(8, 5), 0);
  EXPECT_GT(ringTop(1, 5), 200);
  // Set only now, as the checks above read the layer itself, while ArrowLayerShown() is asked
  // about a game in replay.
  host.game->State = GAME_REPLAY;
  EXPECT_TRUE(view.ArrowLayerShown());
  view.ShowReplayPosition(*record, 3);   // the unreadable move: no arrow, nothing else
  EXPECT_EQ(ringTop(1, 5), 0);
  view.ShowReplayPosition(*record, 0);
  EXPECT_FALSE(view.ArrowLayerShown());
  // Plies outside the record's range carry no expectation; the calls only have to return.
  view.ShowReplayPosition(*record, -1);
  view.ShowReplayPosition(*record, MAX_PLIES + 1);
}

TEST_F(BoardViewTest, RecommendationArrowIsDrawnInYellowThroughTheMarksLayer) {
  view.SetRecommendationMove("a0a1");
  QImage canvas = Canvas();
  {
    QPainter p(&canvas);
    view.DrawRecommendationArrow(p);
  }
  const QPoint to = AreaCentre(8, 1) + QPoint(0, 1);
  EXPECT_TRUE(Near(Probe(canvas, to.x(), to.y() + 12), ARROW_YELLOW));
  // A pass, no move, a move cut short and a square off the board must all leave the canvas
  // untouched.
  for (const QString& move : {QString(PASS_MOVE), QString(), QString("a0a"), QString("x0y1")}) {
    view.SetRecommendationMove(move);
    QImage none = Canvas();
    QPainter p(&none);
    view.DrawRecommendationArrow(p);
    // The painter has to finish before its canvas is compared.
    p.end();
    EXPECT_EQ(none, Canvas()) << move.toStdString();
  }
}

TEST_F(BoardViewTest, ClickOnPieceThenOnTargetPlaysOnce) {
  // The second round can lift the chariot from a0 again because the host takes a move without
  // changing the board.
  for (const BoardSquare target : {BoardSquare{8, 1}, BoardSquare{5, 1}}) {
    host.moves.clear();
    QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
    ASSERT_EQ(host.lift.LiftedPiece, CHO_CHARIOT);
    EXPECT_FALSE(host.lift.MouseIsDown);
    host.Highlight({"a1", "a4"});
    QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(target.Row, target.Column));
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.moves[0], target);
  }
  // One lift for each round: the click on the target must not lift anything, not even on the
  // capture.
  EXPECT_EQ(host.liftCalls, 2);
  EXPECT_TRUE(host.cancels.empty());
}

TEST_F(BoardViewTest, ClicksThatDoNotPlay) {
  // A Han piece is not the human's, and an empty square lifts nothing.
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(5, 1));
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 2));
  EXPECT_EQ(host.liftCalls, 0);
  EXPECT_FALSE(host.lift.MouseIsDown);
  // A click on a square that is no target keeps the piece lifted.
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
  // Only a1 is a target, so the next click, on b0, must neither play nor cancel.
  host.Highlight({"a1"});
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 2));
  EXPECT_EQ(host.lift.LiftedPiece, CHO_CHARIOT);
  // Another own piece takes over the lift.
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(8, 5));
  EXPECT_EQ(host.lift.LiftedPiece, CHO_KING);
  EXPECT_EQ(host.liftCalls, 2);
  // A second click on the lifted piece puts it back, without a repaint of its own.
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(8, 5));
  EXPECT_EQ(host.liftCalls, 2);
  EXPECT_EQ(host.lift.LiftedPiece, NO_PIECE);
  EXPECT_EQ(host.cancels, std::vector<bool>{false});
  EXPECT_TRUE(host.moves.empty());
}

TEST_F(BoardViewTest, PressWhenItIsNotTheHumansTurnOnlyCancels) {
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
  host.humanTurn = false;
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
  // The first press out of turn cancels with a repaint. That leaves nothing lifted, so the next
  // one must not cancel again.
  EXPECT_EQ(host.cancels, std::vector<bool>{true});
  QTest::mouseClick(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
  EXPECT_EQ(host.cancels.size(), 1u);
  EXPECT_EQ(host.liftCalls, 1);
}

TEST_F(BoardViewTest, DragStartsAtTheThresholdForThePixelsPerInch) {
  const struct { int32_t ppi, below, at; QPoint direction; } cases[] = {
      {96, 5, 6, {1, 0}}, {96, 5, 6, {0, -1}}, {120, 7, 8, {1, 0}}, {120, 7, 8, {0, -1}}};
  const QPoint press = AreaCentre(9, 1);
  for (const auto& c : cases) {
    view.SetPixelsPerInch(c.ppi);
    // A drop on its own square keeps the chariot lifted, so from the second round on the press
    // meets a piece that is already lifted.
    QTest::mousePress(&view, Qt::LeftButton, {}, press);
    QTest::mouseMove(&view, press + c.direction * c.below);
    EXPECT_FALSE(host.lift.Dragging) << c.ppi;
    // Taking 8 from each coordinate turns the board-area point into a layer point: (32, 473)
    // becomes (24, 465), the chariot's centre.
    EXPECT_TRUE(Near(Probe(view.BoardLayer(), press.x() - 8, press.y() - 8), PieceColour(CHO_CHARIOT)));
    QTest::mouseMove(&view, press + c.direction * c.at);
    EXPECT_TRUE(host.lift.Dragging) << c.ppi;
    // The piece leaves its square on the board layer while it is dragged.
    EXPECT_TRUE(Near(Probe(view.BoardLayer(), press.x() - 8, press.y() - 8), BOARD_COLOUR));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, press + c.direction * c.at);
    EXPECT_FALSE(host.lift.Dragging);
    EXPECT_EQ(host.lift.LiftedPiece, CHO_CHARIOT);   // dropped on its own square: still lifted
    EXPECT_TRUE(Near(Probe(view.BoardLayer(), press.x() - 8, press.y() - 8), PieceColour(CHO_CHARIOT)));
  }
  EXPECT_TRUE(host.moves.empty());
}

TEST_F(BoardViewTest, DragAndDropOnATargetPlaysAndPaintingLeavesTheLayerAsItWas) {
  QTest::mousePress(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
  host.Highlight({"a1"});
  const QPoint pointer = AreaCentre(8, 1) + QPoint(3, -2);
  QTest::mouseMove(&view, pointer);
  ASSERT_TRUE(host.lift.Dragging);
  const QImage layerBefore = view.BoardLayer();
  // grab() paints the widget. The dragged piece and the marks must appear in this picture only,
  // not in the stored layer.
  const QImage shown = view.grab().toImage();
  EXPECT_EQ(view.BoardLayer(), layerBefore);
  EXPECT_TRUE(Near(Probe(shown, pointer.x(), pointer.y()), PieceColour(CHO_CHARIOT)));
  const QPoint from = AreaCentre(9, 1);
  // The square it came from shows bare board inside the lift ring.
  EXPECT_TRUE(Near(Probe(shown, from.x(), from.y()), BOARD_COLOUR));
  EXPECT_TRUE(Near(Probe(shown, from.x() + HALF - 4, from.y()), MARK_AQUA));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, pointer);
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0], (BoardSquare{8, 1}));
}

TEST_F(BoardViewTest, RightPressWhileDraggingPutsThePieceBack) {
  const QPoint from = AreaCentre(9, 1);
  QTest::mousePress(&view, Qt::LeftButton, {}, from);
  host.Highlight({"a1"});
  QTest::mouseMove(&view, AreaCentre(8, 1));
  ASSERT_TRUE(host.lift.Dragging);
  QTest::mousePress(&view, Qt::RightButton, {}, AreaCentre(8, 1));
  QTest::mouseRelease(&view, Qt::RightButton, {}, AreaCentre(8, 1));
  // The left button comes up over a highlighted target, yet nothing may be played, because the
  // right press has already ended the lift.
  QTest::mouseRelease(&view, Qt::LeftButton, {}, AreaCentre(8, 1));
  EXPECT_EQ(host.cancels, std::vector<bool>{true});
  EXPECT_EQ(host.lift.LiftedPiece, NO_PIECE);
  EXPECT_FALSE(host.lift.Dragging);
  EXPECT_TRUE(host.moves.empty());
  const QImage shown = view.grab().toImage();
  EXPECT_TRUE(Near(Probe(shown, from.x(), from.y()), PieceColour(CHO_CHARIOT)));
}

TEST_F(BoardViewTest, LeavingTheBoardWhilePressedCancels) {
  QTest::mousePress(&view, Qt::LeftButton, {}, AreaCentre(9, 1));
  // Pixel (3, 3) lies in the border before the first square. Move and release together must cancel
  // exactly once.
  QTest::mouseMove(&view, QPoint(3, 3));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(host.cancels, std::vector<bool>{true});
  EXPECT_EQ(host.lift.LiftedPiece, NO_PIECE);
}

TEST(BoardViewWithoutPicturesTest, DrawsNothingAndNeverFails) {
  // No pictures are set and host.view stays null, so the drawing calls and the click run on a view
  // without layers and only have to return.
  FakeHost host;
  BoardView view;
  view.SetHost(&host);
  view.resize(300, 300);
  host.game->Boards[0][9][1] = CHO_CHARIOT;
  view.DrawPosition(host.game->Boards[0]);
  view.DrawPiece(9, 1, CHO_CHARIOT, true);
  view.ShowMoveArrow(host.game->Boards[0], "a0a1", 1, true, QColor(ARROW_GREY));
  view.SetRecommendationMove("a0a1");
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(30, 30));
  (void)view.grab();
  EXPECT_FALSE(view.HasLayers());
}

}  // namespace
}  // namespace Tovel
