// Who attacks a square, and which pieces shield a square from which snipers.
//
// The general form walks the variant's piece types and reverses each type's
// capture pattern from the target square: a piece of colour c and type t
// attacks s when it stands on the capture pattern of a piece of the other
// colour on s. That reversal holds for every symmetric pattern; patterns whose
// blocking depends on the side the piece moves from (lame knights and zebras,
// hoppers that land next to the screen) are instead computed forward from each
// candidate piece. Janggi cannons, palace diagonals and the soldier's
// straight-ahead rule before its promotion zone are applied on top.
#include "position/position.h"

#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

constexpr std::uint32_t family_bit(RiderFamily f) { return std::uint32_t(1) << f; }

// Families whose blocking squares are not symmetric between the two ends.
constexpr std::uint32_t ONE_SIDED_FAMILIES = family_bit(LAME_KNIGHT) | family_bit(LAME_ZEBRA) |
                                             family_bit(HOP_NEXT_RANK) | family_bit(HOP_NEXT_FILE) |
                                             family_bit(HOP_NEXT_DIAGONAL);

constexpr std::uint32_t HOPPER_FAMILIES = family_bit(HOP_RANK) | family_bit(HOP_FILE) | family_bit(HOP_DIAGONAL) |
                                          family_bit(HOP_NEXT_RANK) | family_bit(HOP_NEXT_FILE) |
                                          family_bit(HOP_NEXT_DIAGONAL);

inline bool relative_rank_below(const Variant& v, Color c, Square s, Rank limit) {
  Rank r = c == WHITE ? square_rank(s) : v.maxRank - square_rank(s);
  return r < limit;
}

}  // namespace

Bitboard Position::attackers_of_square(Square s, const Bitboard& occupancy, Color c,
                                       const Bitboard& nonHurdles) const {
  const Variant& v = *variant;
  const Color them = ~c;

  if (v.orthodoxAttackPath) {
    // Orthodox pieces only: one lookup per movement pattern.
    Bitboard diag = family_attacks(SLIDE_DIAGONAL, s, occupancy);
    Bitboard orth = family_attacks(SLIDE_RANK, s, occupancy) | family_attacks(SLIDE_FILE, s, occupancy);
    Bitboard result = (reach_captures[them][PAWN][s] & pieces(PAWN)) |
                      (leap_captures[WHITE][KNIGHT][s] & (pieces(KNIGHT) | pieces(ARCHBISHOP) | pieces(CHANCELLOR))) |
                      (diag & (pieces(BISHOP) | pieces(QUEEN) | pieces(ARCHBISHOP))) |
                      (orth & (pieces(ROOK) | pieces(QUEEN) | pieces(CHANCELLOR))) |
                      (leap_captures[WHITE][KING][s] & (pieces(KING) | pieces(COMMONER)));
    return result & pieces(c);
  }

  Bitboard result;
  const Bitboard onBoard = board_extent_of(v.maxFile, v.maxRank) - currentState->wallSet;
  const bool reachable = onBoard.contains(s);

  if (reachable) {
    for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
      const PieceType t = PieceType(__builtin_ctzll(types));
      const PieceType u = t == KING ? v.kingType : t;
      // Every branch below finds attackers within the empty-board reach, so
      // a type with no piece there needs no lookup.
      const Bitboard ours = pieces(c, t);
      if (!(ours & reach_captures[them][u][s])) continue;
      const Bitboard& region = v.mobilityRegion[c][t];
      if (region && !region.contains(s)) continue;

      if (capture_families[u] & ONE_SIDED_FAMILIES) {
        for (Square from : ours & reach_captures[them][u][s])
          if (capture_targets_on(c, u, from, occupancy).contains(s)) result |= from;
      } else if (t == JANGGI_CANNON) {
        // The screen may not be a cannon: the hop must exist both with and
        // without the cannons on the board.
        result |= ours & capture_targets_on(them, JANGGI_CANNON, s, occupancy) &
                  capture_targets_on(them, JANGGI_CANNON, s, occupancy - nonHurdles);
      } else {
        result |= ours & capture_targets_on(them, u, s, occupancy);
      }
    }
  }

  // Palace diagonals: only pieces standing on the lines attack along them,
  // and every pattern below runs along the diagonals through s.
  if (v.diagonalLines.contains(s) && (pieces(c) & v.diagonalLines & reach_captures[WHITE][BISHOP][s])) {
    const Bitboard fersPattern = capture_targets_on(them, FERS, s, occupancy);
    Bitboard d;
    if (v.kingType == WAZIR) d |= pieces(c, KING) & fersPattern;
    d |= pieces(c, WAZIR) & fersPattern;
    d |= pieces(c, SOLDIER) & capture_targets_on(them, PAWN, s, occupancy);
    d |= pieces(c, ROOK) & family_attacks(SLIDE_DIAGONAL, s, occupancy);
    d |= pieces(c, JANGGI_CANNON) & family_attacks(HOP_DIAGONAL, s, occupancy) &
         family_attacks(HOP_DIAGONAL, s, occupancy - nonHurdles);
    result |= d & v.diagonalLines;
  }

  // Before its promotion zone a soldier attacks only straight ahead.
  if ((result & pieces(SOLDIER)) && relative_rank_below(v, c, s, v.soldierPromotionRank))
    result = result - (pieces(SOLDIER) - reach_captures[them][SHOGI_PAWN][s]);

  return result;
}

Bitboard Position::attackers_of_square_both(Square s, const Bitboard& occupancy) const {
  return attackers_of_square(s, occupancy, WHITE, typeSquares[JANGGI_CANNON]) |
         attackers_of_square(s, occupancy, BLACK, typeSquares[JANGGI_CANNON]);
}

Bitboard Position::shielding_pieces(const Bitboard& candidates, Square s, Bitboard& pinners, Color c) const {
  const Variant& v = *variant;
  const Color them = ~c;
  const Bitboard occ = pieces();
  Bitboard snipers, nonHopperSnipers;

  if (v.orthodoxAttackPath) {
    snipers = candidates & pieces(c) &
              (((pieces(ROOK) | pieces(QUEEN) | pieces(CHANCELLOR)) & reach_captures[WHITE][ROOK][s]) |
               ((pieces(BISHOP) | pieces(QUEEN) | pieces(ARCHBISHOP)) & reach_captures[WHITE][BISHOP][s]));
    nonHopperSnipers = snipers;
  } else {
    for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
      const PieceType t = PieceType(__builtin_ctzll(types));
      const PieceType u = t == KING ? v.kingType : t;
      const Bitboard mine = candidates & pieces(c, t);
      if (!mine) continue;
      const Bitboard familyOnly = mine & (reach_captures[them][u][s] - leap_captures[them][u][s]);
      if (!familyOnly) continue;
      Bitboard found;
      if (capture_families[u] & ONE_SIDED_FAMILIES) {
        for (Square from : mine & reach_captures[them][u][s])
          if (!capture_targets(c, t, from).contains(s)) found |= from;
      } else {
        found = familyOnly - capture_targets_on(them, u, s, occ);
      }
      snipers |= found;
      if (capture_families[u] & ~HOPPER_FAMILIES) nonHopperSnipers |= found;
    }
    // A rook on a palace line shields along the palace diagonal too.
    if (v.diagonalLines.contains(s)) {
      for (Square from : candidates & pieces(c, ROOK) & reach_captures[WHITE][BISHOP][s] & v.diagonalLines)
        if (!capture_targets(c, ROOK, from).contains(s)) {
          snipers |= from;
          nonHopperSnipers |= from;
        }
    }
  }

  Bitboard result;
  const Color ownColor = occupant[s] ? piece_color(occupant[s]) : INVALID_COLOR;
  for (Square w : snipers) {
    const PieceType t = piece_type(occupant[w]);
    const PieceType u = t == KING ? v.kingType : t;
    const bool hopper = (capture_families[u] & HOPPER_FAMILIES) != 0;
    Bitboard between;
    if (t == HORSE) {
      // The leg: orthogonally next to the horse, diagonally next to s.
      between = leap_captures[WHITE][WAZIR][w] & leap_captures[WHITE][FERS][s];
    } else if (t == JANGGI_ELEPHANT) {
      between = (leap_captures[WHITE][WAZIR][w] & leap_captures[WHITE][ALFIL][s]) |
                (leap_captures[WHITE][KNIGHT][w] & leap_captures[WHITE][FERS][s]);
    } else {
      between = squares_between[s][w] - square_bb(w);
    }
    between &= hopper ? occ - square_bb(w) : occ - nonHopperSnipers;
    if (!between) continue;
    const int n = popcount(between);
    if (n == 1 || (n == 2 && hopper)) {
      if (t == JANGGI_CANNON && (between & pieces(JANGGI_CANNON))) between &= pieces(JANGGI_CANNON);
      result |= between;
      if (ownColor != INVALID_COLOR && (between & pieces(ownColor))) pinners |= w;
    }
  }
  return result;
}

Bitboard Position::shielding_pieces_checked(const Bitboard& candidates, Square s, Bitboard& pinners,
                                            Color c) const {
  pinners = Bitboard();
  if (s == NO_SQUARE || !candidates) return Bitboard();
  return shielding_pieces(candidates, s, pinners, c);
}

Bitboard Position::attacked_pseudo_royals(Color c) const {
  const Variant& v = *variant;
  const Color them = ~c;
  const PlyState& st = *currentState;
  const Bitboard ours = st.countedRoyals & pieces(c);
  const Bitboard theirs = st.countedRoyals & pieces(them);
  const Bitboard occ = pieces();
  Bitboard attacked;

  for (Square s : ours) {
    if (v.blastOnCapture && (theirs & leap_captures[WHITE][KING][s])) continue;
    if (attackers_of_square(s, occ, them)) attacked |= s;
  }

  if (v.dupleCheck) {
    const Bitboard all = st.pseudoRoyalSet & pieces(c);
    bool allAttacked = bool(all);
    for (Square s : all) {
      if ((v.blastOnCapture && (theirs & leap_captures[WHITE][KING][s])) || !attackers_of_square(s, occ, them)) {
        allAttacked = false;
        break;
      }
    }
    if (allAttacked) attacked |= all;
  }
  return attacked;
}

}  // namespace Corvantis
