// Move generator behaviour beyond perft: the split into kinds, list order,
// evasion targets, the Janggi and xiangqi movement rules, drop regions and
// the bound on the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "position/movegen.h"
#include "position/test_position.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// The letter gives the file and everything after it the rank, both made zero-based. Reading the
// rank as a number lets Janggi and xiangqi squares use two digits: "e10" becomes file 4, rank 9.
Square sq(const char* name) { return square_at(name[0] - 'a', std::stoi(name + 1) - 1); }

Move normal(const char* from, const char* to) { return encode_move(MOVE_NORMAL, sq(from), sq(to)); }

using Generator = ScoredMove* (*)(const Position&, ScoredMove*, ScoredMove*);

// Runs one generator on a buffer as large as a HeapMoveList and passes its end as the limit, so
// walling variants cannot write past it. Only the move half is copied out, since generators leave
// the other half unset. List order is kept, which the order tests rely on.
std::vector<Move> moves_of(Generator gen, const Position& pos) {
  std::vector<ScoredMove> buffer(HEAP_LIST_MOVES);
  ScoredMove* end = gen(pos, buffer.data(), buffer.data() + buffer.size());
  std::vector<Move> moves;
  for (ScoredMove* it = buffer.data(); it != end; ++it) moves.push_back(it->move);
  return moves;
}

bool has(const std::vector<Move>& moves, Move m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); }

Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b;
  for (const char* n : names) b |= sq(n);
  return b;
}

// Captures and quiets together are the non-evasions; only the pass and the
// wall-only move are written by both.
TEST(MoveGeneration, CapturesAndQuietsMakeTheNonEvasions) {
  const struct {
    const char* variant;
    const char* fen;
  } cases[] = {
      {"chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
      {"chess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"},
      {"chess", "8/5k2/8/2Pp4/2B5/1K6/8/8 w - d6 0 1"},
      {"crazyhouse", "r1bqk2r/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/R1BQK2R[Nbp] w KQkq - 0 5"},
      {"shogi", "lnsgk2nl/1r4gs1/p1pppp1pp/1p4p2/7P1/2P6/PP1PPPP1P/1SG4R1/LN2KGSNL[Bb] w - - 0 6"},
      {"shogi", "4k4/1r7/1P7/9/9/9/9/9/4K4[RBp] w - - 0 1"},
      {"berolina", "2n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1"},
      {"xiangqi", "startpos"},
      {"janggi", "startpos"},
      {"janggi", "r1ba1abnr/4k4/1c2n2c1/p1p1p1p1p/9/2P6/P3P1P1P/1C2B2C1/4K4/RN1A1ABNR b - - 2 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.fen);
    VariantPosition vp(c.variant, c.fen);
    ASSERT_NE(vp.variant, nullptr);
    // Non-evasions may only be asked for out of check, so a case whose side to move is in check
    // would make the comparison meaningless.
    ASSERT_FALSE(vp.pos().checkers());
    std::vector<Move> split = moves_of(generate_captures, vp.pos());
    // The quiets write the passes again. Leaving them in the captures as well would count each one
    // twice against the single copy in the non-evasions.
    split.erase(std::remove_if(split.begin(), split.end(), is_pass_move), split.end());
    const std::vector<Move> quiets = moves_of(generate_quiets, vp.pos());
    split.insert(split.end(), quiets.begin(), quiets.end());
    std::vector<Move> all = moves_of(generate_non_evasions, vp.pos());
    // The split list and the one-pass list come in different orders, so both are sorted.
    // Duplicates survive sorting, so a move generated twice by one side still fails the
    // comparison.
    std::sort(split.begin(), split.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(split, all);
  }
}

// Along random games of every built-in variant: out of check, captures and
// quiets together are the non-evasions and the quiet checks are quiets; in
// check, the evasions keep every legal move of the full list.
TEST(MoveGeneration, KindsAgreeAlongRandomGames) {
  Testing::init_engine_tables();
  // A fixed seed replays the same games on each run, so a failure can be reproduced. It must not
  // be zero: the xorshift step below maps zero to zero and would pick the first legal move
  // forever.
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  auto next = [&seed] {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return seed;
  };
  auto sorted = [](std::vector<Move> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  for (const std::string& name : variant_catalogue.list_names()) {
    SCOPED_TRACE(name);
    VariantPosition vp(name, "startpos");
    Position& pos = vp.pos();
    // Applies the same filter as the legal list: a drop needs its piece in hand (unless the hand
    // is unlimited), then is_legal decides. The hand is looked up by hand_piece_type, because the
    // type that lands on the board can differ from the type held.
    auto legal_of = [&pos](const std::vector<Move>& moves) {
      std::vector<Move> kept;
      for (Move m : moves)
        if ((move_type(m) != MOVE_DROP || pos.variant->unlimitedHand || pos.in_hand(pos.activeColor, hand_piece_type(m)) > 0) &&
            pos.is_legal(m))
          kept.push_back(m);
      return kept;
    };
    // A game stops after 60 plies, or earlier once the legal list is empty. The FEN in the trace
    // identifies the position where a check failed.
    for (int ply = 0; ply < 60; ++ply) {
      SCOPED_TRACE(pos.write_fen());
      HeapMoveList legal(pos);
      if (legal.empty()) break;
      const std::vector<Move> all = moves_of(generate_non_evasions, pos);
      if (!pos.checkers()) {
        std::vector<Move> split = moves_of(generate_captures, pos);
        split.erase(std::remove_if(split.begin(), split.end(), is_pass_move), split.end());
        // In two-board play the quiets can contain drops of a piece not in hand. The non-evasions
        // are expected without them, so they are left out of the split before comparing.
        for (Move m : moves_of(generate_quiets, pos))
          if (move_type(m) != MOVE_DROP || pos.variant->unlimitedHand || pos.in_hand(pos.activeColor, hand_piece_type(m)) > 0)
            split.push_back(m);
        EXPECT_EQ(sorted(split), sorted(all));
        // Here the quiets stay unfiltered, so that a checking drop of a piece not in hand also
        // finds its counterpart.
        const std::vector<Move> quiets = moves_of(generate_quiets, pos);
        for (Move m : moves_of(generate_quiet_checks, pos)) EXPECT_TRUE(has(quiets, m)) << m;
      } else {
        // Castling out of check is never generated, so the legality test
        // does not look at the king's own square.
        std::vector<Move> withoutCastling = all;
        // The removal applies only to a side that has a KING. A side without one keeps its
        // castlings in the list being compared.
        if (pos.count(pos.activeColor, KING))
          withoutCastling.erase(std::remove_if(withoutCastling.begin(), withoutCastling.end(),
                                               [](Move m) { return move_type(m) == MOVE_CASTLING; }),
                                withoutCastling.end());
        // Both lists are pseudo-legal, and the evasions are already narrowed to moves that may
        // answer the check. They can only be expected to agree after the legality filter.
        EXPECT_EQ(sorted(legal_of(moves_of(generate_evasions, pos))), sorted(legal_of(withoutCastling)));
      }
      // The modulo is defined because an empty list has already ended the loop. The move is copied
      // out before the position changes under the list.
      const Move m = legal.begin()[next() % legal.size()].move;
      // Each ply gets a state of its own in vp.states. Whether the move checks is worked out while
      // the arguments are evaluated, so still on the position before the move.
      pos.apply_move(m, vp.states.emplace_back(), pos.checks_opponent(m));
    }
  }
}

TEST(MoveGeneration, PromotionsComeHighestTypeFirst) {
  VariantPosition vp("chess", "3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  const std::vector<Move> moves = moves_of(generate_captures, vp.pos());
  const Square e7 = sq("e7"), d8 = sq("d8"), e8 = sq("e8");
  // The comparison covers the whole list in order: four promotions for the capture on d8, four for
  // the push to e8, and nothing else, as the king on e1 has nothing to take.
  const std::vector<Move> expected = {
      // captures on the 11-diagonal first, then the push
      encode_move(MOVE_PROMOTION, e7, d8, QUEEN),  encode_move(MOVE_PROMOTION, e7, d8, ROOK),
      encode_move(MOVE_PROMOTION, e7, d8, BISHOP), encode_move(MOVE_PROMOTION, e7, d8, KNIGHT),
      encode_move(MOVE_PROMOTION, e7, e8, QUEEN),  encode_move(MOVE_PROMOTION, e7, e8, ROOK),
      encode_move(MOVE_PROMOTION, e7, e8, BISHOP), encode_move(MOVE_PROMOTION, e7, e8, KNIGHT),
  };
  EXPECT_EQ(moves, expected);
}

TEST(MoveGeneration, EvasionTargets) {
  {
    SCOPED_TRACE("a knight check can only be met by taking the knight or moving the king");
    VariantPosition vp("chess", "4k3/8/8/8/8/3n4/2B5/R3K3 w Q - 0 1");
    const std::vector<Move> moves = moves_of(generate_evasions, vp.pos());
    EXPECT_TRUE(has(moves, normal("c2", "d3")));
    // Nothing can be put between a knight and its target, so a move by any piece other than the
    // king must land on d3, the checker's square.
    for (Move m : moves) EXPECT_TRUE(from_square(m) == sq("e1") || to_square(m) == sq("d3")) << m;
    // White holds the queen-side right and b1, c1 and d1 are empty, so castling is missing here
    // only because the king is in check.
    for (Move m : moves) EXPECT_NE(move_type(m), MOVE_CASTLING);
  }
  {
    SCOPED_TRACE("a rook check can be blocked");
    // The rook on e8 checks down file e. Rook a4 to e4 lands between e8 and e1, while a5 is off
    // that line and leaves the check standing.
    VariantPosition vp("chess", "4r1k1/8/8/8/R7/8/8/4K3 w - - 0 1");
    const std::vector<Move> moves = moves_of(generate_evasions, vp.pos());
    EXPECT_TRUE(has(moves, normal("a4", "e4")));
    EXPECT_FALSE(has(moves, normal("a4", "a5")));
  }
  {
    SCOPED_TRACE("double check: king moves only");
    // The knight on d3 and the rook on h1 both check e1, the latter through the empty f1 and g1.
    // No single move by another piece can answer both.
    VariantPosition vp("chess", "4k3/8/8/8/8/3n4/8/R3K2r w Q - 0 1");
    for (Move m : moves_of(generate_evasions, vp.pos())) EXPECT_EQ(from_square(m), sq("e1")) << m;
  }
  {
    SCOPED_TRACE("a Janggi horse check can be blocked on the horse's leg");
    // The horse on c3 reaches the king on e2 by way of d3, so a piece on d3 stops it. The chariot
    // gets there from d5 through the empty d4.
    VariantPosition vp("janggi", "9/4k4/9/4p4/9/3R5/9/2n6/4K4/9 w - - 0 1");
    ASSERT_TRUE(vp.pos().checkers());
    EXPECT_TRUE(has(moves_of(generate_evasions, vp.pos()), normal("d5", "d3")));
    EXPECT_TRUE(HeapMoveList(vp.pos()).contains(normal("d5", "d3")));
  }
}

TEST(MoveGeneration, JanggiPalaceCannonAndKingTargets) {
  // These tests query the target sets directly, with piece type and square as arguments, so the
  // piece need not stand there. The sets show reach and are not masked by occupancy: the empty e2
  // counts as a capture target, and d1 is a quiet target of the king although the chariot stands
  // on it.
  VariantPosition vp("janggi", "9/4k4/9/9/9/9/9/9/9/3R5 w - - 0 1");
  const Position& pos = vp.pos();
  {
    SCOPED_TRACE("a chariot on a palace corner runs along the diagonal to the far corner");
    const Bitboard t = pos.capture_targets(WHITE, ROOK, sq("d1"));
    EXPECT_TRUE(t.contains(sq("e2")));
    EXPECT_TRUE(t.contains(sq("f3")));
    EXPECT_FALSE(t.contains(sq("g4")));
    // d4 lies just outside the palace, which spans d1 to f3, so a chariot there has no diagonal to
    // follow.
    EXPECT_FALSE(pos.capture_targets(WHITE, ROOK, sq("d4")).contains(sq("e5")));
  }
  {
    SCOPED_TRACE("the king keeps to the palace lines");
    EXPECT_EQ(pos.quiet_targets(WHITE, KING, sq("e2")),
              squares({"d1", "e1", "f1", "d2", "f2", "d3", "e3", "f3"}));
    // d2 is the middle of a palace side and has no diagonal line, so only the straight steps
    // remain. The corner d1 below does have one, which adds e2.
    EXPECT_EQ(pos.quiet_targets(WHITE, KING, sq("d2")), squares({"d1", "d3", "e2"}));
    EXPECT_EQ(pos.quiet_targets(WHITE, KING, sq("d1")), squares({"d2", "e1", "e2"}));
  }
  {
    SCOPED_TRACE("a soldier in the enemy palace also steps forward along its diagonal");
    VariantPosition soldier("janggi", "5k3/9/3P5/9/9/9/9/9/9/3K5 w - - 0 1");
    EXPECT_EQ(soldier.pos().capture_targets(WHITE, SOLDIER, sq("d8")), squares({"c8", "e8", "d9", "e9"}));
  }
  {
    SCOPED_TRACE("a cannon needs a screen that is not a cannon and never takes a cannon");
    VariantPosition cannons("janggi", "4k4/9/9/4c4/9/4C4/9/4C4/9/3K5 w - - 0 1");
    // The first piece above e3 is the cannon on e5, which cannot serve as a screen, and below e3
    // the file is empty. No square of file e is left.
    EXPECT_FALSE(cannons.pos().quiet_targets(WHITE, JANGGI_CANNON, sq("e3")) & file_bb(4));
    VariantPosition horse("janggi", "4k4/9/9/4c4/9/4N4/9/4C4/9/3K5 w - - 0 1");
    // With a horse on e5 as the screen, the cannon can land on e6 behind it. The next piece, on
    // e7, is a cannon and is therefore excluded.
    const Bitboard t = horse.pos().capture_targets(WHITE, JANGGI_CANNON, sq("e3"));
    EXPECT_TRUE(t.contains(sq("e6")));
    EXPECT_FALSE(t.contains(sq("e7")));
  }
}

TEST(MoveGeneration, XiangqiSoldierCrossesTheRiver) {
  VariantPosition vp("xiangqi", "4k4/9/9/9/2P6/9/4P4/9/9/4K4 w - - 0 1");
  // On a board of ten ranks the river runs between ranks 5 and 6. The soldier on e4 has not
  // crossed and only steps forward; the one on c6 has, and gains both sideways steps.
  EXPECT_EQ(vp.pos().quiet_targets(WHITE, SOLDIER, sq("e4")), squares({"e5"}));
  EXPECT_EQ(vp.pos().quiet_targets(WHITE, SOLDIER, sq("c6")), squares({"b6", "c7", "d6"}));
}

TEST(MoveGeneration, DropRegions) {
  {
    SCOPED_TRACE("crazyhouse pawns are never dropped on the first or last rank");
    VariantPosition vp("crazyhouse", "4k3/8/8/8/8/8/8/4K3[P] w - - 0 1");
    const Bitboard r = vp.pos().piece_drop_region(WHITE, PAWN);
    EXPECT_FALSE(r & (rank_bb(0) | rank_bb(7)));
    EXPECT_TRUE(r.contains(sq("e4")));
  }
  {
    SCOPED_TRACE("no second shogi pawn on a file");
    VariantPosition vp("shogi", "4k4/9/9/9/9/4P4/9/9/4K4[P] w - - 0 1");
    const Bitboard r = vp.pos().piece_drop_region(WHITE, SHOGI_PAWN);
    EXPECT_FALSE(r & file_bb(4));
    EXPECT_TRUE(r.contains(sq("d5")));
  }
  {
    SCOPED_TRACE("anyside: a piece pushed in from an edge slides to the last empty square");
    VariantPosition base("flipersi", "startpos");
    ASSERT_NE(base.variant, nullptr);
    // The rule is changed on a copy, which leaves the catalogue's variant as it was. The copy is
    // declared before the position because the position is set up with a pointer to it.
    Variant anyside = *base.variant;
    anyside.enclosingDrop = ENCLOSING_ANYSIDE;
    anyside.enclosingDropStart = Bitboard();
    const Bitboard extent = board_extent_of(7, 7);
    const Bitboard ring = extent & (file_bb(0) | file_bb(7) | rank_bb(0) | rank_bb(7));
    Position pos;
    PlyState st;
    pos.read_fen(&anyside, "8/8/8/8/8/8/8/8[Pp] w - - 0 1", false, &st, nullptr);
    // On an empty 8 x 8 board a piece pushed in from one edge slides to the opposite edge, so
    // exactly the 28 ring squares can be reached.
    EXPECT_EQ(pos.piece_drop_region(WHITE, IMMOBILE_PIECE), ring);
    PlyState st2;
    pos.read_fen(&anyside, "8/8/8/8/8/8/8/2P5[Pp] w - - 0 1", false, &st2, nullptr);
    // c1 is taken, so nothing enters file c from below: c8 was only reachable
    // that way; a piece pushed down file c stops on c2.
    EXPECT_EQ(pos.piece_drop_region(WHITE, IMMOBILE_PIECE), (ring - squares({"c1", "c8"})) | square_bb(sq("c2")));
  }
}

TEST(MoveWriters, GatingAndWallCopies) {
  {
    SCOPED_TRACE("a move from a gate square: the plain move, then one copy per type in hand, ascending");
    VariantPosition vp("seirawan", "startpos");
    ASSERT_NE(vp.variant, nullptr);
    const std::vector<Move> moves = moves_of(generate_non_evasions, vp.pos());
    const auto plain = std::find(moves.begin(), moves.end(), normal("g1", "f3"));
    ASSERT_NE(plain, moves.end());
    // Guards the loop below, which reads the two entries after the plain move.
    ASSERT_GE(moves.end() - plain, 3);
    PieceType last = NO_PIECE_TYPE;
    for (auto it = plain + 1; it != plain + 3; ++it) {
      // A gated copy is the plain move plus the gated type times 262144 and the gate square times
      // 16777216. Taking both away must give back the plain move exactly.
      EXPECT_EQ(*it - move_piece_type(*it) * 262144 - second_square(*it) * 16777216, *plain);
      EXPECT_EQ(second_square(*it), sq("g1"));
      EXPECT_GT(move_piece_type(*it), last);
      EXPECT_GT(vp.pos().in_hand(WHITE, move_piece_type(*it)), 0);
      last = move_piece_type(*it);
    }
  }
  {
    SCOPED_TRACE("no piece is gated onto a square the castling rook lands on");
    // King-side castling takes the king from f1 to g1 and the rook from h1 to f1. Both start
    // squares are gates, but f1 is filled again by the rook, so only h1 can receive a piece.
    VariantPosition vp("seirawan", "4k3/8/8/8/8/8/8/5K1R[HE] w FH - 0 1");
    ASSERT_TRUE(vp.pos().currentState->gateSquares[WHITE].contains(sq("f1")));
    int rookSquareCopies = 0;
    for (Move m : moves_of(generate_non_evasions, vp.pos())) {
      if (move_type(m) != MOVE_CASTLING || !move_piece_type(m)) continue;
      EXPECT_NE(second_square(m), sq("f1"));
      rookSquareCopies += second_square(m) == sq("h1");
    }
    // One copy for each of the two types in hand, both on h1.
    EXPECT_EQ(rookSquareCopies, 2);
  }
  {
    SCOPED_TRACE("edge: walls go on the board's outer ring or next to a wall");
    VariantPosition base("snailtrail", "startpos");
    ASSERT_NE(base.variant, nullptr);
    Variant edge = *base.variant;
    edge.wallingRule = WALLING_EDGE;
    Position pos;
    PlyState st;
    pos.read_fen(&edge, "6p/7/7/7/7/6*/P6 w - - 0 1", false, &st, nullptr);
    ASSERT_TRUE(st.wallSet.contains(sq("g2")));
    std::vector<Move> toB2;
    for (Move m : moves_of(generate_non_evasions, pos))
      if (to_square(m) == sq("b2")) toB2.push_back(m);
    // The 24 ring squares of the 7 x 7 board without g7 (Black's piece) and the
    // wall g2, plus f2 next to the wall; a1 is empty once the piece has left.
    EXPECT_EQ(toB2.size(), 23u);
    // The total is 24 - 2 + 1 = 23. It also shows that only straight neighbours of a wall count:
    // f3 touches g2 diagonally, is not on the ring, and would have made it 24.
    EXPECT_TRUE(has(toB2, normal("a1", "b2") + sq("f2") * 16777216));
    EXPECT_TRUE(has(toB2, normal("a1", "b2") + sq("a1") * 16777216));
    EXPECT_FALSE(has(toB2, normal("a1", "b2") + sq("c3") * 16777216));
  }
  {
    SCOPED_TRACE("the past rule walls the square just left, and writes no plain move");
    VariantPosition vp("snailtrail", "startpos");
    ASSERT_NE(vp.variant, nullptr);
    const std::vector<Move> moves = moves_of(generate_non_evasions, vp.pos());
    // Three destinations with one possible wall each. A plain move written beside each walled one
    // would double the count.
    EXPECT_EQ(moves.size(), 3u);
    for (Move m : moves) EXPECT_EQ(second_square(m), sq("a1")) << m;
  }
}

// Walling copies can outgrow any list: the generator stops at the limit.
TEST(MoveGeneration, ListIsCutShortNeverOverrun) {
  VariantPosition vp("isolation", "startpos");
  ASSERT_NE(vp.variant, nullptr);
  ASSERT_NE(vp.variant->wallingRule, WALLING_NONE);
  // Every entry starts as -1, so a write past the fourth one shows up in the loop below.
  std::vector<ScoredMove> buffer(16, ScoredMove{-1, -1});
  ScoredMove* end = generate_non_evasions(vp.pos(), buffer.data(), buffer.data() + 4);
  EXPECT_EQ(end, buffer.data() + 4);
  for (std::size_t i = 4; i < buffer.size(); ++i) EXPECT_EQ(buffer[i].move, -1);
  // Confirms that the full list is longer than four entries, so the short one above really was cut
  // at the limit.
  EXPECT_GT(moves_of(generate_non_evasions, vp.pos()).size(), 4u);
}

TEST(MoveGeneration, QuietChecks) {
  VariantPosition vp("chess", "4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1");
  const std::vector<Move> moves = moves_of(generate_quiet_checks, vp.pos());
  EXPECT_TRUE(has(moves, normal("a1", "a8")));
  EXPECT_FALSE(has(moves, normal("a1", "a2")));
  EXPECT_FALSE(has(moves, normal("e2", "e3")));

  // A pawn that screens a diagonal to the king uncovers a check when pushed;
  // one that screens the king's file does not.
  VariantPosition diagonal("chess", "7k/8/8/8/3P4/8/1B6/6K1 w - - 0 1");
  // The pawn on d4 blocks the line from b2 to h8. Pushed to d5 it leaves that diagonal and the
  // bishop gives check; in the next position e4 to e5 stays on file e and still blocks the rook.
  EXPECT_TRUE(has(moves_of(generate_quiet_checks, diagonal.pos()), normal("d4", "d5")));
  VariantPosition file("chess", "4k3/8/8/8/4P3/8/8/4R1K1 w - - 0 1");
  EXPECT_FALSE(has(moves_of(generate_quiet_checks, file.pos()), normal("e4", "e5")));
}

TEST(LegalMoves, HeapListAndDecidedGames) {
  VariantPosition start("chess", "startpos");
  HeapMoveList legal(start.pos());
  EXPECT_EQ(legal.size(), 20u);
  EXPECT_TRUE(legal.contains(normal("e2", "e4")));
  EXPECT_FALSE(legal.contains(NULL_MOVE));

  // Generated a2a3 a2a4 Kg1 Kg2 Kh2; Kg1 walks into the bishop, and the last
  // entry takes its place.
  VariantPosition bishop("chess", "k7/8/8/2b5/8/8/P7/7K w - - 0 1");
  HeapMoveList filtered(bishop.pos());
  std::vector<Move> got;
  for (const ScoredMove& sm : filtered) got.push_back(sm.move);
  // Kh2, the last of five, takes the third place left by Kg1 and so ends up ahead of Kg2.
  // Filtering therefore does not preserve generation order.
  EXPECT_EQ(got, (std::vector<Move>{normal("a2", "a3"), normal("a2", "a4"), normal("h1", "h2"), normal("h1", "g2")}));

  // The white king has reached the centre: the game is over, nothing is legal.
  VariantPosition hill("kingofthehill", "k7/8/8/8/3K4/8/8/8 b - - 0 1");
  EXPECT_TRUE(HeapMoveList(hill.pos()).empty());
  // The generators do not look at the automatic game end. Only the legal list does, so they still
  // return moves here.
  EXPECT_FALSE(moves_of(generate_non_evasions, hill.pos()).empty());
}

// A two-board side may drop a piece it does not hold, owed by the partner
// board, but only where it checks; the legal list never keeps such drops.
TEST(LegalMoves, TwoBoardDropsOnCredit) {
  VariantPosition vp("bughouse", "4k3/8/8/8/8/8/8/4K3[] w - - 0 1");
  ASSERT_NE(vp.variant, nullptr);
  int drops = 0;
  for (Move m : moves_of(generate_quiets, vp.pos())) {
    if (move_type(m) != MOVE_DROP) continue;
    ++drops;
    // A drop on credit is accepted only on a square from which that type would check the king on
    // e8.
    EXPECT_TRUE(vp.pos().currentState->checkingSquares[move_piece_type(m)].contains(to_square(m))) << m;
  }
  // pawn d7 f7, knight 4 squares, bishop 7, rook 13, queen 20
  EXPECT_EQ(drops, 46);
  for (const ScoredMove& sm : HeapMoveList(vp.pos())) EXPECT_NE(move_type(sm.move), MOVE_DROP);
}

TEST(LegalMovesDeathTest, HeapFailureEndsTheProcess) {
  // No heap can supply a block this large, so the failure path must run. The death test matches
  // its pattern against standard error, while the report goes to standard output, hence the empty
  // pattern; the exit status is what is tested.
  EXPECT_EXIT(alloc_move_buffer(SIZE_MAX / 2), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace Corvantis
