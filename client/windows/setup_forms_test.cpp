// The new-game setup dialog and the position editor: the positions each cell
// gives, the remembered choices, the editor's placement rules, and its
// position files, broken ones included.
#include "board_pictures.h"
#include "connect.h"
#include "make_setup_form.h"
#include "select_setup_form.h"
#include "setups.h"
#include "sound_cues.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace Tovel {
namespace {

using Test::TempDir;
using Test::WriteTextFile;

// This value is the ceiling for the range test further down: a stored core count of 99 comes back
// as 8, and the memory list is built from the first number, which is in KB.
const SettingsMachine MACHINE{16 * 1024 * 1024, 8};  // 16 GB, 8 logical processors

// One shared set for nearly all the tests. It is built at the first call, not at program start, so
// the QApplication can exist before any image is made. A load that failed is tried again at the
// next call.
const BoardPictures& Pictures() {
  static BoardPictures pictures;
  if (!pictures.IsLoaded()) pictures.LoadBoardImages(QStringLiteral(TOVEL_SOURCE_DIR "/../data/images"), 0, 0, 0);
  return pictures;
}
QString ImagesFolder() { return QStringLiteral(TOVEL_SOURCE_DIR "/../data/images"); }

// Takes a whole FEN, so callers holding only a board part add " w 0 1". The check inside is not
// fatal: a text that does not parse marks the test as failed but still returns a board. Boards
// with an extra king or a third chariot do parse, and the tests of overfull positions depend on
// that.
Board BoardOfFen(const QString& fen) {
  FenPosition position;
  EXPECT_TRUE(ParseFen(fen, position)) << fen.toStdString();
  return position.Board;
}

// Half a turn of the board: row r goes to 9 - r and column c to 10 - c. Board columns run from 1
// to 9, so a piece at [2][4] lands on [7][6]. Column 0 is not copied and stays zero from the
// initializer.
Board Turned(const Board& board) {
  Board turned{};
  for (int r = 0; r < 10; ++r)
    for (int c = 1; c <= 9; ++c) turned[9 - r][10 - c] = board[r][c];
  return turned;
}

// ---------------------------------------------------------------------------
// The setup dialog

enum class Tab { CHO, HAN, BAKBO };

// One click in the dialog and what it must yield. Rows and columns count from 0 with four cells to
// a row, while the names count from 1: Cho cell (1, 1) is index 1 * 4 + 1 = 5 and is named C06.
struct CellCase {
  Tab tab;
  int row, column;
  const char* fen;
  const char* name;
  bool humanIsCho;
};

// Sends a table row to the matching grid of the dialog. The default branch serves BAKBO, so each
// path returns a value.
bool SelectCell(SelectSetupForm& form, Tab tab, int row, int column) {
  switch (tab) {
    case Tab::CHO: return form.sgChoSelectCell(row, column);
    case Tab::HAN: return form.sgHanSelectCell(row, column);
    default: return form.sgBakboSelectCell(row, column);
  }
}

// The Han cells show the transposing: Han (0, 1) must give lower-case "aher" with upper-case
// "AEHR", and Han (1, 0) the reverse. Cells on the diagonal are the same in both tabs, so only the
// off-diagonal cases can catch a swapped row and column.
TEST(SelectSetupForm, ACellGivesItsPositionNameAndSide) {
  const CellCase cases[] = {
      {Tab::CHO, 0, 0, "rhea1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AHER w 0 1", "C01_heheHEHE", true},
      {Tab::CHO, 1, 1, STANDARD_START_FEN, "C06_heehHEEH", true},
      {Tab::CHO, 3, 3, "reha1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AEHR w 0 1", "C16_ehehEHEH", true},
      // The Han tab is the Cho tab transposed.
      {Tab::HAN, 0, 1, "rhea1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR w 0 1", "H02_HEEHeheh", false},
      {Tab::HAN, 1, 0, "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AHER w 0 1", "H05_EHEHheeh", false},
      {Tab::HAN, 2, 3, "reha1aher/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/REHA1AEHR w 0 1", "H12_HEHEehhe", false},
      {Tab::BAKBO, 0, 0, "1e7/1R1aa4/3k5/4R4/9/5H3/1cp1P1r2/2H6/3KA4/2EA5 w 0 1", "Bakbo Janggi 01", true},
      {Tab::BAKBO, 5, 2, "4k4/R2a1h3/4c4/9/1E7/9/2P2P1P1/4C4/4A4/3AKC3 w 0 1", "Bakbo Janggi 23", true},
      {Tab::BAKBO, 11, 0, "4hH3/3k5/9/1E3H3/9/9/9/5K3/9/9 w 0 1", "Bakbo Janggi 45", true},
  };
  // One dialog serves all the cases, so each choice must fully replace the one before it, also
  // when the tab changes.
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused cell ends the test here, because the lines below would otherwise compare against
    // the choice left by the previous case.
    ASSERT_TRUE(SelectCell(form, c.tab, c.row, c.column));
    EXPECT_EQ(form.ChosenFen(), QString::fromLatin1(c.fen));
    EXPECT_EQ(form.ChosenName(), QString::fromLatin1(c.name));
    EXPECT_EQ(form.HumanPlaysCho(), c.humanIsCho);
  }
}

// Counts the pictures first, then walks the grids by index and collects the FENs in sets. A
// position offered twice would make a set smaller than the number of cells visited.
TEST(SelectSetupForm, ShowsEverySetupAndPuzzleAndNoMore) {
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  ASSERT_EQ(form.ChoPictures().size(), 16u);
  ASSERT_EQ(form.HanPictures().size(), 16u);
  ASSERT_EQ(form.BakboPictures().size(), 45u);
  for (const auto* pictures : {&form.ChoPictures(), &form.HanPictures(), &form.BakboPictures()})
    for (const QImage& picture : *pictures) EXPECT_EQ(picture.size(), QSize(100, 100));

  // Each tab offers each of its positions once; the two setup tabs offer the
  // same sixteen.
  QSet<QString> cho, han, puzzles;
  // Index to cell for a grid four wide: i = 6 gives row 1, column 2. The bounds of 16 fill a grid
  // of four by four exactly.
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(form.sgChoSelectCell(i / 4, i % 4));
    cho.insert(form.ChosenFen());
    ASSERT_TRUE(form.sgHanSelectCell(i / 4, i % 4));
    han.insert(form.ChosenFen());
  }
  // The last puzzle, index 44, sits at row 11, column 0. That leaves columns 1 to 3 of the last
  // row without a puzzle, which the refusals below rely on.
  for (int i = 0; i < 45; ++i) {
    ASSERT_TRUE(form.sgBakboSelectCell(i / 4, i % 4));
    puzzles.insert(form.ChosenFen());
  }
  EXPECT_EQ(cho.size(), 16);
  // Sets have no order, so this holds although the two tabs lay the same positions out
  // differently.
  EXPECT_EQ(han, cho);
  EXPECT_EQ(puzzles.size(), 45);

  // The three cells after the last puzzle, and anything outside the grids,
  // cannot be chosen and change nothing.
  ASSERT_TRUE(form.sgBakboSelectCell(1, 1));
  // Three kinds of refusal: empty cells in the last row, a row past the end or below zero, and a
  // column past the fourth. An index worked out without a column check would take (0, 4) for cell
  // (1, 0).
  for (const auto& [row, column] : {std::pair{11, 1}, {11, 2}, {11, 3}, {12, 0}, {-1, 0}, {0, 4}})
    EXPECT_FALSE(form.sgBakboSelectCell(row, column));
  EXPECT_FALSE(form.sgChoSelectCell(4, 0));
  EXPECT_FALSE(form.sgHanSelectCell(0, -1));
  // Still the cell (1, 1) chosen before the refusals: index 5, named 06. The refused Cho and Han
  // clicks must not have taken over the choice either.
  EXPECT_EQ(form.BakboSelection(), 5);
  EXPECT_EQ(form.ChosenName(), "Bakbo Janggi 06");
}

// Showing the dialog is what makes the first choice; no cell is clicked here. Without the show, OK
// is refused, as the test with the "No setup selected" message proves.
TEST(SelectSetupForm, FirstOkStartsSetupOneAsCho) {
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  form.show();
  QApplication::processEvents();
  form.bnOkClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.ChosenFen(), SetupFen(0));
  EXPECT_EQ(form.ChosenName(), "C01_heheHEHE");
  EXPECT_TRUE(form.HumanPlaysCho());
}

// Two things are kept apart here: each tab's own remembered cell, and the one current choice that
// OK returns. A click sets both, a tab change sets neither, and showing the dialog again copies
// the active tab's cell into the choice.
TEST(SelectSetupForm, RemembersEachTabsCellAndReselectsTheActiveOne) {
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  auto* tabs = form.findChild<QTabWidget*>("pgSetup");
  ASSERT_NE(tabs, nullptr);
  form.show();
  QApplication::processEvents();
  tabs->setCurrentIndex(1);
  ASSERT_TRUE(form.sgHanSelectCell(1, 2));  // H07
  tabs->setCurrentIndex(2);
  ASSERT_TRUE(form.sgBakboSelectCell(2, 1));  // puzzle 10
  // A change of tab alone chooses nothing: OK keeps the last clicked cell.
  tabs->setCurrentIndex(0);
  // The Cho tab is in front now, yet the choice is still puzzle index 9, from cell (2, 1): 2 * 4 +
  // 1.
  EXPECT_EQ(form.ChosenFen(), PuzzleFen(9));
  // Accepting also hides the dialog, so the later show is a real new opening and not a call on a
  // window already visible.
  form.bnOkClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);

  // The next use opens on the active tab's remembered cell; SetSettings
  // leaves the choice alone.
  tabs->setCurrentIndex(1);
  Settings settings;
  form.SetSettings(settings);
  form.show();
  QApplication::processEvents();
  // Han cell (1, 2) is index 6, hence H07. The choice moves from the puzzle to this setup only
  // because the Han tab was in front when the dialog opened.
  EXPECT_EQ(form.ChosenFen(), HanSetupFen(6));
  EXPECT_EQ(form.ChosenName(), "H07_EHHEheeh");
  EXPECT_FALSE(form.HumanPlaysCho());
  // The Cho tab was never clicked; its 0 comes from the first opening. The puzzle tab keeps its 9
  // although it is no longer the source of the choice.
  EXPECT_EQ(form.ChoSelection(), 0);
  EXPECT_EQ(form.BakboSelection(), 9);
  form.reject();
}

TEST(SelectSetupForm, NoSetupSelectedIsRefused) {
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  QStringList messages;
  // The hook takes the place of a message window, so the text can be compared and no modal box
  // waits for a click.
  form.ShowMessage = [&](const QString& text) { messages << text; };
  // Never shown, so nothing was chosen yet.
  form.bnOkClick();
  EXPECT_EQ(messages, QStringList{"No setup selected"});
  // A dialog that was never accepted has the result Rejected, so this shows that OK left it open
  // for another try.
  EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST(SelectSetupForm, HanSeatPreviewIsTheChoSeatPreviewTurned) {
  // The same position from both seats: C06 and H06.
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  // Cell (1, 1) lies on the diagonal, where transposing changes nothing, so both tabs give the
  // same position and only the seat differs.
  ASSERT_TRUE(form.sgChoSelectCell(1, 1));
  // Kept as a separate image because the next selection redraws the preview.
  const QImage choSeat = form.PreviewImage();
  ASSERT_TRUE(form.sgHanSelectCell(1, 1));
  ASSERT_EQ(form.ChosenFen(), SetupFen(5));
  const QImage hanSeat = form.PreviewImage();
  // Nine columns by ten rows of square cells, with no border added around them.
  EXPECT_EQ(choSeat.size(), QSize(9 * Pictures().Geometry().Cell, 10 * Pictures().Geometry().Cell));
  EXPECT_NE(choSeat, hanSeat);

  // Drawn with Han at the bottom, a position looks as its turned board does
  // with Cho at the bottom.
  const Board board = BoardOfFen(PuzzleFen(0));
  const auto piece = [](int32_t code) -> const QImage& { return Pictures().PieceImage(code); };
  const QImage& picture = Pictures().BoardPicture();
  // Both sides draw on the same board picture, so changing the seat may move the pieces to other
  // squares but must not turn the background. The second check makes sure that the flag has any
  // effect at all.
  EXPECT_EQ(RenderSetupPosition(picture, piece, board, false), RenderSetupPosition(picture, piece, Turned(board), true));
  EXPECT_NE(RenderSetupPosition(picture, piece, board, false), RenderSetupPosition(picture, piece, board, true));
}

// The dialog keeps a reference to the pictures and must draw its thumbnails anew when shown. If it
// drew them only in its constructor, both later comparisons would find the old images.
TEST(SelectSetupForm, PicturesFollowTheBoardPicturesInUse) {
  // Made before the pictures are loaded, the dialog draws them once they are.
  BoardPictures pictures;
  SelectSetupForm form(pictures, ImagesFolder(), MACHINE);
  // Before any load the thumbnails already have their final size, so code that lays out the grid
  // need not treat this state apart.
  const QImage before = form.BakboPictures()[0];
  EXPECT_EQ(before.size(), QSize(100, 100));
  pictures.LoadBoardImages(ImagesFolder(), 0, 0, 0);
  form.show();
  QApplication::processEvents();
  const QImage first = form.BakboPictures()[0];
  EXPECT_NE(first, before);
  EXPECT_FALSE(form.PreviewImage().isNull());
  // Hidden first, because showing a visible window again would not count as a new use and the
  // redraw would not be reached.
  form.hide();
  // Another board picture chosen in the settings shows at the next use.
  pictures.LoadBoardImages(ImagesFolder(), 3, 2, 1);
  form.show();
  QApplication::processEvents();
  EXPECT_NE(form.BakboPictures()[0], first);
  // The width is taken from the geometry as it is after the second load, so a preview still drawn
  // at an earlier cell size would fail here.
  EXPECT_EQ(form.PreviewImage().width(), 9 * pictures.Geometry().Cell);
}

// Values inside their ranges pass through unchanged, and variant index 3 comes back with its name
// "janggi" beside it. Values outside are moved to the nearest allowed one and not refused.
TEST(SelectSetupForm, ShowsAndGivesBackTheChoicesHeldToTheirRanges) {
  SelectSetupForm form(Pictures(), ImagesFolder(), MACHINE);
  Settings settings;
  settings.VariantIndex = 3;
  settings.TimerIndex = 11;
  settings.MemoryIndex = 5;
  settings.Cores = 3;
  settings.SearchDepth = 7;
  form.SetSettings(settings);
  EXPECT_EQ(form.Choices(), (SetupChoices{3, "janggi", 11, 5, 3, 7}));

  // Cores 99 is held to the machine's 8 and depth 0 is raised to 1. Memory index 99 falls back to
  // the last entry, and indexes start at 0, hence the size minus one.
  settings.Cores = 99;
  settings.SearchDepth = 0;
  settings.MemoryIndex = 99;
  form.SetSettings(settings);
  const SetupChoices held = form.Choices();
  EXPECT_EQ(held.Cores, 8);
  EXPECT_EQ(held.Depth, 1);
  EXPECT_EQ(held.MemoryIndex, static_cast<int32_t>(MemoryChoiceTexts(MACHINE.InstalledKB).size()) - 1);
}

// ---------------------------------------------------------------------------
// The editor's grid

// Every kind is always there a full set's number of times, board and
// palette together (kings only on the board).
void ExpectFullSets(const SetupEditorGrid& grid) {
  for (int32_t code = HAN_KING; code <= CHO_SOLDIER; ++code) {
    if (code == 8) continue;
    EXPECT_EQ(grid.Count(code, false), FullSetCount(code)) << "code " << code;
  }
}

// Both orientations must write the same FEN, since turning is a matter of display only.
TEST(SetupEditorGrid, ClearLeavesTwoKingsAndFullPalettes) {
  for (const bool choAtBottom : {true, false}) {
    SetupEditorGrid grid;
    grid.ChoAtBottom = choAtBottom;
    grid.Clear();
    EXPECT_EQ(grid.BoardFen() + " w 0 1", QString::fromLatin1(EDITOR_CLEAR_FEN));
    // Thirty is the whole palette, ten rows by three columns. Each side has two chariots, cannons,
    // horses, elephants and advisors and five soldiers, fifteen in all, so two full sets without
    // their kings fill it exactly.
    EXPECT_EQ(grid.PaletteCount(), 30);
    ExpectFullSets(grid);
  }
  // Cho at the bottom: Han's half on top, one kind per row.
  SetupEditorGrid grid;
  // Columns 0 to 8 are the board and 9 to 11 the palette. Columns 9 and 10 hold the pairs, one
  // kind per row, and column 11 the five soldiers, so a side's half is five rows high.
  grid.Clear();
  EXPECT_EQ(grid.Cells[0][9], HAN_CHARIOT);
  EXPECT_EQ(grid.Cells[4][10], HAN_ADVISOR);
  EXPECT_EQ(grid.Cells[5][10], CHO_CHARIOT);
  EXPECT_EQ(grid.Cells[9][11], CHO_SOLDIER);
}

// Coordinates are those of the display, rows 0 to 9 and columns 0 to 11, and so change with the
// orientation, while both board texts are always written from Han's side down. For a refused drop
// the two texts are equal.
struct DropCase {
  const char* name;
  bool choAtBottom;
  const char* start;  // board part; the rest of the pieces in the palette
  int fromRow, fromColumn, toRow, toColumn;
  bool left;
  bool accepted;
  const char* after;  // board part after the drop
};

// With Cho at the bottom its palace is rows 7 to 9, columns 3 to 5, and its soldiers may not stand
// on rows 7 to 9. With the display turned, a board cell (r, c) is seen at (9 - r, 8 - c): the Cho
// king of row 8, column 4 appears at (1, 4), and dropping it on (0, 5) puts it on row 9, column 3,
// written "3K5".
TEST(SetupEditorGrid, DropsFollowThePlacementRules) {
  constexpr const char* CLEAR = "9/4k4/9/9/9/9/9/9/4K4/9";
  constexpr const char* CANNON = "9/4k4/1c7/9/9/9/9/9/4K4/9";
  const DropCase cases[] = {
      {"king out of its palace", true, CLEAR, 8, 4, 6, 4, true, false, CLEAR},
      {"king inside its palace", true, CLEAR, 8, 4, 9, 3, true, true, "9/4k4/9/9/9/9/9/9/9/3K5"},
      {"king onto the other king", true, CLEAR, 8, 4, 1, 4, true, false, CLEAR},
      {"king to the palette", true, CLEAR, 8, 4, 2, 9, true, false, CLEAR},
      {"chariot onto a king", true, CLEAR, 5, 10, 1, 4, true, false, CLEAR},
      {"chariot anywhere", true, CLEAR, 5, 10, 0, 0, true, true, "R8/4k4/9/9/9/9/9/9/4K4/9"},
      {"chariot onto a cannon", true, CANNON, 5, 10, 2, 1, true, true, "9/4k4/1R7/9/9/9/9/9/4K4/9"},
      {"soldier on its own back rows", true, CLEAR, 5, 11, 7, 0, true, false, CLEAR},
      {"soldier in front of them", true, CLEAR, 5, 11, 6, 0, true, true, "9/4k4/9/9/9/9/P8/9/4K4/9"},
      {"soldier on the other side's back rank", true, CLEAR, 5, 11, 0, 8, true, true, "8P/4k4/9/9/9/9/9/9/4K4/9"},
      {"Han soldier on its own back rows", true, CLEAR, 0, 11, 2, 0, true, false, CLEAR},
      {"advisor out of its palace", true, CLEAR, 9, 10, 6, 4, true, false, CLEAR},
      {"advisor into its palace", true, CLEAR, 9, 10, 7, 3, true, true, "9/4k4/9/9/9/9/9/3A5/4K4/9"},
      {"Han advisor into Cho's palace", true, CLEAR, 4, 10, 7, 3, true, false, CLEAR},
      {"the right button onto the board", true, CLEAR, 5, 10, 4, 4, false, false, CLEAR},
      {"onto a taken palette cell", true, CLEAR, 5, 10, 6, 10, true, false, CLEAR},
      {"back on its own cell", true, CLEAR, 8, 4, 8, 4, true, true, CLEAR},
      {"off the grid", true, CLEAR, 5, 10, 10, 4, true, false, CLEAR},
      // Han at the bottom: the display is turned, the FEN still rank 9 first.
      {"turned: Cho king in its palace at the top", false, CLEAR, 1, 4, 0, 5, true, true, "9/4k4/9/9/9/9/9/9/9/3K5"},
      {"turned: Cho king out of it", false, CLEAR, 1, 4, 3, 4, true, false, CLEAR},
      {"turned: Cho soldier on its back rows", false, CLEAR, 0, 11, 1, 0, true, false, CLEAR},
      {"turned: Cho soldier below them", false, CLEAR, 0, 11, 3, 0, true, true, "9/4k4/9/9/9/9/8P/9/4K4/9"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetupEditorGrid grid;
    // Set before the board is laid out, because the orientation decides which cell each piece and
    // each palette half goes to.
    grid.ChoAtBottom = c.choAtBottom;
    ASSERT_TRUE(grid.BoardToEditorGrid(BoardOfFen(QString::fromLatin1(c.start) + " w 0 1")));
    const EditorCells before = grid.Cells;
    EXPECT_EQ(grid.DropPiece(c.fromRow, c.fromColumn, c.toRow, c.toColumn, c.left), c.accepted);
    EXPECT_EQ(grid.BoardFen(), QString::fromLatin1(c.after));
    // The FEN covers only the board, so a refused drop is also compared cell by cell; a palette
    // piece that moved or vanished would not show in the text.
    if (!c.accepted) {
      EXPECT_EQ(grid.Cells, before);
    }
    ExpectFullSets(grid);
  }
}

// The palette halves swap top and bottom when the display turns, but their columns stay: row 5
// becomes 9 - 5 = 4 and column 10 remains 10. Board cells turn both ways, so the cannon at (2, 1)
// is seen at (7, 7).
TEST(SetupEditorGrid, ACapturedPieceGoesToItsSidesHalf) {
  for (const bool choAtBottom : {true, false}) {
    SetupEditorGrid grid;
    grid.ChoAtBottom = choAtBottom;
    ASSERT_TRUE(grid.BoardToEditorGrid(BoardOfFen("9/4k4/1c7/9/9/9/9/9/4K4/9 w 0 1")));
    // Cho's chariot row and the cannon's square, as displayed.
    const int chariotRow = choAtBottom ? 5 : 4;
    const int cannonRow = choAtBottom ? 2 : 7, cannonColumn = choAtBottom ? 1 : 7;
    ASSERT_EQ(grid.Cells[cannonRow][cannonColumn], HAN_CANNON);
    // The chariot goes to the board and the cannon it lands on goes to the half of its own side,
    // not to the cell the chariot came from.
    ASSERT_TRUE(grid.DropPiece(chariotRow, 10, cannonRow, cannonColumn, true));
    // Han's cannon row of the palette had one free cell, column 9.
    const int hanCannonRow = choAtBottom ? 1 : 8;
    EXPECT_EQ(grid.Cells[hanCannonRow][9], HAN_CANNON) << choAtBottom;
    ExpectFullSets(grid);
  }
}

// A board with three chariots or two kings of one side cannot be completed to full sets. The grid
// then reports false and leaves the palette empty, but still takes the board as it is, so that
// nothing is dropped silently.
TEST(SetupEditorGrid, BoardsBeyondAFullSetKeepAnEmptyPaletteAndLoseNothing) {
  for (const bool choAtBottom : {true, false}) {
    const QString fen = "4k4/9/9/9/9/9/RRR6/9/3KK4/9 w 0 1";
    SetupEditorGrid grid;
    grid.ChoAtBottom = choAtBottom;
    EXPECT_FALSE(grid.BoardToEditorGrid(BoardOfFen(fen)));
    EXPECT_EQ(grid.PaletteCount(), 0);
    // Shown in the orientation asked for, and written back unturned.
    EXPECT_EQ(grid.BoardFen() + " w 0 1", fen);
  }
  // With the palette full, a capture would lose a piece: it is refused.
  SetupEditorGrid grid;
  // The false result is expected, because three chariots exceed the set; only the board laid out
  // by the call is used.
  grid.BoardToEditorGrid(BoardOfFen("4k4/9/9/9/9/9/RRR6/9/4K4/9 w 0 1"));
  // Fills the thirty palette cells by hand, and the next step turns one of them into the chariot
  // to be dragged. The target (6, 0) is the first of the three chariots on the board, so the drop
  // would need room for a captured piece.
  for (int r = 0; r < 10; ++r)
    for (int c = 9; c < 12; ++c) grid.Cells[r][c] = HAN_SOLDIER;
  grid.Cells[5][11] = CHO_CHARIOT;
  const EditorCells before = grid.Cells;
  EXPECT_FALSE(grid.DropPiece(5, 11, 6, 0, true));
  EXPECT_EQ(grid.Cells, before);
}

// Guards the built-in tables: each position must pass the engine's command check and the editor's
// own check, fit in a full set and survive the round trip through the grid. The scoped text names
// the FEN that failed.
TEST(SetupEditorGrid, EverySetupAndPuzzleIsAPositionTheEditorCanHold) {
  std::vector<QString> fens;
  for (int i = 0; i < SETUP_COUNT; ++i) fens.push_back(SetupFen(i));
  for (int i = 0; i < PUZZLE_COUNT; ++i) fens.push_back(PuzzleFen(i));
  for (const QString& fen : fens) {
    SCOPED_TRACE(fen.toStdString());
    QString rebuilt;
    bool intermediate = false;
    EXPECT_TRUE(ValidateEngineCommand("setboard " + fen, rebuilt, intermediate));
    // CheckSetupFen returns the reason for a refusal, so an empty string means that the position
    // is accepted.
    EXPECT_EQ(CheckSetupFen(fen), QString());
    SetupEditorGrid grid;
    ASSERT_TRUE(grid.BoardToEditorGrid(BoardOfFen(fen)));
    // Comparing with a fixed tail also requires each built-in position to have Cho to move and the
    // counters 0 and 1.
    EXPECT_EQ(grid.BoardFen() + " w 0 1", fen);
    ExpectFullSets(grid);
  }
}

// ---------------------------------------------------------------------------
// The editor's window

class MakeSetupFormTest : public ::testing::Test {
 protected:
  // The hooks are set in the constructor's body, after all the members exist, because they write
  // to lists declared after the form.
  MakeSetupFormTest() : form(Pictures(), MACHINE) {
    form.DocumentsFolder = documents.Path();
    form.ApplicationFolder = documents.Path() + "/program";
    form.ShowMessage = [this](const QString& text) { messages << text; };
    form.PlayCue = [this](int32_t cue) { cues.push_back(cue); };
    // Title, folder and filter are joined with '|', so a test can compare the whole request or cut
    // out one part with section().
    form.GetSaveFileName = [this](const QString& title, const QString& folder, const QString& filter) {
      dialogs << title + "|" + folder + "|" + filter;
      return saveAnswer;
    };
    form.GetOpenFileName = [this](const QString& title, const QString& folder, const QString& filter) {
      dialogs << title + "|" + folder + "|" + filter;
      return openAnswer;
    };
  }

  // Must match the folder the form derives from DocumentsFolder. It is not created here, as some
  // tests depend on its absence.
  QString SaveFolder() const { return documents.Path() + "/Tovel Janggi"; }
  // Loads a file holding text; gives whether the position changed.
  bool LoadText(const QByteArray& text) {
    const QString path = documents.File("load.fen");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    const QString before = form.Fen();
    openAnswer = path;
    form.bnLoadFENClick();
    return form.Fen() != before;
  }
  // The grid starts 9 pixels in, cells are 49 pixels apart and 24 is half a cell. Row 8, column 4
  // gives x = 9 + 196 + 24 = 229 and y = 9 + 392 + 24 = 425.
  static QPoint CellCentre(int row, int column) { return {9 + column * 49 + 24, 9 + row * 49 + 24}; }
  QWidget* BoardArea() { return form.findChild<QWidget*>("bvBoard"); }

  TempDir documents;
  MakeSetupForm form;
  QStringList messages;
  QStringList dialogs;
  std::vector<int32_t> cues;
  QString saveAnswer;
  QString openAnswer;
};

// Checks that the side to move and the seat are independent: Han to move is written as " b "
// whichever side is at the bottom.
TEST_F(MakeSetupFormTest, SetPositionShowsTheBoardAndSideInEitherOrientation) {
  for (const bool choAtBottom : {true, false}) {
    form.SetChoAtBottom(choAtBottom);
    form.SetPosition(BoardOfFen(PuzzleFen(15)), false);
    EXPECT_EQ(form.Fen(), QString(PuzzleFen(15)).replace(" w ", " b "));
    EXPECT_FALSE(form.ChoToMove());
    EXPECT_EQ(form.ChoAtBottom(), choAtBottom);
    ExpectFullSets(form.Grid());
  }
  // The loop ended with Han at the bottom, so one turn brings Cho back there. The FEN must not
  // change with it, only the cells.
  form.bnRotateClick();
  EXPECT_TRUE(form.ChoAtBottom());
  EXPECT_EQ(form.Fen(), QString(PuzzleFen(15)).replace(" w ", " b "));
  EXPECT_EQ(form.Grid().Cells[7][4], CHO_KING);  // "4KR3" on rank 2
}

TEST_F(MakeSetupFormTest, DraggingWithTheMouse) {
  form.SetChoAtBottom(true);
  form.bnResetClick();
  form.show();
  QApplication::processEvents();
  QWidget* area = BoardArea();
  ASSERT_NE(area, nullptr);
  // Plays one whole drag and checks that none is left open. The cues are cleared first, so each
  // drag is judged by its own sound.
  const auto drag = [&](QPoint from, QPoint to) {
    cues.clear();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    // Leaving the grid ends a drag during the move already, so a release is sent only while one is
    // still under way.
    if (form.IsDragging()) QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    EXPECT_FALSE(form.IsDragging());
  };

  drag(CellCentre(8, 4), CellCentre(6, 4));  // the king may not leave its palace
  EXPECT_EQ(form.Fen(), QString::fromLatin1(EDITOR_CLEAR_FEN));
  EXPECT_EQ(cues, std::vector<int32_t>{CUE_ILLEGAL});

  drag(CellCentre(8, 4), CellCentre(7, 5));
  EXPECT_EQ(form.Fen(), "9/4k4/9/9/9/9/9/5K3/9/9 w 0 1");
  EXPECT_EQ(cues, std::vector<int32_t>{CUE_MOVE});

  drag(CellCentre(5, 10), CellCentre(3, 3));  // a chariot from the palette
  EXPECT_EQ(form.Fen(), "9/4k4/9/3R5/9/9/9/5K3/9/9 w 0 1");

  // The grid ends at x = 9 + 12 * 49 = 597, so 700 lies outside it. The chariot must return to the
  // cell it was lifted from.
  drag(CellCentre(3, 3), QPoint(700, 30));  // out of the grid: the drag ends
  EXPECT_EQ(cues, std::vector<int32_t>{CUE_ILLEGAL});
  EXPECT_EQ(form.Fen(), "9/4k4/9/3R5/9/9/9/5K3/9/9 w 0 1");

  // The side to move only changes the FEN's side.
  QTest::mouseClick(form.findChild<QWidget*>("rgNextTurn1"), Qt::LeftButton);
  EXPECT_EQ(form.Fen(), "9/4k4/9/3R5/9/9/9/5K3/9/9 b 0 1");
  form.bnOkClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.isEmpty());
}

// SetPosition takes any board without judging it, and the check comes only with OK. The user can
// thus see and mend a bad position before it can reach the engine.
TEST_F(MakeSetupFormTest, OkRefusesAPositionTheEngineWouldNotTake) {
  // A board the main window could hand over with an extra king.
  form.SetChoAtBottom(false);
  form.SetPosition(BoardOfFen("4k4/9/9/9/9/9/9/9/3KK4/9 w 0 1"), true);
  EXPECT_EQ(form.Grid().PaletteCount(), 0);
  EXPECT_EQ(form.Fen(), "4k4/9/9/9/9/9/9/9/3KK4/9 w 0 1");
  form.bnOkClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("king")) << messages[0].toStdString();
  EXPECT_NE(form.result(), QDialog::Accepted);
}

// The save folder does not exist at the start, so the first save also has to create it. The file
// holds the FEN line alone and no orientation.
TEST_F(MakeSetupFormTest, SavedFilesLoadBackTheSamePosition) {
  form.SetChoAtBottom(true);
  form.SetPosition(BoardOfFen(PuzzleFen(0)), false);
  const QString saved = form.Fen();
  saveAnswer = SaveFolder() + "/puzzle1.fen";
  form.bnSaveFENClick();
  ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  EXPECT_EQ(dialogs.value(0), "Save Janggi FEN as|" + SaveFolder() + "|Janggi FEN files (*.fen)");
  EXPECT_EQ(Tovel::Test::ReadLines(saveAnswer), QStringList{saved});

  // Changes seat, board and side before loading, so that each value checked afterwards must come
  // from the load.
  form.SetChoAtBottom(false);
  form.bnResetClick();
  openAnswer = saveAnswer;
  form.bnLoadFENClick();
  EXPECT_EQ(dialogs.value(1), "Open Janggi FEN file|" + SaveFolder() + "|Janggi FEN files (*.fen)");
  EXPECT_EQ(form.Fen(), saved);
  EXPECT_FALSE(form.ChoToMove());
  // The file says nothing about the seat; a successful load puts Cho at the bottom, even though
  // the editor was turned before it.
  EXPECT_TRUE(form.ChoAtBottom());
  ExpectFullSets(form.Grid());
  EXPECT_TRUE(messages.isEmpty());
}

// The loaded text is not kept: the FEN is written again from the board, with the counters set to 0
// and 1. So "3 40" and "- - 12 30" leave no trace, and "41k3" becomes "5k3" because 4 + 1 empty
// squares are joined.
TEST_F(MakeSetupFormTest, LoadedLinesAreRebuiltFromTheBoard) {
  struct Case {
    const char* name;
    QByteArray text;
    const char* fen;
  };
  const char* PUZZLE = "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3";
  const Case cases[] = {
      {"plain", QByteArray(PUZZLE) + " w 0 1\n", "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 w 0 1"},
      {"no line end", QByteArray(PUZZLE) + " b 0 1", "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 b 0 1"},
      {"CR LF and a second line", QByteArray(PUZZLE) + " w 0 1\r\njunk\r\n", "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 w 0 1"},
      {"byte order mark and blanks", "\xEF\xBB\xBF  " + QByteArray(PUZZLE) + "\tb   3 40  \n",
       "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 b 0 1"},
      {"the engine's six fields", QByteArray(PUZZLE) + " w - - 12 30\n", "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 w 0 1"},
      {"runs of digits", "41k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 w 0 1\n", "5k3/9/4Rr3/9/9/9/9/4C4/4K4/5A3 w 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reset before each case, since most of them expect nearly the same position and a load that
    // did nothing could pass on the result of the last one.
    form.bnResetClick();
    messages.clear();
    LoadText(c.text);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(form.Fen(), QString::fromLatin1(c.fen));
    ExpectFullSets(form.Grid());
  }
}

TEST_F(MakeSetupFormTest, BrokenFilesAreRefusedWithAMessageAndChangeNothing) {
  struct Case {
    const char* name;
    QByteArray text;
  };
  const QByteArray START = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR";
  // The counter 4294967297 is 2^32 + 1 and would look like a valid 1 if cut to 32 bits. The two
  // cases with NUL bytes give their length, because a QByteArray made from a plain literal would
  // end at the first NUL. The 70000 blanks take that file over the limit of 65536 bytes.
  const Case cases[] = {
      {"trailing text", START + " w 0 1 extra\n"},
      {"six fields without - -", START + " w K - 0 1\n"},
      {"six fields of counters", START + " w 0 1 0 1\n"},
      {"move number 0", START + " w 0 0\n"},
      {"a counter beyond 32 bits", START + " w 0 4294967297\n"},
      {"a negative counter", START + " w -1 1\n"},
      {"a counter with letters", START + " w 0 1x\n"},
      {"side x", START + " x 0 1\n"},
      {"side bar", START + " | 0 1\n"},
      {"no counters", START + " w\n"},
      {"two Cho kings", "4k4/9/9/9/9/9/9/9/3KK4/9 w 0 1\n"},
      {"no Han king", "9/9/9/9/9/9/9/9/4K4/9 w 0 1\n"},
      {"a king outside its palace", "9/9/9/9/4k4/9/9/9/4K4/9 w 0 1\n"},
      {"a rank of ten squares", "4k5/9/9/9/9/9/9/9/4K4/9 w 0 1\n"},
      {"nine ranks", "4k4/9/9/9/9/9/9/4K4/9 w 0 1\n"},
      {"eleven ranks", "4k4/9/9/9/9/9/9/9/9/4K4/9 w 0 1\n"},
      {"too many chariots", "4k4/9/9/9/9/9/RRR6/9/4K4/9 w 0 1\n"},
      {"six soldiers", "4k4/9/9/pppppp3/9/9/9/9/4K4/9 w 0 1\n"},
      {"a soldier on its own back rows", "4k4/9/9/9/9/9/9/P8/4K4/9 w 0 1\n"},
      {"an advisor outside its palace", "4k4/9/9/9/a8/9/9/9/4K4/9 w 0 1\n"},
      {"the engine's own letters", "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w 0 1\n"},
      {"an unknown letter", "4k4/9/9/9/4x4/9/9/9/4K4/9 w 0 1\n"},
      {"a NUL", QByteArray("4k4/9/9/9/9/9/9/9/4K4/9 w 0 1\0\n", 32)},
      {"an empty file", ""},
      {"blank lines", "\n\n"},
      {"a line too long", START + " w 0 1" + QByteArray(70000, ' ') + "x\n"},
      {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
  };
  // Han at the bottom is the state a successful load would change, so it reveals a load that
  // turned the display before it refused the file.
  form.SetChoAtBottom(false);
  form.SetPosition(BoardOfFen(PuzzleFen(3)), true);
  const QString fen = form.Fen();
  // The cells include the palette, which the FEN cannot show.
  const EditorCells cells = form.Grid().Cells;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    EXPECT_FALSE(LoadText(c.text));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("was not loaded")) << messages[0].toStdString();
    EXPECT_EQ(form.Fen(), fen);
    EXPECT_EQ(form.Grid().Cells, cells);
    EXPECT_FALSE(form.ChoAtBottom());
    EXPECT_TRUE(form.ChoToMove());
  }

  // A file that cannot be read at all.
  messages.clear();
  // This file is never created, and the message must differ from that for bad content: the user is
  // told that reading failed, not that the position is wrong.
  openAnswer = documents.File("missing.fen");
  form.bnLoadFENClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("could not be read"));
  EXPECT_EQ(form.Fen(), fen);
}

// What is no position file is refused at once with one message: a pipe
// (whose opening would wait for a writer), a device behind a link, a
// folder, and a file too large to be one even when its first line is good.
TEST_F(MakeSetupFormTest, WhatIsNoPositionFileIsRefusedWithoutReadingIt) {
  Tovel::Test::GuardedPipe pipe(documents.File("pipe.fen"));
  ASSERT_TRUE(QFile::link("/dev/zero", documents.File("zero.fen")));
  ASSERT_TRUE(QDir().mkdir(documents.File("folder.fen")));
  // The first line is a good position of 30 bytes with its line end. With 65536 more the file has
  // 65566 bytes, just over the limit, so only its size can be the ground for refusal.
  QByteArray big = "4k4/9/9/9/9/9/9/9/4K4/9 w 0 1\n";
  big += QByteArray(64 * 1024, '\n');
  ASSERT_TRUE(WriteTextFile(documents.File("big.fen"), QString::fromLatin1(big)));
  form.SetPosition(BoardOfFen(PuzzleFen(3)), true);
  const QString fen = form.Fen();
  const std::pair<QString, QString> cases[] = {
      {pipe.Path(), "could not be read.\nnot a regular file"},
      {documents.File("zero.fen"), "could not be read.\nnot a regular file"},
      {documents.File("folder.fen"), "could not be read.\nnot a regular file"},
      {documents.File("big.fen"), "was not loaded.\nA position file holds at most 65536 bytes."},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path.toStdString());
    messages.clear();
    openAnswer = path;
    form.bnLoadFENClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(why)) << messages[0].toStdString();
    EXPECT_EQ(form.Fen(), fen);
  }
  // The kind of file must be found out before opening it. A message alone would not prove this, as
  // it could also come after an open.
  EXPECT_FALSE(pipe.WasOpened());
}

// The answer is empty, as from a cancelled dialog, so nothing is loaded and no message appears.
// Only the starting folder is of interest, the middle part of each recorded request.
TEST_F(MakeSetupFormTest, LoadStartsInTheSamplesFolderUntilTheSaveFolderExists) {
  openAnswer.clear();
  form.bnLoadFENClick();
  EXPECT_EQ(dialogs.value(0).section('|', 1, 1), documents.Path() + "/program/samples");
  ASSERT_TRUE(QDir().mkpath(SaveFolder()));
  form.bnLoadFENClick();
  EXPECT_EQ(dialogs.value(1).section('|', 1, 1), SaveFolder());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MakeSetupFormTest, SaveFailuresAreReported) {
  // The documents folder is a file: no save folder can be made in it.
  const QString blocker = documents.File("blocker");
  ASSERT_TRUE(WriteTextFile(blocker, "x"));
  form.DocumentsFolder = blocker;
  // The folder is made before the dialog is shown, so on failure the user is not asked for a file
  // name in vain; the empty dialog list proves it.
  form.bnSaveFENClick();
  EXPECT_EQ(messages, QStringList{"Failed to create save directory"});
  EXPECT_TRUE(dialogs.isEmpty());

  // A file that cannot be written is not reported as saved.
  messages.clear();
  form.DocumentsFolder = documents.Path();
  // The save folder itself can be made this time, but the chosen file lies in another folder that
  // does not exist, so the failure comes at the write.
  saveAnswer = documents.File("no such folder/setup.fen");
  form.bnSaveFENClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("could not be written"));
  EXPECT_FALSE(QFile::exists(saveAnswer));

  // A full disk: the earlier file stays whole and the failure is told.
  messages.clear();
  saveAnswer = SaveFolder() + "/setup.fen";
  ASSERT_TRUE(QDir().mkpath(SaveFolder()));
  ASSERT_TRUE(WriteTextFile(saveAnswer, "old position\n"));
  {
    // Eight bytes are fewer than a FEN needs, so the write breaks off partway. The block ends the
    // limit before the checks that follow.
    Tovel::Test::FileSizeLimit limit(8);
    form.bnSaveFENClick();
  }
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("could not be written"));
  // The old text survives only if the new one is not written straight over it. The listing
  // includes hidden files, so a leftover temporary file would be found as well.
  EXPECT_EQ(Tovel::Test::ReadLines(saveAnswer), QStringList{"old position"});
  EXPECT_EQ(QDir(SaveFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.fen"});
}

// ---------------------------------------------------------------------------
// Pictures of both windows, for a look by eye.

TEST(SetupForms, Screenshots) {
  SelectSetupForm select(Pictures(), ImagesFolder(), MACHINE);
  select.SetSettings(Settings{});
  select.show();
  select.sgChoSelectCell(1, 1);
  QApplication::processEvents();
  const QImage selectShot = select.grab().toImage();
  EXPECT_FALSE(selectShot.isNull());
  EXPECT_TRUE(selectShot.save(Tovel::Test::ScreenshotPath("tovel_select_setup")));

  MakeSetupForm make(Pictures(), MACHINE);
  make.SetSettings(Settings{});
  // Index 22 is the puzzle named "Bakbo Janggi 23".
  make.SetPosition(BoardOfFen(PuzzleFen(22)), true);
  make.show();
  QApplication::processEvents();
  const QImage makeShot = make.grab().toImage();
  EXPECT_FALSE(makeShot.isNull());
  EXPECT_TRUE(makeShot.save(Tovel::Test::ScreenshotPath("tovel_make_setup")));
}

}  // namespace
}  // namespace Tovel
