// Shared helpers of the endgame function bodies and the declarations of every
// Endgame class that is built, so that the catalogue code instantiates only
// classes whose call operator is defined in endgame_chess.cpp,
// endgame_scaling.cpp or endgame_variants.cpp.
#pragma once

#include <algorithm>

#include "eval/endgame.h"
#include "eval/eval_geometry.h"
#include "position/position.h"
#include "rules/bitboard.h"
#include "rules/variant.h"

namespace Corvantis::EndgameHelpers {

// The lowest square of colour c's pieces of type pt, NO_SQUARE when none.
inline Square square_of(const Position& pos, Color c, PieceType pt) {
  Bitboard b = pos.pieces(c, pt);
  return b ? lsb(b) : NO_SQUARE;
}

// King-step distance; 0 when a square is missing (a side without the piece).
inline int dist(Square a, Square b) {
  return (a >= SQUARE_NB || b >= SQUARE_NB || a < 0 || b < 0) ? 0 : step_distance[a][b];
}

inline int edge_rank(const Position& pos, Square s) {
  int r = square_rank(s);
  return std::min(r, pos.variant->maxRank - r);
}
inline int edge_file(const Position& pos, Square s) {
  int f = square_file(s);
  return std::min(f, pos.variant->maxFile - f);
}
// Grows from 0 in a corner towards the centre.
inline int edge(const Position& pos, Square s) {
  int er = edge_rank(pos, s), ef = edge_file(pos, s);
  return 7 * er * er / 2 + 7 * ef * ef / 2;
}
// Rank counted from c's own side of the board.
inline int rr(const Position& pos, Color c, Square s) {
  return c == WHITE ? square_rank(s) : pos.variant->maxRank - square_rank(s);
}
// Rank counted from c's side as if the board had eight ranks.
inline int rr8(Color c, Square s) { return c == WHITE ? square_rank(s) : 7 - square_rank(s); }
inline Direction push(Color c) { return c == WHITE ? NORTH : SOUTH; }

using EvalGeometry::DARK_SQUARES;
using EvalGeometry::is_light;
using EvalGeometry::LIGHT_SQUARES;

// Whether the pieces of b stand on squares of one colour (an empty set does).
inline bool on_one_colour(const Bitboard& b) { return !(b & LIGHT_SQUARES) || !(b & DARK_SQUARES); }

// Whether the side to move has no legal move.
bool no_legal_move(const Position& pos);

// The value v seen from the attacker, from the side to move.
inline Value from_mover(const Position& pos, Color attacker, Value v) {
  return pos.activeColor == attacker ? v : -v;
}

}  // namespace Corvantis::EndgameHelpers

namespace Corvantis {

#define CORVANTIS_ENDGAME_VALUE(code, family) \
  template <>                                 \
  Value Endgame<code, family, Value>::operator()(const Position& pos) const;
#define CORVANTIS_ENDGAME_SCALE(code)                                           \
  template <>                                                                   \
  ScaleFactor Endgame<code, FAMILY_CHESS, ScaleFactor>::operator()(const Position& pos) const;

CORVANTIS_ENDGAME_VALUE(ENDGAME_KNNK, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KNNKP, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_LONE_KING, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KBNK, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KPK, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KRKP, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KRKB, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KRKN, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KQKP, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KQKR, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_FERS_PAWNS, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KNSK, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KNFK, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KNSFKR, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KSFK, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KSFKF, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KRKS, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KCKR, FAMILY_CHESS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KAKR, FAMILY_CHESS)

CORVANTIS_ENDGAME_VALUE(ENDGAME_RVM, FAMILY_GIVEAWAY)
CORVANTIS_ENDGAME_VALUE(ENDGAME_MVN, FAMILY_GIVEAWAY)
CORVANTIS_ENDGAME_VALUE(ENDGAME_NVN, FAMILY_GIVEAWAY)

CORVANTIS_ENDGAME_VALUE(ENDGAME_KNNK, FAMILY_ATOMIC)
CORVANTIS_ENDGAME_VALUE(ENDGAME_LONE_KING, FAMILY_ATOMIC)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KPK, FAMILY_ATOMIC)
CORVANTIS_ENDGAME_VALUE(ENDGAME_QUEEN, FAMILY_ATOMIC)
CORVANTIS_ENDGAME_VALUE(ENDGAME_ROOK, FAMILY_ATOMIC)
CORVANTIS_ENDGAME_VALUE(ENDGAME_BISHOP, FAMILY_ATOMIC)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KNIGHT, FAMILY_ATOMIC)

CORVANTIS_ENDGAME_VALUE(ENDGAME_LONE_KING, FAMILY_COMMONER)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KPK, FAMILY_COMMONER)
CORVANTIS_ENDGAME_VALUE(ENDGAME_BISHOP, FAMILY_COMMONER)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KNIGHT, FAMILY_COMMONER)

CORVANTIS_ENDGAME_VALUE(ENDGAME_MISERE, FAMILY_MISERE)

CORVANTIS_ENDGAME_VALUE(ENDGAME_QUEEN, FAMILY_RACING_KINGS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_ROOK, FAMILY_RACING_KINGS)
CORVANTIS_ENDGAME_VALUE(ENDGAME_KK, FAMILY_RACING_KINGS)

CORVANTIS_ENDGAME_SCALE(ENDGAME_BISHOP_PAWNS)
CORVANTIS_ENDGAME_SCALE(ENDGAME_QUEEN_ROOK_PAWNS)
CORVANTIS_ENDGAME_SCALE(ENDGAME_KRPKB)
CORVANTIS_ENDGAME_SCALE(ENDGAME_KRPPKRP)
CORVANTIS_ENDGAME_SCALE(ENDGAME_PAWNS_LONE_KING)
CORVANTIS_ENDGAME_SCALE(ENDGAME_KBPKB)
CORVANTIS_ENDGAME_SCALE(ENDGAME_KBPPKB)
CORVANTIS_ENDGAME_SCALE(ENDGAME_KBPKN)
CORVANTIS_ENDGAME_SCALE(ENDGAME_PAWN_PAWN)

#undef CORVANTIS_ENDGAME_VALUE
#undef CORVANTIS_ENDGAME_SCALE

}  // namespace Corvantis
