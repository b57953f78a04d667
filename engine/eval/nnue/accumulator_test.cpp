// Features and the incremental accumulator: every incremental update gives
// the sums of a full refresh, in Janggi and in the other rule families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <sstream>

#include "eval/eval_test_support.h"
#include "eval/nnue/accumulator.h"
#include "eval/nnue/features.h"
#include "eval/nnue/network.h"
#include "eval/nnue/test_network.h"
#include "position/movegen.h"
#include "rules/variant.h"

namespace Corvantis::Eval::NNUE {
namespace {

// A position of a variant with the evaluation's tables switched to it.
using Board = Corvantis::Testing::EvalPosition;

// The seed fixes the weights, so a failure can be repeated. A failed ASSERT returns from this
// helper only; the calling test carries on.
void load_random_network(const Variant& v, std::uint64_t seed) {
  std::istringstream in(Testing::random_network_bytes(v.networkFeatureCount, seed));
  ASSERT_TRUE(load_network("random.nnue", in, v));
}

// Expects that the list did not overflow, since a cut list would make the size and range checks of
// the callers meaningless.
std::vector<std::uint32_t> active(const Position& pos, Color p) {
  FeatureList list;
  append_active_features(pos, p, list);
  EXPECT_FALSE(list.overflow);
  return {list.values, list.values + list.size};
}

// The 10,530 rows are nine king buckets of 1,170. A king on the palace centre selects bucket 4, so
// every index lies in 4680..5849, for Black as well as for White.
TEST(NetworkFeatures, JanggiStartUsesTheKingsPalaceBucketForBothSides) {
  Board b("janggi", "startpos");
  const Variant& v = *b.variant;
  ASSERT_EQ(v.networkFeatureCount, 10530);
  for (Color p : {WHITE, BLACK}) {
    const auto f = active(b.pos(), p);
    EXPECT_EQ(f.size(), 32u);
    for (std::uint32_t x : f) {
      EXPECT_GE(x, 4u * 1170) << "perspective " << p;
      EXPECT_LT(x, 5u * 1170) << "perspective " << p;
    }
  }
}

TEST(NetworkFeatures, KingSquaresChooseTheirBucketAndStrayKingsStayInsideTheLayout) {
  // Cho's king on f3 is the last palace bucket; a king set up outside the
  // palace (a1) still gives indices inside the 10,530 rows.
  struct Case {
    const char* fen;
    // Half-open range: the last bucket starts at 8 * 1170 = 9360 and ends before 10530. With lo at
    // 0, only the upper bound tests the stray king.
    std::uint32_t lo, hi;
  } cases[] = {
      {"4k4/9/9/9/9/9/9/5K3/9/9 w - - 0 1", 9360, 10530},
      {"4k4/9/9/9/9/9/9/9/9/K8 w - - 0 1", 0, 10530},
  };
  for (const Case& c : cases) {
    Board b("janggi", c.fen);
    for (std::uint32_t x : active(b.pos(), WHITE)) {
      EXPECT_GE(x, c.lo) << c.fen;
      EXPECT_LT(x, c.hi) << c.fen;
    }
  }
}

TEST(NetworkFeatures, HandsBeyondTheLayoutsSlotsIndexNothingOutside) {
  // Crazyhouse has 16 slots per hand type: 20 pawns in hand must not run
  // into the next type's rows or past the end.
  Board b("crazyhouse", "rnbqkbnr/8/8/8/8/8/8/RNBQKBNR[PPPPPPPPPPPPPPPPPPPPpp] w KQkq - 0 1");
  const Variant& v = *b.variant;
  ASSERT_TRUE(v.networkHandFeatures);
  for (Color p : {WHITE, BLACK}) {
    const auto f = active(b.pos(), p);
    // 16 pieces on the board, White's 20 pawns in hand cut to 16 slots, and Black's 2 pawns make
    // 34 features for either perspective.
    EXPECT_EQ(f.size(), 16u + 16u + 2u);
    for (std::uint32_t x : f) EXPECT_LT(x, std::uint32_t(v.networkFeatureCount));
    // Sorting puts equal indices side by side, so adjacent_find reports any row used twice.
    auto sorted = f;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two pieces share a row";
  }
}

TEST(NetworkFeatures, OnlyTheOwnKingsMoveForcesARefresh) {
  Board b("janggi", "startpos");
  PlyState& st = b.states.emplace_back();
  // The king changes its square here, which affects White's features as a whole; for Black it is
  // one more piece change that can be replayed.
  const Move kingStep = encode_move(MOVE_NORMAL, square_at(4, 1), square_at(4, 2));  // e2-e3
  b.pos().apply_move(kingStep, st, b.pos().checks_opponent(kingStep));
  EXPECT_TRUE(feature_needs_refresh(st, WHITE, b.pos()));
  EXPECT_FALSE(feature_needs_refresh(st, BLACK, b.pos()));
}

// Random games: after every few moves the incrementally updated sums of the
// current state equal a refresh of the same position.
void check_random_games(const std::string& variant, int games, int plies, bool everyPly = false) {
  Board b(variant, "startpos");
  const Variant& v = *b.variant;
  // The skip returns from this helper only, so a test calling it twice skips twice.
  if (v.networkFeatureCount > MAX_FEATURE_ROWS) GTEST_SKIP() << variant << " layout too large";
  load_random_network(v, 99);
  const NetworkInputLayer& input = *network().input;
  // Seeded from the variant's name, so each variant gets its own sequence of games.
  std::mt19937_64 rng(std::hash<std::string>()(variant));
  for (int g = 0; g < games; ++g) {
    Board game(variant, "startpos");
    for (int ply = 0; ply < plies; ++ply) {
      ScoredMove moves[MAX_LIST_MOVES];
      ScoredMove* end = generate_legal_moves(game.pos(), moves);
      if (end == moves) break;
      // The new state goes into the board's own list because later updates follow priorState links
      // back through it.
      PlyState& st = game.states.emplace_back();
      // A null move is tried about once in 16 plies, and only when the side to move is not in
      // check.
      if (!game.pos().checkers() && rng() % 16 == 0) {
        game.pos().apply_null_move(st);
      } else {
        const Move m = moves[rng() % std::uint64_t(end - moves)].move;
        game.pos().apply_move(m, st, game.pos().checks_opponent(m));
      }
      // About one ply in three is checked. With everyPly set the right-hand side is not evaluated
      // and draws no random number, so the two modes soon play different games.
      if (!everyPly && rng() % 3 != 0) continue;  // leave some states unevaluated, so updates span several moves
      for (Color p : {WHITE, BLACK}) {
        update_feature_accumulator(input, game.pos(), p);
        FeatureAccumulator fresh;
        // The reference sums come from the board alone and go into a local accumulator, so they
        // cannot influence the next incremental update.
        refresh_feature_accumulator(input, game.pos(), p, fresh);
        const FeatureAccumulator& got = game.pos().currentState->featureSums;
        ASSERT_TRUE(got.computed[p]);
        // Compares the raw lanes, before any clamping, so a difference that clamping would hide
        // still fails.
        ASSERT_EQ(0, std::memcmp(got.lanes[p], fresh.lanes[p], sizeof fresh.lanes[p]))
            << variant << " game " << g << " ply " << ply << " perspective " << p << " after move "
            << game.pos().currentState->lastMove << "\n"
            << game.pos().write_fen();
        ASSERT_EQ(0, std::memcmp(got.materialSums[p], fresh.materialSums[p], sizeof fresh.materialSums[p]))
            << variant << " game " << g << " ply " << ply;
      }
    }
  }
}

class AccumulatorFamilies : public ::testing::TestWithParam<const char*> {};

// The first call leaves gaps, so updates span several states and fill an intermediate one. The
// second updates at every ply, so once the first ply is done a replay covers a single state.
TEST_P(AccumulatorFamilies, IncrementalSumsEqualARefreshAfterEveryMove) {
  check_random_games(GetParam(), 4, 120);
  check_random_games(GetParam(), 2, 120, true);
}

INSTANTIATE_TEST_SUITE_P(Variants, AccumulatorFamilies,
                         ::testing::Values("janggi", "xiangqi", "chess", "crazyhouse", "shogi", "minishogi",
                                           "makruk", "atomic", "seirawan", "capablanca", "grand", "flipello",
                                           "ataxx"));

TEST(Accumulator, SixteenQuietMovesAreReplayedSeventeenAreRefreshed) {
  // 32 pieces give a budget of 32; each quiet move costs 2.
  for (int moves : {16, 17}) {
    Board b("janggi", "startpos");
    load_random_network(*b.variant, 5);
    const NetworkInputLayer& input = *network().input;
    // Gives the walk back a computed state to stop at. Without it both cases would reach the first
    // state and refresh.
    update_feature_accumulator(input, b.pos(), WHITE);
    // Chariots and horses shuffle back and forth: quiet, never a king.
    const Move shuffle[] = {encode_move(MOVE_NORMAL, square_at(0, 0), square_at(0, 1)), encode_move(MOVE_NORMAL, square_at(0, 9), square_at(0, 8)),
                            encode_move(MOVE_NORMAL, square_at(0, 1), square_at(0, 0)), encode_move(MOVE_NORMAL, square_at(0, 8), square_at(0, 9))};
    for (int i = 0; i < moves; ++i) {
      // The four moves form a cycle that brings both pieces home, so the sequence can run for any
      // number of plies.
      const Move m = shuffle[i % 4];
      b.pos().apply_move(m, b.states.emplace_back(), b.pos().checks_opponent(m));
    }
    update_feature_accumulator(input, b.pos(), WHITE);
    // This state directly follows the computed one. A replay fills it on the way, while a refresh
    // fills only the current state, so its flag shows which path ran. After 16 moves the budget is
    // 32 - 32 = 0 and replay is allowed; the 17th takes it to -2.
    const PlyState& firstAfter = b.states[1];
    EXPECT_EQ(firstAfter.featureSums.computed[WHITE], moves == 16) << moves << " moves";
    EXPECT_TRUE(b.pos().currentState->featureSums.computed[WHITE]);
  }
}

TEST(Accumulator, ANullMoveCopiesTheSums) {
  Board b("janggi", "startpos");
  load_random_network(*b.variant, 6);
  const NetworkInputLayer& input = *network().input;
  update_feature_accumulator(input, b.pos(), WHITE);
  update_feature_accumulator(input, b.pos(), BLACK);
  // Taken by value, because the null move makes another state current. Sums are stored by colour,
  // not by side to move, so passing the turn must leave both perspectives unchanged.
  const FeatureAccumulator before = b.pos().currentState->featureSums;
  b.pos().apply_null_move(b.states.emplace_back());
  for (Color p : {WHITE, BLACK}) {
    update_feature_accumulator(input, b.pos(), p);
    EXPECT_EQ(0, std::memcmp(before.lanes[p], b.pos().currentState->featureSums.lanes[p], sizeof before.lanes[p]));
  }
}

}  // namespace
}  // namespace Corvantis::Eval::NNUE
