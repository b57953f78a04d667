#include "eval/endgame.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "eval/eval_test_support.h"

namespace Corvantis {
namespace {

using Testing::EvalPosition;

// Registered scaling functions, found by the family-1 material key.
TEST(Endgame, RegisteredScalingFunctions) {
  struct Case {
    const char* fen;
    int expected;
  };
  const Case cases[] = {
      // KBPKB: bishops of opposite colours draw whatever the kings do.
      {"3b3k/8/8/8/1P6/3B4/8/6K1 w - - 0 1", 0},
      {"4b2k/8/8/8/1P6/3B4/8/6K1 w - - 0 1", SCALE_FACTOR_NONE},
      // KRPKB with a rook's pawn on the fifth, bishop on the pawn's colour.
      {"k7/2b5/8/P7/8/8/8/R3K3 w - - 0 1", 24},
      {"k7/2b5/K7/P7/8/8/8/R7 w - - 0 1", 48},
      {"7k/2b5/8/P7/8/8/8/R3K3 w - - 0 1", 48},
      // KRPPKRP: neither pawn passed, defending king in front of both.
      {"7r/8/2kp4/8/3P4/2P5/8/R5K1 w - - 0 1", 21},
      {"7r/8/3p4/8/3P4/2P5/8/R1k3K1 w - - 0 1", SCALE_FACTOR_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EvalPosition p("chess", c.fen);
    const EndgameBase<ScaleFactor>* f = endgameCatalogue.find_scale(p.pos().family_material_key(FAMILY_CHESS));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->attacker, WHITE);
    EXPECT_EQ(int((*f)(p.pos())), c.expected);
  }
}

TEST(Endgame, BuiltinScalingFunctions) {
  // Rook's pawns in front of the lone king.
  EvalPosition apart("chess", "8/1k6/8/8/8/8/P6P/4K3 w - - 0 1");
  EXPECT_EQ((*builtin_pawns_lone_king(WHITE))(apart.pos()), SCALE_FACTOR_NONE);
  EvalPosition together("chess", "8/1k6/8/8/8/P7/P7/4K3 w - - 0 1");
  EXPECT_EQ((*builtin_pawns_lone_king(WHITE))(together.pos()), SCALE_FACTOR_DRAW);
  // One pawn each never answers, so the default factor applies.
  EvalPosition pawns("chess", "8/4k3/4p3/8/8/4P3/4K3/8 w - - 0 1");
  EXPECT_EQ((*builtin_pawn_pawn(WHITE))(pawns.pos()), SCALE_FACTOR_NONE);
  // A rook's pawn with the wrong bishop and the king in the corner.
  EvalPosition wrongBishop("chess", "k7/8/8/8/8/P7/8/2B1K3 w - - 0 1");
  EXPECT_EQ((*builtin_bishop_pawns(WHITE))(wrongBishop.pos()), SCALE_FACTOR_DRAW);
  EvalPosition rightBishop("chess", "k7/8/8/8/8/P7/8/1B2K3 w - - 0 1");
  EXPECT_EQ((*builtin_bishop_pawns(WHITE))(rightBishop.pos()), SCALE_FACTOR_NONE);
}

// The lone-king bonus is given exactly when the attacker can force mate.
TEST(Endgame, LoneKingMatingMaterial) {
  struct Case {
    const char* fen;
    bool bonus;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", true},   // bishops of both colours
      {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", false}, // bishops of one colour
      {"4k3/8/8/8/8/8/8/1NFFK3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/2SNK3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/2SFK3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/2SSK3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/1FFFK3 w - - 0 1", true},   // fers of both colours
      {"4k3/8/8/8/8/8/8/1NNNK3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/3SK3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/2NFK3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/F7/1F1FK3 w - - 0 1", false}, // fers of one colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EvalPosition p("pellu", c.fen);
    Value v = (*builtin_lone_king(FAMILY_CHESS, WHITE))(p.pos());
    EXPECT_GT(v, 0);
    EXPECT_EQ(v >= KNOWN_WIN_VALUE, c.bonus);
  }
}

TEST(Endgame, KbnkDrivesTheKingToTheBishopsCorner) {
  // Dark-squared bishop: a1 and h8 are the mating corners.
  EvalPosition a1("chess", "8/8/8/8/8/2K5/8/k1B1N3 w - - 0 1");
  EvalPosition h1("chess", "8/8/8/8/8/5K2/8/2B1N2k w - - 0 1");
  EXPECT_EQ(a1.evaluate() - h1.evaluate(), 420 * 7);
}

// Family functions, found under the family's own key.
TEST(Endgame, VariantFamilyFunctions) {
  struct Case {
    const char* fen;
    int family;
    Value expected;  // from the side to move
  };
  const Case cases[] = {
      // Knights on squares of one colour, three squares apart.
      {"8/8/8/8/8/2n5/8/N7 w - - 0 1", FAMILY_GIVEAWAY, 10140 - 20 * 2},
      {"8/8/8/8/8/3n4/8/N7 w - - 0 1", FAMILY_GIVEAWAY, -(10140 - 20 * 3)},
      // Rook and commoner on one file, three apart: the rook side loses.
      {"8/8/8/8/m7/8/8/R7 w - - 0 1", FAMILY_GIVEAWAY, 230 - 31 - 60 - KNOWN_WIN_VALUE},
      {"8/8/8/8/m7/8/8/R7 b - - 0 1", FAMILY_GIVEAWAY, -(230 - 31 - 60 - KNOWN_WIN_VALUE)},
      // Commoner next to the knight: the side to move takes it.
      {"8/8/8/8/8/8/1n6/M7 w - - 0 1", FAMILY_GIVEAWAY, -EVAL_LIMIT},
      // Kings racing on one rank.
      {"8/8/8/8/k6K/8/8/8 w - - 0 1", FAMILY_RACING_KINGS, 0},
      {"8/8/8/8/k6K/8/8/8 b - - 0 1", FAMILY_RACING_KINGS, KNOWN_WIN_VALUE + 100 * 3},
      // Atomic commoner and pawn against commoner, commoners adjacent.
      {"8/8/8/8/8/8/P2mM3/8 w - - 0 1", FAMILY_ATOMIC, 0},
      {"8/8/8/8/8/8/P2mM3/8 b - - 0 1", FAMILY_ATOMIC, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EvalPosition p("pellu", c.fen);
    const EndgameBase<Value>* f = endgameCatalogue.find_value(p.pos().family_material_key(c.family));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ((*f)(p.pos()), c.expected);
  }
}

TEST(Endgame, SameCodeInTwoFamiliesIsTwoFunctions) {
  EvalPosition p("pellu", "8/8/8/3m4/8/8/8/1B2M3 w - - 0 1");
  const EndgameBase<Value>* atomic = endgameCatalogue.find_value(p.pos().family_material_key(FAMILY_ATOMIC));
  const EndgameBase<Value>* commoner = endgameCatalogue.find_value(p.pos().family_material_key(FAMILY_COMMONER));
  ASSERT_NE(atomic, nullptr);
  ASSERT_NE(commoner, nullptr);
  EXPECT_NE(atomic, commoner);
  EXPECT_EQ((*atomic)(p.pos()), 0);
  EXPECT_NE((*commoner)(p.pos()), 0);
  EXPECT_EQ(endgameCatalogue.find_value(p.pos().family_material_key(FAMILY_NONE)), nullptr);
}

}  // namespace
}  // namespace Corvantis
