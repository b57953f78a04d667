// The network's value of a position, and its trace.
#pragma once

#include <cstdint>
#include <string>

#include "rules/types.h"

namespace Corvantis {
class Position;
}

namespace Corvantis::Eval::NNUE {

// The piece-count bucket: min(7, (N * 8 - 8) / D) for N pieces on the board
// and D the start position's piece count; 0 for an empty board or D = 0.
int piece_count_bucket(int pieces, int startPieces);

// The network's value from the side to move. Brings both perspectives'
// sums of the current state up to date. With `weighting`, balanced
// non-pawn material weights the layers above the material term.
// Needs a loaded network whose layout fits the position's variant.
Value evaluate_network(const Position& pos, bool weighting);

// The piece-value grid and the per-bucket table. Leaves the position as it
// was (the current state's sums may be recomputed later).
std::string trace_network(const Position& pos);

// The 7-character pawn text of the bucket table ("+  1.00"); wider only for
// values of 1,000 pawns or more.
std::string format_network_value(Value v);
// The 5-character pawn text of the piece grid ("+1.23", "+12.3", "+123 ").
std::string format_piece_value(Value v);

// Clamping of the input lanes and the output arithmetic, exposed for tests.
std::uint8_t clamp_lane(std::int16_t lane);
Value combine_output(std::int32_t material, std::int32_t positional, bool balanced);

}  // namespace Corvantis::Eval::NNUE
