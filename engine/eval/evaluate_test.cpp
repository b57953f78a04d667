#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "eval/eval_test_support.h"
#include "eval/evaluation.h"
#include "eval/material.h"
#include "eval/trace.h"
#include "position/movegen.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::EvalPosition;

TEST(Evaluate, EveryStartPositionEvaluatesWithinTheLimit) {
  Testing::init_engine_tables();
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE(name);
    EvalPosition p(name, "startpos");
    ASSERT_NE(p.variant, nullptr);
    Value v = p.evaluate();
    EXPECT_LE(std::abs(v), EVAL_LIMIT);
    EXPECT_FALSE(trace_evaluation(p.pos()).empty());
  }
}

// Positions of random legal games of every variant evaluate and trace
// without fault (drops, walls, promotions, captures to hand included).
TEST(Evaluate, RandomGamesOfEveryVariantEvaluate) {
  Testing::init_engine_tables();
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE(name);
    EvalPosition p(name, "startpos");
    ASSERT_NE(p.variant, nullptr);
    EvalCaches caches;
    EvalContext ctx{&caches, nullptr};
    std::uint64_t seed = 0x2545F4914F6CDD1DULL;
    for (int ply = 0; ply < 60; ++ply) {
      EXPECT_LE(std::abs(evaluate_position(p.pos(), ctx)), EVAL_LIMIT);
      if (ply % 10 == 9) {
        EXPECT_FALSE(trace_evaluation(p.pos()).empty());
      }
      HeapMoveList moves(p.pos());
      if (moves.empty()) break;
      seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
      Move m = moves.begin()[seed % moves.size()].move;
      bool check = p.pos().checks_opponent(m);
      p.pos().apply_move(m, p.states.emplace_back(), check);
    }
  }
}

// Rules that treat both colours alike give a mirrored position the same
// value for the mirrored side.
TEST(Evaluate, ColourFlippedPositionScoresTheNegation) {
  struct Case {
    const char* variant;
    const char* fen;
  };
  const Case cases[] = {
      {"chess", "startpos"},
      {"chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
      {"chess", "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9"},
      {"chess", "8/5pk1/6p1/8/3P4/2K5/5P2/8 w - - 0 1"},
      {"chess", "4k3/8/8/3n4/8/8/3PP3/4K2R b K - 0 1"},
      {"crazyhouse", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R[] w KQkq - 2 3"},
      {"makruk", "startpos"},
      {"3check", "rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 +0+0"},
      {"kingofthehill", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.fen);
    EvalPosition a(c.variant, c.fen);
    EvalPosition b(c.variant, c.fen);
    ASSERT_NE(a.variant, nullptr);
    b.pos().flip_sides(FenRules::active());
    EXPECT_EQ(a.white_evaluate(), -b.white_evaluate());
  }
}

// Values of the specialised endgame functions, from the side to move.
TEST(Evaluate, EndgameFunctionsGiveTheWholeValue) {
  struct Case {
    const char* fen;
    Value expected;
  };
  const Case cases[] = {
      // KBNK with a dark-squared bishop, the king in the right corner.
      {"8/8/8/8/8/2K5/8/k1B1N3 w - - 0 1", 13660 + 420 * 7 - 20 * 2},
      // KRK: material, the hunt and the known-win bonus.
      {"8/8/8/8/8/2K5/7R/k7 w - - 0 1", 1276 + 230 - 0 - 20 * 2 + KNOWN_WIN_VALUE},
      {"8/8/8/8/8/2K5/7R/k7 b - - 0 1", -(1276 + 230 - 0 - 20 * 2 + KNOWN_WIN_VALUE)},
      {"6Q1/8/8/8/8/2K5/8/k7 w - - 0 1", 2538 + 230 - 20 * 2 + KNOWN_WIN_VALUE},
      // The lone king without a move: stalemate is no win.
      {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0},
      // KNNK is registered as a draw.
      {"8/8/8/4k3/8/8/8/1NN1K3 w - - 0 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EvalPosition p("chess", c.fen);
    EXPECT_EQ(p.evaluate(), c.expected);
  }
}

TEST(Evaluate, PawnlessMinorEndingsScaleToNothing) {
  for (const char* fen : {"8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", "8/8/3n4/4k3/8/8/8/2N1K3 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    EvalPosition p("chess", fen);
    EXPECT_EQ(p.evaluate(), 0);
  }
}

TEST(Material, PhaseImbalanceAndDefaultScales) {
  auto cache = std::make_unique<MaterialCache>();
  clear_material_cache(*cache);
  {
    EvalPosition p("chess", "startpos");
    const MaterialCacheEntry* e = probe_material(p.pos(), *cache);
    EXPECT_EQ(e->phase, 128);
    EXPECT_FALSE(e->has_value_endgame());
    EXPECT_EQ(e->defaultScale[WHITE], 64);
  }
  {
    // Queen and rook each: npm 7628 lies between the endgame and middlegame limits.
    EvalPosition p("chess", "3qk2r/8/8/8/8/8/8/3QK2R w - - 0 1");
    EXPECT_EQ(probe_material(p.pos(), *cache)->phase, (7628 - 3915) * 128 / 11343);
  }
  {
    EvalPosition p("chess", "8/8/8/8/8/2K5/7R/k7 w - - 0 1");
    const MaterialCacheEntry* e = probe_material(p.pos(), *cache);
    EXPECT_EQ(e->phase, 0);
    EXPECT_TRUE(e->has_value_endgame());
    EXPECT_EQ(e->imbalance, 0);
  }
  {
    EvalPosition p("chess", "8/8/8/4k3/8/8/8/2B1K3 w - - 0 1");
    const MaterialCacheEntry* e = probe_material(p.pos(), *cache);
    EXPECT_FALSE(e->has_value_endgame());
    EXPECT_EQ(e->defaultScale[WHITE], 0);
    EXPECT_EQ(e->defaultScale[BLACK], 0);
  }
  {
    // A registered scaling function completes the entry without imbalance.
    EvalPosition p("chess", "k7/2b5/8/P7/8/8/8/R3K3 w - - 0 1");
    const MaterialCacheEntry* e = probe_material(p.pos(), *cache);
    EXPECT_NE(e->scaleEndgames[WHITE], nullptr);
    EXPECT_EQ(e->scaleEndgames[BLACK], nullptr);
    EXPECT_EQ(e->imbalance, 0);
  }
  {
    // A piece in hand: no endgame family, unscaled defaults.
    EvalPosition p("crazyhouse", "8/8/8/4k3/8/8/8/2B1K3[N] w - - 0 1");
    const MaterialCacheEntry* e = probe_material(p.pos(), *cache);
    EXPECT_FALSE(e->has_value_endgame());
    EXPECT_EQ(e->defaultScale[WHITE], 64);
    EXPECT_EQ(e->defaultScale[BLACK], 64);
  }
}

// Janggi's count term under a 100-move rule at r50 = 0: Black wins the count
// unless White leads by two points; the term is 32000 / 2000 = 16.
TEST(Evaluate, JanggiPointCountTerm) {
  Variant janggi = *Testing::find_variant("janggi");
  janggi.nMoveRule = 100;
  janggi.materialCounting = MATERIAL_COUNTING_JANGGI;
  struct Case {
    const char* fen;
    Value term;
  };
  const Case cases[] = {
      {"rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1", -16},
      {"rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR b - - 0 1", 16},
      // White two points up (a Han soldier less).
      {"rnba1abnr/4k4/1c5c1/p1p1p1p2/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1", 16},
      // White one point up (a Han elephant and a Cho soldier less).
      {"rn1a1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P2/1C5C1/4K4/RNBA1ABNR w - - 0 1", -16},
      {"rn1a1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P2/1C5C1/4K4/RNBA1ABNR b - - 0 1", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EvalPosition p(&janggi, c.fen);
    EXPECT_EQ(p.evaluate() - p.classical(), c.term);
  }
}

TEST(Evaluate, NMoveCounterDampsTowardsTheCountResult) {
  Variant janggi = *Testing::find_variant("janggi");
  janggi.nMoveRule = 100;
  janggi.materialCounting = MATERIAL_COUNTING_JANGGI;
  // At r50 = 2n the damped value is 0 and the count term is -32000 / 10.
  EvalPosition p(&janggi, "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 200 1");
  ASSERT_EQ(p.pos().rule50_count(), 200);
  EXPECT_EQ(p.evaluate(), -3200);
}

// A counter read from text past the rule's limit damps to the drawn value
// instead of turning the sign of the evaluation.
TEST(Evaluate, NMoveCounterPastTheLimitDampsToZero) {
  for (const char* counter : {"100", "150", "100000"}) {
    EvalPosition p("chess", std::string("4k3/8/8/8/8/8/8/QQQQK3 w - - ") + counter + " 80");
    EXPECT_EQ(p.evaluate(), 0) << counter;
  }
}

// The count of remaining checks and the connect term divide by quantities
// that reach zero once the game is over; such positions must still evaluate.
TEST(Evaluate, FinishedCountsStayFinite) {
  EvalPosition p("3check", "rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 +0+0");
  ASSERT_NE(p.variant, nullptr);
  p.pos().currentState->checksLeft[WHITE] = 0;
  EXPECT_LE(std::abs(p.evaluate()), EVAL_LIMIT);
  p.pos().currentState->checksLeft[BLACK] = 0;
  EXPECT_LE(std::abs(p.evaluate()), EVAL_LIMIT);

  // Four in a row on the second rank under a connect-four rule.
  Variant connect = *Testing::find_variant("chess");
  connect.connectN = 4;
  connect.connectHorizontal = connect.connectVertical = connect.connectDiagonal = true;
  connect.connectPieceTypes = piece_set(PAWN);
  EvalPosition line(&connect, "4k3/8/8/8/8/8/PPPP4/4K3 b - - 0 1");
  EXPECT_LE(std::abs(line.evaluate()), EVAL_LIMIT);
}

// Entries filled under one variant's rules are not returned under another's.
TEST(EvalCaches, ChangingTheVariantClearsTheCaches) {
  // Uneven pawns and material, so that imbalance and structure differ by rules.
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPP2PPP/RNBQKB1R w KQkq - 0 3";
  for (auto [first, second] : {std::pair{"kingofthehill", "3check"}, std::pair{"3check", "crazyhouse"},
                               std::pair{"giveaway", "antichess"}}) {
    SCOPED_TRACE(std::string(first) + " then " + second);
    EvalCaches shared;
    EvalContext ctx{&shared, nullptr};
    EvalPosition a(first, fen);
    evaluate_position(a.pos(), ctx);
    EvalPosition b(second, fen);
    ASSERT_NE(b.variant, nullptr);
    EXPECT_EQ(evaluate_position(b.pos(), ctx), b.evaluate());
  }

  EvalCaches caches;
  EvalPosition chess("chess", "startpos");
  const Variant* other = Testing::find_variant("3check");
  caches.prepare(chess.variant);
  MaterialCacheEntry* e = probe_material(chess.pos(), caches.material());
  ASSERT_NE(e->key, 0u);
  caches.prepare(chess.variant);
  EXPECT_NE(e->key, 0u);
  caches.prepare(other);
  EXPECT_EQ(e->key, 0u);
}

// The king-safety Score of both colours, from a traced evaluation with ctx.
std::pair<Score, Score> king_safety(const Position& pos, EvalContext& ctx) {
  Evaluation<Trace::TRACE> evaluation(pos, ctx);
  evaluation.classical_value();
  return {Trace::TermTable[KING][WHITE], Trace::TermTable[KING][BLACK]};
}

// Soldiers count in the king-file test but not in the pawn key: the cached
// king cover must follow them, whatever position filled the slot first.
TEST(EvalCaches, JanggiKingCoverDependsOnThePositionAlone) {
  const char* start = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1";
  const char* moved = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1PP2P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1";
  for (auto [first, second] : {std::pair{start, moved}, std::pair{moved, start}}) {
    EvalCaches shared, fresh;
    EvalContext sharedCtx{&shared, nullptr}, freshCtx{&fresh, nullptr};
    EvalPosition a("janggi", first);
    king_safety(a.pos(), sharedCtx);
    EvalPosition b("janggi", second);
    EXPECT_EQ(king_safety(b.pos(), sharedCtx), king_safety(b.pos(), freshCtx));
  }
}

// The row of a traced evaluation, with caches of its own.
Score traced_row(const Position& pos, int row, Color c) {
  EvalCaches caches;
  EvalContext ctx{&caches, nullptr};
  Evaluation<Trace::TRACE> evaluation(pos, ctx);
  evaluation.classical_value();
  return Trace::TermTable[row][c];
}

TEST(VariantTerms, FlagRaceAndCheckCount) {
  // The king already stands in the hill.
  EvalPosition hill("kingofthehill", "4k3/8/8/8/4K3/8/8/8 w - - 0 1");
  EXPECT_EQ(traced_row(hill.pos(), Trace::TERM_VARIANT, WHITE), make_score(4000, 4000));

  // Remaining checks r: (3600 / r^2, 1000 / r^2).
  EvalPosition checks("3check", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 +0+0");
  struct Case {
    int left;
    Score term;
  };
  for (const Case& c : {Case{5, make_score(144, 40)}, Case{1, make_score(3600, 1000)}}) {
    checks.pos().currentState->checksLeft[WHITE] = c.left;
    EXPECT_EQ(traced_row(checks.pos(), Trace::TERM_VARIANT, WHITE), c.term);
  }
  // Chess has none of these rules.
  EvalPosition chess("chess", "startpos");
  EXPECT_EQ(traced_row(chess.pos(), Trace::TERM_VARIANT, WHITE), 0);
}

TEST(Evaluate, ResultIsClampedAndMultipleOfSixteenBeforeHandBonus) {
  // A huge material lead in a variant without specialised endgames.
  EvalPosition p("kingofthehill", "qqqqkqqq/qqqqqqqq/8/8/8/8/8/4K3 b - - 0 1");
  Value v = p.evaluate();
  EXPECT_LE(std::abs(v), EVAL_LIMIT);
  EvalPosition c("chess", "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
  EXPECT_EQ(c.classical() % 16, 0);
}

// Both sides hold the same knights in hand, and only Black's king stands in
// the open. However many knights, the king danger stays a penalty for Black:
// past the 16 bits of a packed half it saturates instead of wrapping round.
TEST(Evaluate, KingDangerOfAHugeHandStaysAPenalty) {
  for (int knights : {5, 15, 20, 25, 60}) {
    const std::string hand = std::string(knights, 'N') + std::string(knights, 'n');
    EvalPosition p("crazyhouse", "rnbq1bnr/pppppppp/8/8/4k3/8/PPPPPPPP/RNBQKBNR[" + hand + "] w - - 0 1");
    ASSERT_EQ(p.pos().in_hand(BLACK, KNIGHT), knights);
    const Value v = p.white_evaluate();
    EXPECT_GT(v, 0) << knights << " knights each";
    EXPECT_LE(std::abs(v), EVAL_LIMIT) << knights << " knights each";
  }
}

}  // namespace
}  // namespace Corvantis
