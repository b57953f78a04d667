// Evaluation functions of the chess family: mostly "drive the defending king
// to the edge and bring the own king close", with the exact material codes'
// own corners and ranks.
#include <algorithm>
#include <cstdlib>

#include "eval/endgame_functions.h"

namespace Corvantis {

using namespace EndgameHelpers;

namespace {

// Either king square is NO_SQUARE when that side has no king on the board; dist then answers 0, so
// the king-distance terms drop out of the formulas below.
struct Sides {
  Color a, d;
  Square kA, kD;
};

Sides sides_of(const Position& pos, Color attacker) {
  Color d = ~attacker;
  return {attacker, d, square_of(pos, attacker, KING), square_of(pos, d, KING)};
}

// The common lone-king formula: material plus a king hunt.
Value hunt_value(const Position& pos, const Sides& s) {
  // edge is 0 in a corner and at most 62 on an eight by eight board (31 for the rank plus 31 for
  // the file). With the defending king in a corner and the other king two steps away, 230 - 0 - 40
  // = 190 is added to the material; every further step between the kings costs 20.
  return PAWN_ENDGAME_VALUE * pos.count(s.a, PAWN) + pos.non_pawn_material(s.a) + 230 - edge(pos, s.kD) -
         20 * dist(s.kA, s.kD);
}

// The nearest promotion square ahead of a pawn of c on s: on the board, not a
// wall and in c's promotion region; NO_SQUARE when there is none.
Square nearest_promotion_square(const Position& pos, Color c, Square s) {
  const Variant& v = *pos.variant;
  Bitboard usable = (board_extent_of(v.maxFile, v.maxRank) - pos.currentState->wallSet) & v.promotion_region(c);
  // The walk starts one step ahead, so the pawn's own square does not count. Squares outside a
  // smaller board or walled off are stepped over rather than ending the search; only leaving the
  // square numbering ends it.
  for (Square q = s + push(c); q >= 0 && q < SQUARE_NB; q += push(c))
    if (usable.contains(q)) return q;
  return NO_SQUARE;
}

}  // namespace

template <>
Value Endgame<ENDGAME_KNNK, FAMILY_CHESS, Value>::operator()(const Position&) const {
  return VALUE_DRAW;
}

template <>
Value Endgame<ENDGAME_LONE_KING, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  // Must come before the formula: a stalemated defender would otherwise be scored as a large lead
  // for the attacker.
  if (pos.activeColor == s.d && no_legal_move(pos)) return VALUE_DRAW;
  Value v = hunt_value(pos, s);

  int queens = pos.count(s.a, QUEEN), rooks = pos.count(s.a, ROOK), bishops = pos.count(s.a, BISHOP);
  int knights = pos.count(s.a, KNIGHT), silvers = pos.count(s.a, SILVER), fers = pos.count(s.a, FERS);
  // Reads as a list of sets that cannot force mate: no queen or rook, no bishop together with a
  // knight, bishops on one colour, and at most one silver. With one silver there may be no knight
  // or fers; without one, a knight allows one fers, and no knight allows two fers or more on a
  // single colour. So knight and fers get no bonus, while knight and two fers do. Pawns play no
  // part in the test.
  bool lacksMatingMaterial =
      !queens && !rooks && (!bishops || !knights) && on_one_colour(pos.pieces(s.a, BISHOP)) && silvers <= 1 &&
      (silvers == 0 ? (knights == 0 ? (fers <= 2 || on_one_colour(pos.pieces(s.a, FERS))) : fers <= 1)
                    : (knights == 0 && fers == 0));
  // The cap keeps the win bonus plus a large material sum from passing EVAL_LIMIT.
  if (!lacksMatingMaterial) v = std::min(v + KNOWN_WIN_VALUE, EVAL_LIMIT);
  return from_mover(pos, s.a, v);
}

template <>
Value Endgame<ENDGAME_FERS_PAWNS, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Value v = hunt_value(pos, s);
  Bitboard fers = pos.pieces(s.a, FERS);
  if (pos.count(s.a, FERS) > 2 && !on_one_colour(fers))
    return from_mover(pos, s.a, std::min(v + KNOWN_WIN_VALUE, EVAL_LIMIT));
  // Fewer than three units cannot become three fers even if every pawn promotes: one fers and one
  // pawn make 2, a draw.
  if (pos.count(s.a, PAWN) + pos.count(s.a, FERS) < 3) return VALUE_DRAW;

  // A fers pair needs bishops of both square colours: promotion squares
  // count for the colour of the fers the pawn will become.
  bool light = bool(fers & LIGHT_SQUARES), dark = bool(fers & DARK_SQUARES);
  for (Square p : pos.pieces(s.a, PAWN)) {
    Square q = nearest_promotion_square(pos, s.a, p);
    // A pawn with no promotion square ahead on its file adds neither colour.
    if (q == NO_SQUARE) continue;
    (is_light(q) ? light : dark) = true;
  }
  return (light && dark) ? from_mover(pos, s.a, v) : VALUE_DRAW;
}

template <>
Value Endgame<ENDGAME_KBNK, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  const Variant& var = *pos.variant;
  // The formula below is written for a dark-squared bishop, whose mating corners are a1 and h8.
  // For a light-squared one the king's file is mirrored, so a king on h1 is scored as if it stood
  // on a1.
  Square t = s.kD;
  Square bishop = square_of(pos, s.a, BISHOP);
  if (t != NO_SQUARE && bishop != NO_SQUARE && is_light(bishop))
    t = square_at(var.maxFile - square_file(t), square_rank(t));
  // Measures how far the king is from the long diagonal between the two wrong corners. On eight by
  // eight a1 gives 7 and h8 gives -7, both worth 420 * 7 = 2940, while a8 and h1 give 0.
  int e = (var.maxFile + var.maxRank) / 2 - square_rank(t) - square_file(t);
  // The distance uses the real king squares, since only the defending king was mirrored into t.
  Value v = 13660 + 420 * std::abs(e) - 20 * dist(s.kA, s.kD);
  return from_mover(pos, s.a, v);
}

template <>
Value Endgame<ENDGAME_KNFK, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  const Variant& var = *pos.variant;
  Square o = s.kD, t = s.kA;
  Square fers = square_of(pos, s.a, FERS);
  // A light-squared fers flips the ranks, so that a8 and h1 become the rewarded corners. Both
  // kings are flipped together, which leaves the distance between them unchanged.
  if (fers != NO_SQUARE && is_light(fers) && o != NO_SQUARE && t != NO_SQUARE) {
    o = square_at(square_file(o), var.maxRank - square_rank(o));
    t = square_at(square_file(t), var.maxRank - square_rank(t));
  }
  int e = (var.maxRank + var.maxFile) / 2 - square_rank(o) - square_file(o);
  Value v = 140 + 50 * std::abs(e) - 20 * dist(t, o);
  return from_mover(pos, s.a, v);
}

namespace {

// The defending king far from the attacker's side, kept off the edge files.
Value far_king_value(const Position& pos, const Sides& s, Value base) {
  // The bonus grows with the square of the king's rank from the attacker's side and shrinks
  // towards the centre files. For a white attacker on eight ranks, a king on a8 adds 343 / 4 = 85,
  // and one on d8 adds 85 - 31 = 54.
  int r = rr(pos, s.a, s.kD), ef = edge_file(pos, s.kD);
  return base + 7 * r * r / 4 - 7 * ef * ef / 2 - 20 * dist(s.kA, s.kD);
}

}  // namespace

template <>
Value Endgame<ENDGAME_KNSK, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  return from_mover(pos, s.a, far_king_value(pos, s, 10160));
}

template <>
Value Endgame<ENDGAME_KSFK, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  return from_mover(pos, s.a, far_king_value(pos, s, 10160));
}

template <>
Value Endgame<ENDGAME_KNSFKR, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  return from_mover(pos, s.a, far_king_value(pos, s, 724));
}

template <>
Value Endgame<ENDGAME_KSFKF, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square fD = square_of(pos, s.d, FERS);
  // The defender's fers is worth more to the attacker the further it strays from its king, 20 a
  // step; with no fers the term is 0.
  return from_mover(pos, s.a, far_king_value(pos, s, 780) + 20 * dist(fD, s.kD));
}

template <>
Value Endgame<ENDGAME_KAKR, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  return from_mover(pos, s.a, 230 - edge(pos, s.kD) - 20 * dist(s.kA, s.kD));
}

template <>
Value Endgame<ENDGAME_KRKS, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  return from_mover(pos, s.a, 970 - edge(pos, s.kD) - 20 * dist(s.kA, s.kD));
}

template <>
Value Endgame<ENDGAME_KQKR, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  return from_mover(pos, s.a, 1532 - edge(pos, s.kD) - 20 * dist(s.kA, s.kD));
}

template <>
Value Endgame<ENDGAME_KRKB, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  // King distance is left out, so the score only runs from 90 in a corner down to 28 in the centre
  // of an eight by eight board.
  return from_mover(pos, s.a, 90 - edge(pos, s.kD));
}

template <>
Value Endgame<ENDGAME_KRKN, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square nD = square_of(pos, s.d, KNIGHT);
  // A knight cut off from its king raises the score: a cornered king with the knight three steps
  // away gives 70 + 60 = 130.
  return from_mover(pos, s.a, 70 + 20 * dist(s.kD, nD) - edge(pos, s.kD));
}

template <>
Value Endgame<ENDGAME_KCKR, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square rD = square_of(pos, s.d, ROOK);
  return from_mover(pos, s.a, 370 - 20 * dist(s.kA, s.kD) - 20 * dist(s.kD, rD) - edge(pos, s.kD));
}

template <>
Value Endgame<ENDGAME_KNNKP, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square pD = square_of(pos, s.d, PAWN);
  int pawnRank = pD == NO_SQUARE ? 0 : rr8(s.d, pD);
  return from_mover(pos, s.a, 388 - 2 * edge(pos, s.kD) - 10 * pawnRank);
}

template <>
Value Endgame<ENDGAME_KPK, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square pA = square_of(pos, s.a, PAWN);
  // Each rank adds a single point, just enough to prefer advancing the pawn; whether the position
  // is won is not decided here.
  return from_mover(pos, s.a, PAWN_ENDGAME_VALUE + (pA == NO_SQUARE ? 0 : rr(pos, s.a, pA)));
}

template <>
Value Endgame<ENDGAME_KQKP, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square pD = square_of(pos, s.d, PAWN);
  Value v = 140 - 20 * dist(s.kA, s.kD);
  // A rook's or bishop's pawn on the seventh, backed by its king, holds.
  bool drawish = false;
  if (pD != NO_SQUARE) {
    int f = square_file(pD);
    // The excluded files leave a, c, f and h on an eight-file board. A black pawn on c2 with its
    // king one step away passes, since rr8 counts 7 - 1 = 6. The score then stays at 140 - 20 *
    // distance, which reaches 0 with the kings seven steps apart.
    drawish = rr8(s.d, pD) == 6 && dist(s.kD, pD) == 1 && f != 1 && f != 3 && f != 4 && f != 6;
  }
  if (!drawish) v += 2474;
  return from_mover(pos, s.a, v);
}

template <>
Value Endgame<ENDGAME_KRKP, FAMILY_CHESS, Value>::operator()(const Position& pos) const {
  Sides s = sides_of(pos, this->attacker);
  Square rA = square_of(pos, s.a, ROOK), pD = square_of(pos, s.d, PAWN);
  // The steps below compute squares from the pawn and kings, so a missing one gets the flat
  // winning score instead.
  if (pD == NO_SQUARE || s.kA == NO_SQUARE || s.kD == NO_SQUARE) return from_mover(pos, s.a, 1380);
  Square q = square_at(square_file(pD), s.d == WHITE ? 7 : 0);
  bool aheadOfKing = square_file(pD) == square_file(s.kA) &&
                     (s.a == WHITE ? square_rank(pD) > square_rank(s.kA) : square_rank(pD) < square_rank(s.kA));
  Value v;
  // The order of cases matters. First come the wins: the attacking king in front of the pawn, or
  // the defending king too far from both pawn and rook, with one more step demanded when the
  // defender is to move. Next is the near draw, where an advanced defending king escorts the pawn
  // and the attacking king is far off. Everything else is a race.
  if (aheadOfKing)
    v = 1380 - dist(s.kA, pD);
  else if (dist(s.kD, pD) >= 3 + (pos.activeColor == s.d) && dist(s.kD, rA) > 2)
    v = 1380 - dist(s.kA, pD);
  else if (dist(s.kD, pD) < 3 + (pos.activeColor == s.d) && rr8(s.a, s.kD) <= 2 && dist(s.kD, pD) == 1 &&
           rr8(s.a, s.kA) >= 3 && dist(s.kA, pD) > 2 + (pos.activeColor == s.a))
    v = 80 - 8 * dist(s.kA, pD);
  else {
    Square stop = pD + push(s.d);
    // A pawn with no square ahead is measured from its own square, so no distance is taken from an
    // invalid one.
    Square safeStop = is_square(stop) ? stop : pD;
    // White king g3 against black king d5 and pawn d4: the stop square is d3 and the promotion
    // square d1, giving 200 - 8 * (3 - 2 - 3) = 216.
    v = 200 - 8 * (dist(s.kA, safeStop) - dist(s.kD, safeStop) - dist(pD, q));
  }
  return from_mover(pos, s.a, v);
}

}  // namespace Corvantis
