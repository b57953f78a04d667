/*
 * Fills one perspective's lanes and material sums for the current ply, by replay or from the whole
 * board. update_feature_accumulator follows priorState links to a computed state, gathers the
 * feature changes since then and hands them to apply_lists. A chain without a computed state, a
 * state that needs a refresh, a spent budget or an overflowing list sends it to
 * refresh_feature_accumulator instead. The computed flag is set only once the sums are complete,
 * because later walks start from it.
 */
#include "eval/nnue/accumulator.h"

#include <cstring>

#include "eval/nnue/features.h"
#include "eval/nnue/network.h"
#include "position/position.h"

namespace Corvantis::Eval::NNUE {

namespace {

using Lanes = std::int16_t[INPUT_LANES];
using Sums = std::int32_t[MATERIAL_BUCKETS];

// Wrapping row arithmetic: unsigned lanes so overflow is defined.
inline void add_row(std::int16_t* lanes, const std::int16_t* row) {
  for (int i = 0; i < INPUT_LANES; ++i) lanes[i] = std::int16_t(std::uint16_t(lanes[i]) + std::uint16_t(row[i]));
}
// Undoes add_row exactly, even across a wrap: 32767 + 1 becomes -32768, and taking 1 away gives
// 32767 again.
inline void sub_row(std::int16_t* lanes, const std::int16_t* row) {
  for (int i = 0; i < INPUT_LANES; ++i) lanes[i] = std::int16_t(std::uint16_t(lanes[i]) - std::uint16_t(row[i]));
}
inline void add_sums(std::int32_t* sums, const std::int32_t* row) {
  for (int i = 0; i < MATERIAL_BUCKETS; ++i) sums[i] = std::int32_t(std::uint32_t(sums[i]) + std::uint32_t(row[i]));
}
inline void sub_sums(std::int32_t* sums, const std::int32_t* row) {
  for (int i = 0; i < MATERIAL_BUCKETS; ++i) sums[i] = std::int32_t(std::uint32_t(sums[i]) - std::uint32_t(row[i]));
}

// Works in place, so lanes and sums must already hold the values of the state the lists start
// from. A feature in both lists cancels out.
void apply_lists(const NetworkInputLayer& input, std::int16_t* lanes, std::int32_t* sums, const FeatureList& removed,
                 const FeatureList& added) {
  for (int i = 0; i < removed.size; ++i) {
    sub_row(lanes, input.weights[removed.values[i]]);
    sub_sums(sums, input.materialWeights[removed.values[i]]);
  }
  for (int i = 0; i < added.size; ++i) {
    add_row(lanes, input.weights[added.values[i]]);
    add_sums(sums, input.materialWeights[added.values[i]]);
  }
}

}  // namespace

void refresh_feature_accumulator(const NetworkInputLayer& input, const Position& pos, Color p,
                                 FeatureAccumulator& acc, Square skip) {
  std::int16_t* lanes = acc.lanes[p];
  std::int32_t* sums = acc.materialSums[p];
  std::memcpy(lanes, input.biases, sizeof(Lanes));
  std::memset(sums, 0, sizeof(Sums));
  for_each_active_feature(
      pos, p,
      [&](std::uint32_t f) {
        add_row(lanes, input.weights[f]);
        add_sums(sums, input.materialWeights[f]);
      },
      skip);
  acc.computed[p] = true;
}

void update_feature_accumulator(const NetworkInputLayer& input, const Position& pos, Color p) {
  PlyState* const cur = pos.currentState;
  if (cur->featureSums.computed[p]) return;

  // Walk back to the nearest computed state while replaying stays cheaper
  // than a refresh.
  int budget = feature_refresh_cost(pos);
  PlyState* s = cur;
  PlyState* next = nullptr;
  bool refresh = false;
  while (!s->featureSums.computed[p]) {
    if (!s->priorState || feature_needs_refresh(*s, p, pos)) {
      refresh = true;
      break;
    }
    // The extra 1 charges for the state itself, so even one without changes uses budget. A budget
    // of exactly 0 still replays.
    budget -= feature_update_cost(*s) + 1;
    if (budget < 0) {
      refresh = true;
      break;
    }
    next = s;
    s = s->priorState;
  }

  if (!refresh) {
    // One king square serves the whole walk, since a state needing a refresh would have ended it.
    const Square ks = network_king_square(pos, p);
    FeatureList removedA, addedA, removedB, addedB;
    append_changed_features(ks, *next, p, removedA, addedA, pos);
    for (PlyState* t = cur; t != next; t = t->priorState) append_changed_features(ks, *t, p, removedB, addedB, pos);
    // Checked before anything is copied, so a truncated list never reaches a stored sum.
    if (!(removedA.overflow || addedA.overflow || removedB.overflow || addedB.overflow)) {
      // Only the state after the computed one and the current one are filled. With ply 2 computed
      // and ply 5 current, plies 3 and 5 are written and ply 4 stays uncomputed.
      FeatureAccumulator& into = next->featureSums;
      std::memcpy(into.lanes[p], s->featureSums.lanes[p], sizeof(Lanes));
      std::memcpy(into.materialSums[p], s->featureSums.materialSums[p], sizeof(Sums));
      apply_lists(input, into.lanes[p], into.materialSums[p], removedA, addedA);
      into.computed[p] = true;
      if (cur != next) {
        FeatureAccumulator& last = cur->featureSums;
        std::memcpy(last.lanes[p], into.lanes[p], sizeof(Lanes));
        std::memcpy(last.materialSums[p], into.materialSums[p], sizeof(Sums));
        apply_lists(input, last.lanes[p], last.materialSums[p], removedB, addedB);
        last.computed[p] = true;
      }
      return;
    }
  }
  refresh_feature_accumulator(input, pos, p, cur->featureSums);
}

}  // namespace Corvantis::Eval::NNUE
