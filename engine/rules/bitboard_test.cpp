/*
 * Pins down the geometry tables and the Bitboard operations on a grid of 12 files by 10 ranks,
 * where a square is 12 * rank + file. The 120 squares lie in two words: 0 to 63 in the low one,
 * given first to the constructor, and 64 to 119 in the high one, whose top 8 bits belong to no
 * square. Many cases therefore sit at squares 63 and 64, at the ends of a rank, or at square 119.
 * The tests share no state; two small helpers build sets and split rendered text.
 */
#include "rules/bitboard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace Corvantis;

namespace {

Bitboard squares(std::initializer_list<Square> list) {
  Bitboard b;
  for (Square s : list) b |= s;
  return b;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(Geometry, SquareBitsSplitAtTheWordBoundary) {
  EXPECT_EQ(square_at(11, 9), 119);
  EXPECT_EQ(square_bit[63], Bitboard(std::uint64_t(1) << 63, 0));
  EXPECT_EQ(square_bit[64], Bitboard(0, 1));
  EXPECT_EQ(square_bit[119], Bitboard(0, std::uint64_t(1) << 55));
  for (Square s = 0; s < SQUARE_NB; ++s) EXPECT_EQ(square_bit[s], square_bb(s)) << s;
}

TEST(Geometry, StepDistance) {
  struct Case { Square a, b; int distance; } cases[] = {
      {square_at(0, 0), square_at(11, 9), 11},  // a1-l10
      {square_at(1, 0), square_at(2, 2), 2},    // b1-c3
      {square_at(11, 0), square_at(0, 1), 11},  // l1-a2: a wrapped east step
      {square_at(4, 4), square_at(4, 4), 0},
      {square_at(3, 7), square_at(6, 9), 3},
  };
  for (auto c : cases) {
    // The distance is the larger of the file and rank differences: d8 to g10 is max(3, 2) = 3.
    // Squares 11 and 12 are neighbours by number but 11 files apart.
    EXPECT_EQ(step_distance[c.a][c.b], c.distance) << c.a << "-" << c.b;
    EXPECT_EQ(step_distance[c.b][c.a], c.distance);
  }
}

TEST(Geometry, BoardExtents) {
  struct Case { File f; Rank r; int count; } cases[] = {
      {0, 0, 1}, {7, 7, 64}, {8, 9, 90}, {11, 9, 120}, {4, 3, 20}, {11, 0, 12},
  };
  // Both arguments are last indices, so the extent holds (file + 1) * (rank + 1) squares: 8, 9
  // gives 9 * 10 = 90.
  for (auto c : cases) EXPECT_EQ(popcount(board_extent_of(c.f, c.r)), c.count) << c.f << "," << c.r;
  EXPECT_EQ(board_extent_of(0, 0), square_bb(0));
  EXPECT_EQ(board_extent_of(11, 9), ALL_SQUARES);
  const Bitboard janggi = board_extent_of(8, 9);
  EXPECT_TRUE(janggi.contains(square_at(8, 9)));   // i10
  EXPECT_FALSE(janggi.contains(square_at(9, 0)));  // j1
  // The table is ordered by file first, so this is entry 8 * 10 + 9 = 89, unlike squares, which
  // are numbered along ranks.
  EXPECT_EQ(board_extent[8 * RANK_NB + 9], janggi);
}

TEST(Geometry, BitCountTable) {
  EXPECT_EQ(bit_count_table[0], 0);
  EXPECT_EQ(bit_count_table[65535], 16);
  EXPECT_EQ(bit_count_table[0x8001], 2);
  EXPECT_EQ(popcount64(~std::uint64_t(0)), 64);
}

TEST(Bitboard, FileAndRankMasksCoverTheGridOnce) {
  Bitboard files, ranks;
  for (File f = 0; f < FILE_NB; ++f) {
    EXPECT_EQ(popcount(file_bb(f)), 10) << f;
    EXPECT_TRUE((files & file_bb(f)).empty());
    files |= file_bb(f);
    for (Rank r = 0; r < RANK_NB; ++r) EXPECT_TRUE(file_bb(f).contains(square_at(f, r)));
  }
  for (Rank r = 0; r < RANK_NB; ++r) {
    EXPECT_EQ(popcount(rank_bb(r)), 12) << r;
    ranks |= rank_bb(r);
  }
  EXPECT_EQ(files, ALL_SQUARES);
  EXPECT_EQ(ranks, ALL_SQUARES);
  // Rank 10 begins at square 9 * 12 = 108, which is bit 108 - 64 = 44 of the high word.
  EXPECT_EQ(RANK_10_BB, Bitboard(0, std::uint64_t(0xFFF) << 44));
  EXPECT_TRUE(FILE_E_BB.contains(64));  // e6 is the first square of the high word
}

// Configuration words such as "*15" and rank counts of small boards ask for
// masks off the grid: they are empty, not a neighbouring line.
TEST(Bitboard, FileAndRankMasksOffTheGridAreEmpty) {
  EXPECT_TRUE(rank_bb(-1).empty());
  EXPECT_TRUE(rank_bb(RANK_NB).empty());
  EXPECT_TRUE(rank_bb(14).empty());
  EXPECT_TRUE(file_bb(-1).empty());
  EXPECT_TRUE(file_bb(FILE_NB).empty());
}

TEST(Bitboard, SetOperationsStayOnTheGrid) {
  EXPECT_EQ(popcount(~Bitboard()), 120);
  EXPECT_EQ(~ALL_SQUARES, Bitboard());
  // The shifted bits would land on 120 to 131; the first eight still fit in the high word, so the
  // shift has to mask them off.
  EXPECT_EQ(RANK_10_BB << 12, Bitboard());
  EXPECT_EQ(shift<NORTH>(square_bb(107)), square_bb(119));
  EXPECT_EQ(shift<EAST>(square_bb(11)), Bitboard());   // l1 does not wrap to a2
  EXPECT_EQ(shift<WEST>(square_bb(12)), Bitboard());   // a2 does not wrap to l1
  EXPECT_EQ(shift<SOUTH_WEST>(square_bb(64)), square_bb(51));
  EXPECT_EQ(shift<NORTH_EAST>(square_bb(62)), square_bb(75));
  EXPECT_EQ(squares({60, 70}) >> 12, squares({48, 58}));
  EXPECT_EQ(squares({3, 70}) - squares({70}), squares({3}));
  // Subtracting 1 from an empty low word wraps it to all ones and must take the borrow from the
  // high word, leaving 0 there.
  EXPECT_EQ(subtract_with_borrow(Bitboard(0, 1), Bitboard(1, 0)), Bitboard(~std::uint64_t(0), 0));
  // The edge set of a1 is rank 10 and file l; of e5 all four borders.
  EXPECT_EQ(popcount(edge_set(0)), 21);
  EXPECT_EQ(popcount(edge_set(square_at(4, 4))), 40);
}

TEST(Bitboard, CountingAndIteration) {
  const Bitboard b = squares({0, 63, 64, 119});
  EXPECT_EQ(popcount(b), 4);
  EXPECT_EQ(lsb(b), 0);
  EXPECT_EQ(msb(b), 119);
  EXPECT_EQ(lsb(squares({64, 119})), 64);
  EXPECT_EQ(msb(squares({5, 63})), 63);
  std::vector<Square> seen;
  for (Square s : b) seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<Square>{0, 63, 64, 119}));
  Bitboard c = b;
  EXPECT_EQ(pop_lsb(c), 0);
  EXPECT_EQ(pop_lsb(c), 63);
  EXPECT_EQ(pop_lsb(c), 64);
  EXPECT_EQ(c, square_bb(119));
  struct Case { Bitboard b; bool many; } cases[] = {
      {Bitboard(), false}, {squares({5}), false}, {squares({100}), false},
      {squares({5, 6}), true}, {squares({100, 101}), true}, {squares({63, 64}), true},
  };
  for (auto k : cases) EXPECT_EQ(k.b.more_than_one(), k.many);
}

TEST(Bitboard, TextRendering) {
  auto lines = lines_of(bitboard_to_text(Bitboard()));
  // A wrong count ends the test here, since the lines are indexed below. Ten ranks give 21 frame
  // and rank rows, and the file letters make 22.
  ASSERT_EQ(lines.size(), 22u);
  const std::string frame = "+---+---+---+---+---+---+---+---+---+---+---+---+";
  EXPECT_EQ(lines[0], frame);
  EXPECT_EQ(lines[1], "|   |   |   |   |   |   |   |   |   |   |   |   | 10");
  EXPECT_EQ(lines[2], frame);
  EXPECT_EQ(lines[19], "|   |   |   |   |   |   |   |   |   |   |   |   | 1");
  EXPECT_EQ(lines[21], "  a   b   c   d   e   f   g   h   i   j   k   l");

  lines = lines_of(bitboard_to_text(squares({0, 119})));
  EXPECT_EQ(lines[1], "|   |   |   |   |   |   |   |   |   |   |   | X | 10");
  EXPECT_EQ(lines[19], "| X |   |   |   |   |   |   |   |   |   |   |   | 1");
}
