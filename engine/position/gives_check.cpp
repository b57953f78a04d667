// Whether a move gives check, decided before the move is made.
//
// Ordinary direct checks are one bit test against the state's checking
// squares. Pieces whose attacks depend on screens or legs (hoppers, lame
// leapers, Janggi cannons) are computed from the attack tables at the
// occupancy after the move, and discovered checks are looked for only when the
// mover shields the enemy king or the side to move owns a piece with such
// irregular attacks.
#include "position/position.h"

#include "position/move_writers.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

constexpr std::uint32_t family_bit(RiderFamily f) { return std::uint32_t(1) << f; }

// Families whose targets from the destination cannot be read off the checking
// squares (those were computed with the mover still on its origin).
constexpr std::uint32_t SCREENED_FAMILIES = family_bit(HOP_RANK) | family_bit(HOP_FILE) | family_bit(LAME_KNIGHT) |
                                            family_bit(LAME_ZEBRA) | family_bit(HOP_DIAGONAL) |
                                            family_bit(HOP_NEXT_RANK) | family_bit(HOP_NEXT_FILE) |
                                            family_bit(HOP_NEXT_DIAGONAL);
static_assert(SCREENED_FAMILIES == 0x3B58);

}  // namespace

bool Position::checks_opponent(Move m) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;
  const Color them = ~us;
  const Bitboard theirKings = pieces(them, KING);
  if (!theirKings) return false;
  const Square ksq = lsb(theirKings);

  const MoveType type = move_type(m);
  const bool drop = type == MOVE_DROP;
  const Square from = from_square(m);
  const Square to = to_square(m);
  const PieceType moved = drop ? move_piece_type(m) : piece_type(occupant[from]);

  // A pass or wall-only move leaves its piece where it stands.
  Bitboard occ = pieces() | to;
  if (!drop && from != to) occ = occ - square_bb(from);
  Bitboard cannons = typeSquares[JANGGI_CANNON];
  if (moved == JANGGI_CANNON) {
    if (!drop) cannons = cannons - square_bb(from);
    cannons |= to;
  } else {
    cannons = cannons - square_bb(to);
  }

  const bool captures = occupant[to] != NO_PIECE && to != from && type != MOVE_CASTLING;
  const bool petrifying =
      has_piece(v.petrifyOnCaptureTypes, moved) && (captures || type == MOVE_EN_PASSANT);

  // Direct check by the moved piece.
  if ((type == MOVE_NORMAL || type == MOVE_EN_PASSANT || type == MOVE_DROP || type == MOVE_SPECIAL) && !petrifying) {
    if (moved == JANGGI_CANNON) {
      if (capture_targets_on(us, JANGGI_CANNON, to, occ).contains(ksq) &&
          capture_targets_on(us, JANGGI_CANNON, to, occ - cannons).contains(ksq))
        return true;
    } else if (capture_families[moved] & SCREENED_FAMILIES) {
      if (capture_targets_on(us, moved, to, occ).contains(ksq)) return true;
    } else if (st.checkingSquares[moved].contains(to)) {
      return true;
    }
  }

  // Discovered check.
  const bool irregular = bool(pieces(us) & st.specialCheckPieces);
  if (drop ? irregular : (st.royalBlockers[them].contains(from) || irregular)) {
    if (attackers_of_square(ksq, occ, us, cannons) & occ) return true;
  }

  // A piece gated in on the gate square.
  if ((type == MOVE_NORMAL || type == MOVE_CASTLING) && move_piece_type(m) != NO_PIECE_TYPE) {
    const Square gate = second_square(m);
    if (capture_targets_on(us, move_piece_type(m), gate, (pieces() - square_bb(from)) | to).contains(ksq)) return true;
  }

  // A petrifying capture turns the mover into a wall: nothing more can check.
  if (petrifying) return false;

  // Palace diagonals.
  if (v.diagonalLines.contains(ksq) && v.diagonalLines.contains(to)) {
    switch (moved) {
      case WAZIR:
        if (capture_targets_on(us, FERS, to, occ).contains(ksq)) return true;
        break;
      case SOLDIER:
        if (capture_targets_on(us, PAWN, to, occ).contains(ksq)) return true;
        break;
      case ROOK:
        if (capture_targets_on(us, BISHOP, to, occ).contains(ksq)) return true;
        break;
      case JANGGI_CANNON:
        if (family_attacks(HOP_DIAGONAL, to, occ).contains(ksq) &&
            family_attacks(HOP_DIAGONAL, to, occ - cannons).contains(ksq))
          return true;
        break;
      default:
        break;
    }
  }

  switch (type) {
    case MOVE_EN_PASSANT: {
      const Square captured = MoveWriters::en_passant_victim(*this, us, to);
      Bitboard occ2 = (pieces() - square_bb(from)) | to;
      if (captured != NO_SQUARE) occ2 = occ2 - square_bb(captured);
      return bool(attackers_of_square(ksq, occ2, us, typeSquares[JANGGI_CANNON]) & occ2);
    }
    case MOVE_PROMOTION:
      return capture_targets_on(us, move_piece_type(m), to, pieces() - square_bb(from)).contains(ksq);
    case MOVE_PIECE_PROMOTION:
      return capture_targets_on(us, v.promotedPieceType[moved], to, pieces() - square_bb(from)).contains(ksq);
    case MOVE_PIECE_DEMOTION:
      return capture_targets_on(us, piece_type(unpromotedOccupant[from]), to, pieces() - square_bb(from)).contains(ksq);
    case MOVE_CASTLING: {
      const bool kingSide = to > from;
      const Rank rank = us == WHITE ? v.castlingRank : v.maxRank - v.castlingRank;
      const Square kto = square_at(kingSide ? v.castlingKingsideFile : v.castlingQueensideFile, rank);
      const Square rto = kingSide ? kto - 1 : kto + 1;
      const Bitboard occC = ((pieces() - square_bb(from)) - square_bb(to)) | kto | rto;
      if (v.castlingRank > 0 && (st.royalBlockers[them].contains(to) || irregular))
        if (attackers_of_square(ksq, occC, us, cannons) & occC) return true;
      const PieceType r = piece_type(occupant[to]);
      return reach_captures[us][r][rto].contains(ksq) && capture_targets_on(us, r, rto, occC).contains(ksq);
    }
    default:
      return false;
  }
}

}  // namespace Corvantis
