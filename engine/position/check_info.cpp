// The check information of a state: blockers and pinners of both kings, the
// squares from which each piece type would give check, the pieces whose
// checks need a full attack test, shatar and facing-king flags, the pieces
// chased by the last move, and the pseudo-royal sets. It is computed once per
// state so that generation, legality and the gives-check test answer pins and
// direct checks with single set operations.
#include "position/position.h"

#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

constexpr std::uint32_t PLAIN_SLIDER_FAMILIES =
    (1u << SLIDE_DIAGONAL) | (1u << SLIDE_RANK) | (1u << SLIDE_FILE);

}  // namespace

void Position::compute_check_info(PlyState& st) const {
  const Variant& v = *variant;
  const Color us = activeColor;
  const Color them = ~us;
  const Bitboard occ = pieces();

  for (Color k : {WHITE, BLACK}) {
    const Color other = ~k;
    st.pinningPieces[other] = Bitboard();
    st.royalBlockers[k] = Bitboard();
    const Bitboard kings = pieces(k, KING);
    if (kings && pieces(other))
      st.royalBlockers[k] = shielding_pieces(pieces(other), lsb(kings), st.pinningPieces[other], other);
  }

  const Bitboard theirKings = pieces(them, KING);
  const Square q = theirKings ? lsb(theirKings) : NO_SQUARE;
  st.specialCheckPieces = Bitboard();
  for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
    const PieceType t = PieceType(__builtin_ctzll(types));
    const PieceType u = t == KING ? v.kingType : t;
    st.checkingSquares[t] = q == NO_SQUARE ? Bitboard() : capture_targets_on(them, u, q, occ);
    if (capture_families[u] & ~PLAIN_SLIDER_FAMILIES) st.specialCheckPieces |= pieces(t);
  }

  st.shatarMatingCheck = bool(st.checkingPieces & (pieces(KNIGHT) | pieces(ROOK) | pieces(BERS)));
  st.facingKings = v.bikjangRule && q != NO_SQUARE && bool(capture_targets_on(us, ROOK, q, occ) & pieces(us, KING));
  st.chasedSquares = v.chasingRule != CHASING_NONE ? chased_pieces() : Bitboard();
  st.legalCaptureState = 0;

  st.pseudoRoyalSet = Bitboard();
  st.countedRoyals = Bitboard();
  if (v.extinctionPseudoRoyal) {
    for (PieceSet types = v.extinctionPieceTypes; types; types &= types - 1) {
      const PieceType t = PieceType(__builtin_ctzll(types));
      st.pseudoRoyalSet |= t == ALL_PIECES ? pieces(WHITE) | pieces(BLACK) : pieces(t);
      for (Color w : {us, them})
        if (std::int64_t(count(w, t)) <= std::int64_t(v.extinctionPieceCount) + 1) st.countedRoyals |= pieces(w, t);
    }
  }
}

void Position::recompute_state(PlyState& st) const {
  st.pawnHash = compute_pawn_hash();
  st.materialHash = compute_material_hash();
  st.nonPawnValue[WHITE] = compute_non_pawn_value(WHITE);
  st.nonPawnValue[BLACK] = compute_non_pawn_value(BLACK);
  const Bitboard kings = pieces(activeColor, KING);
  st.checkingPieces =
      kings ? attackers_of_square(lsb(kings), pieces(), ~activeColor, typeSquares[JANGGI_CANNON]) : Bitboard();
  st.lastMove = NO_MOVE;
  compute_check_info(st);
  st.positionHash = compute_position_hash();
}

Bitboard Position::chased_pieces() const {
  const Variant& v = *variant;
  const PlyState& st = *currentState;
  const Color us = activeColor;
  const Color them = ~us;
  const Move m = st.lastMove;
  Bitboard result;

  // Nothing was moved by the opponent: a set-up, a pass, or the turn handed
  // over by a null move (whose recorded move is our own).
  if (m == NO_MOVE || m == NULL_MOVE || is_pass_move(m) || st.pliesSinceNull == 0) return result;

  const bool drop = move_type(m) == MOVE_DROP;
  const Square f = from_square(m);
  const Square t = to_square(m);
  const PieceType p = piece_type(occupant[t]);
  const Bitboard occ = pieces();
  const Bitboard cannons = typeSquares[JANGGI_CANNON];
  const Bitboard ourKings = pieces(us, KING);
  const Bitboard theirKings = pieces(them, KING);
  const Square theirKsq = theirKings ? lsb(theirKings) : NO_SQUARE;

  Bitboard protectedSet = st.royalBlockers[us];
  if (v.flyingGeneral && ourKings && theirKsq != NO_SQUARE &&
      square_file(lsb(ourKings)) == square_file(theirKsq)) {
    const Bitboard onFile = (pieces(us) - pieces(KING)) & file_bb_of(theirKsq);
    if (onFile && !onFile.more_than_one()) protectedSet |= onFile;
  }

  Bitboard validTargets = pieces(us) - pieces(KING);
  if (v.soldierPromotionRank > 0) {
    for (Square s : pieces(us, SOLDIER)) {
      const Rank r = us == WHITE ? square_rank(s) : v.maxRank - square_rank(s);
      if (r < v.soldierPromotionRank) validTargets ^= s;
    }
  }

  auto apply_chaser = [&](Bitboard targets, PieceType k, Square y) {
    targets &= validTargets;
    if (!targets) return;
    if (k == HORSE || k == CANNON) result |= targets & pieces(ROOK);
    if (k == ELEPHANT || k == FERS) result |= targets & (pieces(ROOK) | pieces(CANNON) | pieces(HORSE));
    if (k == HORSE && (leap_captures[WHITE][FERS][y] & occ)) {
      for (Square x : targets & pieces(HORSE))
        if (capture_targets_on(us, HORSE, x, occ).contains(y)) targets ^= x;
    } else {
      targets = targets - (pieces(k) - protectedSet);
    }
    const Bitboard withoutChaser = occ - square_bb(y);
    for (Square x : targets) {
      const Bitboard defenders = attackers_of_square(x, withoutChaser, us, cannons) - protectedSet;
      if (!defenders) {
        result |= x;
      } else if (v.flyingGeneral && defenders == (defenders & ourKings) && theirKsq != NO_SQUARE &&
                 capture_targets_on(them, ROOK, theirKsq, withoutChaser).contains(x)) {
        result |= x;  // the king cannot recapture into the other king's file
      }
    }
  };

  // Direct chase by the moved piece.
  if (p != KING && p != SOLDIER && p != NO_PIECE_TYPE) {
    Bitboard targets = capture_targets(them, p, t) & pieces(us);
    if ((p == ROOK || p == CANNON) && !drop) targets = targets - line_through[f][t];
    apply_chaser(targets, p, t);
  }

  // Discovered chases: pieces whose leg, eye or line the move freed, and
  // cannons that gained a screen on the destination.
  Bitboard candidates;
  if (!drop) {
    candidates |= pieces(them, HORSE) & leap_captures[WHITE][WAZIR][f];
    candidates |= pieces(them, ELEPHANT) & leap_captures[WHITE][FERS][f];
    candidates |= (pieces(them, ROOK) | pieces(them, CANNON)) & reach_captures[WHITE][ROOK][f];
  }
  candidates |= pieces(them, CANNON) & reach_captures[WHITE][ROOK][t];
  candidates = candidates - square_bb(t);  // the moved piece was handled above
  Bitboard before = drop ? occ - square_bb(t) : occ | f;
  if (!drop && !st.takenPiece) before = before - square_bb(t);
  for (Square y : candidates) {
    const PieceType k = piece_type(occupant[y]);
    const Bitboard now = capture_targets_on(them, k, y, occ);
    const Bitboard was = capture_targets_on(them, k, y, before);
    apply_chaser(((now - was) & pieces(us)) - result, k, y);
  }

  if (st.priorState && st.pliesSinceNull > 0) {
    const Bitboard newBlockers = st.royalBlockers[us] - st.priorState->royalBlockers[us];

    // Our newly pinned pieces no longer defend what they guarded.
    for (Square d : newBlockers & pieces(us)) {
      const Bitboard guarded = capture_targets_on(us, piece_type(occupant[d]), d, occ) & validTargets;
      for (Square x : guarded)
        if (attackers_of_square(x, occ, them, cannons) - st.royalBlockers[them]) result |= x;
    }

    // Their pieces that now unmask a check attack with the check behind them.
    const Bitboard kingReach = ourKings ? capture_targets(us, KING, lsb(ourKings)) : Bitboard();
    for (Square y : newBlockers & pieces(them)) {
      const Bitboard attacked = capture_targets(them, piece_type(occupant[y]), y) & validTargets;
      for (Square x : attacked) {
        if (!kingReach.contains(x)) {
          result |= x;
        } else {
          const Bitboard occWithout = (occ - square_bb(y)) - ourKings;
          if (attackers_of_square(x, occWithout, them, cannons) - square_bb(y)) result |= x;
        }
      }
    }
  }
  return result;
}

}  // namespace Corvantis
