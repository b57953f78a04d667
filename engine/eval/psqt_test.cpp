// The piece-square tables and the per-variant piece values.
#include <gtest/gtest.h>

#include "eval/eval_test_support.h"
#include "eval/psqt.h"
#include "position/piece_values.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::EvalPosition;

TEST(Psqt, ValuesOfTheChessDefaults) {
  EvalPosition f("chess", "startpos");
  EXPECT_EQ(psq(make_piece(WHITE, KNIGHT), square_at(0, 0)), make_score(606, 758));
  EXPECT_EQ(psq(make_piece(BLACK, KNIGHT), square_at(0, 7)), make_score(-606, -758));
  for (PieceType pt = PAWN; pt <= QUEEN; ++pt) {
    EXPECT_EQ(VariantPieceValueTable[0][pt], MaterialValueTable[0][pt]) << pt;
    EXPECT_EQ(VariantPieceValueTable[1][pt], MaterialValueTable[1][pt]) << pt;
  }
  // Estimates from the moves alone: a rook-like rider, a knight-like leaper,
  // and a piece without moves.
  EXPECT_EQ(estimate_piece_value(0, ROOK), 1277);
  EXPECT_EQ(estimate_piece_value(1, ROOK), 1327);
  EXPECT_EQ(estimate_piece_value(0, KNIGHT), 773);
  EXPECT_EQ(estimate_piece_value(1, KNIGHT), 866);
  EXPECT_EQ(estimate_piece_value(0, IMMOBILE_PIECE), 0);
  EXPECT_EQ(MaterialValueTable[0][KING], 0);
  EXPECT_EQ(MaterialValueTable[1][NO_PIECE], 0);

  // On a 9 x 10 board a rider is worth 13/12 of its table value (the
  // cannon is not the strongest type, so nothing else is added).
  EvalPosition xq("xiangqi", "startpos");
  EXPECT_EQ(VariantPieceValueTable[0][CANNON], 800 * 13 / 12);

  // Capture-to-hand rules halve the board and hand entries.
  EvalPosition zh("crazyhouse", "startpos");
  const Piece knight = make_piece(WHITE, KNIGHT);
  EXPECT_EQ(psq(knight, HAND_SLOT),
            make_score(VariantPieceValueTable[0][knight] / 2 + 70, VariantPieceValueTable[1][knight] / 2 + 20));
  EXPECT_EQ(psq(make_piece(BLACK, KNIGHT), HAND_SLOT), make_score(-mg_value(psq(knight, HAND_SLOT)),
                                                                  -eg_value(psq(knight, HAND_SLOT))));

  // Where losing every piece wins, pieces are a burden.
  EvalPosition losers("losers", "startpos");
  ASSERT_EQ(losers.variant->extinctionValue, MATE_VALUE);
  for (PieceType pt = PAWN; pt <= QUEEN; ++pt) {
    EXPECT_LT(VariantPieceValueTable[0][pt], 0) << pt;
    EXPECT_LT(VariantPieceValueTable[1][pt], 0) << pt;
  }
}

}  // namespace
}  // namespace Corvantis
