/*
 * Checks that squares, packed scores and moves keep their fixed integer layouts, by packing chosen
 * values and reading each field back.
 */
#include "rules/types.h"

#include <gtest/gtest.h>

using namespace Corvantis;

TEST(Types, SquareNumbering) {
  EXPECT_EQ(square_at(11, 9), 119);
  EXPECT_EQ(square_file(119), 11);
  EXPECT_EQ(square_rank(12), 1);
}

TEST(Types, ScoreHalvesRoundTripWithBorrow) {
  // A negative middlegame half borrows from the endgame half: make_score(-1, 0) is 0xFFFFFFFF, and
  // eg_value adds 32768 before shifting to get 0 back.
  struct Case { int mg, eg; } cases[] = {{-1, 0}, {0, -1}, {-32768, 32767}, {126, 208}, {-500, -700}};
  for (auto c : cases) {
    Score s = make_score(c.mg, c.eg);
    EXPECT_EQ(mg_value(s), c.mg);
    EXPECT_EQ(eg_value(s), c.eg);
  }
  EXPECT_EQ(make_score(-1, 0), -1);
}

TEST(Types, MoveFields) {
  Move drop = encode_move(MOVE_DROP, 0, 30, ROOK, ROOK);
  EXPECT_EQ(from_square(drop), NO_SQUARE);
  EXPECT_EQ(from_field(drop), 0);
  EXPECT_EQ(to_square(drop), 30);
  EXPECT_EQ(move_piece_type(drop), ROOK);
  EXPECT_EQ(hand_piece_type(drop), ROOK);
  Move pass = encode_move(MOVE_SPECIAL, 4, 4);
  EXPECT_TRUE(is_pass_move(pass));
  // Largest square and type in their fields; 119 in bits 24-30 still leaves bit 31 clear.
  Move big = encode_move(MOVE_NORMAL, 119, 119, 63, 119);
  EXPECT_GE(big, 0);
  EXPECT_EQ(second_square(big), 119);
  EXPECT_EQ(move_piece_type(big), 63);
  EXPECT_EQ(from_field(big), 119);
  EXPECT_EQ(from_to_field(big), 119 * 128 + 119);
  EXPECT_EQ(move_type(big), MOVE_NORMAL);
}
