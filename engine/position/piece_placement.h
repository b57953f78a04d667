// The board-side record of putting, lifting and moving one piece: occupant,
// square sets, tallies, placement score and the square's promotion record.
// Keys, hands, the network record and the state are the caller's.
//
// The FEN reader, apply_move and retract_move all edit the board through these,
// so that a position set from text and one reached by moves and take-backs
// keep the same record. Inline: apply_move and retract_move are hot.
#pragma once

#include "position/piece_square_table.h"
#include "position/position.h"

namespace Corvantis {

// Puts p on the empty square s (the promotion record of s is left alone).
inline void put_piece(Position& pos, Piece p, Square s) {
  pos.occupant[s] = p;
  pos.typeSquares[ALL_PIECES] |= s;
  pos.typeSquares[piece_type(p)] |= s;
  pos.colorSquares[piece_color(p)] |= s;
  ++pos.pieceTally[p];
  ++pos.pieceTally[make_piece(piece_color(p), NO_PIECE_TYPE)];
  pos.placementScore = score_plus(pos.placementScore, psq(p, s));
}

// Lifts p off s, where it stands, and forgets the promotion record of s.
inline void remove_piece(Position& pos, Piece p, Square s) {
  pos.typeSquares[ALL_PIECES] ^= s;
  pos.typeSquares[piece_type(p)] ^= s;
  pos.colorSquares[piece_color(p)] ^= s;
  pos.occupant[s] = NO_PIECE;
  --pos.pieceTally[p];
  --pos.pieceTally[make_piece(piece_color(p), NO_PIECE_TYPE)];
  pos.placementScore = score_minus(pos.placementScore, psq(p, s));
  pos.promotedSquares = pos.promotedSquares - square_bb(s);
  pos.unpromotedOccupant[s] = NO_PIECE;
}

// Moves p from from to the empty square to (from != to), taking its promotion
// record along.
inline void move_piece(Position& pos, Piece p, Square from, Square to) {
  const Bitboard both = square_bb(from) | square_bb(to);
  pos.typeSquares[ALL_PIECES] ^= both;
  pos.typeSquares[piece_type(p)] ^= both;
  pos.colorSquares[piece_color(p)] ^= both;
  pos.occupant[from] = NO_PIECE;
  pos.occupant[to] = p;
  pos.placementScore = score_plus(pos.placementScore, score_minus(psq(p, to), psq(p, from)));
  if (pos.promotedSquares.contains(from)) pos.promotedSquares ^= both;
  pos.unpromotedOccupant[to] = pos.unpromotedOccupant[from];
  pos.unpromotedOccupant[from] = NO_PIECE;
}

}  // namespace Corvantis
