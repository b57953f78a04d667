/*
 * Keeps an editable Janggi position in a grid of ten rows and twelve columns, nine for the board
 * and three for a palette of unused pieces, and hands it on as a FEN once OK has checked it. Mouse
 * events pass from the board area to the form, which tracks the drag and asks the grid to carry
 * out the drop. The grid, the next-turn radio group and the FEN field describe one position, so a
 * handler that changes the grid or the turn also refreshes the field. Turning the board changes
 * the view alone: the grid is turned back before a FEN is made from it.
 */
#include "make_setup_form.h"

#include "atomic_save.h"
#include "bounded_file.h"
#include "connect.h"
#include "file_dialog_filters.h"
#include "message_boxes.h"
#include "sound_cues.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace Tovel {

namespace {

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

constexpr const char* SAVE_FOLDER_NAME = "Tovel Janggi";
constexpr const char* SAMPLES_FOLDER_NAME = "samples";
// The window's size as designed; it holds more when its texts need more.
constexpr QSize DESIGN_SIZE(800, 600);
// A position file is one line of a hundred bytes or so. Any file within this
// bound has a first line short enough for the engine.
constexpr qint64 MAX_FEN_FILE_BYTES = 64 * 1024;
static_assert(MAX_FEN_FILE_BYTES <= ENGINE_LINE_LIMIT);
// The palette is columns 9 to 11, five rows for each side. That gives 15 cells a side, exactly the
// pieces a side has besides its king: two each of five kinds and five soldiers.
constexpr int32_t PALETTE_FIRST_COLUMN = 9;
constexpr int32_t PALETTE_HALF_ROWS = 5;
constexpr int32_t SOLDIER_COLUMN = 11;
constexpr int32_t BOARD_AREA_OFFSET = 8;   // the pictures' top-left corner on the board area
constexpr int32_t HIT_OFFSET = 9;          // cells are found from this pixel on
constexpr int32_t PIECE_DROP = 3;          // pieces sit this much below their cell's top
constexpr int32_t SETUP_PANEL_WIDTH = 196;
const QColor PALETTE_COLOUR(128, 128, 128);

// The values equal the low three bits of a piece code, and their order is the order of the palette
// rows, so renumbering them would break both KindOf and the palette layout.
enum PieceKind : int32_t { KING = 1, CHARIOT, CANNON, HORSE, ELEPHANT, ADVISOR, SOLDIER };

// The two sides' codes differ by 8, which the mask drops: 2 and 10 both give 2, a chariot.
int32_t KindOf(int32_t code) { return code & 7; }
bool IsPiece(int32_t code) { return IsHanPiece(code, true) || IsChoPiece(code, true); }
bool IsInsideGrid(int32_t row, int32_t column) {
  return row >= 0 && row < EDITOR_ROWS && column >= 0 && column < EDITOR_COLUMNS;
}

QString NotAFenText() {
  return Tr("umakesetup",
            "The line is not a Janggi FEN: ten ranks of nine squares, the side to move (w or b) and two "
            "counters, the move number at least 1.");
}
QString KingsText() { return Tr("umakesetup", "Each side needs exactly one king, inside its palace."); }
QString FullSetText() { return Tr("umakesetup", "A side has more pieces of one kind than a full set."); }
QString PlacementText() {
  return Tr("umakesetup", "An advisor stands outside its palace, or a soldier on its own side's back rows.");
}

}  // namespace

// Gives 0 for a code that is no piece, so a caller comparing counts against it refuses stray codes
// without a separate test.
int32_t FullSetCount(int32_t code) {
  if (!IsPiece(code)) return 0;
  switch (KindOf(code)) {
    case KING: return 1;
    case SOLDIER: return 5;
    default: return 2;
  }
}

// ---------------------------------------------------------------------------
// SetupEditorGrid

void SetupEditorGrid::Clear() {
  const bool choAtBottom = ChoAtBottom;
  // BoardToEditorGrid turns its result when this flag is false. Setting it for the call keeps the
  // grid in its natural layout, and the single turn is made below, after the flag is restored.
  ChoAtBottom = true;
  Board board{};
  // Board columns count from 1 and grid columns from 0, so board[1][5] becomes Cells[1][4], the
  // centre of the upper palace.
  board[1][5] = HAN_KING;
  board[8][5] = CHO_KING;
  BoardToEditorGrid(board);
  ChoAtBottom = choAtBottom;
  if (!ChoAtBottom) RotateEditorGrid();
}

// Copies the board into the grid and derives the palette from what is missing of each full set.
// Returns false, with the palette left empty, when a side does not have exactly one king or has
// too many pieces of a kind. The pieces are still shown in that case. The board must come in its
// natural layout, with Han at the top, whatever the current view is.
bool SetupEditorGrid::BoardToEditorGrid(const Board& board) {
  for (auto& row : Cells) row.fill(NO_PIECE);
  std::array<int32_t, 16> count{};
  for (int32_t r = 0; r < EDITOR_ROWS; ++r) {
    for (int32_t c = 0; c < EDITOR_BOARD_COLUMNS; ++c) {
      const int32_t code = board[r][c + 1];
      if (!IsPiece(code)) continue;
      Cells[r][c] = code;
      ++count[code];
    }
  }
  bool complete = count[HAN_KING] == 1 && count[CHO_KING] == 1;
  // Once this holds, no missing count below can be negative and no side can lack more than five
  // soldiers, so the fill stays inside its half of the palette.
  for (int32_t code = 0; code < 16; ++code) complete = complete && count[code] <= FullSetCount(code);
  if (complete) {
    // Palette rows of a half hold chariot, cannon, horse, elephant, advisor:
    // the piece codes in order, so row k of a half holds kind k + 2.
    for (const int32_t side : {0, 8}) {
      const int32_t firstRow = side == 0 ? 0 : PALETTE_HALF_ROWS;
      for (int32_t k = 0; k < PALETTE_HALF_ROWS; ++k) {
        const int32_t code = side + CHARIOT + k;
        const int32_t missing = FullSetCount(code) - count[code];
        // The column next to the board empties first. With one chariot on the board, 2 - 1 = 1 is
        // missing, so column 10 gets it and column 9 stays free; with none on the board both are
        // filled.
        if (missing >= 1) Cells[firstRow + k][10] = code;
        if (missing >= 2) Cells[firstRow + k][9] = code;
      }
      const int32_t soldier = side + SOLDIER;
      const int32_t missing = FullSetCount(soldier) - count[soldier];
      for (int32_t i = 0; i < missing; ++i) Cells[firstRow + i][SOLDIER_COLUMN] = soldier;
    }
  }
  // The grid is held as shown, also for a refused board: a board left
  // unturned would be written back turned.
  if (!ChoAtBottom) RotateEditorGrid();
  return complete;
}

// Turns the nine board columns by half a turn but only flips the palette from top to bottom, so
// its columns keep their place. Cell (1, 4) goes to (8, 4), and palette cell (0, 10) to (9, 10). A
// second call restores the first state. ChoAtBottom is not touched here; a caller that means to
// change the view must flip it as well.
void SetupEditorGrid::RotateEditorGrid() {
  // A full copy is needed, because each cell is both read and written and would otherwise be
  // overwritten before its counterpart reads it.
  const EditorCells old = Cells;
  for (int32_t r = 0; r < EDITOR_ROWS; ++r)
    for (int32_t c = 0; c < EDITOR_COLUMNS; ++c)
      Cells[r][c] = c < EDITOR_BOARD_COLUMNS ? old[EDITOR_ROWS - 1 - r][EDITOR_BOARD_COLUMNS - 1 - c]
                                             : old[EDITOR_ROWS - 1 - r][c];
}

// Works on a copy, so the view is undisturbed. The result has Han at the top for either view, and
// pieces in the palette are left out.
Board SetupEditorGrid::BoardOf() const {
  SetupEditorGrid natural = *this;
  if (!natural.ChoAtBottom) natural.RotateEditorGrid();
  Board board{};
  for (int32_t r = 0; r < EDITOR_ROWS; ++r)
    for (int32_t c = 0; c < EDITOR_BOARD_COLUMNS; ++c) board[r][c + 1] = natural.Cells[r][c];
  return board;
}

// The side to move and the counters passed here are placeholders; the cut at the first space
// removes them and leaves only the ranks.
QString SetupEditorGrid::BoardFen() const {
  const QString fen = BoardToFen(BoardOf(), true, 0, 1);
  return fen.left(fen.indexOf(u' '));
}

// Tests where a piece may stand, not whether the cell is free or how the piece moves. Rows and
// columns are those of the current view, so the palace and the back rows change ends with
// ChoAtBottom. A king may not enter the palette; other pieces may use either half of it.
bool SetupEditorGrid::IsPlacementAllowed(int32_t code, int32_t row, int32_t column) const {
  if (!IsInsideGrid(row, column) || !IsPiece(code)) return false;
  // With Cho at the bottom Han's side is the top; turned, Cho's is.
  const bool ownSideAtTop = IsHanPiece(code, true) == ChoAtBottom;
  const bool inPalette = column >= PALETTE_FIRST_COLUMN;
  const bool inPalace = column >= 3 && column <= 5 && (ownSideAtTop ? row <= 2 : row >= 7);
  switch (KindOf(code)) {
    case KING: return !inPalette && inPalace;
    case ADVISOR: return inPalette || inPalace;
    // With Cho at the bottom, a Han soldier may stand on rows 3 to 9 and a Cho soldier on rows 0
    // to 6.
    case SOLDIER: return inPalette || (ownSideAtTop ? row > 2 : row < 7);
    default: return true;
  }
}

// Moves a piece to the first free palette cell, trying its own side's half first and then the
// other. True also covers the cases with nothing to move: a cell outside the grid, an empty cell
// or a king. False means that no palette cell was free, and the grid is then unchanged.
bool SetupEditorGrid::MovePieceToPalette(int32_t row, int32_t column) {
  if (!IsInsideGrid(row, column)) return true;
  const int32_t code = Cells[row][column];
  if (code == NO_PIECE || KindOf(code) == KING) return true;
  // A side's half of the palette is the half on its side of the board.
  const bool ownHalfAtTop = IsHanPiece(code, true) == ChoAtBottom;
  const int32_t halves[2] = {ownHalfAtTop ? 0 : PALETTE_HALF_ROWS, ownHalfAtTop ? PALETTE_HALF_ROWS : 0};
  for (const int32_t first : halves) {
    for (int32_t r = first; r < first + PALETTE_HALF_ROWS; ++r) {
      for (int32_t c = PALETTE_FIRST_COLUMN; c < EDITOR_COLUMNS; ++c) {
        if (Cells[r][c] != NO_PIECE) continue;
        Cells[r][c] = code;
        Cells[row][column] = NO_PIECE;
        return true;
      }
    }
  }
  return false;
}

// Carries out a drop, or returns false and leaves the grid as it was. A drop on the board needs
// the left button and may replace any piece but a king, even one of the same side, since this is
// editing and not play. A drop on the palette works with other buttons too but needs an empty
// cell.
bool SetupEditorGrid::DropPiece(int32_t fromRow, int32_t fromColumn, int32_t toRow, int32_t toColumn,
                                bool leftButton) {
  if (!IsInsideGrid(fromRow, fromColumn) || !IsInsideGrid(toRow, toColumn)) return false;
  const int32_t code = Cells[fromRow][fromColumn];
  if (code == NO_PIECE) return false;
  // Put back where it came from: nothing changes.
  if (fromRow == toRow && fromColumn == toColumn) return true;
  const int32_t target = Cells[toRow][toColumn];
  if (toColumn < EDITOR_BOARD_COLUMNS) {
    if (!leftButton || !IsPlacementAllowed(code, toRow, toColumn) || KindOf(target) == KING) return false;
  } else if (target != NO_PIECE || !IsPlacementAllowed(code, toRow, toColumn)) {
    return false;
  }
  // The captured piece goes to the palette first; with no room there the
  // drop is refused rather than the piece lost.
  if (target != NO_PIECE && !MovePieceToPalette(toRow, toColumn)) return false;
  Cells[fromRow][fromColumn] = NO_PIECE;
  Cells[toRow][toColumn] = code;
  return true;
}

int32_t SetupEditorGrid::Count(int32_t code, bool boardOnly) const {
  int32_t n = 0;
  for (const auto& row : Cells)
    for (int32_t c = 0; c < (boardOnly ? EDITOR_BOARD_COLUMNS : EDITOR_COLUMNS); ++c) n += row[c] == code;
  return n;
}

int32_t SetupEditorGrid::PaletteCount() const {
  int32_t n = 0;
  for (const auto& row : Cells)
    for (int32_t c = PALETTE_FIRST_COLUMN; c < EDITOR_COLUMNS; ++c) n += row[c] != NO_PIECE;
  return n;
}

// Returns an empty string when the position can be played, otherwise the text to show. The checks
// go from form to content: fields, parsing, kings, piece counts, placement, then the engine's own
// command rules. position may be null, and it is written only when all checks pass.
QString CheckSetupFen(const QString& text, FenPosition* position) {
  static const QRegularExpression SPACE(QStringLiteral("\\s+"));
  static const QRegularExpression BOARD(QStringLiteral("\\A[1-9krcheapKRCHEAP/]+\\z"));
  static const QRegularExpression COUNTER(QStringLiteral("\\A\\d+\\z"));
  const QString trimmed = text.trimmed();
  QStringList fields = trimmed.split(SPACE, Qt::SkipEmptyParts);
  // The engine's six-field form carries no castling or en passant square in
  // Janggi; anything else there is not a Janggi FEN.
  if (fields.size() == 6 && fields[2] == u"-" && fields[3] == u"-") fields.remove(2, 2);
  if (fields.size() != 4 || !BOARD.match(fields[0]).hasMatch() || (fields[1] != u"w" && fields[1] != u"b") ||
      !COUNTER.match(fields[2]).hasMatch() || !COUNTER.match(fields[3]).hasMatch())
    return NotAFenText();
  FenPosition read;
  if (!ParseFen(fields.join(u' '), read) || read.FullMoves < 1) return NotAFenText();

  std::array<int32_t, 16> count{};
  // Empty squares are counted too, under NO_PIECE, but the tests below look only at piece codes.
  for (int32_t r = 0; r < EDITOR_ROWS; ++r)
    for (int32_t c = 1; c <= EDITOR_BOARD_COLUMNS; ++c) ++count[read.Board[r][c]];
  if (count[HAN_KING] != 1 || count[CHO_KING] != 1) return KingsText();
  for (int32_t code = HAN_KING; code <= CHO_SOLDIER; ++code)
    if (count[code] > FullSetCount(code)) return FullSetText();
  SetupEditorGrid rule;
  // Only the orientation of this grid matters, as its cells stay unused. A FEN lists the natural
  // layout, so the placement rules must be asked with Cho at the bottom.
  rule.ChoAtBottom = true;
  for (int32_t r = 0; r < EDITOR_ROWS; ++r) {
    for (int32_t c = 1; c <= EDITOR_BOARD_COLUMNS; ++c) {
      const int32_t code = read.Board[r][c];
      // The board's columns run from 1 to 9 and the rule expects 0 to 8, hence c - 1.
      if (code == NO_PIECE || rule.IsPlacementAllowed(code, r, c - 1)) continue;
      return KindOf(code) == KING ? KingsText() : PlacementText();
    }
  }
  // What the engine is sent is the last word.
  QString rebuilt;
  bool needsIntermediate = false;
  // The text goes in as it was given, apart from the trimming, rather than as the fields joined
  // above. Only the verdict is used; the two output values are dropped.
  if (!ValidateEngineCommand(QStringLiteral("setboard ") + trimmed, rebuilt, needsIntermediate)) return NotAFenText();
  if (position) *position = read;
  return QString();
}

// ---------------------------------------------------------------------------
// The board area: paints the editor and hands the mouse to the form. Qt
// keeps the mouse with the area from press to release, as a drag needs.

class MakeSetupForm::BoardArea : public QWidget {
 public:
  explicit BoardArea(MakeSetupForm* form) : QWidget(form), form_(form) {
    setObjectName(QStringLiteral("bvBoard"));
    setFixedSize(EDITOR_COLUMNS * REFERENCE_CELL + 2 * BOARD_AREA_OFFSET,
                 EDITOR_ROWS * REFERENCE_CELL + 2 * BOARD_AREA_OFFSET);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    form_->PaintEditor(painter);
  }
  void mousePressEvent(QMouseEvent* event) override { form_->bvBoardMouseDown(event->button(), event->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* event) override { form_->bvBoardMouseMove(event->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    form_->bvBoardMouseUp(event->button(), event->position().toPoint());
  }

 private:
  MakeSetupForm* form_;
};

// ---------------------------------------------------------------------------

MakeSetupForm::MakeSetupForm(const BoardPictures& pictures, QWidget* parent)
    : MakeSetupForm(pictures, SettingsMachine::OfThisMachine(), parent) {}

// The file dialogs, messages and sounds go through function members, so they can be replaced after
// construction. The three calls at the end depend on their order: the texts need the widgets, and
// the starting state needs the widgets too.
MakeSetupForm::MakeSetupForm(const BoardPictures& pictures, const SettingsMachine& machine, QWidget* parent)
    : QDialog(parent), pictures_(pictures), machine_(machine) {
  setObjectName(QStringLiteral("fmMakeSetup"));
  DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ApplicationFolder = QCoreApplication::applicationDirPath();
  // A dialog object is used because the default suffix has to be set on it; a name typed without
  // an extension then gets "fen". An empty result means the user cancelled.
  GetSaveFileName = [this](const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(this, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("fen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  GetOpenFileName = [this](const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(this, title, folder, filter);
  };
  ShowMessage = [this](const QString& text) {
    ShowPlainMessage(this, Tr("umain", "Tovel Janggi"), text, QMessageBox::Warning);
  };
  // An empty function rather than none, so the drag handlers can call it without a test before a
  // sound player is set.
  PlayCue = [](int32_t) {};
  BuildWindow();
  RetranslateUi();
  FormCreate();
}

MakeSetupForm::~MakeSetupForm() = default;

void MakeSetupForm::BuildWindow() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(6, 6, 6, 6);

  auto* left = new QVBoxLayout;
  bvBoard = new BoardArea(this);
  left->addWidget(bvBoard);

  auto* commands = new QHBoxLayout;
  rgNextTurn = new ChoHanRadioGroup(QStringLiteral("rgNextTurn"), this);
  commands->addWidget(rgNextTurn);
  const auto makeButton = [this, commands](const char* name) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // the one with focus instead of OK.
    button->setAutoDefault(false);
    commands->addWidget(button, 0, Qt::AlignBottom);
    return button;
  };
  bnSaveFEN = makeButton("bnSaveFEN");
  bnLoadFEN = makeButton("bnLoadFEN");
  bnReset = makeButton("bnReset");
  bnRotate = makeButton("bnRotate");
  commands->addStretch(1);
  left->addLayout(commands);

  auto* fenRow = new QHBoxLayout;
  Label1 = new QLabel(this);
  eFEN = new QLineEdit(this);
  eFEN->setObjectName(QStringLiteral("eFEN"));
  eFEN->setReadOnly(true);
  fenRow->addWidget(Label1);
  fenRow->addWidget(eFEN, 1);
  left->addLayout(fenRow);
  left->addStretch(1);
  root->addLayout(left);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  pnSetup = new SetupChoicesPanel(machine_, this);
  right->addWidget(pnSetup);
  right->addStretch(1);
  auto* buttons = new QHBoxLayout;
  bnOk = new QPushButton(this);
  bnOk->setObjectName(QStringLiteral("bnOk"));
  bnOk->setDefault(true);
  bnCancel = new QPushButton(this);
  bnCancel->setObjectName(QStringLiteral("bnCancel"));
  buttons->addWidget(bnOk);
  buttons->addWidget(bnCancel);
  right->addLayout(buttons);
  auto* rightPanel = new QWidget(this);
  rightPanel->setFixedWidth(SETUP_PANEL_WIDTH);
  rightPanel->setLayout(right);
  root->addWidget(rightPanel);

  connect(bnOk, &QPushButton::clicked, this, &MakeSetupForm::bnOkClick);
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bnSaveFEN, &QPushButton::clicked, this, &MakeSetupForm::bnSaveFENClick);
  connect(bnLoadFEN, &QPushButton::clicked, this, &MakeSetupForm::bnLoadFENClick);
  connect(bnReset, &QPushButton::clicked, this, &MakeSetupForm::bnResetClick);
  connect(bnRotate, &QPushButton::clicked, this, &MakeSetupForm::bnRotateClick);
  connect(rgNextTurn, &ChoHanRadioGroup::ItemClicked, this, &MakeSetupForm::rgNextTurnClick);
}

void MakeSetupForm::RetranslateUi() {
  setWindowTitle(tr("Make Setup"));
  rgNextTurn->setTitle(tr("Next turn is"));
  bnSaveFEN->setText(tr("&Save FEN"));
  bnLoadFEN->setText(tr("&Load FEN"));
  bnReset->setText(tr("&Clear"));
  bnRotate->setText(tr("&Rotate"));
  Label1->setText(tr("FEN :"));
  pnSetup->RetranslateUi();
  bnOk->setText(tr("OK"));
  bnCancel->setText(tr("Cancel"));
}

// Item 0 of both radio groups stands for Cho, so the form starts with Cho to move and the user
// playing Cho. cell_ must be set before the background is built, as its size comes from it.
void MakeSetupForm::FormCreate() {
  resize(DESIGN_SIZE);
  cell_ = REFERENCE_CELL;
  rgNextTurn->SetItemIndex(0);
  pnSetup->rgUserPlays->SetItemIndex(0);
  // The grid starts as "Clear" leaves it, so that it and the FEN field agree.
  grid_.Clear();
  eFEN->setText(QString::fromLatin1(EDITOR_CLEAR_FEN));
  BuildEditorBackground();
  ApplyTexts();
}

// Draws the board and the palette's white grid into one image, so that a repaint during a drag
// only has to copy it. Two vertical and nine horizontal lines part the three columns and ten rows;
// they stop some pixels short of the edges.
void MakeSetupForm::BuildEditorBackground() {
  const int32_t cell = cell_;
  background_ = QImage(EDITOR_COLUMNS * cell, EDITOR_ROWS * cell, QImage::Format_ARGB32_Premultiplied);
  background_.fill(PALETTE_COLOUR);
  QPainter painter(&background_);
  painter.drawImage(0, 0, pictures_.EditorBoardPicture());
  painter.setPen(Qt::white);
  for (const int32_t x : {10 * cell, 11 * cell}) painter.drawLine(x, 6, x, 10 * cell - 7);
  for (int32_t k = 1; k <= 9; ++k) painter.drawLine(9 * cell + 6, k * cell, 12 * cell - 7, k * cell);
  bvBoard->update();
}

void MakeSetupForm::PaintEditor(QPainter& painter) const {
  painter.drawImage(BOARD_AREA_OFFSET, BOARD_AREA_OFFSET, background_);
  for (int32_t r = 0; r < EDITOR_ROWS; ++r) {
    for (int32_t c = 0; c < EDITOR_COLUMNS; ++c) {
      const int32_t code = grid_.Cells[r][c];
      // A dragged piece leaves the picture of its cell, not the grid.
      if (code == NO_PIECE || (IsDragging() && r == dragRow_ && c == dragColumn_)) continue;
      painter.drawImage(BOARD_AREA_OFFSET + c * cell_, BOARD_AREA_OFFSET + r * cell_ + PIECE_DROP,
                        pictures_.SmallPieceImage(code));
    }
  }
  if (IsDragging()) {
    // Moves the picture up and left so that the pointer holds it near its middle. With a cell of
    // 50 pixels the lift is 5 + 26 = 31, and after the area offset of 8 the picture starts 23
    // pixels before the pointer on both axes. It is drawn last to lie above the other pieces.
    const int32_t lift = cell_ / 10 + (cell_ / 2 + 1);
    painter.drawImage(BOARD_AREA_OFFSET + dragAt_.x() - lift, BOARD_AREA_OFFSET + dragAt_.y() - lift,
                      pictures_.SmallPieceImage(dragPiece_));
  }
}

void MakeSetupForm::showEvent(QShowEvent* event) {
  // A dialog border: the person cannot resize the window, and the size
  // follows the texts of the language it opens in.
  setFixedSize(DESIGN_SIZE.expandedTo(minimumSizeHint()));
  // The pictures may have changed in the settings since the last use.
  BuildEditorBackground();
  QDialog::showEvent(event);
}

void MakeSetupForm::changeEvent(QEvent* event) {
  // The event can arrive before the widgets exist, and RetranslateUi uses them without a test.
  if (event->type() == QEvent::LanguageChange && bnOk) {
    RetranslateUi();
    ApplyTexts();
  }
  QDialog::changeEvent(event);
}

void MakeSetupForm::SetSettings(const Settings& settings) {
  ApplyTexts();
  pnSetup->SetSettings(settings);
}

void MakeSetupForm::ApplyTexts() {
  pnSetup->ApplyTexts();
  rgNextTurn->SetTwoItemTexts();
  // Both file dialogs use this stored filter, so it is renewed here along with the other texts
  // when the language changes.
  fenFilter_ = FenFileFilter();
}

// The result of the grid call is ignored on purpose of display: a board with too many pieces is
// still shown, and OK refuses it later. The turn must be set before the FEN is built, because
// BuildEditorFen reads it from the radio group.
void MakeSetupForm::SetPosition(const Board& board, bool choToMove) {
  grid_.BoardToEditorGrid(board);
  rgNextTurn->SetItemIndex(choToMove ? 0 : 1);
  eFEN->setText(BuildEditorFen());
  EndDrag();
  bvBoard->update();
}

// Cho to move is written as w and Han as b. The counters are fixed at 0 and 1, since an edited
// position has no move history.
QString MakeSetupForm::BuildEditorFen() const {
  return grid_.BoardFen() + (rgNextTurn->ItemIndex() == 0 ? QStringLiteral(" w 0 1") : QStringLiteral(" b 0 1"));
}

// Reads the field and not the grid, so it is right only as long as each change to the position has
// refreshed the field.
QString MakeSetupForm::Fen() const { return eFEN->text(); }
bool MakeSetupForm::ChoToMove() const { return rgNextTurn->ItemIndex() == 0; }
bool MakeSetupForm::HumanPlaysCho() const { return pnSetup->rgUserPlays->ItemIndex() == 0; }
SetupChoices MakeSetupForm::Choices() const { return pnSetup->Choices(); }

void MakeSetupForm::rgNextTurnClick() { eFEN->setText(BuildEditorFen()); }

// Builds the FEN afresh from the grid and the turn. A refused position leaves the dialog open with
// the setup intact, so the user can correct it.
void MakeSetupForm::bnOkClick() {
  // The main window sends this position to the engine, and a position the
  // engine refuses would cost the engine link.
  const QString fen = BuildEditorFen();
  const QString reason = CheckSetupFen(fen);
  if (!reason.isEmpty()) {
    ShowMessage(Tr("umakesetup", "This position cannot be played.\n%1").arg(reason));
    return;
  }
  eFEN->setText(fen);
  accept();
}

void MakeSetupForm::bnResetClick() {
  grid_.Clear();
  eFEN->setText(QString::fromLatin1(EDITOR_CLEAR_FEN));
  rgNextTurn->SetItemIndex(0);
  pnSetup->rgUserPlays->SetItemIndex(0);
  EndDrag();
  bvBoard->update();
}

// The cells and the flag must change together, or the grid would be read back turned. The FEN
// field needs no refresh, because BoardOf undoes the turn.
void MakeSetupForm::bnRotateClick() {
  grid_.RotateEditorGrid();
  grid_.ChoAtBottom = !grid_.ChoAtBottom;
  bvBoard->update();
}

void MakeSetupForm::bnSaveFENClick() {
  const QString folder = QDir(DocumentsFolder).filePath(QString::fromLatin1(SAVE_FOLDER_NAME));
  // mkpath also succeeds when the folder is already there, so false means it could not be made.
  if (!QDir().mkpath(folder)) {
    ShowMessage(Tr("umain", "Failed to create save directory"));
    return;
  }
  const QString fileName = GetSaveFileName(tr("Save Janggi FEN as"), folder, fenFilter_);
  if (fileName.isEmpty()) return;
  const QString reason = WriteFileAtomically(fileName, (eFEN->text() + u'\n').toUtf8());
  if (!reason.isEmpty())
    ShowMessage(Tr("umakesetup", "\"%1\" could not be written.").arg(QDir::toNativeSeparators(fileName)) + u'\n' +
                reason);
}

void MakeSetupForm::bnLoadFENClick() {
  QString folder = QDir(DocumentsFolder).filePath(QString::fromLatin1(SAVE_FOLDER_NAME));
  // The save folder is created by the first save; until then the dialog opens on the samples
  // beside the program.
  if (!QFileInfo(folder).isDir()) folder = QDir(ApplicationFolder).filePath(QString::fromLatin1(SAMPLES_FOLDER_NAME));
  const QString fileName = GetOpenFileName(tr("Open Janggi FEN file"), folder, fenFilter_);
  if (fileName.isEmpty()) return;
  const BoundedFile file = ReadBoundedFile(fileName, MAX_FEN_FILE_BYTES);
  const QString shown = QDir::toNativeSeparators(fileName);
  if (file.Fault == FileFault::TOO_LARGE) {
    // Passing both values to one arg call fills the two places in a single pass, so a "%2" inside
    // the file name stays plain text.
    ShowMessage(Tr("umakesetup", "\"%1\" was not loaded.\n%2")
                    .arg(shown, Tr("umakesetup", "A position file holds at most %1 bytes.").arg(MAX_FEN_FILE_BYTES)));
    return;
  }
  if (file.Fault != FileFault::NONE) {
    ShowMessage(Tr("umakesetup", "\"%1\" could not be read.").arg(shown) + u'\n' + file.Reason);
    return;
  }
  // Only the first line counts; the bound keeps it within an engine command.
  const qsizetype end = file.Bytes.indexOf('\n');
  QString line = QString::fromUtf8(end < 0 ? file.Bytes : file.Bytes.left(end + 1));
  // Trimming does not remove a byte order mark, and one left here would make the board field fail
  // its pattern.
  if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
  LoadFenLine(fileName, line);
}

// Takes over a position only after both checks have passed; until then the editor keeps its old
// state. The file's counters are not kept: a line ending in "w 7 30" is loaded as "w 0 1".
bool MakeSetupForm::LoadFenLine(const QString& fileName, const QString& line) {
  const auto refuse = [&](const QString& reason) {
    ShowMessage(Tr("umakesetup", "\"%1\" was not loaded.\n%2").arg(QDir::toNativeSeparators(fileName), reason));
    return false;
  };
  FenPosition position;
  const QString reason = CheckSetupFen(line, &position);
  if (!reason.isEmpty()) return refuse(reason);
  // The position taken is the editor's own rebuild of the board, checked
  // again, never the file's text.
  SetupEditorGrid loaded;
  loaded.ChoAtBottom = true;
  if (!loaded.BoardToEditorGrid(position.Board)) return refuse(FullSetText());
  const QString rebuilt = loaded.BoardFen() + (position.ChoToMove ? QStringLiteral(" w 0 1") : QStringLiteral(" b 0 1"));
  const QString again = CheckSetupFen(rebuilt);
  if (!again.isEmpty()) return refuse(again);

  // Replaces the orientation along with the cells, so a view that was turned before goes back to
  // Cho at the bottom.
  grid_ = loaded;
  rgNextTurn->SetItemIndex(position.ChoToMove ? 0 : 1);
  eFEN->setText(BuildEditorFen());
  EndDrag();
  bvBoard->update();
  return true;
}

// ---------------------------------------------------------------------------
// Dragging

void MakeSetupForm::EndDrag() {
  dragPiece_ = NO_PIECE;
  dragRow_ = dragColumn_ = 0;
}

// Starts a drag on an occupied cell, and ignores a further press while one is under way. The grid
// stays as it is until the release.
void MakeSetupForm::bvBoardMouseDown(Qt::MouseButton button, QPoint position) {
  if (button != Qt::LeftButton || IsDragging()) return;
  // Rounding down matters at the edge: pixel 8 gives -1, which must become row -1 and be refused,
  // while plain division would round it to row 0.
  const int32_t row = FloorDiv(position.y() - HIT_OFFSET, cell_);
  const int32_t column = FloorDiv(position.x() - HIT_OFFSET, cell_);
  if (!IsInsideGrid(row, column) || grid_.Cells[row][column] == NO_PIECE) return;
  dragPiece_ = grid_.Cells[row][column];
  dragRow_ = row;
  dragColumn_ = column;
  dragAt_ = position;
  bvBoard->update();
}

// Leaving the grid cancels the drag at once, and the later release then finds nothing to do.
void MakeSetupForm::bvBoardMouseMove(QPoint position) {
  if (!IsDragging()) return;
  const int32_t row = FloorDiv(position.y() - HIT_OFFSET, cell_);
  const int32_t column = FloorDiv(position.x() - HIT_OFFSET, cell_);
  if (IsInsideGrid(row, column)) {
    dragAt_ = position;
  } else {
    EndDrag();
    PlayCue(CUE_ILLEGAL);
  }
  bvBoard->update();
}

void MakeSetupForm::bvBoardMouseUp(Qt::MouseButton button, QPoint position) {
  if (!IsDragging()) return;
  const int32_t row = FloorDiv(position.y() - HIT_OFFSET, cell_);
  const int32_t column = FloorDiv(position.x() - HIT_OFFSET, cell_);
  // The release may come from another button than the one that began the drag, and DropPiece then
  // accepts only the palette or the piece's own cell. Row and column may lie outside the grid,
  // which DropPiece refuses.
  if (grid_.DropPiece(dragRow_, dragColumn_, row, column, button == Qt::LeftButton)) {
    PlayCue(CUE_MOVE);
    eFEN->setText(BuildEditorFen());
  } else {
    PlayCue(CUE_ILLEGAL);
  }
  // Must follow the drop, since it clears the source row and column that DropPiece is given.
  EndDrag();
  bvBoard->update();
}

}  // namespace Tovel
