// Move validity and legality: a table of positions with known answers, and a
// walk that feeds every position the moves of other positions (as table and
// killer moves arrive) to check that validity plus legality admits exactly
// the legal moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/test_position.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// The file letter is counted from 'a' and atoi reads the rest as a one-based rank, so two-digit
// ranks work: "b10" gives file 1 and rank 9, which the ten-rank boards need.
Square sq(const char* name) { return square_at(name[0] - 'a', std::atoi(name + 1) - 1); }
Move normal(const char* from, const char* to) { return encode_move(MOVE_NORMAL, sq(from), sq(to)); }
// A pass is a special move whose from and to squares are equal, the same form the generators write
// for a king that may pass.
Move pass_on(const char* s) { return encode_move(MOVE_SPECIAL, sq(s), sq(s)); }

// One row of the table: a move in a position of one variant, with the two answers expected for it.
// A move can be generatable yet illegal, so the two stages are recorded apart.
struct LegalityCase {
  const char* what;
  const char* variant;
  const char* fen;
  Move move;
  // Expected from is_generatable: whether the move has the right shape for this position, before
  // king safety and the variant's compulsion rules are asked.
  bool generatable;
  bool legal;  // read only when generatable
};

// Each row is checked twice, once through the two predicates and once through the generated legal
// list, so a disagreement between the two paths shows up even where one of them gives the expected
// answer.
TEST(Legality, KnownAnswers) {
  // In the first two rows the queen on a5, the bishop on d2 and the king on e1 share a diagonal.
  // The move d2-c3 stays on it and is legal; d2-e3 leaves it and exposes the king, so it is
  // generatable but not legal.
  const LegalityCase cases[] = {
      {"pinned bishop along the pin", "chess", "4k3/8/8/q7/8/8/3B4/4K3 w - - 0 1", normal("d2", "c3"), true, true},
      {"pinned bishop off the pin", "chess", "4k3/8/8/q7/8/8/3B4/4K3 w - - 0 1", normal("d2", "e3"), true, false},
      {"castling through an attacked square", "chess", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1",
       encode_move(MOVE_CASTLING, sq("e1"), sq("h1")), true, false},
      {"castling on the quiet side", "chess", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1",
       encode_move(MOVE_CASTLING, sq("e1"), sq("a1")), true, true},
      {"en passant uncovering the king", "chess", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
       encode_move(MOVE_EN_PASSANT, sq("b5"), sq("c6")), true, false},
      {"block of a rook check", "chess", "4k3/4r3/8/8/R7/8/8/4K3 w - - 0 1", normal("a4", "e4"), true, true},
      {"a move that ignores the check", "chess", "4k3/4r3/8/8/R7/8/8/4K3 w - - 0 1", normal("a4", "a5"), false, false},
      {"king steps along the checking line", "chess", "4k3/4r3/8/8/R7/8/8/4K3 w - - 0 1", normal("e1", "e2"), false,
       false},
      {"king steps off the line", "chess", "4k3/4r3/8/8/R7/8/8/4K3 w - - 0 1", normal("e1", "d1"), true, true},
      {"a piece of the side not to move", "chess", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", normal("e8", "e7"), false, false},
      {"a from-square off the grid", "chess", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", encode_move(MOVE_NORMAL, 127, sq("e4")),
       false, false},
      {"a rook jumping a piece", "chess", "4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", normal("a1", "a3"), false, false},
      {"drop from an empty hand", "crazyhouse", "4k3/8/8/8/8/8/8/4K3[] w - - 0 1",
       encode_move(MOVE_DROP, 0, sq("e4"), KNIGHT, KNIGHT), false, false},
      {"drop from the hand", "crazyhouse", "4k3/8/8/8/8/8/8/4K3[N] w - - 0 1",
       encode_move(MOVE_DROP, 0, sq("e4"), KNIGHT, KNIGHT), true, true},
      {"pawn drop on the last rank", "crazyhouse", "4k3/8/8/8/8/8/8/4K3[P] w - - 0 1",
       encode_move(MOVE_DROP, 0, sq("d8"), PAWN, PAWN), false, false},
      {"janggi cannon hopping a cannon", "janggi", "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1",
       normal("b3", "b10"), false, false},
      {"janggi pass while the kings face", "janggi", "9/4k4/9/9/9/9/9/9/4K4/4R4 w - - 0 1", pass_on("e2"), true, true},
      {"janggi pass off the king's square", "janggi", "9/4k4/9/9/9/9/9/9/4K4/4R4 w - - 0 1", pass_on("e1"), false,
       false},
      {"a pass where nobody may pass", "chess", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", pass_on("e1"), false, false},
      {"janggi king keeping the kings facing", "janggi", "9/4k4/9/9/9/9/9/9/4K4/9 w - - 0 1", normal("e2", "e3"), true,
       false},
      {"janggi king leaving the file", "janggi", "9/4k4/9/9/9/9/9/9/4K4/9 w - - 0 1", normal("e2", "d2"), true, true},
      {"janggi chariot on the palace diagonal", "janggi", "4k4/9/9/9/9/9/9/5R3/4K4/9 w - - 0 1",
       normal("f3", "d1"), false, false},
      {"xiangqi king onto the open file of the other king", "xiangqi", "4k4/9/9/9/9/9/9/9/9/3K5 w - - 0 1",
       normal("d1", "e1"), true, false},
      {"xiangqi piece leaving the file between the kings", "xiangqi", "4k4/9/9/9/9/9/9/9/4R4/4K4 w - - 0 1",
       normal("e2", "d2"), true, false},
      {"placement: a board move while a drop is possible", "placement",
       "8/pppppppp/8/8/8/8/PPPPPPPP/8[KQRRBBNNkqrrbbnn] w - - 0 1", normal("e2", "e3"), true, false},
      {"placement: second bishop on the same colour", "placement",
       "8/pppppppp/8/8/8/8/PPPPPPPP/2B5[KQRRBNNkqrrbbnn] w - - 0 1", encode_move(MOVE_DROP, 0, sq("a1"), BISHOP, BISHOP),
       true, false},
      {"placement: second bishop on the other colour", "placement",
       "8/pppppppp/8/8/8/8/PPPPPPPP/2B5[KQRRBNNkqrrbbnn] w - - 0 1", encode_move(MOVE_DROP, 0, sq("f1"), BISHOP, BISHOP),
       true, true},
      {"makruk: the king steps out of check", "makruk", "4r3/8/8/8/8/8/8/4K2k w - - 0 1", normal("e1", "d1"), true,
       true},
      {"makpong: the king in check may only take the checker", "makpong", "4r3/8/8/8/8/8/8/4K2k w - - 0 1",
       normal("e1", "d1"), true, false},
      {"shogi: a knight dropped where it can never move", "shogi", "4k4/9/9/9/9/9/9/9/4K4[N] w - - 0 1",
       encode_move(MOVE_DROP, 0, sq("a9"), SHOGI_KNIGHT, SHOGI_KNIGHT), true, false},
      {"shogi: a knight dropped with moves ahead", "shogi", "4k4/9/9/9/9/9/9/9/4K4[N] w - - 0 1",
       encode_move(MOVE_DROP, 0, sq("a7"), SHOGI_KNIGHT, SHOGI_KNIGHT), true, true},
      {"atomic: a capture that blows up the own king", "atomic", "4k3/8/8/8/8/8/3p4/3QK3 w - - 0 1",
       normal("d1", "d2"), true, false},
      {"atomic: a capture away from the own king", "atomic", "4k3/8/8/8/3p4/8/8/3QK3 w - - 0 1", normal("d1", "d4"),
       true, true},
      {"atomar: kings may not take each other", "atomar", "8/8/8/8/8/8/4k3/4K3 w - - 0 1", normal("e1", "e2"), true,
       false},
      {"giveaway quiet move while a capture exists", "giveaway", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", normal("e1", "f1"),
       true, false},
      {"giveaway capture", "giveaway", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", normal("e1", "d2"), true, true},
  };
  for (const LegalityCase& c : cases) {
    SCOPED_TRACE(c.what);
    VariantPosition vp(c.variant, c.fen);
    // ASSERT leaves the test at once, so the position is not used when the variant was not found.
    ASSERT_NE(vp.variant, nullptr);
    EXPECT_EQ(vp.pos().is_generatable(c.move), c.generatable);
    // is_legal is asked only about moves that passed is_generatable, which is the order the search
    // of remembered moves relies on too.
    if (c.generatable) {
      EXPECT_EQ(vp.pos().is_legal(c.move), c.legal);
    }
    // The list must hold the move exactly when both answers are yes; a move that fails either
    // stage must be absent.
    const HeapMoveList legal(vp.pos());
    EXPECT_EQ(legal.contains(c.move), c.generatable && c.legal);
  }
}

// The compulsory-capture answer is cached in the state until the next move.
TEST(Legality, LegalCaptureIsCachedPerState) {
  // White's king on e1 can take the pawn on d2, so a capture exists for the side to move.
  VariantPosition vp("giveaway", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  ASSERT_NE(vp.variant, nullptr);
  // The cached field reads 0 while unanswered, 2 once a legal capture was found and 1 once none
  // was found. The question itself fills it in, so this line has to come before the call.
  EXPECT_EQ(vp.pos().currentState->legalCaptureState, 0);
  EXPECT_TRUE(vp.pos().has_legal_capture());
  EXPECT_EQ(vp.pos().currentState->legalCaptureState, 2);
  const Move m = normal("e1", "d2");
  // vp.states owns the new state, which becomes currentState when the move is applied.
  PlyState& st = vp.states.emplace_back();
  vp.pos().apply_move(m, st, vp.pos().checks_opponent(m));
  // The new state starts unanswered again. If the 2 had been carried over, Black would be told
  // that a capture exists.
  EXPECT_EQ(vp.pos().currentState->legalCaptureState, 0);
  // After the king takes on d2, Black has just the king on e8 and nothing within its reach to
  // capture.
  EXPECT_FALSE(vp.pos().has_legal_capture());
  EXPECT_EQ(vp.pos().currentState->legalCaptureState, 1);
}

// A small xorshift generator that picks the moves of the random games. The state must not start at
// 0, because shifts and exclusive-ors would keep it there for good.
struct Walk {
  std::uint64_t state;
  // Returns a number from 0 to n - 1, so n must not be 0. From state 1 the three steps give 8193,
  // 8257 and 1082269761; with n = 10 the result is 1.
  unsigned next(unsigned n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return unsigned(state % n);
  }
};

// The parameter is the variant name, so each variant runs and fails as a test of its own.
class ForeignMoves : public ::testing::TestWithParam<const char*> {};

// Moves remembered from earlier positions of the game stand for table moves:
// is_generatable followed by is_legal must accept exactly those in the legal
// list, and every legal move must be generatable.
TEST_P(ForeignMoves, ValidityAndLegalityAdmitExactlyTheLegalMoves) {
  VariantPosition vp(GetParam(), "startpos");
  ASSERT_NE(vp.variant, nullptr);
  Position& pos = vp.pos();
  // The seed is fixed, so a failing game can be replayed move for move.
  Walk rng{0xD1B54A32D192ED03ULL};
  // Distinct moves of all positions visited so far, tried again in each later position.
  std::vector<Move> seen;
  for (int ply = 0; ply < 120; ++ply) {
    const HeapMoveList legal(pos);
    // This also ends the walk when the game is over by rule, because the legal generator returns
    // an empty list then.
    if (legal.empty()) break;
    SCOPED_TRACE(pos.write_fen());
    for (const ScoredMove& sm : legal) EXPECT_TRUE(pos.is_generatable(sm.move)) << sm.move;
    // The && keeps is_legal away from moves that do not fit the position. Moves of this ply are
    // not in the collection yet, so what is tested here comes from earlier positions, including
    // moves that happen to be legal again.
    for (Move m : seen) EXPECT_EQ(pos.is_generatable(m) && pos.is_legal(m), legal.contains(m)) << m;
    // EXPECT does not stop the test; leaving at the first bad ply keeps one fault from being
    // reported again at each later one.
    if (HasFailure()) return;
    for (const ScoredMove& sm : legal)
      if (std::find(seen.begin(), seen.end(), sm.move) == seen.end()) seen.push_back(sm.move);
    // The list was found non-empty above, so the modulus is at least 1 and the index stays inside
    // the list.
    const Move m = legal.begin()[rng.next(unsigned(legal.size()))].move;
    pos.apply_move(m, vp.states.emplace_back(), pos.checks_opponent(m));
  }
}

// The last argument names each test after its variant. GoogleTest accepts letters, digits and
// underscores there, which these names keep to.
INSTANTIATE_TEST_SUITE_P(Variants, ForeignMoves,
                         ::testing::Values("chess", "crazyhouse", "shogi", "xiangqi", "janggi", "makruk", "seirawan",
                                           "giveaway", "atomic", "spartan", "sittuyin", "3check", "grasshopper", "bughouse", "torpedo",
                                           "berolina", "pawnback", "petrified", "horde", "placement", "shouse",
                                           "minixiangqi", "janggimodern", "kyotoshogi", "torishogi", "shako",
                                           "grand", "ataxx", "clobber", "breakthrough", "snailtrail", "isolation"),
                         [](const auto& info) { return std::string(info.param); });

// Every built-in variant, a short random game each: predicted checks match the
// board, legal moves are generatable, foreign moves are admitted exactly when
// legal, and the game-end rules answer without trouble at every ply.
TEST(EveryBuiltinVariant, RulesAgreeWithTheBoard) {
  // The tables are set up by hand here because no VariantPosition has been built yet when the
  // catalogue is read.
  Testing::init_engine_tables();
  const std::vector<std::string> names = variant_catalogue.list_names();
  // A lower bound, so adding variants passes while losing some from the catalogue fails.
  ASSERT_GE(names.size(), 119u);
  int pliesWalked = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    VariantPosition vp(name, "startpos");
    ASSERT_NE(vp.variant, nullptr);
    Position& pos = vp.pos();
    // Each variant starts from the same seed, so its game does not depend on which variants ran
    // before it.
    Walk rng{0x2545F4914F6CDD1DULL};
    std::vector<Move> seen;
    for (int ply = 0; ply < 40; ++ply) {
      Value value;
      // The returned answers are ignored; the point is to run both rules in each position reached.
      pos.automatic_result(value, ply);
      pos.claimable_result(value, ply);
      const HeapMoveList legal(pos);
      if (legal.empty()) {
        // With no move left the outcome depends on whether the side to move is in check. Only the
        // size of the value is tested, since its sign differs between variants.
        value = pos.checkers() ? pos.checkmate_result(ply) : pos.stalemate_result(ply);
        EXPECT_LE(std::abs(value), MATE_VALUE);
        break;
      }
      SCOPED_TRACE(pos.write_fen());
      for (const ScoredMove& sm : legal) {
        EXPECT_TRUE(pos.is_generatable(sm.move)) << sm.move;
        // The prediction must be taken before the move is applied. The move is then applied with
        // true instead of the prediction, so the board's answer is not fed the value it is
        // compared with.
        const bool predicted = pos.checks_opponent(sm.move);
        pos.apply_move(sm.move, vp.states.emplace_back(), true);
        EXPECT_EQ(predicted, bool(pos.checkers())) << sm.move;
        // The move is retracted before its state is popped, because currentState points at that
        // state until then.
        pos.retract_move(sm.move);
        vp.states.pop_back();
      }
      for (Move m : seen) EXPECT_EQ(pos.is_generatable(m) && pos.is_legal(m), legal.contains(m)) << m;
      if (HasFailure()) return;
      // The cap of 4000 bounds the linear search, and testing it first skips the search once the
      // collection is full.
      for (const ScoredMove& sm : legal)
        if (seen.size() < 4000 && std::find(seen.begin(), seen.end(), sm.move) == seen.end()) seen.push_back(sm.move);
      const Move m = legal.begin()[rng.next(unsigned(legal.size()))].move;
      pos.apply_move(m, vp.states.emplace_back(), pos.checks_opponent(m));
      // The final check needs an average above 30 of the 40 possible plies: for 119 variants, more
      // than 3570 out of at most 4760.
      ++pliesWalked;
    }
  }
  // Most games must get going: an empty legal list at the start is a fault.
  EXPECT_GT(pliesWalked, int(names.size()) * 30);
}

}  // namespace
}  // namespace Corvantis
