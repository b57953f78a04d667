// Applying and taking back moves: random legal games in every built-in
// variant must keep the incremental record equal to a recomputation from
// scratch, and taking every move back must restore the exact text.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "eval/psqt.h"
#include "position/movegen.h"
#include "position/test_position.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

// The board-side invariants of a position, checked square by square.
void expect_consistent(const Position& pos, const std::string& where) {
  SCOPED_TRACE(where);
  const PlyState* st = pos.state();
  EXPECT_EQ(pos.typeSquares[ALL_PIECES], pos.colorSquares[WHITE] | pos.colorSquares[BLACK] | st->wallSet);
  EXPECT_TRUE((pos.colorSquares[WHITE] & pos.colorSquares[BLACK]).empty());
  int tally[PIECE_NB] = {};
  for (Square s = 0; s < SQUARE_NB; ++s) {
    const Piece p = pos.occupant[s];
    const bool inColour = pos.colorSquares[WHITE].contains(s) || pos.colorSquares[BLACK].contains(s);
    ASSERT_EQ(p != NO_PIECE, inColour) << "square " << s;
    if (p) {
      ASSERT_TRUE(pos.typeSquares[piece_type(p)].contains(s)) << "square " << s;
      ASSERT_TRUE(pos.colorSquares[piece_color(p)].contains(s)) << "square " << s;
      ++tally[p];
      ++tally[make_piece(piece_color(p), NO_PIECE_TYPE)];
    }
    if (pos.unpromotedOccupant[s]) EXPECT_TRUE(pos.promotedSquares.contains(s)) << "square " << s;
  }
  for (Piece p = 0; p < PIECE_NB; ++p) ASSERT_EQ(pos.pieceTally[p], tally[p]) << "piece " << p;
  for (Color c : {WHITE, BLACK}) {
    int total = 0;
    for (PieceType pt = 1; pt < PIECE_TYPE_NB; ++pt) total += pos.handCount[make_piece(c, pt)];
    EXPECT_EQ(pos.hand_total(c), total);
  }
  EXPECT_EQ(st->positionHash, pos.compute_position_hash());
  EXPECT_EQ(st->pawnHash, pos.compute_pawn_hash());
  EXPECT_EQ(st->materialHash, pos.compute_material_hash());
  EXPECT_EQ(st->nonPawnValue[WHITE], pos.compute_non_pawn_value(WHITE));
  EXPECT_EQ(st->nonPawnValue[BLACK], pos.compute_non_pawn_value(BLACK));
  EXPECT_EQ(pos.placementScore, pos.compute_placement_score());
}

TEST(ApplyMove, RandomGamesInEveryVariantStayExact) {
  init_engine_tables_for_tests();
  std::mt19937 rng(20261221);
  ScoredMove moves[HEAP_LIST_MOVES];
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE("variant " + name);
    VariantPosition vp(name, "startpos");
    ASSERT_NE(vp.variant, nullptr);
    init_piece_square_tables(*vp.variant);
    Position& pos = vp.pos;
    // Re-read so that placementScore uses this variant's tables.
    pos.read_fen(vp.variant, vp.variant->startFen, vp.variant->chess960, &vp.states.back(), nullptr);
    const std::string start = pos.write_fen();
    expect_consistent(pos, "start " + start);

    for (int game = 0; game < 4; ++game) {
      std::vector<Move> played;
      std::vector<std::string> fens{pos.write_fen()};
      for (int ply = 0; ply < 60; ++ply) {
        ScoredMove* end = generate_legal_moves(pos, moves, moves + HEAP_LIST_MOVES);
        if (end == moves) break;
        const Move m = moves[rng() % (end - moves)].move;
        const bool check = pos.checks_opponent(m);
        pos.apply_move(m, vp.states.emplace_back(), check);
        played.push_back(m);
        const std::string fen = pos.write_fen();
        expect_consistent(pos, "after move " + std::to_string(m) + " in " + fens.back());
        if (::testing::Test::HasFatalFailure()) return;
        // The text of the position reads back to the same key and checkers.
        Position copy;
        PlyState copyState;
        copy.read_fen(vp.variant, fen, pos.chess960, &copyState, nullptr);
        EXPECT_EQ(copy.write_fen(), fen);
        EXPECT_EQ(copyState.checkingPieces, pos.state()->checkingPieces) << fen;
        fens.push_back(fen);
      }
      while (!played.empty()) {
        pos.retract_move(played.back());
        played.pop_back();
        vp.states.pop_back();
        fens.pop_back();
        ASSERT_EQ(pos.write_fen(), fens.back());
        expect_consistent(pos, "after take-back to " + fens.back());
        if (::testing::Test::HasFatalFailure()) return;
      }
      ASSERT_EQ(pos.write_fen(), start);
    }
  }
}

}  // namespace
}  // namespace Corvantis
