// The first-layer sums of a position, kept per ply.
//
// Each PlyState carries, per perspective, the 512 input lanes (biases plus
// the weight rows of its present features) and the 8 material sums, filled
// on demand. A state is brought up to date from the nearest earlier state
// whose sums are computed, replaying the recorded piece changes, unless the
// walk back would cost more than refreshing from the whole board. Lanes wrap
// modulo 2^16 and material sums modulo 2^32, so both ways give identical
// sums.
#pragma once

#include "rules/types.h"

namespace Corvantis {
class Position;
struct FeatureAccumulator;
}  // namespace Corvantis

namespace Corvantis::Eval::NNUE {

struct NetworkInputLayer;

// Makes the current state of pos hold the sums of `perspective` and marks
// them computed. Only the position's own states are written.
void update_feature_accumulator(const NetworkInputLayer& input, const Position& pos, Color perspective);

// Computes the sums of `perspective` from the whole board into `acc`
// (leaving out a piece on `skip`) without touching any state.
void refresh_feature_accumulator(const NetworkInputLayer& input, const Position& pos, Color perspective,
                                 FeatureAccumulator& acc, Square skip = NO_SQUARE);

}  // namespace Corvantis::Eval::NNUE
