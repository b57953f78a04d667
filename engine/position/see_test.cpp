// Static exchange with known answers: each case gives the exchange's net
// material, which must pass exactly the thresholds up to it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// Takes the file from the letter and the rank from all the digits after it, both zero-based: "e4"
// gives file 4, rank 3. The name is not checked.
Square sq(const char* name) { return square_at(name[0] - 'a', std::atoi(name + 1) - 1); }

TEST(StaticExchange, ThresholdsAroundTheNetGain) {
  const struct {
    const char* what;
    const char* fen;
    const char* from;
    const char* to;
    // Material from the mover's side once the exchange ends: a rook that takes a pawn and is
    // retaken nets 126 - 1276 = -1150.
    Value net;
  } cases[] = {
      {"pawn takes a loose pawn", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 126},
      {"rook takes a defended pawn", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5", 126 - 1276},
      {"the defender is pinned to its king", "4k3/4b3/3p4/1N6/8/8/8/K3R3 w - - 0 1", "b5", "d6", 126},
      {"the same defender free to recapture", "4k3/4b3/3p4/1N6/8/8/8/K7 w - - 0 1", "b5", "d6", 126 - 781},
      {"a rook revealed behind the first", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2", "d5", 126},
      {"no rook behind", "3rk3/8/8/3p4/8/8/3R4/4K3 w - - 0 1", "d2", "d5", 126 - 1276},
      {"only the king defends", "3k4/3p4/8/8/8/8/8/3QK3 w - - 0 1", "d1", "d7", 126 - 2538},
      {"the king may not take a defended queen", "3k4/3p4/8/1B6/8/8/8/3QK3 w - - 0 1", "d1", "d7", 126},
      {"a quiet move onto a guarded square", "4k3/8/2p5/8/8/8/8/3RK3 w - - 0 1", "d1", "d5", -1276},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VariantPosition vp("chess", c.fen);
    // An unknown variant has no position read, so this stops the whole test, later cases included.
    ASSERT_NE(vp.variant, nullptr);
    const Move m = encode_move(MOVE_NORMAL, sq(c.from), sq(c.to));
    EXPECT_TRUE(vp.pos().see_at_least(m, c.net));
    // Together the two thresholds pin the result: a net of -1150 must pass at -1150 and fail at
    // -1149, so an estimate off in either direction shows.
    EXPECT_FALSE(vp.pos().see_at_least(m, c.net + 1));
  }
}

// Here only the threshold's sign counts, not the material: the giveaway case repeats the board and
// move that net -1150 in chess, yet must pass at 0.
TEST(StaticExchange, SpecialMovesAndVariantsAnswerOnTheSign) {
  const struct {
    const char* what;
    const char* variant;
    const char* fen;
    // Castling is written as the king's square to its own rook's square, e1 to h1.
    Move move;
  } cases[] = {
      {"castling", "chess", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", encode_move(MOVE_CASTLING, sq("e1"), sq("h1"))},
      {"promotion", "chess", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", encode_move(MOVE_PROMOTION, sq("a7"), sq("a8"), QUEEN)},
      {"en passant", "chess", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", encode_move(MOVE_EN_PASSANT, sq("e5"), sq("d6"))},
      {"compulsory captures", "giveaway", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1",
       encode_move(MOVE_NORMAL, sq("d1"), sq("d5"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VariantPosition vp(c.variant, c.fen);
    ASSERT_NE(vp.variant, nullptr);
    EXPECT_TRUE(vp.pos().see_at_least(c.move, 0));
    EXPECT_TRUE(vp.pos().see_at_least(c.move, -5000));
    // Even the promotion and the en passant capture, which gain material, must fail at 1.
    EXPECT_FALSE(vp.pos().see_at_least(c.move, 1));
  }
}

}  // namespace
}  // namespace Corvantis
