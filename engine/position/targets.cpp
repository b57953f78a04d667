// Where a piece may go in the current position under the variant's movement
// rules: attack and quiet-move sets, the move region and the drop region.
//
// The attack tables answer on the whole grid and know nothing of palaces,
// cannons that may not use cannons, soldiers before the river or royal
// movement types; those rules are applied here, once, for every caller
// (generators, legality, evaluation). Variants whose finalisation marks them
// as needing none of these rules take the plain table path.
#include "position/position.h"

#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

Bitboard king_step_neighbours(const Bitboard& b) {
  return shift<NORTH>(b) | shift<SOUTH>(b) | shift<EAST>(b) | shift<WEST>(b) | shift<NORTH_EAST>(b) |
         shift<NORTH_WEST>(b) | shift<SOUTH_EAST>(b) | shift<SOUTH_WEST>(b);
}

Bitboard orthogonal_neighbours(const Bitboard& b) {
  return shift<NORTH>(b) | shift<SOUTH>(b) | shift<EAST>(b) | shift<WEST>(b);
}

constexpr Direction QUEEN_STEPS[8] = {NORTH, SOUTH, EAST, WEST, NORTH_EAST, NORTH_WEST, SOUTH_EAST, SOUTH_WEST};

// The square one step from s in direction d, or NO_SQUARE when the step leaves
// the board or wraps round a side.
Square step_on(Square s, Direction d, const Bitboard& board) {
  Square t = s + d;
  if (t < 0 || t >= SQUARE_NB || step_distance[s][t] != 1 || !board.contains(t)) return NO_SQUARE;
  return t;
}

// A soldier confined to its file until it stands on or beyond its promotion
// rank (the river in xiangqi). The rule looks at the board: only a soldier of
// colour c actually standing there has crossed.
bool soldier_has_crossed(const Position& pos, Color c, Square s) {
  const Variant& v = *pos.variant;
  if (pos.occupant[s] != make_piece(c, SOLDIER)) return false;
  Rank r = square_rank(s);
  return c == WHITE ? r >= v.soldierPromotionRank : r <= v.maxRank - v.soldierPromotionRank;
}

// Palace-diagonal additions of the pieces that move along them.
Bitboard palace_line_targets(const Position& pos, Color c, PieceType k, Square s, const Bitboard& occ) {
  const Variant& v = *pos.variant;
  switch (k) {
    case WAZIR:
      return v.diagonalLines & capture_targets_on(c, FERS, s, occ);
    case SOLDIER:
      return v.diagonalLines & capture_targets_on(c, PAWN, s, occ);
    case ROOK:
      return v.diagonalLines & capture_targets_on(c, BISHOP, s, occ);
    case JANGGI_CANNON: {
      Bitboard cannons = pos.typeSquares[JANGGI_CANNON];
      return (v.diagonalLines - cannons) & family_attacks(HOP_DIAGONAL, s, occ) &
             family_attacks(HOP_DIAGONAL, s, occ - cannons);
    }
    default:
      return Bitboard();
  }
}

// Common tail of both target sets: the special rules and the region; k is
// the type whose movement the table set a follows. Five arguments keep the
// set in registers: as a sixth it would go to the stack in two halves, which
// the processor cannot forward from the one wide store that wrote it.
Bitboard apply_piece_rules(const Position& pos, Color c, PieceType t, Square s, Bitboard a) {
  const Variant& v = *pos.variant;
  const Bitboard& occ = pos.typeSquares[ALL_PIECES];
  const PieceType k = t == KING ? v.kingType : t;
  if (t == SOLDIER && !soldier_has_crossed(pos, c, s)) a &= file_bb_of(s);
  if (t == JANGGI_CANNON) {
    // A Janggi cannon may neither hop over nor take a Janggi cannon.
    Bitboard cannons = pos.typeSquares[JANGGI_CANNON];
    a = (a - cannons) & capture_targets_on(c, JANGGI_CANNON, s, occ - cannons);
  }
  if (v.diagonalLines.contains(s)) a |= palace_line_targets(pos, c, k, s, occ);
  return a & pos.piece_move_region(c, t);
}

}  // namespace

Bitboard Position::piece_move_region(Color c, PieceType pt) const {
  Bitboard region = board_extent_of(variant->maxFile, variant->maxRank) - currentState->wallSet;
  const Bitboard& mobility = variant->mobilityRegion[c][pt];
  return mobility ? region & mobility : region;
}

Bitboard Position::capture_targets(Color c, PieceType pt, Square s) const {
  const Variant& v = *variant;
  const Bitboard& occ = typeSquares[ALL_PIECES];
  if (v.orthodoxAttackPath || v.stepperAttackPath)
    return capture_targets_on(c, pt, s, occ) & (board_extent_of(v.maxFile, v.maxRank) - currentState->wallSet);
  const PieceType k = pt == KING ? v.kingType : pt;
  return apply_piece_rules(*this, c, pt, s, capture_targets_on(c, k, s, occ));
}

Bitboard Position::quiet_targets(Color c, PieceType pt, Square s) const {
  const Variant& v = *variant;
  const Bitboard& occ = typeSquares[ALL_PIECES];
  if (v.orthodoxAttackPath || v.stepperAttackPath)
    return quiet_targets_on(c, pt, s, occ) & (board_extent_of(v.maxFile, v.maxRank) - currentState->wallSet);
  const PieceType k = pt == KING ? v.kingType : pt;
  Bitboard a = quiet_targets_on(c, k, s, occ);
  if (v.double_step_region(c).contains(s)) a |= initial_quiet_targets_on(c, k, s, occ);
  return apply_piece_rules(*this, c, pt, s, a);
}

bool Position::quiets_are_captures(PieceType pt) const {
  const Variant& v = *variant;
  // Both sets go through the same rules, from the royal movement type off
  // the plain path.
  const bool plain = v.orthodoxAttackPath || v.stepperAttackPath;
  return quiets_match_captures[pt == KING && !plain ? v.kingType : pt];
}

Bitboard Position::piece_drop_region(Color c, PieceType t) const {
  const Variant& v = *variant;
  const Bitboard& occ = typeSquares[ALL_PIECES];
  const Bitboard board = board_extent_of(v.maxFile, v.maxRank) - currentState->wallSet;
  const Bitboard firstRank = rank_bb(c == WHITE ? 0 : v.maxRank);
  Bitboard r = v.drop_region(c) & board;
  if (v.mobilityRegion[c][t]) r &= v.mobilityRegion[c][t];

  if (t == PAWN) {
    if (!v.promotionZonePawnDrops) r = r - v.promotion_region(c);
    if (!v.firstRankPawnDrops) r = r - firstRank;
  }
  if (t == v.dropNoDoubled && t != NO_PIECE_TYPE) {
    const Bitboard own = pieces(c, t);
    for (File f = 0; f <= v.maxFile; ++f)
      if (popcount(own & file_bb(f)) >= v.dropNoDoubledCount) r = r - file_bb(f);
  }
  if (t == ROOK && v.sittuyinRookDrop) r &= firstRank;

  if (v.enclosingDrop == ENCLOSING_NONE) return r;

  if (v.enclosingDropStart - occ) return r & v.enclosingDropStart;

  const Bitboard own = colorSquares[c];
  const Bitboard enemy = colorSquares[~c];
  switch (v.enclosingDrop) {
    case ENCLOSING_REVERSI: {
      r &= king_step_neighbours(enemy);
      Bitboard kept;
      for (Square x : r) {
        // Along some line from x a run of enemy pieces (walls passed over)
        // must end on an own piece that is not next to x.
        for (Direction d : QUEEN_STEPS) {
          Square y = step_on(x, d, board_extent_of(v.maxFile, v.maxRank));
          while (y != NO_SQUARE && (enemy.contains(y) || currentState->wallSet.contains(y)))
            y = step_on(y, d, board_extent_of(v.maxFile, v.maxRank));
          if (y != NO_SQUARE && own.contains(y) && step_distance[x][y] > 1) {
            kept |= x;
            break;
          }
        }
      }
      return kept;
    }
    case ENCLOSING_ATAXX:
    case ENCLOSING_QUADWRANGLE:
      return r & king_step_neighbours(own);
    case ENCLOSING_SNORT:
      return r - orthogonal_neighbours(enemy);
    case ENCLOSING_TOP:
      return r & (rank_bb(0) | (occ << 12));
    case ENCLOSING_ANYSIDE: {
      // A piece pushed in from an edge slides to the last empty square
      // before the first occupied one.
      Bitboard entries;
      auto push_in = [&](Square start, Direction d, int length) {
        if (occ.contains(start)) return;
        Square last = start;
        for (int i = 1; i < length; ++i) {
          Square next = start + d * i;
          if (occ.contains(next)) break;
          last = next;
        }
        entries |= last;
      };
      const int files = v.maxFile + 1, ranks = v.maxRank + 1;
      for (Rank rk = 0; rk <= v.maxRank; ++rk) {
        push_in(square_at(0, rk), EAST, files);
        push_in(square_at(v.maxFile, rk), WEST, files);
      }
      for (File f = 0; f <= v.maxFile; ++f) {
        push_in(square_at(f, 0), NORTH, ranks);
        push_in(square_at(f, v.maxRank), SOUTH, ranks);
      }
      return entries;
    }
    default:
      return r;
  }
}

}  // namespace Corvantis
