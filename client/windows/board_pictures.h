// The board's pictures: the board picture and the piece images cut from a
// piece sheet, scaled to the cell size of the board-size setting, and the four
// coordinate strips. The pictures come from the "images" folder beside the
// program; whatever is missing or refused there is replaced, first by
// picture or sheet 0 and then by a plain board or plain pieces drawn here, so
// that every picture exists after a load and the board can always be drawn.
#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace Tovel {

// The position editor's cells and the small piece images are always this size.
constexpr int32_t REFERENCE_CELL = 49;
constexpr int32_t BOARD_PICTURE_COUNT = 8;   // "janggiboard0.png" .. "janggiboard7.png"
constexpr int32_t PIECE_SHEET_COUNT = 5;     // "janggipieces0.png" .. "janggipieces4.png"

// Board geometry in pixels, all from the board-size setting.
struct BoardGeometry {
  int32_t Cell = REFERENCE_CELL;
  int32_t HalfCell = REFERENCE_CELL / 2;
  int32_t HalfCellPlus1 = REFERENCE_CELL / 2 + 1;
  int32_t ThirdCell = REFERENCE_CELL / 3;      // thickness of the coordinate strips
  int32_t ReferenceCell = REFERENCE_CELL;
};

// 0 -> 49, 1 -> 61, 2 -> 73, 3 -> 98; any other size 49.
int32_t CellSizeOf(int32_t boardSize);
BoardGeometry GeometryOf(int32_t boardSize);

QString BoardPictureFileName(int32_t index);
QString PieceSheetFileName(int32_t index);

// Reads a picture file as premultiplied ARGB; a null image when the file is
// missing, unreadable or empty.
QImage LoadPicture(const QString& path);

// Cuts a sheet of 7 x 2 square cells (Han's row on top; king, chariot,
// cannon, horse, elephant, advisor, soldier) into cuts[code] for the codes
// 1..7 and 9..15. Each cut leaves out its cell's last column and row, so a
// cell of w pixels gives a (w - 1)-pixel cut. False, with cuts untouched, when
// the cells are not square or too small to leave a pixel.
bool CutPieceSheet(const QImage& sheet, std::array<QImage, 16>& cuts);

// The drawn stand-ins: a board of 9 x 10 cells with its lines through the
// cell centres and both palaces, and an octagonal piece with its letter.
QImage DrawPlainBoard(int32_t cell);
QImage DrawPlainPiece(int32_t code, int32_t size);

enum class StripKind { LETTERS = 0, LETTERS_REVERSED = 1, DIGITS = 2, DIGITS_REVERSED = 3 };
// File letters a..i (reversed: i..a) 9 cells by a third of a cell, or rank
// digits 0..9 from the bottom (reversed: from the top) a third of a cell by
// 10 cells, silver on the button face colour.
QImage BuildCoordinateStrip(StripKind kind, int32_t cell);

// Where a picture came from after a load.
enum class PictureSource { CHOSEN = 0, FIRST = 1, DRAWN = 2 };

class BoardPictures {
 public:
  // Loads board picture boardImage and piece sheet piecesImage from
  // imagesDir and scales them for boardSize; never leaves a picture missing.
  void LoadBoardImages(const QString& imagesDir, int32_t boardImage, int32_t piecesImage,
                       int32_t boardSize);

  const BoardGeometry& Geometry() const { return geometry_; }
  // The board picture at 9 x 10 cells, and its copy at 9 x 10 reference cells.
  const QImage& BoardPicture() const { return board_; }
  const QImage& EditorBoardPicture() const { return editorBoard_; }
  // Cell-sized and reference-sized piece images; a null image for a code
  // that is not a piece.
  const QImage& PieceImage(int32_t code) const;
  const QImage& SmallPieceImage(int32_t code) const;
  const QImage& CoordinateStrip(StripKind kind) const { return strips_[static_cast<int>(kind)]; }

  PictureSource BoardSource() const { return boardSource_; }
  PictureSource PiecesSource() const { return piecesSource_; }
  bool IsLoaded() const { return !board_.isNull(); }

 private:
  void LoadBoard(const QString& imagesDir, int32_t boardImage);
  void LoadPieces(const QString& imagesDir, int32_t piecesImage);

  BoardGeometry geometry_;
  QImage board_;
  QImage editorBoard_;
  std::array<QImage, 16> pieces_;
  std::array<QImage, 16> smallPieces_;
  std::array<QImage, 4> strips_;
  PictureSource boardSource_ = PictureSource::DRAWN;
  PictureSource piecesSource_ = PictureSource::DRAWN;
};

}  // namespace Tovel
