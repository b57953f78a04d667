// The gives-check test and the check information, checked against the board
// itself over random games: every legal move's prediction must match the
// checkers found after making it, and the blockers, pinners and facing-king
// flag kept move by move must match a position set up afresh from its FEN.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/test_position.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// A small fixed-seed generator so that every run walks the same games.
struct Walk {
  std::uint64_t state;
  unsigned next(unsigned n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return unsigned(state % n);
  }
};

std::vector<Move> legal_moves(const Position& pos) {
  std::vector<Move> moves;
  const HeapMoveList list(pos);
  for (const ScoredMove& sm : list) moves.push_back(sm.move);
  return moves;
}

std::string move_text(Move m) {
  return std::to_string(from_square(m)) + "-" + std::to_string(to_square(m)) + " type " +
         std::to_string(int(move_type(m))) + " pt " + std::to_string(move_piece_type(m));
}

struct WalkCase {
  const char* variant;
  int games;
  int plies;
};

class RandomGames : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RandomGames, PredictedChecksAndCheckInfoMatchTheBoard) {
  const WalkCase c = GetParam();
  VariantPosition vp(c.variant, "startpos");
  ASSERT_NE(vp.variant, nullptr);
  Position& pos = vp.pos();
  Walk rng{0x9E3779B97F4A7C15ULL ^ std::hash<std::string>{}(c.variant)};
  int checksSeen = 0;

  for (int game = 0; game < c.games; ++game) {
    std::vector<Move> played;
    for (int ply = 0; ply < c.plies; ++ply) {
      const std::vector<Move> moves = legal_moves(pos);
      if (moves.empty()) break;
      const std::string fen = pos.write_fen();
      SCOPED_TRACE(fen);

      for (Move m : moves) {
        const bool predicted = pos.checks_opponent(m);
        PlyState& st = vp.states.emplace_back();
        pos.apply_move(m, st, true);
        const bool actual = bool(pos.checkers());
        pos.retract_move(m);
        vp.states.pop_back();
        EXPECT_EQ(predicted, actual) << move_text(m);
        checksSeen += actual;
      }

      // The same position set up from text has the same check information.
      std::deque<PlyState> fresh(1);
      Position copy;
      copy.read_fen(vp.variant, fen, pos.chess960, &fresh.back(), nullptr);
      const PlyState& a = *pos.currentState;
      const PlyState& b = *copy.currentState;
      EXPECT_EQ(a.checkingPieces, b.checkingPieces);
      for (Color k : {WHITE, BLACK}) {
        EXPECT_EQ(a.royalBlockers[k], b.royalBlockers[k]);
        EXPECT_EQ(a.pinningPieces[k], b.pinningPieces[k]);
      }
      EXPECT_EQ(a.specialCheckPieces, b.specialCheckPieces);
      EXPECT_EQ(a.facingKings, b.facingKings);
      EXPECT_EQ(a.positionHash, b.positionHash);
      for (PieceType t = ALL_PIECES; t < PIECE_TYPE_NB; ++t) EXPECT_EQ(pos.pieces(t), copy.pieces(t)) << "type " << t;

      const Move m = moves[rng.next(unsigned(moves.size()))];
      PlyState& st = vp.states.emplace_back();
      pos.apply_move(m, st, pos.checks_opponent(m));
      played.push_back(m);
      if (HasFailure()) return;
    }
    for (auto it = played.rbegin(); it != played.rend(); ++it) {
      pos.retract_move(*it);
      vp.states.pop_back();
    }
  }
  EXPECT_GT(checksSeen, 0) << "the walk never met a checking move";
}

INSTANTIATE_TEST_SUITE_P(Variants, RandomGames,
                         ::testing::Values(WalkCase{"chess", 6, 80}, WalkCase{"crazyhouse", 4, 60},
                                           WalkCase{"shogi", 4, 60}, WalkCase{"xiangqi", 6, 80},
                                           WalkCase{"janggi", 6, 80}, WalkCase{"janggimodern", 3, 60},
                                           WalkCase{"makruk", 4, 60}, WalkCase{"seirawan", 3, 50},
                                           WalkCase{"capablanca", 3, 50}, WalkCase{"grasshopper", 4, 60}, WalkCase{"3check", 4, 60}, WalkCase{"makpong", 4, 60}, WalkCase{"sittuyin", 4, 60}, WalkCase{"grand", 3, 50}, WalkCase{"coregal", 3, 50}, WalkCase{"berolina", 3, 50}, WalkCase{"torpedo", 3, 50}, WalkCase{"pawnback", 3, 50}, WalkCase{"newzealand", 3, 50}, WalkCase{"shako", 3, 50}, WalkCase{"minixiangqi", 3, 50}, WalkCase{"manchu", 3, 50}, WalkCase{"supply", 3, 50}, WalkCase{"chigorin", 3, 50}, WalkCase{"janus", 3, 50}, WalkCase{"placement", 3, 50}, WalkCase{"shouse", 3, 50}, WalkCase{"bughouse", 3, 50}, WalkCase{"hoppelpoppel", 3, 50}, WalkCase{"nightrider", 3, 50}, WalkCase{"kyotoshogi", 3, 50},
                                           WalkCase{"shatar", 3, 50}, WalkCase{"knightmate", 3, 50}),
                         [](const auto& info) { return std::string(info.param.variant); });

// A pass leaves the passing king where it stands, so it cannot uncover a
// cannon behind it; the same king stepping aside does.
TEST(GivesCheck, PassUncoversNothing) {
  VariantPosition vp("janggi", "9/4k4/9/9/9/4P4/9/9/4K4/4C4 w - - 0 1");
  ASSERT_NE(vp.variant, nullptr);
  const Square e2 = square_at(4, 1), d2 = square_at(3, 1);
  EXPECT_FALSE(vp.pos().checks_opponent(encode_move(MOVE_SPECIAL, e2, e2)));
  EXPECT_TRUE(vp.pos().checks_opponent(encode_move(MOVE_NORMAL, e2, d2)));
}

// A sittuyin pawn promoting where it stands leaves only the new piece there.
TEST(GivesCheck, PromotionInPlaceKeepsTheBoardExact) {
  VariantPosition vp("sittuyin", "k7/8/8/4P3/8/8/8/K7[] w - - 0 1");
  ASSERT_NE(vp.variant, nullptr);
  const Square e5 = square_at(4, 4);
  const Move promote = encode_move(MOVE_PROMOTION, e5, e5, FERS);
  ASSERT_TRUE(HeapMoveList(vp.pos()).contains(promote));
  const std::string before = vp.pos().write_fen();
  vp.pos().apply_move(promote, vp.states.emplace_back(), vp.pos().checks_opponent(promote));
  EXPECT_FALSE(vp.pos().pieces(PAWN));
  EXPECT_EQ(vp.pos().pieces(WHITE, FERS), square_bb(e5));
  EXPECT_EQ(vp.pos().pieces(), vp.pos().pieces(WHITE) | vp.pos().pieces(BLACK));
  vp.pos().retract_move(promote);
  EXPECT_EQ(vp.pos().write_fen(), before);
  EXPECT_EQ(vp.pos().pieces(WHITE, PAWN), square_bb(e5));
}

}  // namespace
}  // namespace Corvantis
