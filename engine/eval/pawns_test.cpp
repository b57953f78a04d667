/*
 * Checks the pawn terms by probing a cache with positions built from FEN strings and comparing the
 * filled entry with worked scores or expected sets. The cases cover isolated and supported pawns,
 * the doubling for a side of pawns only, the passer conditions, and a start position with soldiers
 * whose entry must stay empty.
 */
#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <memory>

#include "eval/eval_test_support.h"

namespace Corvantis {
namespace {

using Testing::EvalPosition;

// Holds one zeroed cache on the heap. The returned reference points into it, so a later probe
// landing in the same slot overwrites what it refers to.
struct PawnProbe {
  PawnProbe() : cache(std::make_unique<PawnCache>()) { clear_pawn_cache(*cache); }
  const PawnCacheEntry& operator()(const Position& pos) { return *probe_pawn_cache(pos, *cache); }
  std::unique_ptr<PawnCache> cache;
};

TEST(Pawns, StructureValuesOfSinglePawns) {
  struct Case {
    const char* variant;
    const char* fen;
    Score white;
  };
  const Case cases[] = {
      // An isolated, unopposed pawn; a must-capture variant triples the isolation part.
      {"chess", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", make_score(-16, -39)},
      {"giveaway", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", make_score(-22, -69)},
      // A pawn on the fourth supported once; its supporter, with a neighbour
      // ahead, is neither isolated nor backward.
      {"chess", "4k3/8/8/8/4P3/3P4/8/4K3 w - - 0 1", make_score(11 * 2 + 22, (11 * 2 + 22) * 1 / 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.fen);
    EvalPosition p(c.variant, c.fen);
    // A new cache per case: the first two cases have the same pawns, and a hit on the pawn key
    // could return the chess score for giveaway.
    PawnProbe probe;
    EXPECT_EQ(probe(p.pos()).structure_score[WHITE], c.white);
  }
}

TEST(Pawns, SideOfPawnsOnlyDoublesItsStructure) {
  EvalPosition kingless("chess", "4k3/8/8/8/8/2P5/PP3P2/8 w - - 0 1");
  EvalPosition withKing("chess", "4k3/8/8/8/8/2P5/PP3P2/7K w - - 0 1");
  PawnProbe probe;
  Score alone = probe(kingless.pos()).structure_score[WHITE];
  PawnProbe probe2;
  Score normal = probe2(withKing.pos()).structure_score[WHITE];
  // Without this, two zero scores would pass the doubling check.
  EXPECT_NE(normal, 0);
  EXPECT_EQ(alone, 2 * normal);
}

TEST(Pawns, PassersNeedAFreePathToPromotion) {
  PawnProbe probe;
  EvalPosition free("chess", "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(probe(free.pos()).passers[WHITE].contains(square_at(3, 4)));
  // The enemy pawn could capture after a push, so leverPush equals stoppers, but the empty phalanx
  // is smaller than that one lever and no candidate test holds.
  EvalPosition stopped("chess", "4k3/2p5/8/3P4/8/8/8/4K3 w - - 0 1");
  EXPECT_FALSE(probe(stopped.pos()).passers[WHITE].contains(square_at(3, 4)));
  // Pawns that promote in place on their own rank are never passers.
  EvalPosition sittuyin("sittuyin", "8/8/4k3/8/3P4/8/4K3/8[] w - - 0 1");
  ASSERT_NE(sittuyin.variant, nullptr);
  EXPECT_FALSE(probe(sittuyin.pos()).passers[WHITE]);
}

TEST(Pawns, SoldiersAreNoPawnsForTheStructure) {
  PawnProbe probe;
  EvalPosition p("janggi", "startpos");
  const PawnCacheEntry& e = probe(p.pos());
  EXPECT_EQ(e.structure_score[WHITE], 0);
  EXPECT_EQ(e.structure_score[BLACK], 0);
  EXPECT_FALSE(e.passers[WHITE] | e.passers[BLACK] | e.pawn_attack_set[WHITE] | e.attack_reach[BLACK]);
  EXPECT_EQ(e.blocked_pawn_count, 0);
}

}  // namespace
}  // namespace Corvantis
