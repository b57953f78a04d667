// The working object of one classical evaluation.
//
// Design note. An Evaluation is built on the caller's stack over one
// position, filled with attack maps and king-zone counters by the per-colour
// members (pieces first, in a fixed order, because each call extends the maps
// later calls read), and dropped after classical_value. Only the material
// cache, the pawn cache and the pawn entry's king cover outlive it; they
// belong to the calling thread's EvalContext. The traced instance does the
// same work and also writes Trace::TermTable.
#pragma once

#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/trace.h"
#include "rules/bitboard.h"

namespace Corvantis {

template <Trace::Tracing T>
class Evaluation {
 public:
  Evaluation(const Position& p, EvalContext& ctx) : position(p), context(ctx) {
    mobilityScore[WHITE] = mobilityScore[BLACK] = 0;
  }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  // The classical value from the side to move.
  Value classical_value();

 private:
  template <Color Us> void initialize();
  template <Color Us> Score score_pieces(PieceType t);
  template <Color Us> Score score_threats() const;
  template <Color Us> Score score_passed_pawns() const;
  template <Color Us> Score king() const;
  template <Color Us> Score score_variant_terms() const;
  template <Color Us> Score space() const;
  Score hand_terms();
  // Pulls hard-to-win scores towards zero; reports pawns on both wings.
  Score winnable(Score score, bool& twoWings) const;
  // The general scale-factor cases for a factor of 64.
  int general_scale_factor(Color strong, bool twoWings) const;

  const Position& position;
  EvalContext& context;
  MaterialCacheEntry* materialEntry = nullptr;
  PawnCacheEntry* pawnEntry = nullptr;
  Bitboard mobilityZone[COLOR_NB];
  Score mobilityScore[COLOR_NB];
  Bitboard attacksByType[COLOR_NB][PIECE_TYPE_NB];
  Bitboard doubleAttacks[COLOR_NB];
  Bitboard kingZone[COLOR_NB];
  int zoneAttackers[COLOR_NB] = {};
  int handZoneAttackers[COLOR_NB] = {};
  int zoneAttackWeight[COLOR_NB] = {};
  int handZoneAttackWeight[COLOR_NB] = {};
  int kingAdjacentAttacks[COLOR_NB] = {};
};

}  // namespace Corvantis
