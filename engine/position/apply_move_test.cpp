// Applying and taking back moves: random legal games in every built-in
// variant must keep the incremental record equal to a recomputation from
// scratch, and taking every move back must restore the exact text.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <source_location>
#include <string>
#include <vector>

#include "position/hash_keys.h"
#include "position/movegen.h"
#include "position/piece_square_table.h"
#include "position/test_position.h"
#include "rules/variant.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// The board-side invariants of a position, checked square by square.
void expect_consistent(const Position& pos, const std::string& where) {
  // Failures below carry this text, which tells the caller's moves and positions apart.
  SCOPED_TRACE(where);
  const PlyState* st = pos.state();
  // Wall squares count as occupied in the ALL_PIECES set but belong to neither colour.
  EXPECT_EQ(pos.typeSquares[ALL_PIECES], pos.colorSquares[WHITE] | pos.colorSquares[BLACK] | st->wallSet);
  EXPECT_TRUE((pos.colorSquares[WHITE] & pos.colorSquares[BLACK]).empty());
  int tally[PIECE_NB] = {};
  for (Square s = 0; s < SQUARE_NB; ++s) {
    const Piece p = pos.occupant[s];
    const bool inColour = pos.colorSquares[WHITE].contains(s) || pos.colorSquares[BLACK].contains(s);
    // A failed ASSERT leaves only this function, so callers that must stop have to test
    // HasFatalFailure themselves.
    ASSERT_EQ(p != NO_PIECE, inColour) << "square " << s;
    if (p) {
      ASSERT_TRUE(pos.typeSquares[piece_type(p)].contains(s)) << "square " << s;
      ASSERT_TRUE(pos.colorSquares[piece_color(p)].contains(s)) << "square " << s;
      ++tally[p];
      // The slot with NO_PIECE_TYPE holds the total of a colour: a white rook adds one to the
      // white rook slot and one to the white total.
      ++tally[make_piece(piece_color(p), NO_PIECE_TYPE)];
    }
    // The rule runs one way only. A recorded origin requires the promoted mark, but a marked piece
    // may have no recorded origin.
    if (pos.unpromotedOccupant[s]) {
      EXPECT_TRUE(pos.promotedSquares.contains(s)) << "square " << s;
    }
  }
  for (Piece p = 0; p < PIECE_NB; ++p) ASSERT_EQ(pos.pieceTally[p], tally[p]) << "piece " << p;
  for (Color c : {WHITE, BLACK}) {
    int total = 0;
    // Counts are summed with their sign, so a negative count lowers the total.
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
  Testing::init_engine_tables();
  // The fixed seed makes a failing game repeat on the next run, as long as the move generator
  // lists moves in the same order.
  std::mt19937 rng(20261221);
  ScoredMove moves[HEAP_LIST_MOVES];
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE("variant " + name);
    VariantPosition vp(name, "startpos");
    ASSERT_NE(vp.variant, nullptr);
    Position& pos = vp.pos();
    const std::string start = pos.write_fen();
    std::size_t variantPlies = 0;
    expect_consistent(pos, "start " + start);

    // Each game is taken back to the start before the next one begins, so all four share one
    // position and differ only in the random numbers drawn.
    for (int game = 0; game < 4; ++game) {
      std::vector<Move> played;
      // This list stays one longer than the played moves: entry i is the text before move i. After
      // a take-back pops both lists, its last entry is the text the position must show again.
      std::vector<std::string> fens{pos.write_fen()};
      for (int ply = 0; ply < 60; ++ply) {
        ScoredMove* end = generate_legal_moves(pos, moves, moves + HEAP_LIST_MOVES);
        // No legal move means the game is over, and stopping here also avoids a modulo by zero
        // below.
        if (end == moves) break;
        const Move m = moves[rng() % (end - moves)].move;
        // The check is asked for before the move is applied, while the position is still the one
        // the move belongs to.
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
        EXPECT_EQ(copyState.positionHash, pos.state()->positionHash) << fen;
        EXPECT_EQ(copy.placementScore, pos.placementScore) << fen;
        fens.push_back(fen);
      }
      variantPlies += played.size();
      while (!played.empty()) {
        // The move is retracted before its record is popped, because the position is still using
        // that record until then.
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
    // With no moves at all, the loops above would pass without testing anything.
    EXPECT_GT(variantPlies, 0u) << "no move was ever legal";
  }
}

// A position with its tables built for the variant, and the legal move
// whose text is given.
struct Game {
  // The default argument is evaluated at the call, so the location handed on is that of the test,
  // not of this constructor.
  Game(const std::string& name, const std::string& fen, std::source_location where = std::source_location::current())
      : vp(name, fen, where) {}
  // Returns the first legal move that matches. Moves sharing both squares and the type, such as
  // promotions to different pieces, are not told apart. Drops are looked up with NO_SQUARE as
  // their origin.
  Move find(Square from, Square to, MoveType type = MOVE_NORMAL) {
    HeapMoveList legal(vp.pos());
    for (const ScoredMove& m : legal)
      if (from_square(m.move) == from && to_square(m.move) == to && move_type(m.move) == type) return m.move;
    // This failure does not stop the test, so the caller goes on with NO_MOVE.
    ADD_FAILURE() << "no such legal move";
    return NO_MOVE;
  }
  void play(Move m) { vp.pos().apply_move(m, vp.states.emplace_back(), vp.pos().checks_opponent(m)); }
  // Moves must be taken back in reverse order, since the record popped is always the newest one.
  void take_back(Move m) {
    vp.pos().retract_move(m);
    vp.states.pop_back();
  }
  Position& pos(std::source_location where = std::source_location::current()) { return vp.pos(where); }
  VariantPosition vp;
};

// Reads one letter and one digit, both counted from zero: "d4" becomes file 3, rank 3. Ranks of
// two digits are not handled.
Square sq(const char* name) { return square_at(name[0] - 'a', name[1] - '1'); }

TEST(ApplyMove, CastlingOntoTheOtherPiecesSquare) {
  // King f1, rook g1: the king lands on the rook's square and the rook on the king's.
  Game g("fischerandom", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1");
  const std::string before = g.pos().write_fen();
  // The castling move is encoded with the rook's square as its target, which here is also where
  // the king ends up.
  const Move m = g.find(sq("f1"), sq("g1"), MOVE_CASTLING);
  g.play(m);
  EXPECT_EQ(g.pos().piece_on(sq("g1")), make_piece(WHITE, KING));
  EXPECT_EQ(g.pos().piece_on(sq("f1")), make_piece(WHITE, ROOK));
  EXPECT_EQ(g.pos().castling_rights(), 0);
  EXPECT_EQ(g.pos().key(), g.pos().compute_position_hash());
  g.take_back(m);
  EXPECT_EQ(g.pos().write_fen(), before);
}

TEST(ApplyMove, RepetitionDistanceAndNullMove) {
  Game g("chess", "startpos");
  const HashKey start = g.pos().key();
  const Move moves[] = {g.find(sq("g1"), sq("f3"))};
  // The two arguments may be evaluated in either order. The lambda takes its move back before
  // returning, so the prediction is made from the starting position in both cases.
  EXPECT_EQ(g.pos().predicted_key(moves[0]), [&] {
    g.play(moves[0]);
    HashKey k = g.pos().key();
    g.take_back(moves[0]);
    return k;
  }());
  g.play(moves[0]);
  const Move m2 = g.find(sq("g8"), sq("f6"));
  g.play(m2);
  const Move m3 = g.find(sq("f3"), sq("g1"));
  g.play(m3);
  // White's knight is home again but Black's still stands on f6, so this position has not occurred
  // before.
  EXPECT_EQ(g.pos().state()->repetitionDistance, 0);
  const Move m4 = g.find(sq("f6"), sq("g8"));
  g.play(m4);
  EXPECT_EQ(g.pos().key(), start);
  // The fourth ply brings the second knight home, and the starting position lies four plies back.
  EXPECT_EQ(g.pos().state()->repetitionDistance, 4);

  // A null move changes the key by the side key only, and keeps the last move.
  const HashKey before = g.pos().key();
  PlyState& nullState = g.vp.states.emplace_back();
  g.pos().apply_null_move(nullState);
  EXPECT_EQ(g.pos().key(), before ^ hashKeys.sideKey);
  EXPECT_EQ(g.pos().state()->lastMove, m4);
  EXPECT_EQ(g.pos().state()->pliesSinceNull, 0);
  EXPECT_EQ(g.pos().side_to_move(), BLACK);
  g.pos().retract_null_move();
  // As with ordinary moves, the record goes only after the null move has been retracted.
  g.vp.states.pop_back();
  EXPECT_EQ(g.pos().key(), before);
  EXPECT_EQ(g.pos().side_to_move(), WHITE);
}

TEST(ApplyMove, CapturedPromotedPieceReturnsAsAPawn) {
  // The tilde marks the queen on d1 as a promoted piece. The rook on a1 captures it along the
  // empty squares b1 and c1.
  Game g("crazyhouse", "4k3/8/8/8/8/8/8/r2Q~K3[] b - - 0 1");
  const std::string before = g.pos().write_fen();
  const Move m = g.find(sq("a1"), sq("d1"));
  // The prediction has to account for the pawn entering Black's hand as well as for the changes on
  // the board.
  const HashKey predicted = g.pos().predicted_key(m);
  g.play(m);
  EXPECT_EQ(g.pos().key(), predicted);
  EXPECT_EQ(g.pos().in_hand(BLACK, PAWN), 1);
  EXPECT_EQ(g.pos().in_hand(BLACK, QUEEN), 0);
  EXPECT_EQ(g.pos().key(), g.pos().compute_position_hash());
  g.take_back(m);
  EXPECT_EQ(g.pos().write_fen(), before);
  EXPECT_TRUE(g.pos().promotedSquares.contains(sq("d1")));

  // The prediction of a drop moves the hand count down by one.
  Game drop("crazyhouse", "4k3/8/8/8/8/8/8/4K3[NN] w - - 0 1");
  const Move d = drop.find(NO_SQUARE, sq("d4"), MOVE_DROP);
  const HashKey dropPredicted = drop.pos().predicted_key(d);
  drop.play(d);
  EXPECT_EQ(drop.pos().key(), dropPredicted);
  // Two knights in hand become one.
  EXPECT_EQ(drop.pos().in_hand(WHITE, KNIGHT), 1);
}

// A piece marked promoted without a recorded origin promotes once more; the
// take-back must give it its mark back, or a later capture of it would put
// another piece in hand.
TEST(ApplyMove, PromotionTakeBackRestoresTheReplacedPiecesRecord) {
  // The tilde gives the silver on b1 the promoted mark, while the text says nothing of what it was
  // before.
  Game g("kyotoshogi", "p+nk+l1/5/5/5/+LS~+NP1[] w - - 0 1");
  const std::string before = g.pos().write_fen();
  ASSERT_TRUE(g.pos().promotedSquares.contains(sq("b1")));
  const Move m = g.find(sq("b1"), sq("a2"), MOVE_PIECE_PROMOTION);
  g.play(m);
  g.take_back(m);
  EXPECT_EQ(g.pos().write_fen(), before);
  EXPECT_TRUE(g.pos().promotedSquares.contains(sq("b1")));
  // The mark returns without an origin being made up for it.
  EXPECT_EQ(g.pos().unpromotedOccupant[sq("b1")], NO_PIECE);
}

TEST(ApplyMove, DropFromAnEmptyHandOwesThePiece) {
  Game g("bughouse", "4k3/8/8/8/8/8/8/4K3[] w - - 0 1");
  ASSERT_TRUE(g.vp.variant->twoBoards);
  // The move is encoded directly instead of being looked up, since the hand holds no pawn.
  const Move drop = encode_move(MOVE_DROP, 0, sq("d4"), PAWN, PAWN);
  g.play(drop);
  // The count goes from 0 to -1, and the single missing piece is tallied separately in
  // negativeHandCount.
  EXPECT_EQ(g.pos().in_hand(WHITE, PAWN), -1);
  EXPECT_EQ(g.pos().negativeHandCount, 1);
  EXPECT_EQ(g.pos().key(), g.pos().compute_position_hash());
  EXPECT_EQ(g.pos().placementScore, g.pos().compute_placement_score());
  g.take_back(drop);
  EXPECT_EQ(g.pos().in_hand(WHITE, PAWN), 0);
  EXPECT_EQ(g.pos().negativeHandCount, 0);
  EXPECT_EQ(g.pos().write_fen(), "4k3/8/8/8/8/8/8/4K3[] w - - 0 1");
}

TEST(ApplyMove, VariantRulesOfACapture) {
  // An explosion takes the capturer and every non-pawn piece around the
  // target square, of either colour; pawns stay.
  Game atomic("atomic", "k7/8/8/3pb3/R2n4/2N5/8/7K w - - 0 1");
  const std::string before = atomic.pos().write_fen();
  // The rook takes the knight on d4. The rook, the bishop on e5 and White's own knight on c3 go
  // with it, while the pawn on d5 survives although it touches d4.
  const Move m = atomic.find(sq("a4"), sq("d4"));
  atomic.play(m);
  EXPECT_EQ(atomic.pos().write_fen(), "k7/8/8/3p4/8/8/8/7K b - - 0 1");
  EXPECT_EQ(atomic.pos().key(), atomic.pos().compute_position_hash());
  EXPECT_EQ(atomic.pos().material_key(), atomic.pos().compute_material_hash());
  atomic.take_back(m);
  EXPECT_EQ(atomic.pos().write_fen(), before);

  // A check uses up one of the checks still to give.
  Game checks("3check", "4k3/8/8/8/8/8/8/4K2R w - - 2+3 0 1");
  // From h8 the rook attacks the king on e8 through the empty squares g8 and f8, so White's count
  // drops from 2 to 1 and Black's stays at 3.
  const Move check = checks.find(sq("h1"), sq("h8"));
  checks.play(check);
  EXPECT_EQ(checks.pos().state()->checksLeft[WHITE], 1);
  EXPECT_EQ(checks.pos().state()->checksLeft[BLACK], 3);
  EXPECT_TRUE(checks.pos().checkers().contains(sq("h8")));
  // The checks left are part of the state when the key is recomputed here, after one of them has
  // been used.
  EXPECT_EQ(checks.pos().key(), checks.pos().compute_position_hash());
}

}  // namespace
}  // namespace Corvantis
