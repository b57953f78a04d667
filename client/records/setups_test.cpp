/*
 * Checks the setup and puzzle tables through their lookup functions, against parsed boards and not
 * only against strings. The playable check reads a FEN into a board, looks at the kings and writes
 * the board back for comparison. The setup codes are rebuilt from the pieces on the back ranks, so
 * a code that disagrees with its FEN fails. Sets of FENs and indexes show that nothing is listed
 * twice.
 */
#include "setups.h"

#include "common.h"

#include <gtest/gtest.h>

#include <set>

namespace Tovel {
namespace {

// Rows count from 0 and columns from 1, here and in the other loops over a board.
int32_t CountOf(const Board& board, int32_t code) {
  int32_t count = 0;
  for (int32_t row = 0; row <= 9; ++row)
    for (int32_t column = 1; column <= 9; ++column) count += board[row][column] == code;
  return count;
}

// The wing pieces of one back rank on the given files, as letters.
QString WingOf(const Board& board, int32_t row, std::initializer_list<int32_t> columns) {
  // The order of the columns is the order of the letters, so one rank can be read from either
  // player's side.
  QString wing;
  for (const int32_t column : columns) wing += PieceLetterOf(board[row][column]);
  return wing;
}

// A playable start: Cho to move, one king each, and the kings in their palaces.
void ExpectPlayable(const QString& fen, const QString& name) {
  FenPosition position;
  // A failed ASSERT leaves only this helper, and the calling test goes on with its next position.
  // The name in each message tells which one failed.
  ASSERT_TRUE(ParseFen(fen, position)) << name.toStdString();
  EXPECT_EQ(position.ChoToMove, 1) << name.toStdString();
  EXPECT_EQ(CountOf(position.Board, HAN_KING), 1) << name.toStdString();
  EXPECT_EQ(CountOf(position.Board, CHO_KING), 1) << name.toStdString();
  for (int32_t row = 0; row <= 9; ++row) {
    for (int32_t column = 1; column <= 9; ++column) {
      const int32_t code = position.Board[row][column];
      if (code == HAN_KING || code == CHO_KING) {
        // Both palaces span columns 4..6. Row 0 is Han's back rank and row 9 Cho's, so Han's
        // palace is rows 0..2 and Cho's rows 7..9.
        EXPECT_TRUE(column >= 4 && column <= 6) << name.toStdString();
        EXPECT_TRUE(code == HAN_KING ? row <= 2 : row >= 7) << name.toStdString();
      }
    }
  }
  // What the client writes back is what it read.
  EXPECT_EQ(BoardToFen(position.Board, true, position.HalfMoves, position.FullMoves), fen) << name.toStdString();
}

TEST(Setups, EverySetupIsAPlayableStart) {
  std::set<QString> fens;
  for (int32_t i = 0; i < SETUP_COUNT; ++i) {
    // Has to stop the test on null, as the next line reads through the pointer.
    ASSERT_NE(SetupAt(i), nullptr);
    EXPECT_EQ(SetupAt(i)->Number, i + 1);
    ExpectPlayable(SetupFen(i), SetupChoCode(i));
    fens.insert(SetupFen(i));
  }
  // Two setups with the same position would leave the set smaller than the table.
  EXPECT_EQ(fens.size(), size_t{SETUP_COUNT});
}

TEST(Setups, CodesDescribeTheWingPiecesOfTheirBoards) {
  for (int32_t i = 0; i < SETUP_COUNT; ++i) {
    FenPosition position;
    ASSERT_TRUE(ParseFen(SetupFen(i), position));
    const Board& b = position.Board;
    // Cho sees files b, c, g, h from left to right; Han, across the board, h, g, c, b.
    const QString hanFromCho = WingOf(b, 0, {2, 3, 7, 8});
    const QString choFromCho = WingOf(b, 9, {2, 3, 7, 8});
    const QString hanFromHan = WingOf(b, 0, {8, 7, 3, 2});
    const QString choFromHan = WingOf(b, 9, {8, 7, 3, 2});
    // Setup 2 has "rhea1aehr" on row 0 and "RHEA1AHER" on row 9. Columns 2, 3, 7, 8 read heeh and
    // HEHE, which makes "C02_heehHEHE".
    EXPECT_EQ(SetupChoCode(i), QStringLiteral("C%1_").arg(i + 1, 2, 10, QChar(u'0')) + hanFromCho + choFromCho);
    // Skips the number part, such as "H05_", which the Han tab test checks. Read from column 8
    // down, setup 2 gives EHEH for Cho, the opponent here, then heeh.
    EXPECT_EQ(QString::fromLatin1(SetupAt(i)->HanCode).mid(4), choFromHan + hanFromHan) << i;
    // Everything but the wing pieces is the standard start.
    Board rest = b;
    // Emptying the same eight squares on both boards leaves just the squares that a setup may not
    // change.
    for (const int32_t row : {0, 9})
      for (const int32_t column : {2, 3, 7, 8}) rest[row][column] = NO_PIECE;
    FenPosition standard;
    ASSERT_TRUE(ParseFen(STANDARD_START_FEN, standard));
    for (const int32_t row : {0, 9})
      for (const int32_t column : {2, 3, 7, 8}) standard.Board[row][column] = NO_PIECE;
    EXPECT_EQ(rest, standard.Board) << i;
  }
}

TEST(Setups, TheHanTabListsEverySetupOnceUnderItsHanCode) {
  std::set<int32_t> seen;
  for (int32_t cell = 0; cell < SETUP_COUNT; ++cell) {
    const int32_t index = HanSetupIndex(cell);
    // Both bounds are ASSERTs because the index is used below to read through SetupAt's pointer.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, SETUP_COUNT);
    seen.insert(index);
    // The code shown in Han cell j carries the number j + 1 and belongs to the setup shown.
    EXPECT_EQ(HanSetupCode(cell).left(4), QStringLiteral("H%1_").arg(cell + 1, 2, 10, QChar(u'0')));
    EXPECT_EQ(HanSetupCode(cell), QString::fromLatin1(SetupAt(index)->HanCode));
    EXPECT_EQ(HanSetupFen(cell), SetupFen(index));
  }
  // Sixteen different indexes within 0..15 mean that no setup is missing.
  EXPECT_EQ(seen.size(), size_t{SETUP_COUNT});
  EXPECT_EQ(HanSetupCode(0), "H01_EHEHeheh");
  EXPECT_EQ(HanSetupCode(15), "H16_HEHEhehe");
  // "H02_HEEHeheh" is setup 5, "H05_EHEHheeh" setup 2.
  EXPECT_EQ(HanSetupIndex(1), 4);
  EXPECT_EQ(HanSetupIndex(4), 1);
}

TEST(Setups, TheDefaultIsTheStandardStart) {
  // Ties the index to a code and a FEN, so reordering the table without adjusting
  // DEFAULT_SETUP_INDEX fails here.
  EXPECT_EQ(SetupChoCode(DEFAULT_SETUP_INDEX), "C06_heehHEEH");
  EXPECT_EQ(DefaultSetupFen(), STANDARD_START_FEN);
  EXPECT_EQ(SetupChoCode(0), "C01_heheHEHE");
}

TEST(Setups, IndexesOutsideTheTablesGiveNothing) {
  // -1 and SETUP_COUNT are the nearest values outside the table, where an off-by-one comparison
  // would show.
  for (const int32_t index : {-1, SETUP_COUNT, 1000}) {
    EXPECT_EQ(SetupAt(index), nullptr);
    EXPECT_TRUE(SetupFen(index).isEmpty());
    EXPECT_TRUE(SetupChoCode(index).isEmpty());
    EXPECT_EQ(HanSetupIndex(index), -1);
    EXPECT_TRUE(HanSetupFen(index).isEmpty());
    EXPECT_TRUE(HanSetupCode(index).isEmpty());
  }
  for (const int32_t index : {-1, PUZZLE_COUNT, PUZZLE_COUNT + 3}) {
    EXPECT_TRUE(PuzzleFen(index).isEmpty());
    EXPECT_TRUE(PuzzleName(index).isEmpty());
  }
}

TEST(Puzzles, EveryPuzzleIsAPlayablePosition) {
  std::set<QString> fens;
  for (int32_t i = 0; i < PUZZLE_COUNT; ++i) {
    // The round trip in the helper also requires each puzzle to be spelt just as BoardToFen writes
    // it.
    ExpectPlayable(PuzzleFen(i), PuzzleName(i));
    fens.insert(PuzzleFen(i));
  }
  EXPECT_EQ(fens.size(), size_t{PUZZLE_COUNT});
}

TEST(Puzzles, NamesCountFromOneWithTwoDigits) {
  // The expected names are the English source text, so they match only while no translator
  // replaces it.
  EXPECT_EQ(PuzzleName(0), "Bakbo Janggi 01");
  EXPECT_EQ(PuzzleName(8), "Bakbo Janggi 09");
  EXPECT_EQ(PuzzleName(44), "Bakbo Janggi 45");
  EXPECT_EQ(PuzzleFen(0), "1e7/1R1aa4/3k5/4R4/9/5H3/1cp1P1r2/2H6/3KA4/2EA5 w 0 1");
  EXPECT_EQ(PuzzleFen(44), "4hH3/3k5/9/1E3H3/9/9/9/5K3/9/9 w 0 1");
}

}  // namespace
}  // namespace Tovel
