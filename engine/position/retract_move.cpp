// Taking back a move or a null move.
//
// Nothing is recomputed: keys, counters and check information live in the
// state chain, so only the board-side record is restored, in the reverse
// order of apply_move, from what apply_move left in the move's state.
#include "position/piece_placement.h"
#include "position/piece_square_table.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

// The side to move is switched back first, so that us is the player who made the move. From then
// on each step reads the state being left, which is why currentState is moved to its predecessor
// only at the end.
void Position::retract_move(Move m) {
  const Variant& var = *variant;
  PlyState* const st = currentState;
  activeColor = ~activeColor;
  const Color us = activeColor;
  const MoveType type = move_type(m);
  const Square to = to_square(m);
  const Square from = from_square(m);

  auto take = [&](Square s) { remove_piece(*this, occupant[s], s); };
  // Keeps three things in step: the count of the piece, the colour's total stored under
  // NO_PIECE_TYPE, and the hand's share of the placement score. Unlimited hands are not counted,
  // so nothing changes for them.
  auto hand = [&](Piece p, int amount) {
    if (var.unlimitedHand) return;
    handCount[p] += amount;
    handCount[make_piece(piece_color(p), NO_PIECE_TYPE)] += amount;
    placementScore = score_plus(placementScore, score_times(amount, psq(p, HAND_SLOT)));
  };

  // Walls the move placed or removed (petrified pieces included).
  typeSquares[ALL_PIECES] ^= st->wallSet ^ st->priorState->wallSet;

  // Puts back what the blast or petrification removed around the target square and on it. The
  // mover is among these pieces, so this has to run before the steps below that expect to find it
  // on the target square.
  if (st->takenPiece && (var.blastOnCapture || var.petrifyOnCaptureTypes)) {
    for (Square s : reach_captures[WHITE][KING][to] | square_bb(to)) {
      const Piece removed = st->blastRemoved[s];
      if (removed == NO_PIECE) continue;
      // A piece recorded in its demoted form returns as the promoted type, with the recorded piece
      // kept as its unpromoted form.
      const bool demoted = st->blastedPromotedSquares.contains(s);
      const Piece back = demoted ? make_piece(piece_color(removed), var.promotedPieceType[piece_type(removed)]) : removed;
      put_piece(*this, back, s);
      if (demoted || st->blastedSquares.contains(s)) promotedSquares |= s;
      unpromotedOccupant[s] = demoted ? removed : NO_PIECE;
      if (var.capturesToHand) {
        Piece h;
        // The hand entry to withdraw is the same piece in the other colour: in promoted form with
        // a drop loop, as a pawn if it stood on a promoted square, otherwise as recorded.
        if (var.dropLoop)
          h = back ^ 64;
        else if (st->blastedSquares.contains(s))
          h = make_piece(~piece_color(removed), PAWN);
        else
          h = removed ^ 64;
        hand(h, -1);
      }
    }
  }

  // A piece placed along with the move goes back to the hand first, so its square is free if the
  // mover must return there.
  if ((type == MOVE_NORMAL || type == MOVE_CASTLING) && move_piece_type(m) != NO_PIECE_TYPE) {
    take(second_square(m));
    hand(make_piece(us, move_piece_type(m)), +1);
  }

  bool moveBack = true, restoreCapture = true;
  switch (type) {
    case MOVE_PROMOTION:
    case MOVE_PIECE_PROMOTION: {
      take(to);
      // The original piece is restored on the target square; the shared step after the switch then
      // carries it home.
      put_piece(*this, st->replacedPiece, to);
      if (st->replacedWasPromoted) promotedSquares |= to;
      unpromotedOccupant[to] = st->replacedUnpromoted;
      break;
    }
    case MOVE_PIECE_DEMOTION: {
      // A square still marked promoted was not demoted (no recorded origin).
      if (!promotedSquares.contains(to)) {
        const Piece d = occupant[to];
        take(to);
        put_piece(*this, make_piece(us, var.promotedPieceType[piece_type(d)]), to);
        promotedSquares |= to;
        unpromotedOccupant[to] = d;
      }
      break;
    }
    case MOVE_CASTLING: {
      // The rank is mirrored for Black: castling rank 0 with maxRank 7 gives rank 7.
      const Rank r = us == WHITE ? var.castlingRank : var.maxRank - var.castlingRank;
      const bool kingSide = to > from;
      const Square kto = square_at(kingSide ? var.castlingKingsideFile : var.castlingQueensideFile, r);
      const Square rto = kingSide ? kto - 1 : kto + 1;
      const Piece king = occupant[kto], rook = occupant[rto];
      // Both pieces are lifted before either is set down, because the king's and rook's old and
      // new squares can overlap. The move's target is the rook's starting square, so the rook
      // returns there.
      take(kto);
      take(rto);
      put_piece(*this, king, from);
      put_piece(*this, rook, to);
      moveBack = restoreCapture = false;
      break;
    }
    case MOVE_DROP: {
      const Piece h = make_piece(us, hand_piece_type(m));
      // This test must precede the return to hand: a count of -1 shows the drop was made without
      // the piece, but would read 0 afterwards.
      if (handCount[h] < 0) --negativeHandCount;
      take(to);
      hand(h, +1);
      moveBack = false;
      break;
    }
    default: break;
  }

  if (moveBack && from != to) {
    move_piece(*this, occupant[to], to, from);
  }

  // Runs after the mover has left, since the captured piece usually returns to the same square; en
  // passant uses its recorded square.
  if (restoreCapture && st->takenPiece) {
    const Piece captured = st->takenPiece;
    const Square cs = type == MOVE_EN_PASSANT ? st->epCaptureSquare : to;
    put_piece(*this, captured, cs);
    if (st->capturedWasPromoted) promotedSquares |= cs;
    unpromotedOccupant[cs] = st->capturedUnpromoted;
    if (var.capturesToHand) hand(captured_to_hand(captured, st->capturedUnpromoted, st->capturedWasPromoted), -1);
  }

  // Changes the colour back and keeps the piece type.
  for (Square s : st->flippedSquares) {
    const Piece p = occupant[s];
    take(s);
    put_piece(*this, p ^ 64, s);
  }

  currentState = st->priorState;
  --plyFromStart;
}

// Board, hands and plyFromStart are left alone.
void Position::retract_null_move() {
  currentState = currentState->priorState;
  activeColor = ~activeColor;
}

}  // namespace Corvantis
