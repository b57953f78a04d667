// Evaluation functions of the variant families: giveaway-type rules, atomic
// rules, the commoner family, misere rules and racing kings. In the first
// three the commoner stands in for the king.
#include <algorithm>
#include <cstdlib>

#include "eval/endgame_functions.h"
#include "rules/attacks.h"

namespace Corvantis {

using namespace EndgameHelpers;

namespace {

// Scores small endings from material and piece distances, mostly as specialisations of
// Endgame::operator(). A typical operator finds its pieces by colour and type, settles forced or
// stalemated cases first, then builds a score for the attacker and passes it through from_mover to
// the side to move. Early returns that bypass from_mover must already be from the mover's side.
// The two racing kings operators for queen and rook share one template.
Bitboard playable(const Position& pos) {
  const Variant& v = *pos.variant;
  return board_extent_of(v.maxFile, v.maxRank) - pos.currentState->wallSet;
}

// Stalemate value of the side to move, capped below the mate range.
Value no_move_value(const Position& pos) { return std::min(pos.stalemate_result(0), MATE_SCORE_LIMIT); }

// The product is formed before the integer division, so 1, 2 and 3 give 3, 14 and 31.
int half_sq(int x) { return 7 * x * x / 2; }

}  // namespace

// ---------------------------------------------------------------- giveaway

template <>
Value Endgame<ENDGAME_RVM, FAMILY_GIVEAWAY, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square rA = square_of(pos, a, ROOK), mD = square_of(pos, d, COMMONER);
  if (rA == NO_SQUARE || mD == NO_SQUARE) return VALUE_DRAW;
  int df = std::abs(square_file(rA) - square_file(mD)), dr = std::abs(square_rank(rA) - square_rank(mD));
  int lo = std::min(df, dr), hi = std::max(df, dr);
  // These small terms only rank positions within a won or lost verdict; the KNOWN_WIN_VALUE added
  // or subtracted below decides the sign.
  Value v = 230 - edge(pos, mD) - 20 * dist(rA, mD);
  bool aToMove = pos.activeColor == a;
  // Captures are compulsory and losing the last piece wins, so a rook that must take the commoner
  // loses for the attacker. Rook a1 against commoner a2 gives lo 0, hi 1: lost with the attacker
  // to move, won with the defender to move, who has to take the rook. With lo 1 and hi above 1,
  // the defender can step onto the rook's line and offer itself.
  if ((lo == 0 && (hi > 1 || aToMove)) || (lo == 1 && hi > 1 && !aToMove))
    v -= KNOWN_WIN_VALUE;
  else
    v += KNOWN_WIN_VALUE;
  return from_mover(pos, a, v);
}

template <>
Value Endgame<ENDGAME_MVN, FAMILY_GIVEAWAY, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square mA = square_of(pos, a, COMMONER), n = square_of(pos, d, KNIGHT);
  if (mA == NO_SQUARE || n == NO_SQUARE) return VALUE_DRAW;
  Bitboard board = playable(pos);
  Bitboard reachM = reach_captures[WHITE][KING][mA] & board;
  Bitboard reachN = reach_captures[WHITE][KNIGHT][n] & board;
  bool aToMove = pos.activeColor == a;
  // These answers are already from the side to move.
  if (aToMove ? reachM.contains(n) : reachN.contains(mA)) return -EVAL_LIMIT;
  // One shared square is enough for either mover: stepping there forces the other side to capture.
  // This must follow the test above, because a mover that already has a capture cannot choose a
  // quiet step.
  if (reachM & reachN) return EVAL_LIMIT - 1;
  // Reached only when no shared square exists. With the commoner on a1, to move, and the knight on
  // b3, their reaches do not meet, and the commoner is attacked, so the mover gets the losing
  // score.
  if (aToMove ? reachN.contains(mA) : reachM.contains(n)) return -(EVAL_LIMIT - 2);
  Value v = half_sq(edge_file(pos, mA)) + half_sq(edge_rank(pos, mA)) - half_sq(edge_rank(pos, n)) -
            half_sq(edge_file(pos, n));
  File f = square_file(mA);
  Rank r = square_rank(mA);
  // Ranks and files count from 0, so 0 and 7 are the outer ring of an 8x8 board; the bonus needs
  // the commoner inside it.
  if (r != 0 && r != 7 && f != 0 && f != 7) v += KNOWN_WIN_VALUE;
  return from_mover(pos, a, v);
}

template <>
Value Endgame<ENDGAME_NVN, FAMILY_GIVEAWAY, Value>::operator()(const Position& pos) const {
  Square n1 = square_of(pos, WHITE, KNIGHT), n2 = square_of(pos, BLACK, KNIGHT);
  if (n1 == NO_SQUARE || n2 == NO_SQUARE) return VALUE_DRAW;
  Value v = 10140 - 20 * dist(n1, n2);
  // A knight attacks only squares of the other colour, so with both on one colour the mover has no
  // capture and can offer itself. Knights on b1 and g8 are both on light squares, 7 steps apart,
  // giving 10140 - 140 = 10000 for the mover. No from_mover is needed, since the rule is the same
  // for both sides.
  return is_light(n1) == is_light(n2) ? v : -v;
}

// ---------------------------------------------------------------- atomic

template <>
Value Endgame<ENDGAME_KNNK, FAMILY_ATOMIC, Value>::operator()(const Position&) const {
  // Material alone decides, so the position parameter stays unnamed; the next three operators work
  // the same way.
  return VALUE_DRAW;
}
template <>
Value Endgame<ENDGAME_ROOK, FAMILY_ATOMIC, Value>::operator()(const Position&) const {
  return VALUE_DRAW;
}
template <>
Value Endgame<ENDGAME_BISHOP, FAMILY_ATOMIC, Value>::operator()(const Position&) const {
  return VALUE_DRAW;
}
template <>
Value Endgame<ENDGAME_KNIGHT, FAMILY_ATOMIC, Value>::operator()(const Position&) const {
  return VALUE_DRAW;
}

template <>
Value Endgame<ENDGAME_LONE_KING, FAMILY_ATOMIC, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  // Stalemate comes before the material count, which would otherwise call it a win. The value is
  // already the mover's and skips from_mover.
  if (pos.activeColor == d && no_legal_move(pos)) return no_move_value(pos);
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER);
  // Distance between the commoners counts for the attacker here, because touching commoners shield
  // each other: a capture would blow up both.
  Value v = PAWN_ENDGAME_VALUE * pos.count(a, PAWN) + pos.non_pawn_material(a) + 20 * dist(mA, mD) -
            edge(pos, mD) + 70;
  int heavy = pos.count(a, QUEEN) + pos.count(a, ROOK);
  int pieces = popcount(pos.pieces(a));
  int knights = pos.count(a, KNIGHT), bishops = pos.count(a, BISHOP);
  // pieces includes the commoner and pawns. Queen and commoner alone (heavy 1, pieces 2) get no
  // bonus, while adding a knight makes pieces 3 and earns it. Without heavy pieces it takes three
  // minors, and one knight with two bishops on the same colour still fails.
  bool noBonus = (heavy == 0 || pieces < 3) &&
                 (knights + bishops < 3 || (knights <= 1 && on_one_colour(pos.pieces(a, BISHOP))));
  if (!noBonus) v = std::min(v + KNOWN_WIN_VALUE, MATE_SCORE_LIMIT);
  return from_mover(pos, a, v);
}

template <>
Value Endgame<ENDGAME_KPK, FAMILY_ATOMIC, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER), pA = square_of(pos, a, PAWN);
  int dd = dist(mA, mD);
  // The defender to move can close a gap of 2 to contact, so the drawn distance grows from 1 to 2.
  // At distance 2 with the attacker to move and a pawn at relative rank 4, the score is 168 + 40 +
  // 80 = 288.
  Value v = dd <= 1 + (pos.activeColor != a) ? VALUE_DRAW
                                              : 168 + 20 * dd + 20 * (pA == NO_SQUARE ? 0 : rr(pos, a, pA));
  return from_mover(pos, a, v);
}

template <>
Value Endgame<ENDGAME_QUEEN, FAMILY_ATOMIC, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  if (pos.activeColor == d && no_legal_move(pos)) return no_move_value(pos);
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER);
  if (mA == NO_SQUARE || mD == NO_SQUARE) return VALUE_DRAW;
  int dd = dist(mA, mD);
  Value v;
  // Empty squares touching both commoners: from one of them the defender, if to move, reaches
  // contact and the draw.
  Bitboard between = reach_captures[WHITE][KING][mA] & reach_captures[WHITE][KING][mD] & ~pos.pieces();
  if (dd == 1)
    v = VALUE_DRAW;
  else if (pos.activeColor == d && between)
    v = VALUE_DRAW;
  else {
    v = 70 + 20 * dd - edge(pos, mD);
    // The defender's move can shorten the distance by one, so it needs one step more for the
    // bonus: distance 3 earns it only with the attacker to move.
    if ((dd > 2 && pos.activeColor == a) || (dd > 3 && pos.activeColor == d)) v += KNOWN_WIN_VALUE;
  }
  return from_mover(pos, a, v);
}

// ---------------------------------------------------------------- commoner family

template <>
Value Endgame<ENDGAME_LONE_KING, FAMILY_COMMONER, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER);
  // Here closeness helps the attacker, so distance is subtracted, the reverse of the atomic
  // version.
  Value v = 10230 + PAWN_ENDGAME_VALUE * pos.count(a, PAWN) + pos.non_pawn_material(a) - edge(pos, mD) -
            20 * dist(mA, mD);
  return from_mover(pos, a, std::min(v, EVAL_LIMIT));
}

template <>
Value Endgame<ENDGAME_BISHOP, FAMILY_COMMONER, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER);
  // Without the 10230 base of the lone-king case, this stays a slight preference rather than a
  // win.
  return from_mover(pos, a, 230 - edge(pos, mD) - 20 * dist(mA, mD));
}

template <>
Value Endgame<ENDGAME_KNIGHT, FAMILY_COMMONER, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER);
  return from_mover(pos, a, 230 - edge(pos, mD) - 20 * dist(mA, mD));
}

template <>
Value Endgame<ENDGAME_KPK, FAMILY_COMMONER, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  Square mA = square_of(pos, a, COMMONER), mD = square_of(pos, d, COMMONER), pA = square_of(pos, a, PAWN);
  int pawnRank = pA == NO_SQUARE ? 0 : rr(pos, a, pA);
  // A pawn rank is worth five steps of pawn distance. With the pawn at relative rank 4, the
  // defender 3 away from it, the attacker's commoner 1 away and the commoners 2 apart, this gives
  // 498 + 30 + 200 - 40 - 10 = 678 before the edge term.
  Value v = 498 + 10 * dist(pA, mD) + 50 * pawnRank - 20 * dist(mD, mA) - 10 * dist(pA, mA) - edge(pos, mD);
  return from_mover(pos, a, v);
}

// ---------------------------------------------------------------- misere

template <>
Value Endgame<ENDGAME_MISERE, FAMILY_MISERE, Value>::operator()(const Position& pos) const {
  Color a = this->attacker, d = this->defender;
  if (pos.activeColor == d && no_legal_move(pos)) return VALUE_DRAW;
  Square kA = square_of(pos, a, KING), kD = square_of(pos, d, KING);
  int pawnsD = pos.count(d, PAWN);
  if (pawnsD == 0) return VALUE_DRAW;
  Value npmA = pos.non_pawn_material(a);
  int r = kA == NO_SQUARE ? 0 : rr(pos, d, kA);
  int ef = kA == NO_SQUARE ? 0 : edge_file(pos, kA);
  // The first term flattens as material grows and stays below 10000: 2500 counts as 2000, and
  // 10000 as 5000. The attacker's king rank is measured from the defender's side, so 7 * r * r / 4
  // rewards its advance.
  Value v = npmA * 10000 / (npmA + 10000) - pos.non_pawn_material(d) + PAWN_ENDGAME_VALUE * pawnsD +
            2 * (7 * r * r / 4) - 2 * half_sq(ef) - 40 * dist(kA, kD) + 320;
  // Pawns of both colours count; one next to both kings adds 140 - 10 - 10 = 120.
  for (Square p : pos.pieces(PAWN)) v += 140 - 10 * dist(kA, p) - 10 * dist(kD, p);
  if (pawnsD == 1) v /= 2;
  return from_mover(pos, a, v);
}

// ---------------------------------------------------------------- racing kings

namespace {

// The attacker's heavy piece guards the goal rank except where the defending
// king gets there anyway.
template <bool Queen>
Value racing_heavy_piece(const Position& pos, Color a, Color d) {
  Square q = square_of(pos, a, Queen ? QUEEN : ROOK);
  Square kD = square_of(pos, d, KING), kA = square_of(pos, a, KING);
  if (q == NO_SQUARE || kD == NO_SQUARE || kA == NO_SQUARE) return VALUE_DRAW;
  Bitboard occ = pos.pieces();
  Bitboard x = family_attacks(SLIDE_RANK, q, occ) | family_attacks(SLIDE_FILE, q, occ);
  if (Queen) x |= family_attacks(SLIDE_DIAGONAL, q, occ);
  // Table lookups by square alone, so unlike x, this reach ignores blockers.
  Bitboard reach = reach_captures[WHITE][QUEEN][kD] | reach_captures[WHITE][SHOGI_KNIGHT][kD];
  Bitboard goal = rank_bb(7) & playable(pos);
  bool dToMove = pos.activeColor == d;
  // The defender to move is credited with one rank: rank index 5 passes then, but with the
  // attacker to move it must be 6. The last test requires each goal square the heavy piece covers
  // to lie in the king's reach. The result is signed for the mover directly.
  if (square_rank(kD) >= square_rank(q) && square_rank(kD) + dToMove > 5 && !((goal & x) - reach))
    return dToMove ? KNOWN_WIN_VALUE : -KNOWN_WIN_VALUE;
  return from_mover(pos, a, KNOWN_WIN_VALUE + 100 * square_rank(kA));
}

}  // namespace

template <>
Value Endgame<ENDGAME_QUEEN, FAMILY_RACING_KINGS, Value>::operator()(const Position& pos) const {
  return racing_heavy_piece<true>(pos, this->attacker, this->defender);
}

template <>
Value Endgame<ENDGAME_ROOK, FAMILY_RACING_KINGS, Value>::operator()(const Position& pos) const {
  return racing_heavy_piece<false>(pos, this->attacker, this->defender);
}

template <>
Value Endgame<ENDGAME_KK, FAMILY_RACING_KINGS, Value>::operator()(const Position& pos) const {
  Square kW = square_of(pos, WHITE, KING), kB = square_of(pos, BLACK, KING);
  if (kW == NO_SQUARE || kB == NO_SQUARE) return VALUE_DRAW;
  // Black to move counts as one rank ahead. With equal ranks, White to move gives 0, a draw, since
  // Black can answer White's arrival; Black to move gives -1, a win for Black.
  int d = square_rank(kW) - square_rank(kB) - (pos.activeColor == BLACK);
  int sign = (d > 0) - (d < 0);
  Value w = (KNOWN_WIN_VALUE + 100 * std::max(square_rank(kW), square_rank(kB))) * sign;
  return pos.activeColor == WHITE ? w : -w;
}

}  // namespace Corvantis
