// Move validity and legality.
//
// is_generatable vets moves that did not come from this position's generator
// (table moves, killers, counter moves): cheap tests for ordinary moves, and
// for every other kind a look-up in the generated list, because the rules for
// promotions, castling, gating and specials are not worth restating here.
// is_legal applies, in a fixed order, every rule that forbids an otherwise
// generatable move and ends with the test that the mover's king is not left
// attacked.
#include "position/position.h"

#include "position/move_writers.h"
#include "position/movegen.h"
#include "position/scratch_moves.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

inline bool is_dark(Square s) { return ((square_file(s) + square_rank(s)) & 1) == 0; }

inline Bitboard king_steps(Square s) { return reach_captures[WHITE][KING][s]; }

// Destination of the king and of the rook in a castling move.
struct CastlingSquares {
  Square kto, rto;
};

inline CastlingSquares castling_squares(const Variant& v, Color us, Square from, Square rookSq) {
  const bool kingSide = rookSq > from;
  const Rank rank = us == WHITE ? v.castlingRank : v.maxRank - v.castlingRank;
  const Square kto = square_at(kingSide ? v.castlingKingsideFile : v.castlingQueensideFile, rank);
  return {kto, kingSide ? kto - 1 : kto + 1};
}

}  // namespace

bool Position::is_generatable(Move m) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;
  const Color them = ~us;
  const MoveType type = move_type(m);
  const Square to = to_square(m);
  const Square from = from_square(m);
  const Bitboard onBoard = board_extent_of(v.maxFile, v.maxRank) - st.wallSet;
  if (!onBoard.contains(to)) return false;

  PieceType moved;
  if (type == MOVE_DROP) {
    const PieceType dropped = move_piece_type(m);
    const PieceType inHand = hand_piece_type(m);
    if (!v.pieceDrops || dropped == NO_PIECE_TYPE) return false;
    if (!v.unlimitedHand && in_hand(us, inHand) < 1) {
      // Two-board play lets a side drop on credit within limits.
      if (!v.twoBoards || dropped == KING) return false;
      const int minorFloor = dropped == PAWN ? -1 : 0;
      if (in_hand(us, PAWN) < minorFloor || in_hand(us, KNIGHT) < minorFloor || in_hand(us, BISHOP) < minorFloor ||
          in_hand(us, ROOK) < 0 || in_hand(us, QUEEN) < 0)
        return false;
    }
    if (!piece_drop_region(us, dropped).contains(to) || !is_empty(to)) return false;
    if (dropped != inHand && !(v.dropPromoted && dropped == v.promotedPieceType[inHand])) return false;
    moved = dropped;
  } else {
    // A move from outside may carry any bits; only grid squares index the board.
    if (from >= SQUARE_NB) return false;
    // A plain pass is written on the king's square (without a king, on the
    // lowest own piece) whenever the side may pass, also in check. Janggi
    // table moves are often passes, so they skip the list.
    if (m == encode_move(MOVE_SPECIAL, from, from) && v.wallingRule == WALLING_NONE && !v.wallOrMove) {
      const Bitboard own = pieces(us);
      const Bitboard kings = pieces(us, KING);
      return (v.can_pass(us) || v.pass_on_stalemate(us)) && own && from == (kings ? lsb(kings) : lsb(own));
    }
    if (type != MOVE_NORMAL || move_piece_type(m) != NO_PIECE_TYPE) {
      ScratchMoves list;
      list.set_end(st.checkingPieces ? generate_evasions(*this, list.data(), list.limit())
                                     : generate_non_evasions(*this, list.data(), list.limit()));
      for (const ScoredMove& sm : list)
        if (sm.move == m) return true;
      return false;
    }

    if (v.wallingRule != WALLING_NONE && (!v.wallOrMove || from == to)) {
      const Square gate = second_square(m);
      const Bitboard after = (pieces() - square_bb(from)) | to;
      if (!onBoard.contains(gate) || after.contains(gate) || !v.walling_region(us).contains(gate)) return false;
      switch (v.wallingRule) {
        case WALLING_ARROW:
          if (!quiet_targets_on(us, piece_type(occupant[from]), to, pieces() - square_bb(from)).contains(gate))
            return false;
          break;
        case WALLING_PAST:
          if (gate != from) return false;
          break;
        case WALLING_EDGE: {
          const bool onEdge = square_file(gate) == 0 || square_file(gate) == v.maxFile || square_rank(gate) == 0 ||
                              square_rank(gate) == v.maxRank;
          if (!onEdge && !(leap_captures[WHITE][WAZIR][gate] & st.wallSet)) return false;
          break;
        }
        default:
          break;
      }
    }

    if (occupant[from] == NO_PIECE || piece_color(occupant[from]) != us) return false;
    if (occupant[to] != NO_PIECE && piece_color(occupant[to]) == us) return false;
    moved = piece_type(occupant[from]);
    const bool captures = occupant[to] != NO_PIECE;

    if (v.mandatoryPiecePromotion) {
      const bool promoted = promotedSquares.contains(from);
      const bool canChange = promoted ? v.pieceDemotion : v.promotedPieceType[moved] != NO_PIECE_TYPE;
      const Bitboard zone = v.promotion_region(us);
      if (canChange && (zone.contains(from) || zone.contains(to)) && !(v.piecePromotionOnCapture && !captures))
        return false;
    }

    if (moved == PAWN) {
      if (v.mandatoryPawnPromotion && v.promotion_region(us).contains(to) && !v.sittuyinPromotion) return false;
      const Direction up = us == WHITE ? NORTH : SOUTH;
      const bool ok =
          (reach_captures[us][PAWN][from].contains(to) && pieces(them).contains(to)) ||
          (to == from + up && is_empty(to)) ||
          (to == from + 2 * up && v.double_step_region(us).contains(from) && is_empty(to) && is_empty(to - up)) ||
          (to == from + 3 * up && v.triple_step_region(us).contains(from) && is_empty(to) && is_empty(to - up) &&
           is_empty(to - 2 * up));
      if (!ok) return false;
    } else {
      // Other pawn-like types must promote on entering the zone as well: the
      // generator never writes their plain move there.
      if (v.mandatoryPawnPromotion && has_piece(v.promotion_pawn_types(us), moved) &&
          v.promotion_region(us).contains(to))
        return false;
      const bool ok = captures && to != from ? capture_targets(us, moved, from).contains(to)
                                             : quiet_targets(us, moved, from).contains(to);
      if (!ok) return false;
      if (moved == JANGGI_CANNON && (squares_between[from][to] & pieces(JANGGI_CANNON))) return false;
    }
  }

  // Out of check every such move stands; in check it must deal with the
  // checker (irregular checkers are left to the legality test).
  const Bitboard checkers = st.checkingPieces;
  if (!checkers || (checkers & st.specialCheckPieces)) return true;
  if (moved == KING && type != MOVE_DROP) return !attackers_of_square(to, pieces() - square_bb(from), them);
  if (checkers.more_than_one()) return false;
  const Square c = lsb(checkers);
  const Bitboard kings = pieces(us, KING);
  if (!kings) return true;
  const Square k = lsb(kings);
  if (!squares_between[k][c].contains(to)) return false;
  if (leap_captures[them][piece_type(occupant[c])][c].contains(k) && to != c) return false;
  return true;
}

bool Position::is_legal(Move m) const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;
  const Color them = ~us;
  const MoveType type = move_type(m);
  const bool drop = type == MOVE_DROP;
  const Square to = to_square(m);
  const Square from = from_square(m);
  const Bitboard fromBB = drop ? Bitboard() : square_bb(from);
  const PieceType moved = drop ? move_piece_type(m) : piece_type(occupant[from]);
  const bool captures = is_capture(m);

  // 1. Checks the variant forbids.
  if ((!v.checking || (type == MOVE_PROMOTION && v.sittuyinPromotion) || (drop && !v.dropChecks)) &&
      checks_opponent(m))
    return false;

  // 2. Compulsory capture.
  if (v.mustCapture && !captures && type != MOVE_EN_PASSANT &&
      !(drop && v.mustDrop && in_hand(us, v.mustDropType) > 0) && has_legal_capture())
    return false;

  // 3. Compulsory drop.
  if (v.mustDrop && in_hand(us, v.mustDropType) > 0) {
    if (drop) {
      if (v.mustDropType != NO_PIECE_TYPE && hand_piece_type(m) != v.mustDropType) return false;
    } else {
      ScratchMoves list;
      list.set_end(st.checkingPieces ? generate_evasions(*this, list.data(), list.limit())
                                     : generate_quiets(*this, list.data(), list.limit()));
      for (const ScoredMove& sm : list)
        if (move_type(sm.move) == MOVE_DROP && is_legal(sm.move)) return false;
    }
  }

  // 4. Bishops dropped on both square colours.
  if (drop && v.dropOppositeColoredBishop) {
    const Bitboard bishops = pieces(us, BISHOP);
    const int total = popcount(bishops) + in_hand(us, BISHOP);
    if (moved == BISHOP) {
      int sameColour = 0;
      for (Square s : bishops) sameColour += is_dark(s) == is_dark(to);
      if (sameColour >= (total + 1) / 2) return false;
    } else {
      const Bitboard room = ((piece_drop_region(us, BISHOP) - pieces()) - square_bb(to)) | bishops;
      int dark = 0, light = 0;
      for (Square s : room) (is_dark(s) ? dark : light)++;
      if (dark < total / 2 || light < total / 2) return false;
    }
  }

  // 5. A piece may not be left without any move.
  if (v.immobilityIllegal && (drop || type == MOVE_NORMAL)) {
    const Bitboard onBoard = board_extent_of(v.maxFile, v.maxRank) - st.wallSet;
    if (!(reach_quiets[0][us][moved][to] & onBoard)) return false;
  }

  // 6. A side that passes only when stalemated.
  if (is_pass_move(m) && v.pass_on_stalemate(us) && !st.checkingPieces) {
    ScratchMoves list;
    list.set_end(generate_non_evasions(*this, list.data(), list.limit()));
    for (const ScoredMove& sm : list)
      if (!is_pass_move(sm.move) && is_legal(sm.move)) return false;
  }

  Square kto = to;
  // 7. Pseudo-royal pieces may not be left attacked or blown away.
  if (v.extinctionPseudoRoyal) {
    Bitboard occ = (pieces() - fromBB) | square_bb(to);
    const bool walls = v.wallingRule != WALLING_NONE && !(v.wallOrMove && from != to);
    if (walls) {
      if (v.wallingRule == WALLING_DUCK) occ = occ - st.wallSet;
      occ |= second_square(m);
    } else if (v.wallingRule == WALLING_NONE && (type == MOVE_NORMAL || type == MOVE_CASTLING) &&
               move_piece_type(m) != NO_PIECE_TYPE) {
      occ |= second_square(m);
    }
    const Bitboard theirRoyals = st.countedRoyals & pieces(them);
    auto blast_shielded = [&](Square s) { return v.blastOnCapture && bool(theirRoyals & king_steps(s)); };

    if (type == MOVE_CASTLING) {
      const CastlingSquares cs = castling_squares(v, us, from, to);
      kto = cs.kto;
      if (st.countedRoyals.contains(from)) {
        const Direction step = kto > from ? EAST : WEST;
        for (Square s = from;; s += step) {
          if (s == kto && s != from) break;
          if (!blast_shielded(s) && attackers_of_square(s, occ, them)) return false;
          if (s == kto) break;
        }
      }
      occ = ((occ - square_bb(to)) | cs.rto) | kto;
    }
    if (type == MOVE_EN_PASSANT) {
      const Square victim = MoveWriters::en_passant_victim(*this, us, to);
      if (victim != NO_SQUARE) occ = occ - square_bb(victim);
    }
    const bool capturing = (type != MOVE_CASTLING && to != from && occupant[to] != NO_PIECE) || type == MOVE_EN_PASSANT;
    if (capturing && v.blastOnCapture) occ = (occ - ((king_steps(kto) & pieces()) - pieces(PAWN))) - square_bb(kto);
    if (capturing && !drop && st.countedRoyals.contains(from) && has_piece(v.petrifyOnCaptureTypes, moved))
      return false;

    Bitboard royals = st.countedRoyals & pieces(us);
    if (drop && has_piece(v.extinctionPieceTypes, moved)) royals |= to;
    if (!drop && royals.contains(from)) royals = (royals - fromBB) | kto;
    if (type == MOVE_PROMOTION && has_piece(v.extinctionPieceTypes, move_piece_type(m))) {
      const PieceType pt = move_piece_type(m);
      if (std::int64_t(count(us, pt)) > std::int64_t(v.extinctionPieceCount)) royals = royals - pieces(us, pt);
      else royals |= kto;
    }
    if (royals - occ) return false;

    Bitboard petrifiers;
    for (PieceSet t = v.extinctionPieceTypes & v.petrifyOnCaptureTypes; t; t &= t - 1)
      petrifiers |= pieces(them, PieceType(__builtin_ctzll(t)));
    const Bitboard counting = (occ - square_bb(kto)) - petrifiers;
    if (!(theirRoyals - occ)) {
      for (Square s : royals)
        if (!blast_shielded(s) && (attackers_of_square(s, occ, them) & counting)) return false;
    }

    if (v.dupleCheck) {
      Bitboard candidates = st.pseudoRoyalSet & pieces(us);
      if (!drop && candidates.contains(from)) candidates = (candidates - fromBB) | kto;
      if (type == MOVE_PROMOTION && has_piece(v.extinctionPieceTypes, move_piece_type(m))) candidates |= kto;
      bool allAttacked = bool(candidates);
      for (Square s : candidates)
        if (blast_shielded(s) || !(attackers_of_square(s, occ, them) & counting)) {
          allAttacked = false;
          break;
        }
      if (allAttacked) return false;
    }
  }

  // 8. Types that may not take one another.
  if (to != from && occupant[to] != NO_PIECE && type != MOVE_CASTLING && has_piece(v.mutuallyImmuneTypes, moved) &&
      piece_type(occupant[to]) == moved)
    return false;

  const Bitboard ourKings = pieces(us, KING);

  // 9. En passant: the captured pawn leaves a line of its own.
  if (type == MOVE_EN_PASSANT && ourKings) {
    Bitboard occ = (pieces() - fromBB) | to;
    const Square victim = MoveWriters::en_passant_victim(*this, us, to);
    if (victim != NO_SQUARE) occ = occ - square_bb(victim);
    return !(attackers_of_square(lsb(ourKings), occ, them) & occ);
  }

  // 10. Castling.
  if (type == MOVE_CASTLING) {
    const CastlingSquares cs = castling_squares(v, us, from, to);
    if (move_piece_type(m) != NO_PIECE_TYPE && (second_square(m) == cs.kto || second_square(m) == cs.rto))
      return false;
    if (piece_type(occupant[from]) != KING) return true;
    if (cs.kto != from) {
      const Direction step = from > cs.kto ? EAST : WEST;
      for (Square s = cs.kto; s != from; s += step) {
        if (attackers_of_square(s, pieces(), them)) return false;
        if (v.flyingGeneral && (capture_targets_on(them, ROOK, s, pieces() - fromBB) & pieces(them, KING)))
          return false;
      }
    }
    return !attackers_of_square(cs.kto, pieces() - square_bb(to), them);
  }

  // 11. Facing kings.
  if (st.facingKings && is_pass_move(m)) return true;
  if (ourKings && (st.facingKings || v.flyingGeneral)) {
    const Square s = moved == KING ? to : lsb(ourKings);
    if ((capture_targets_on(them, ROOK, s, (pieces() - fromBB) | to) & pieces(them, KING)) - square_bb(to))
      return false;
  }

  // 12. Makpong: a king in check may only take the checker.
  if (v.makpongRule && st.checkingPieces && moved == KING && st.checkingPieces != square_bb(to)) return false;

  // 13. King moves.
  if (moved == KING) return !attackers_of_square(to, (pieces() - fromBB) | to, them);

  // 14. Without a king nothing more can be exposed.
  if (!ourKings) return true;

  // 15. The king must not be left attacked.
  Bitboard cannons = typeSquares[JANGGI_CANNON];
  if (moved == JANGGI_CANNON) cannons = (cannons - fromBB) | to;
  else cannons = cannons - square_bb(to);
  return !(attackers_of_square(lsb(ourKings), (pieces() - fromBB) | to, them, cannons) - square_bb(to));
}

}  // namespace Corvantis
