// Move list writers: one move in, the plain move and its variant copies out.
//
// Every generated move passes through these. Under seirawanGating a normal or
// castling move from a gate square is followed by one copy per type that may
// be gated in; under a wallingRule the plain move is replaced by one copy per
// square that may take a wall after the move. In the common case (neither
// rule) a writer is two well-predicted tests around one store.
//
// Gating copies are written for normal moves and castling only: applying a
// move places a gated piece for those two kinds alone, so a gating copy of an
// en-passant, promotion or special move would be played as a duplicate of
// the plain move.
//
// MoveSink bounds every store: walling copies on a large board and drops of
// many types can ask for more entries than a list holds, and the list is then
// cut short rather than overrun. The bound is one compare that always passes
// on ordinary positions.
#pragma once

#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

struct MoveSink {
  ScoredMove* cur;
  ScoredMove* limit;

  void put(Move m) {
    if (cur < limit) (cur++)->move = m;
  }
};

namespace MoveWriters {

inline Bitboard board_of(const Position& pos) {
  return board_extent_of(pos.variant->maxFile, pos.variant->maxRank) - pos.currentState->wallSet;
}

// The wall copies of base. occAfter is the occupancy once the move is made;
// the arrow is traced from arrowFrom with arrowType over arrowOcc.
inline void put_wall_copies(const Position& pos, MoveSink& out, Color us, Move base, Square from,
                            const Bitboard& occAfter, PieceType arrowType, Square arrowFrom,
                            const Bitboard& arrowOcc) {
  const Variant& v = *pos.variant;
  const Bitboard& walls = pos.currentState->wallSet;
  const Bitboard extent = board_extent_of(v.maxFile, v.maxRank);
  const Bitboard candidates = (extent - walls - occAfter) & v.walling_region(us);
  Bitboard squares;
  switch (v.wallingRule) {
    case WALLING_ARROW:
      squares = candidates & quiet_targets_on(us, arrowType, arrowFrom, arrowOcc);
      break;
    case WALLING_PAST:
      squares = candidates & square_bb(from);
      break;
    case WALLING_EDGE: {
      const Bitboard ring = file_bb(0) | file_bb(v.maxFile) | rank_bb(0) | rank_bb(v.maxRank);
      const Bitboard nextToWall = shift<NORTH>(walls) | shift<SOUTH>(walls) | shift<EAST>(walls) | shift<WEST>(walls);
      squares = candidates & (ring | nextToWall);
      break;
    }
    default:  // duck, static
      squares = candidates;
      break;
  }
  for (Square w : squares) out.put(base + w * 16777216);
}

// One copy per type the mover may gate onto g.
inline void put_gating_copies(const Position& pos, MoveSink& out, Color us, Move base, Square g) {
  const Variant& v = *pos.variant;
  for (PieceSet types = v.usedPieceTypes; types; types &= types - 1) {
    PieceType t = __builtin_ctzll(types);
    if ((v.unlimitedHand || pos.in_hand(us, t) > 0) && pos.piece_drop_region(us, t).contains(g))
      out.put(base + t * 262144 + g * 16777216);
  }
}

inline bool walling_applies(const Variant& v, Square from, Square to) {
  return v.wallingRule != WALLING_NONE && !(v.wallOrMove && from != to);
}

inline void add_normal_move(const Position& pos, MoveSink& out, Color us, Square from, Square to) {
  const Variant& v = *pos.variant;
  const Move base = encode_move(MOVE_NORMAL, from, to);
  if (!walling_applies(v, from, to)) [[likely]] {
    out.put(base);
    if (v.seirawanGating && pos.currentState->gateSquares[us].contains(from))
      put_gating_copies(pos, out, us, base, from);
    return;
  }
  const Bitboard occFrom = pos.pieces() - square_bb(from);
  put_wall_copies(pos, out, us, base, from, occFrom | square_bb(to), piece_type(pos.occupant[from]), to, occFrom);
}

// The square of the pawn an en-passant move onto `to` takes.
inline Square en_passant_victim(const Position& pos, Color us, Square to) {
  const Bitboard occupiedEp = pos.currentState->enPassantSquares & pos.pieces();
  if (occupiedEp) return us == WHITE ? lsb(occupiedEp) : msb(occupiedEp);
  const Bitboard onFile = pos.pieces(~us) & file_bb_of(to);
  const Rank r = square_rank(to);
  Bitboard candidates;
  for (Square s : onFile)
    if (us == WHITE ? square_rank(s) <= r : square_rank(s) > r) candidates |= s;
  if (!candidates) return NO_SQUARE;
  return us == WHITE ? msb(candidates) : lsb(candidates);
}

inline void add_en_passant_move(const Position& pos, MoveSink& out, Color us, Square from, Square to) {
  const Move base = encode_move(MOVE_EN_PASSANT, from, to);
  if (!walling_applies(*pos.variant, from, to)) [[likely]] {
    out.put(base);
    return;
  }
  Bitboard occFrom = pos.pieces() - square_bb(from);
  const Square victim = en_passant_victim(pos, us, to);
  if (victim != NO_SQUARE) occFrom = occFrom - square_bb(victim);
  put_wall_copies(pos, out, us, base, from, occFrom | square_bb(to), piece_type(pos.occupant[from]), to, occFrom);
}

inline void add_castling_move(const Position& pos, MoveSink& out, Color us, Square ksq, Square rsq) {
  const Variant& v = *pos.variant;
  const Move base = encode_move(MOVE_CASTLING, ksq, rsq);
  const bool kingSide = rsq > ksq;
  const Rank rank = us == WHITE ? v.castlingRank : v.maxRank - v.castlingRank;
  const Square kto = square_at(kingSide ? v.castlingKingsideFile : v.castlingQueensideFile, rank);
  const Square rto = kingSide ? kto - 1 : kto + 1;
  if (!walling_applies(v, ksq, rsq)) [[likely]] {
    out.put(base);
    if (v.seirawanGating) {
      // A gate square that king or rook lands on (possible in shuffled set-ups)
      // is not free for a gated piece.
      const Bitboard& gates = pos.currentState->gateSquares[us];
      for (Square g : {ksq, rsq})
        if (gates.contains(g) && g != kto && g != rto) put_gating_copies(pos, out, us, base, g);
    }
    return;
  }
  const Bitboard occAfter = (pos.pieces() - square_bb(ksq) - square_bb(rsq)) | square_bb(kto) | square_bb(rto);
  // The arrow of a castling move is shot by the king from where it lands.
  put_wall_copies(pos, out, us, base, ksq, occAfter, piece_type(pos.occupant[ksq]), kto, occAfter);
}

// Promotion, piece promotion and special moves: wall copies, no gating copies.
inline void add_plain_or_walled(const Position& pos, MoveSink& out, Color us, Move base, Square from, Square to) {
  if (!walling_applies(*pos.variant, from, to)) [[likely]] {
    out.put(base);
    return;
  }
  const Bitboard occFrom = pos.pieces() - square_bb(from);
  put_wall_copies(pos, out, us, base, from, occFrom | square_bb(to), piece_type(pos.occupant[from]), to, occFrom);
}

inline void add_promotion_move(const Position& pos, MoveSink& out, Color us, Square from, Square to, PieceType pt) {
  add_plain_or_walled(pos, out, us, encode_move(MOVE_PROMOTION, from, to, pt), from, to);
}

inline void add_piece_promotion_move(const Position& pos, MoveSink& out, Color us, Square from, Square to) {
  add_plain_or_walled(pos, out, us, encode_move(MOVE_PIECE_PROMOTION, from, to), from, to);
}

// With from == to under wallOrMove: one wall-only move per wall square.
inline void add_special_move(const Position& pos, MoveSink& out, Color us, Square from, Square to) {
  add_plain_or_walled(pos, out, us, encode_move(MOVE_SPECIAL, from, to), from, to);
}

// Whether a promotion to pt is still open to colour us under promotionLimit.
inline bool promotion_open(const Position& pos, Color us, PieceType pt) {
  const int limit = pos.variant->promotionLimit[pt];
  return limit == 0 || pos.count(us, pt) < limit;
}

// Pawn promotions onto `to` by the step `step` (to - from): every promotion
// type from the highest type number down, then the piece promotion of the
// pawn type when it has one.
inline void add_pawn_promotions(const Position& pos, MoveSink& out, Color us, Square to, Direction step) {
  const Variant& v = *pos.variant;
  const Square from = to - step;
  for (PieceSet types = v.promotion_piece_types(us); types;) {
    PieceType pt = 63 - __builtin_clzll(types);
    types &= ~piece_set(pt);
    if (promotion_open(pos, us, pt)) add_promotion_move(pos, out, us, from, to, pt);
  }
  if (v.promotedPieceType[PAWN] != NO_PIECE_TYPE && (!v.piecePromotionOnCapture || pos.occupant[to] != NO_PIECE))
    add_piece_promotion_move(pos, out, us, from, to);
}

// Whether the two-board rules let colour us drop a pt it does not hold,
// owed by the partner board.
inline bool two_board_drop_allowed(const Position& pos, Color us, PieceType pt) {
  if (!pos.variant->twoBoards || pt == KING) return false;
  const int minor = pt == PAWN ? -1 : 0;
  return pos.in_hand(us, PAWN) >= minor && pos.in_hand(us, KNIGHT) >= minor && pos.in_hand(us, BISHOP) >= minor &&
         pos.in_hand(us, ROOK) >= 0 && pos.in_hand(us, QUEEN) >= 0;
}

inline Move drop_move(PieceType placed, PieceType fromHand, Square to) {
  return encode_move(MOVE_DROP, 0, to, placed, fromHand);
}

// Drops of type pt onto targets: the promoted form first (dropPromoted), then
// the plain type. Without a piece in hand a two-board drop is written only
// where it gives check.
inline void add_drops(const Position& pos, MoveSink& out, Color us, PieceType pt, const Bitboard& targets) {
  const Variant& v = *pos.variant;
  bool checksOnly = false;
  if (!v.unlimitedHand && pos.in_hand(us, pt) <= 0) {
    if (!two_board_drop_allowed(pos, us, pt)) return;
    checksOnly = true;
  }
  const Bitboard squares = targets & pos.piece_drop_region(us, pt);
  if (!squares) return;
  const PieceType promoted = v.promotedPieceType[pt];
  if (v.dropPromoted && promoted != NO_PIECE_TYPE)
    for (Square to : squares) out.put(drop_move(promoted, pt, to));
  const Bitboard plain = checksOnly ? squares & pos.currentState->checkingSquares[pt] : squares;
  for (Square to : plain) out.put(drop_move(pt, pt, to));
}

}  // namespace MoveWriters

}  // namespace Corvantis
