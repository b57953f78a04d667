/*
 * Prepares every image the board needs for one set of settings, so that the getters only hand out
 * stored results. A load fixes the cell size first, because the board, strips and pieces are all
 * made to it. Files are read through one function that answers a null image on failure, and that
 * null, or a sheet that cannot be cut, moves the loaders on to their next choice. The source
 * fields record which choice was used in the end.
 */
#include "board_pictures.h"

#include "common.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace Tovel {

namespace {

constexpr QImage::Format LAYER_FORMAT = QImage::Format_ARGB32_Premultiplied;
constexpr int32_t SHEET_COLUMNS = 7;
constexpr int32_t SHEET_ROWS = 2;
// Code % 8 is the kind and code / 8 the side. 0 and 8 are no pieces, so those two slots in the
// 16-element arrays stay null.
constexpr int32_t PIECE_CODES[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

// The coordinate strips are written large and scaled down to the cell size.
constexpr int32_t STRIP_LONG_SIDE_LETTERS = 1080;
// Both long sides allow 120 pixels a cell: 9 files make 1080 and 10 ranks make 1200. The text
// positions in BuildCoordinateStrip rely on this.
constexpr int32_t STRIP_LONG_SIDE_DIGITS = 1200;
constexpr int32_t STRIP_SHORT_SIDE = 40;
constexpr int32_t STRIP_TEXT_HEIGHT = 32;
const QColor STRIP_TEXT_COLOUR(192, 192, 192);

// The drawn board and pieces.
const QColor PLAIN_BOARD_COLOUR(226, 190, 132);
const QColor PLAIN_LINE_COLOUR(74, 48, 22);
const QColor PLAIN_PIECE_FACE(250, 242, 220);
const QColor PLAIN_HAN_COLOUR(196, 28, 28);
const QColor PLAIN_CHO_COLOUR(24, 82, 196);

bool IsPieceCode(int32_t code) { return (code >= 1 && code <= 7) || (code >= 9 && code <= 15); }

// Fine resampling, or the picture itself when it already has the size.
QImage ScaledTo(const QImage& picture, int32_t width, int32_t height) {
  // This path does not convert, so the picture passed in should already be in LAYER_FORMAT.
  if (picture.width() == width && picture.height() == height) return picture;
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(LAYER_FORMAT);
}

// Lines through pixel centres: pixel (x, y) is the square from (x, y) to
// (x + 1, y + 1), so a 1-pixel line through its middle covers it exactly.
QPointF Centre(double x, double y) { return QPointF(x + 0.5, y + 0.5); }

}  // namespace

int32_t CellSizeOf(int32_t boardSize) {
  switch (boardSize) {
    case 1: return 61;
    case 2: return 73;
    case 3: return 98;
    default: return REFERENCE_CELL;
  }
}

BoardGeometry GeometryOf(int32_t boardSize) {
  BoardGeometry g;
  g.Cell = CellSizeOf(boardSize);
  // Integer division rounds down: a cell of 61 gives 30, 31 and 20, a cell of 98 gives 49, 50 and
  // 32.
  g.HalfCell = g.Cell / 2;
  g.HalfCellPlus1 = g.Cell / 2 + 1;
  g.ThirdCell = g.Cell / 3;
  g.ReferenceCell = REFERENCE_CELL;
  return g;
}

QString BoardPictureFileName(int32_t index) { return QString("janggiboard%1.png").arg(index); }
QString PieceSheetFileName(int32_t index) { return QString("janggipieces%1.png").arg(index); }

QImage LoadPicture(const QString& path) {
  QImageReader reader(path);
  QImage picture = reader.read();
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return QImage();
  return picture.convertToFormat(LAYER_FORMAT);
}

bool CutPieceSheet(const QImage& sheet, std::array<QImage, 16>& cuts) {
  if (sheet.isNull()) return false;
  // Division drops leftover pixels, so a sheet of 703 by 201 still counts as cells of 100 by 100.
  const int32_t w = sheet.width() / SHEET_COLUMNS;
  const int32_t h = sheet.height() / SHEET_ROWS;
  if (w != h || w < 2) return false;
  std::array<QImage, 16> result;
  for (const int32_t code : PIECE_CODES) {
    // Code 7 lands in column 6 of row 0, code 9 in column 0 of row 1.
    const int32_t column = code % 8 - 1;
    const int32_t row = code / 8;
    // The cell's last column and row stay behind: sheets keep a spare
    // pixel line between their cells.
    result[code] = sheet.copy(w * column, h * row, w - 1, h - 1).convertToFormat(LAYER_FORMAT);
  }
  cuts = std::move(result);
  return true;
}

QImage DrawPlainBoard(int32_t cell) {
  QImage board(9 * cell, 10 * cell, LAYER_FORMAT);
  board.fill(PLAIN_BOARD_COLOUR);
  QPainter p(&board);
  p.setRenderHint(QPainter::Antialiasing);
  // The line is 1 pixel wide at a cell of 49 and 2 at 98; the lower limit keeps small boards from
  // getting width 0.
  p.setPen(QPen(PLAIN_LINE_COLOUR, std::max(1, cell / 40)));
  const int32_t half = cell / 2;
  // Column 0 of a 49-pixel cell lies at 24.5 and column 8 at 416.5, leaving half a cell of margin
  // for the pieces on the edge.
  auto at = [&](int32_t column, int32_t row) { return Centre(column * cell + half, row * cell + half); };
  for (int32_t row = 0; row < 10; ++row) p.drawLine(at(0, row), at(8, row));
  for (int32_t column = 0; column < 9; ++column) p.drawLine(at(column, 0), at(column, 9));
  // The palaces span columns 3 to 5, in rows 0 to 2 and 7 to 9; each gets its two diagonals.
  for (const int32_t top : {0, 7}) {
    p.drawLine(at(3, top), at(5, top + 2));
    p.drawLine(at(5, top), at(3, top + 2));
  }
  return board;
}

QImage DrawPlainPiece(int32_t code, int32_t size) {
  // A QImage of size 0 would be null and could not be painted on, hence at least 1 pixel.
  QImage piece(std::max(1, size), std::max(1, size), LAYER_FORMAT);
  piece.fill(Qt::transparent);
  // An unknown code gives a transparent image here, not a null one.
  if (!IsPieceCode(code)) return piece;
  const int32_t kind = code % 8;  // 1 king .. 7 soldier
  // The kind has the side removed, so the Han constants size the pieces of both sides.
  const double share = kind == HAN_KING ? 0.47 : (kind >= HAN_ADVISOR ? 0.34 : 0.42);
  const double radius = share * size;
  const double middle = size / 2.0;
  QPolygonF octagon;
  for (int k = 0; k < 8; ++k) {
    // Starting at 22.5 degrees puts flat edges, not corners, at the top, bottom and sides.
    const double angle = (22.5 + 45.0 * k) * std::numbers::pi / 180.0;
    octagon << QPointF(middle + radius * std::cos(angle), middle + radius * std::sin(angle));
  }
  const QColor side = IsChoPiece(code, true) ? PLAIN_CHO_COLOUR : PLAIN_HAN_COLOUR;
  QPainter p(&piece);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(side, std::max(2, size / 16)));
  p.setBrush(PLAIN_PIECE_FACE);
  p.drawPolygon(octagon);
  QFont font;
  // The letter is as tall as the radius. Qt does not accept a pixel size of 0, so tiny pieces use
  // 1.
  font.setPixelSize(std::max(1, static_cast<int>(radius)));
  font.setBold(true);
  p.setFont(font);
  p.setPen(side);
  // Letters are upper case for both sides, so colour alone tells Han from Cho.
  p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(PieceLetterOf(code).toUpper()));
  return piece;
}

QImage BuildCoordinateStrip(StripKind kind, int32_t cell) {
  const bool letters = kind == StripKind::LETTERS || kind == StripKind::LETTERS_REVERSED;
  const bool reversed = kind == StripKind::LETTERS_REVERSED || kind == StripKind::DIGITS_REVERSED;
  QImage strip = letters ? QImage(STRIP_LONG_SIDE_LETTERS, STRIP_SHORT_SIDE, LAYER_FORMAT)
                         : QImage(STRIP_SHORT_SIDE, STRIP_LONG_SIDE_DIGITS, LAYER_FORMAT);
  // The colour comes from the application's palette, so a QApplication must exist, and a later
  // palette change shows only after the strips are built again.
  strip.fill(QApplication::palette().color(QPalette::Button));
  {
    // The inner block ends the painter before the strip is read for scaling.
    QPainter p(&strip);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font;
    font.setPixelSize(STRIP_TEXT_HEIGHT);
    p.setFont(font);
    p.setPen(STRIP_TEXT_COLOUR);
    // Each text is placed by its top-left corner.
    constexpr int32_t BOX = 200;
    for (int32_t i = 0; i < (letters ? 9 : 10); ++i) {
      if (letters) {
        // Letter a starts at 60, or at 60 + 120 * 8 = 1020 when reversed.
        const int32_t x = 60 + 120 * (reversed ? 8 - i : i);
        p.drawText(QRect(x, 0, BOX, BOX), Qt::AlignLeft | Qt::AlignTop, QString(QChar('a' + i)));
      } else {
        // Digit 0 starts at 1124 and 9 at 44; reversed, 0 is at 44 and 9 at 1124.
        const int32_t y = reversed ? 44 + 120 * i : 1124 - 120 * i;
        p.drawText(QRect(12, y, BOX, BOX), Qt::AlignLeft | Qt::AlignTop, QString::number(i));
      }
    }
  }
  // A cell of 49 gives strips of 441 by 16 and 16 by 490. Both directions shrink to about 0.4, so
  // the text keeps its shape.
  const int32_t third = std::max(1, cell / 3);
  return letters ? ScaledTo(strip, 9 * cell, third) : ScaledTo(strip, third, 10 * cell);
}

void BoardPictures::LoadBoardImages(const QString& imagesDir, int32_t boardImage,
                                    int32_t piecesImage, int32_t boardSize) {
  // Must come first: the three steps below read the cell size from geometry_.
  geometry_ = GeometryOf(boardSize);
  LoadBoard(imagesDir, boardImage);
  for (int kind = 0; kind < 4; ++kind)
    strips_[kind] = BuildCoordinateStrip(static_cast<StripKind>(kind), geometry_.Cell);
  LoadPieces(imagesDir, piecesImage);
}

void BoardPictures::LoadBoard(const QString& imagesDir, int32_t boardImage) {
  const QDir dir(imagesDir);
  QImage picture = LoadPicture(dir.filePath(BoardPictureFileName(boardImage)));
  boardSource_ = PictureSource::CHOSEN;
  // Picture 0 is not tried a second time when it was the chosen one.
  if (picture.isNull() && boardImage != 0) {
    picture = LoadPicture(dir.filePath(BoardPictureFileName(0)));
    boardSource_ = PictureSource::FIRST;
  }
  const int32_t cell = geometry_.Cell;
  if (picture.isNull()) {
    // Overrides CHOSEN or FIRST, which were set before it was known whether the file could be
    // read.
    boardSource_ = PictureSource::DRAWN;
    board_ = DrawPlainBoard(cell);
    editorBoard_ = DrawPlainBoard(REFERENCE_CELL);
    return;
  }
  board_ = ScaledTo(picture, 9 * cell, 10 * cell);
  // Scaled from the loaded picture and not from board_, so it is resampled only once.
  editorBoard_ = ScaledTo(picture, 9 * REFERENCE_CELL, 10 * REFERENCE_CELL);
}

void BoardPictures::LoadPieces(const QString& imagesDir, int32_t piecesImage) {
  const QDir dir(imagesDir);
  std::array<QImage, 16> cuts;
  piecesSource_ = PictureSource::CHOSEN;
  bool cut = CutPieceSheet(LoadPicture(dir.filePath(PieceSheetFileName(piecesImage))), cuts);
  if (!cut && piecesImage != 0) {
    piecesSource_ = PictureSource::FIRST;
    cut = CutPieceSheet(LoadPicture(dir.filePath(PieceSheetFileName(0))), cuts);
  }
  const int32_t cell = geometry_.Cell;
  pieces_ = {};
  smallPieces_ = {};
  for (const int32_t code : PIECE_CODES) {
    // One flag covers the whole set, so pieces from a sheet and drawn pieces are never mixed.
    if (cut) {
      smallPieces_[code] = ScaledTo(cuts[code], REFERENCE_CELL, REFERENCE_CELL);
      pieces_[code] = ScaledTo(cuts[code], cell, cell);
    } else {
      smallPieces_[code] = DrawPlainPiece(code, REFERENCE_CELL);
      pieces_[code] = DrawPlainPiece(code, cell);
    }
  }
  // Set last, since the attempts above have already stored CHOSEN or FIRST.
  if (!cut) piecesSource_ = PictureSource::DRAWN;
}

const QImage& BoardPictures::PieceImage(int32_t code) const {
  // The function returns a reference, so the null image must outlive the call. The code check also
  // keeps values such as -1 or 16 from indexing outside the array.
  static const QImage none;
  return IsPieceCode(code) ? pieces_[code] : none;
}

const QImage& BoardPictures::SmallPieceImage(int32_t code) const {
  static const QImage none;
  // Same guard as in PieceImage; these images do not change size with the board-size setting.
  return IsPieceCode(code) ? smallPieces_[code] : none;
}

}  // namespace Tovel
