/*
 * Recounts the placement score from board and hands; streaming defers to print_board.
 */
#include "position/position.h"

#include <ostream>

#include "position/piece_square_table.h"

namespace Corvantis {

static_assert(alignof(PlyState) == 64, "states carry the network accumulator");

Score Position::compute_placement_score() const {
  Score score = 0;
  // The colour sets leave out walls.
  for (Square s : colorSquares[WHITE] | colorSquares[BLACK]) score = score_plus(score, psq(occupant[s], s));
  // Codes without a type hold hand totals, not pieces, so they are skipped.
  for (Piece p = 1; p < PIECE_NB; ++p)
    if (piece_type(p) != NO_PIECE_TYPE) score = score_plus(score, score_times(handCount[p], psq(p, HAND_SLOT)));
  return score;
}

std::ostream& operator<<(std::ostream& os, const Position& pos) { return pos.print_board(os); }

}  // namespace Corvantis
