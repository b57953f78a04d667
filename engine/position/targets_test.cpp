// Piece move sets: a type whose quiet moves are its captures answers the
// same set to both queries, so callers may compute it once.
#include <gtest/gtest.h>

#include <string>

#include "position/movegen.h"
#include "position/test_position.h"
#include "rules/variant.h"
#include "system/xorshift.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// Every used type that claims quiets equal to captures is checked on every
// square for both colours, along a random game of each built-in variant
// (palaces, cannon screens, river and walls change the sets as it goes).
TEST(PieceTargets, SharedQuietAndCaptureSetsAgree) {
  Testing::init_engine_tables();
  Xorshift64Star random(2024);
  int checkedTypes = 0;
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE(name);
    VariantPosition vp(name, "startpos");
    ASSERT_NE(vp.variant, nullptr);
    Position& pos = vp.pos();
    for (int ply = 0; ply < 40; ++ply) {
      for (PieceSet types = vp.variant->usedPieceTypes; types; types &= types - 1) {
        const PieceType t = PieceType(__builtin_ctzll(types));
        if (!pos.quiets_are_captures(t)) continue;
        ++checkedTypes;
        for (Color c : {WHITE, BLACK})
          for (Square s = 0; s < SQUARE_NB; ++s)
            ASSERT_EQ(pos.quiet_targets(c, t, s), pos.capture_targets(c, t, s))
                << "type " << t << " colour " << c << " on " << s << " in " << pos.write_fen();
      }
      ScoredMove moves[MAX_LIST_MOVES];
      const ScoredMove* end = generate_legal_moves(pos, moves);
      if (end == moves) break;
      const Move m = moves[random.next() % std::uint64_t(end - moves)].move;
      pos.apply_move(m, vp.states.emplace_back(), pos.checks_opponent(m));
    }
  }
  EXPECT_GT(checkedTypes, 0);
}

// The flag is a promise about whole move patterns: the Janggi pieces all
// move as they capture, the orthodox pawn does not.
TEST(PieceTargets, WhichTypesShareTheirSets) {
  VariantPosition janggi("janggi", "startpos");
  for (PieceType t : {KING, ROOK, HORSE, JANGGI_ELEPHANT, JANGGI_CANNON, WAZIR, SOLDIER})
    EXPECT_TRUE(janggi.pos().quiets_are_captures(t)) << "type " << t;
  VariantPosition chess("chess", "startpos");
  EXPECT_FALSE(chess.pos().quiets_are_captures(PAWN));
  EXPECT_TRUE(chess.pos().quiets_are_captures(KNIGHT));
}

}  // namespace
}  // namespace Corvantis
