// Attack queries on the pieces whose attacks are irregular: Janggi cannons
// and palace diagonals, soldiers before and after their zone, royal pieces
// that move like another type, blocked horses, and mobility regions; then the
// blockers and pinners that shield a king, and the pieces a move chases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "position/movegen.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// The letter gives the file and atoi reads the rest as the rank, both made zero-based: "e4"
// becomes file 4, rank 3, and "a10" becomes file 0, rank 9. Nothing is range-checked, so names
// must lie on the board of the variant in use.
Square sq(const char* name) { return square_at(name[0] - 'a', std::atoi(name + 1) - 1); }

// Each row sets up its own board and asks which pieces of one colour attack the target under the
// full occupancy, then looks at a single attacker in the answer.
TEST(AttackQueries, IrregularAttackers) {
  const struct {
    const char* what;
    const char* variant;
    const char* fen;
    // The square asked about; it may be empty, as attacks are wanted whether or not there is
    // something to capture.
    const char* target;
    Color by;
    const char* attacker;
    bool attacks;
  } cases[] = {
      {"janggi cannon over a soldier", "janggi", "4k4/9/9/9/p8/9/9/P8/9/C3K4 w - - 0 1", "a6", WHITE, "a1", true},
      {"janggi cannon over a cannon", "janggi", "4k4/9/9/9/p8/9/9/c8/9/C3K4 w - - 0 1", "a6", WHITE, "a1", false},
      {"soldier before its zone, straight ahead", "xiangqi", "4k4/9/9/9/9/9/4P4/9/9/4K4 w - - 0 1", "e5", WHITE, "e4",
       true},
      {"soldier before its zone, sideways", "xiangqi", "4k4/9/9/9/9/9/4P4/9/9/4K4 w - - 0 1", "d4", WHITE, "e4", false},
      {"soldier in its zone, sideways", "xiangqi", "4k4/9/9/9/4P4/9/9/9/9/4K4 w - - 0 1", "f6", WHITE, "e6", true},
      {"rook on a palace corner, along the diagonal", "janggi", "4k4/9/9/9/9/9/9/9/9/3RK4 w - - 0 1", "e2", WHITE,
       "d1", true},
      {"rook on a palace corner, to the far corner", "janggi", "4k4/9/9/9/9/9/9/9/9/3R1K3 w - - 0 1", "f3", WHITE,
       "d1", true},
      {"rook off the palace lines", "janggi", "4k4/9/9/9/9/9/2R6/9/9/4K4 w - - 0 1", "d3", WHITE, "c4", false},
      {"janggi king steps along the palace diagonal", "janggi", "4k4/9/9/9/9/9/9/9/4K4/9 w - - 0 1", "d1", WHITE, "e2",
       true},
      {"janggi king off the lines has no diagonal", "janggi", "4k4/9/9/9/9/9/9/9/3K5/9 w - - 0 1", "e1", WHITE, "d2",
       false},
      {"knightmate royal moves as a knight", "knightmate", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "f3", WHITE, "e1", true},
      {"horse with a blocked leg", "janggi", "4k4/9/9/9/9/9/9/9/1P7/1N2K4 w - - 0 1", "c3", WHITE, "b1", false},
      {"horse with a free leg", "janggi", "4k4/9/9/9/9/9/9/9/9/1N2K4 w - - 0 1", "c3", WHITE, "b1", true},
      {"advisor cannot leave its palace", "janggi", "4k4/9/9/9/9/9/9/3A5/9/4K4 w - - 0 1", "d4", WHITE, "d3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VariantPosition vp(c.variant, c.fen);
    ASSERT_NE(vp.variant, nullptr);
    // Without this, a row that expects false would also pass on a mistyped, empty attacker square.
    ASSERT_NE(vp.pos().piece_on(sq(c.attacker)), NO_PIECE);
    const Bitboard attackers = vp.pos().attackers_of_square(sq(c.target), vp.pos().pieces(), c.by);
    // Membership rather than equality, because other pieces may attack the target too: with the
    // rook on d1 and the king on e1, both reach e2.
    EXPECT_EQ(attackers.contains(sq(c.attacker)), c.attacks);
  }
}

TEST(AttackQueries, BlockersAndPinners) {
  // A cannon with two pieces between it and the king: moving either away
  // gives check, so both shield the king.
  VariantPosition cannon("janggi", "9/4k4/4p4/4P4/9/9/4C4/9/9/3K5 b - - 0 1");
  ASSERT_NE(cannon.variant, nullptr);
  // royalBlockers is indexed by the colour of the shielded king, pinningPieces by the colour of
  // the pinning piece, hence BLACK here and WHITE for the cannon on e4.
  EXPECT_TRUE(cannon.pos().currentState->royalBlockers[BLACK].contains(sq("e8")));
  // The soldier on e7 is White's own: blockers may be of either colour.
  EXPECT_TRUE(cannon.pos().currentState->royalBlockers[BLACK].contains(sq("e7")));
  EXPECT_TRUE(cannon.pos().currentState->pinningPieces[WHITE].contains(sq("e4")));

  // A horse whose leg is blocked: the leg piece is its blocker.
  VariantPosition horse("janggi", "9/4k4/9/9/9/9/9/9/4P4/4NK3 b - - 0 1");
  ASSERT_NE(horse.variant, nullptr);
  Bitboard pinners;
  // Called directly with an empty square as the target, so no king has to stand on d3.
  const Bitboard blockers = horse.pos().shielding_pieces_checked(horse.pos().pieces(WHITE), sq("d3"), pinners, WHITE);
  EXPECT_TRUE(blockers.contains(sq("e2")));
  // The same pinners variable is passed again, so the next check shows that a call with NO_SQUARE
  // leaves it empty whatever it held before.
  EXPECT_FALSE(horse.pos().shielding_pieces_checked(horse.pos().pieces(WHITE), NO_SQUARE, pinners, WHITE));
  EXPECT_FALSE(pinners);

  // Orthodox pins.
  VariantPosition chess("chess", "4k3/8/8/q7/8/8/3B4/4K3 w - - 0 1");
  EXPECT_EQ(chess.pos().currentState->royalBlockers[WHITE], square_bb(sq("d2")));
  EXPECT_EQ(chess.pos().currentState->pinningPieces[BLACK], square_bb(sq("a5")));
  EXPECT_FALSE(chess.pos().currentState->royalBlockers[BLACK]);
}

// chasedSquares is read after White's move and names pieces of Black, the side then to move. In
// the first row the cannon lands on e2 and attacks e6 over the soldier on e4; a rook on e9 defends
// that horse in the second row and ends the chase.
TEST(CheckInformation, ChasedPieces) {
  const struct {
    const char* what;
    const char* fen;
    const char* from;
    const char* to;
    const char* chased;  // nullptr: nothing is chased
  } cases[] = {
      {"a cannon attacks a loose horse", "3k5/9/9/9/4n4/9/4P4/9/C8/5K3 w - - 0 1", "a2", "e2", "e6"},
      {"the same horse defended", "3k5/4r4/9/9/4n4/9/4P4/9/C8/5K3 w - - 0 1", "a2", "e2", nullptr},
      {"a rook is chased by a cannon even when defended", "3k5/9/3n5/9/4r4/9/4P4/9/C8/5K3 w - - 0 1", "a2", "e2",
       "e6"},
      {"no chase along the line the rook moved on", "3k5/9/9/9/9/R6n1/9/9/9/5K3 w - - 0 1", "a5", "c5", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VariantPosition vp("xiangqi", c.fen);
    ASSERT_NE(vp.variant, nullptr);
    const Move m = encode_move(MOVE_NORMAL, sq(c.from), sq(c.to));
    ASSERT_TRUE(HeapMoveList(vp.pos()).contains(m));
    // The move gets a new PlyState because the chase test also reads the blockers of the state
    // before it.
    vp.pos().apply_move(m, vp.states.emplace_back(), vp.pos().checks_opponent(m));
    // Equality also catches squares wrongly added to the set; a null entry expects an empty one.
    EXPECT_EQ(vp.pos().currentState->chasedSquares, c.chased ? square_bb(sq(c.chased)) : Bitboard());
  }
}

TEST(CheckInformation, ShatarCheckAndPseudoRoyals) {
  VariantPosition rook("shatar", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  ASSERT_NE(rook.variant, nullptr);
  const Move check = encode_move(MOVE_NORMAL, sq("a1"), sq("a8"));
  ASSERT_TRUE(rook.pos().checks_opponent(check));
  rook.pos().apply_move(check, rook.states.emplace_back(), true);
  EXPECT_TRUE(rook.pos().currentState->shatarMatingCheck);

  // A colour's pieces of an extinction type are counted as royal only while they number at most
  // extinctionPieceCount + 1. With a count of 0, two kings fail 2 <= 1, yet both stay in
  // pseudoRoyalSet.
  VariantPosition spartan("spartan", "startpos");
  ASSERT_NE(spartan.variant, nullptr);
  // Black's two kings are candidates; neither counts as royal while both live.
  EXPECT_FALSE(spartan.pos().currentState->countedRoyals & spartan.pos().pieces(BLACK));
  EXPECT_EQ(popcount(spartan.pos().currentState->pseudoRoyalSet & spartan.pos().pieces(BLACK)), 2);
}

}  // namespace
}  // namespace Corvantis
