// The position editor: the board beside a palette holding every piece that a
// full set has and the board lacks. The player drags pieces between board and
// palette, chooses the side to move, the side to play and the engine choices,
// and may save the position to, or load it from, a one-line FEN file.
//
// The main window keeps one editor for the whole run. Each Edit Setup shows
// the settings (SetSettings), the orientation (SetChoAtBottom) and the shown
// position (SetPosition), then runs the editor modally; after OK it reads the
// position (Fen, ChoToMove), the side the human plays, the orientation and
// the choices. OK is refused, with a message, for a position the engine
// would refuse or the editor could not have made; a loaded file passes the
// same check before it changes anything, and the position taken from it is
// rebuilt from the editor's own board.
#pragma once

#include "board_pictures.h"
#include "common.h"
#include "select_setup_form.h"
#include "settings.h"
#include "settings_form.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Tovel {

// ---------------------------------------------------------------------------
// The editor's board and palette, without any window.
//
// Ten rows of twelve cells of piece codes, held as displayed: columns 0..8
// are the board, 9..11 the palette. With Cho at the bottom, row 0 is rank 9
// and palette rows 0..4 hold Han's pieces, 5..9 Cho's: in each half, row k
// holds the chariots, cannons, horses, elephants or advisors (k = 0..4) in
// columns 10 and 9, and column 11 the soldiers. With Han at the bottom the
// board is turned by 180 degrees and the palette's rows are swapped, its
// columns kept.

constexpr int32_t EDITOR_ROWS = 10;
constexpr int32_t EDITOR_COLUMNS = 12;
constexpr int32_t EDITOR_BOARD_COLUMNS = 9;
constexpr const char* EDITOR_CLEAR_FEN = "9/4k4/9/9/9/9/9/9/4K4/9 w 0 1";

using EditorCells = std::array<std::array<int32_t, EDITOR_COLUMNS>, EDITOR_ROWS>;

// The number of pieces of a code in a full set (king 1, soldier 5, every
// other kind 2); 0 for a code that is not a piece.
int32_t FullSetCount(int32_t code);

class SetupEditorGrid {
 public:
  EditorCells Cells{};
  bool ChoAtBottom = true;  // the orientation flag

  // Both kings on their palace's middle file, one rank in from the back
  // rank, and two full palettes.
  void Clear();
  // Puts a board on the grid. The palette is filled with the pieces a full
  // set has beyond the board's, unless the board lacks a king or holds an
  // extra king or more pieces of some kind than a full set: then it stays
  // empty and false is given. Either way the grid is shown in the present
  // orientation.
  bool BoardToEditorGrid(const Board& board);
  // Turns the board by 180 degrees and swaps the palette's rows.
  void RotateEditorGrid();
  // The board part of the FEN, rank 9 first, whatever the orientation.
  QString BoardFen() const;
  // The board cells as a Board, in the board's natural order.
  Board BoardOf() const;

  // Whether the piece may stand on a cell: a king only in its own palace,
  // an advisor in its own palace or the palette, a soldier anywhere but its
  // own side's three back rows, the other kinds anywhere.
  bool IsPlacementAllowed(int32_t code, int32_t row, int32_t column) const;
  // Moves the piece of a cell to the first empty palette cell of its side's
  // half, else of the other half. A king or an empty cell is left alone;
  // false when no palette cell is free (the piece stays).
  bool MovePieceToPalette(int32_t row, int32_t column);
  // The drop of a dragged piece from one cell on another: on a board cell
  // only with the left button, where the placement rule allows and not on a
  // king (a piece there goes to the palette); on an empty palette cell where
  // the rule allows. False when refused (the grid is unchanged).
  bool DropPiece(int32_t fromRow, int32_t fromColumn, int32_t toRow, int32_t toColumn, bool leftButton);

  int32_t Count(int32_t code, bool boardOnly) const;
  int32_t PaletteCount() const;
};

// Checks a position for the editor and the engine: a client FEN (board, side
// "w" or "b", two counters; six fields only with "- -" between side and
// counters), one king of each side inside its palace, no more pieces of a
// kind than a full set, every piece where the editor may place it (Cho at
// the bottom), and a "setboard" of it that ValidateEngineCommand takes. Gives
// an empty text when the position can be used, else the reason in the
// interface language; position is set only then.
QString CheckSetupFen(const QString& text, FenPosition* position = nullptr);

// ---------------------------------------------------------------------------
// The window.

class MakeSetupForm : public QDialog {
  Q_OBJECT
 public:
  // pictures are the main window's board pictures, read each time the
  // editor draws.
  explicit MakeSetupForm(const BoardPictures& pictures, QWidget* parent = nullptr);
  MakeSetupForm(const BoardPictures& pictures, const SettingsMachine& machine, QWidget* parent = nullptr);
  ~MakeSetupForm() override;

  void SetSettings(const Settings& settings);
  // The orientation flag: set before SetPosition, read back after OK.
  void SetChoAtBottom(bool choAtBottom) { grid_.ChoAtBottom = choAtBottom; }
  bool ChoAtBottom() const { return grid_.ChoAtBottom; }
  void SetPosition(const Board& board, bool choToMove);
  // Makes the background from the main window's reference-size board picture.
  void BuildEditorBackground();
  void ApplyTexts();
  // The FEN of the grid and the side to move.
  QString BuildEditorFen() const;

  // Read after OK: the position (the FEN field) and its side to move, the
  // side the human plays, the choices.
  QString Fen() const;
  bool ChoToMove() const;
  bool HumanPlaysCho() const;
  SetupChoices Choices() const;
  const SetupEditorGrid& Grid() const { return grid_; }
  bool IsDragging() const { return dragPiece_ != NO_PIECE; }

  // Where position files are kept: DocumentsFolder + "/Tovel Janggi"; the
  // open dialog starts in ApplicationFolder + "/samples" while that folder
  // is missing.
  QString DocumentsFolder;
  QString ApplicationFolder;

  // The file dialogs (title, start folder, filter in the dialog's form;
  // empty when cancelled), the message box and the sound cues
  // (SoundCueIndex). Tests replace them so that nothing waits.
  std::function<QString(const QString& title, const QString& folder, const QString& filter)> GetSaveFileName;
  std::function<QString(const QString& title, const QString& folder, const QString& filter)> GetOpenFileName;
  std::function<void(const QString& text)> ShowMessage;
  std::function<void(int32_t cue)> PlayCue;

 public slots:
  void bnOkClick();
  void bnSaveFENClick();
  void bnLoadFENClick();
  void bnResetClick();
  void bnRotateClick();
  void rgNextTurnClick();

  // Mouse positions are relative to the board area.
  void bvBoardMouseDown(Qt::MouseButton button, QPoint position);
  void bvBoardMouseMove(QPoint position);
  void bvBoardMouseUp(Qt::MouseButton button, QPoint position);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class BoardArea;

  void FormCreate();
  void BuildWindow();
  void RetranslateUi();
  void PaintEditor(QPainter& painter) const;
  void EndDrag();
  // Loads a checked position file line; false (nothing changed) otherwise.
  bool LoadFenLine(const QString& fileName, const QString& line);

  const BoardPictures& pictures_;
  SettingsMachine machine_;
  SetupEditorGrid grid_;
  QImage background_;
  int32_t cell_ = REFERENCE_CELL;
  // The drag: the piece (NO_PIECE when none), its cell and the pointer.
  int32_t dragPiece_ = NO_PIECE;
  int32_t dragRow_ = 0;
  int32_t dragColumn_ = 0;
  QPoint dragAt_;
  QString fenFilter_;

  // Controls, named as the window's design names them.
  BoardArea* bvBoard = nullptr;
  ChoHanRadioGroup* rgNextTurn = nullptr;
  QPushButton* bnSaveFEN = nullptr;
  QPushButton* bnLoadFEN = nullptr;
  QPushButton* bnReset = nullptr;
  QPushButton* bnRotate = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* eFEN = nullptr;
  SetupChoicesPanel* pnSetup = nullptr;
  QPushButton* bnOk = nullptr;
  QPushButton* bnCancel = nullptr;
};

}  // namespace Tovel
