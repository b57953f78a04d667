// The material cache: game phase, imbalance, specialised endgame functions,
// default scale factors and board density of one material configuration.
//
// Design note. Each search thread owns one MaterialCache (8,192 entries,
// slot = family material key & 8191, always overwritten on a miss) and fills
// it without locks. The cache must be cleared when the variant changes
// (clear_material_cache): phase, imbalance and the endgame choice depend on
// the variant's rules, and the family material key alone does not tell two
// variants apart. A position without an owning thread evaluates with an
// explicit cache (see EvalContext in eval/evaluate.h).
#pragma once

#include <cstdint>

#include "eval/endgame.h"
#include "rules/types.h"

namespace Corvantis {

class Position;

struct MaterialCacheEntry {
  HashKey key;
  const EndgameBase<Value>* valueEndgame;         // when set, its value is the whole evaluation
  const EndgameBase<ScaleFactor>* scaleEndgames[COLOR_NB];  // per attacker colour
  Score imbalance;                                 // WHITE's minus BLACK's, halves divided by 16
  std::int16_t phase;                              // 128 full middlegame .. 0 bare endgame
  std::uint8_t defaultScale[COLOR_NB];             // 64 = unscaled
  std::int32_t boardDensity;                       // drop and two-board variants only

  bool has_value_endgame() const { return valueEndgame != nullptr; }
  Value evaluate(const Position& pos) const;
  // The scale factor for colour c leading: the scaling function's answer, or
  // the default when there is none or it does not answer.
  int scale_factor(const Position& pos, Color c) const;
};

constexpr int MATERIAL_CACHE_SIZE = 8192;

struct MaterialCache {
  MaterialCacheEntry entries[MATERIAL_CACHE_SIZE];
  MaterialCacheEntry& slot(HashKey key) { return entries[key & (MATERIAL_CACHE_SIZE - 1)]; }
};

// Zeroes every entry (a fresh thread's state).
void clear_material_cache(MaterialCache& cache);

// The entry of the position's material, filled when the slot holds another key.
MaterialCacheEntry* probe_material(const Position& pos, MaterialCache& cache);

}  // namespace Corvantis
