/*
 * Checks the board geometry, the cutting of a piece sheet into single images, and the loading of
 * board and piece pictures. Test images are built in memory with a known colour for each piece
 * code, so a pixel read back tells which cell or file it came from. The geometry and cut tests
 * call free functions; the loading tests write files to a temporary folder, call LoadBoardImages
 * and then ask BoardPictures for sources, sizes and pixels. Together they follow the choice from
 * the chosen file to picture 0 and on to drawn pictures.
 */
#include "board_pictures.h"

#include "common.h"
#include "test_support.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Tovel {
namespace {

using Test::TempDir;

constexpr QRgb SPARE = qRgb(0, 0, 0);
constexpr QRgb BOARD_ZERO = qRgb(200, 150, 90);
constexpr QRgb BOARD_FIVE = qRgb(40, 160, 60);

// Neighbouring codes differ by 15 in red, 12 in green and 9 in blue, all above the tolerance of 6
// in Near, so a cut from the next cell cannot pass. Code 1 gives (15, 238, 69) and code 15 gives
// (225, 70, 195), both within 0 to 255.
QRgb PieceColour(int32_t code) { return qRgb(code * 15, 250 - code * 12, 60 + code * 9); }

// A sheet of 7 x 2 cells of `cell` pixels: every cell filled with its piece's
// colour, its last column and row black, as the cut must leave them behind.
QImage MakeSheet(int32_t cellWidth, int32_t cellHeight, int32_t extraWidth = 0) {
  QImage sheet(7 * cellWidth + extraWidth, 2 * cellHeight, QImage::Format_ARGB32);
  sheet.fill(SPARE);
  QPainter p(&sheet);
  // The top row holds codes 1 to 7 and the bottom row 9 to 15: row 1, column 0 gives 1 * 8 + 0 + 1
  // = 9, so code 8 is skipped.
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t column = 0; column < 7; ++column)
      p.fillRect(column * cellWidth, row * cellHeight, cellWidth - 1, cellHeight - 1,
                 QColor(PieceColour(row * 8 + column + 1)));
  return sheet;
}

QImage Filled(int32_t w, int32_t h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// Alpha is compared too, so a transparent pixel does not match an opaque one of the same colour.
bool Near(QRgb a, QRgb b, int tolerance = 6) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

constexpr int32_t CODES[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

TEST(BoardGeometryTest, CellSizeFollowsBoardSizeAndAnythingElseIs49) {
  // Half and third are whole-number divisions: a cell of 73 gives 36 and 24, a cell of 98 gives 49
  // and 32. Sizes -1, 4 and 1000 lie outside 0 to 3 and must give the values of size 0.
  const struct { int32_t size, cell, half, third; } cases[] = {
      {0, 49, 24, 16}, {1, 61, 30, 20}, {2, 73, 36, 24}, {3, 98, 49, 32},
      {-1, 49, 24, 16}, {4, 49, 24, 16}, {1000, 49, 24, 16}};
  for (const auto& c : cases) {
    const BoardGeometry g = GeometryOf(c.size);
    EXPECT_EQ(g.Cell, c.cell) << c.size;
    EXPECT_EQ(g.HalfCell, c.half) << c.size;
    EXPECT_EQ(g.HalfCellPlus1, c.half + 1) << c.size;
    EXPECT_EQ(g.ThirdCell, c.third) << c.size;
    EXPECT_EQ(g.ReferenceCell, 49) << c.size;
  }
}

TEST(CutPieceSheetTest, EachCutDropsItsCellsLastColumnAndRow) {
  const struct { int32_t cellWidth, extraWidth, cut; } cases[] = {
      {50, 0, 49},   // 350 x 100: the cuts have the reference size
      {99, 0, 98},   // 693 x 198: the cuts fit the largest board
      {30, 3, 29},   // a width not divisible by 7 leaves its remainder unused
      {2, 0, 1},     // the smallest cell that leaves a pixel
  };
  for (const auto& c : cases) {
    std::array<QImage, 16> cuts;
    // With 3 extra columns the sheet is 7 * 30 + 3 = 213 wide; 213 / 7 is still 30 and matches the
    // height 60 / 2, so the cells count as square.
    ASSERT_TRUE(CutPieceSheet(MakeSheet(c.cellWidth, c.cellWidth, c.extraWidth), cuts)) << c.cellWidth;
    for (const int32_t code : CODES) {
      const QImage& cut = cuts[code];
      ASSERT_EQ(cut.size(), QSize(c.cut, c.cut)) << code;
      // No black: the spare column and row stayed on the sheet; and the
      // colour says the cut came from the code's own cell (Han on top).
      for (const QPoint at : {QPoint(0, 0), QPoint(c.cut - 1, 0), QPoint(0, c.cut - 1), QPoint(c.cut - 1, c.cut - 1)})
        EXPECT_TRUE(Near(cut.pixel(at), PieceColour(code))) << code << " at " << at.x() << "," << at.y();
    }
    EXPECT_TRUE(cuts[0].isNull());
    EXPECT_TRUE(cuts[8].isNull());
  }
}

TEST(CutPieceSheetTest, RefusesSheetsWithoutSquareCellsAndLeavesTheCutsAlone) {
  const QImage refused[] = {
      MakeSheet(50, 60),          // cells 50 x 60
      MakeSheet(50, 49),
      Filled(6, 2, SPARE),        // cells of 0 pixels
      Filled(7, 2, SPARE),        // cells of 1 pixel leave nothing to cut
      QImage(),
  };
  for (const QImage& sheet : refused) {
    std::array<QImage, 16> cuts;
    // A marker image in one slot and null in the others show whether a refused sheet wrote
    // anything into the array.
    cuts[1] = Filled(3, 3, BOARD_ZERO);
    EXPECT_FALSE(CutPieceSheet(sheet, cuts)) << sheet.width() << "x" << sheet.height();
    EXPECT_EQ(cuts[1].size(), QSize(3, 3));
    EXPECT_TRUE(cuts[2].isNull());
  }
}

class BoardPicturesTest : public ::testing::Test {
 protected:
  void Save(const QImage& image, const QString& name) { ASSERT_TRUE(image.save(dir.File(name), "PNG")) << name.toStdString(); }
  void SaveBytes(const QString& name, const QByteArray& bytes) {
    QFile file(dir.File(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  TempDir dir;
  BoardPictures pictures;
};

TEST_F(BoardPicturesTest, ChosenPicturesAreScaledToTheCellSize) {
  // Picture 0 is present too but in another colour, so the pixel check below proves that board 5
  // was used and not the fallback.
  Save(Filled(90, 100, BOARD_ZERO), "janggiboard0.png");
  Save(Filled(90, 100, BOARD_FIVE), "janggiboard5.png");
  Save(MakeSheet(50, 50), "janggipieces3.png");
  for (const int32_t boardSize : {0, 1, 2, 3}) {
    pictures.LoadBoardImages(dir.Path(), 5, 3, boardSize);
    const int32_t cell = CellSizeOf(boardSize);
    EXPECT_EQ(pictures.BoardSource(), PictureSource::CHOSEN);
    EXPECT_EQ(pictures.PiecesSource(), PictureSource::CHOSEN);
    EXPECT_EQ(pictures.BoardPicture().size(), QSize(9 * cell, 10 * cell));
    // The editor's picture keeps the 49-pixel reference cell at each board size: 9 * 49 = 441 by
    // 10 * 49 = 490.
    EXPECT_EQ(pictures.EditorBoardPicture().size(), QSize(441, 490));
    EXPECT_TRUE(Near(pictures.BoardPicture().pixel(cell, cell), BOARD_FIVE));
    for (const int32_t code : CODES) {
      EXPECT_EQ(pictures.PieceImage(code).size(), QSize(cell, cell)) << code;
      EXPECT_EQ(pictures.SmallPieceImage(code).size(), QSize(49, 49)) << code;
      EXPECT_TRUE(Near(pictures.PieceImage(code).pixel(cell / 2, cell / 2), PieceColour(code))) << code;
    }
    // 50-pixel sheet cells give 49-pixel cuts, used as they are at 49.
    if (cell == 49) {
      EXPECT_TRUE(Near(pictures.PieceImage(4).pixel(48, 48), PieceColour(4)));
    }
    EXPECT_EQ(pictures.CoordinateStrip(StripKind::LETTERS).size(), QSize(9 * cell, cell / 3));
    EXPECT_EQ(pictures.CoordinateStrip(StripKind::LETTERS_REVERSED).size(), QSize(9 * cell, cell / 3));
    EXPECT_EQ(pictures.CoordinateStrip(StripKind::DIGITS).size(), QSize(cell / 3, 10 * cell));
    EXPECT_EQ(pictures.CoordinateStrip(StripKind::DIGITS_REVERSED).size(), QSize(cell / 3, 10 * cell));
  }
  // Codes 0 and 8 stand for no piece, while 16 and -3 lie outside the 16 codes; both kinds must
  // give a null image.
  EXPECT_TRUE(pictures.PieceImage(0).isNull());
  EXPECT_TRUE(pictures.PieceImage(8).isNull());
  EXPECT_TRUE(pictures.PieceImage(16).isNull());
  EXPECT_TRUE(pictures.PieceImage(-3).isNull());
}

TEST_F(BoardPicturesTest, MissingOrRefusedChoiceFallsBackToPictureZero) {
  Save(Filled(90, 100, BOARD_ZERO), "janggiboard0.png");
  Save(MakeSheet(50, 50), "janggipieces0.png");
  Save(MakeSheet(50, 60), "janggipieces2.png");   // refused: cells not square
  SaveBytes("janggiboard3.png", "not a picture at all");
  SaveBytes("janggipieces4.png", "");
  // Board 7 has no file, board 3 is plain text, pieces 2 has oblong cells and pieces 4 is an empty
  // file; the negative and large numbers match no file. Each must end at picture 0.
  const struct { int32_t board, pieces; } cases[] = {{7, 2}, {3, 4}, {-1, 99}, {1000, -5}};
  for (const auto& c : cases) {
    pictures.LoadBoardImages(dir.Path(), c.board, c.pieces, 0);
    EXPECT_EQ(pictures.BoardSource(), PictureSource::FIRST) << c.board;
    EXPECT_EQ(pictures.PiecesSource(), PictureSource::FIRST) << c.pieces;
    EXPECT_TRUE(Near(pictures.BoardPicture().pixel(100, 100), BOARD_ZERO));
    EXPECT_TRUE(Near(pictures.PieceImage(9).pixel(24, 24), PieceColour(9)));
  }
}

TEST_F(BoardPicturesTest, WithoutUsablePicturesABoardAndPiecesAreDrawn) {
  // First an empty folder, then broken files under the names of set 0.
  for (const bool broken : {false, true}) {
    if (broken) {
      SaveBytes("janggiboard0.png", QByteArray("\x89PNG\r\n\x1a\n garbage", 18));
      // This sheet is a valid PNG, but its 40 x 41 cells are not square, so set 0 is refused for
      // its shape.
      Save(MakeSheet(40, 41), "janggipieces0.png");
    }
    for (const int32_t boardSize : {0, 3}) {
      pictures.LoadBoardImages(dir.Path(), 0, 0, boardSize);
      const BoardGeometry g = GeometryOf(boardSize);
      EXPECT_EQ(pictures.BoardSource(), PictureSource::DRAWN);
      EXPECT_EQ(pictures.PiecesSource(), PictureSource::DRAWN);
      const QImage& board = pictures.BoardPicture();
      ASSERT_EQ(board.size(), QSize(9 * g.Cell, 10 * g.Cell));
      EXPECT_EQ(pictures.EditorBoardPicture().size(), QSize(441, 490));
      // Lines run through the cell centres, and the palace diagonals cross
      // at the centre of the palace; a cell's corner is bare board.
      const QRgb bare = board.pixel(2, 2);
      // A pixel counts as line when its grey value is more than 60 below the bare board, so the
      // test needs no exact colours.
      const auto isLine = [&](int32_t x, int32_t y) { return qGray(board.pixel(x, y)) + 60 < qGray(bare); };
      EXPECT_TRUE(isLine(g.HalfCell, g.HalfCell));
      EXPECT_TRUE(isLine(4 * g.Cell + g.HalfCell, 1 * g.Cell + g.HalfCell));
      // A quarter cell from the palace centre on both axes is clear of the straight lines, so only
      // a diagonal can darken this pixel: at a cell of 49 it is (196 + 24 + 12, 49 + 24 + 12) =
      // (232, 85).
      EXPECT_TRUE(isLine(4 * g.Cell + g.HalfCell + g.Cell / 4, 1 * g.Cell + g.HalfCell + g.Cell / 4));
      EXPECT_TRUE(isLine(4 * g.Cell + g.HalfCell + g.Cell / 4, 8 * g.Cell + g.HalfCell - g.Cell / 4));
      EXPECT_FALSE(isLine(g.Cell + 3, g.Cell + 3));
      for (const int32_t code : CODES) {
        const QImage& piece = pictures.PieceImage(code);
        ASSERT_EQ(piece.size(), QSize(g.Cell, g.Cell)) << code;
        EXPECT_EQ(pictures.SmallPieceImage(code).size(), QSize(49, 49)) << code;
        EXPECT_EQ(qAlpha(piece.pixel(g.HalfCell, g.HalfCell)), 255) << code;
        EXPECT_EQ(qAlpha(piece.pixel(0, 0)), 0) << code;
      }
      // The two sides differ in colour.
      EXPECT_NE(pictures.PieceImage(HAN_CHARIOT), pictures.PieceImage(CHO_CHARIOT));
    }
  }
}

TEST_F(BoardPicturesTest, AMissingFolderStillGivesEveryPicture) {
  // Nothing creates this path, so neither the chosen numbers nor picture 0 can be found; size 2
  // must still give cells of 73 pixels.
  pictures.LoadBoardImages(dir.File("no/such/folder"), 2, 1, 2);
  EXPECT_TRUE(pictures.IsLoaded());
  EXPECT_EQ(pictures.BoardPicture().size(), QSize(9 * 73, 10 * 73));
  EXPECT_EQ(pictures.PieceImage(CHO_KING).size(), QSize(73, 73));
}

}  // namespace
}  // namespace Tovel
