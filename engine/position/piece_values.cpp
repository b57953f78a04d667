/*
 * Builds the value table at compile time from the fixed values; set_piece_value later overwrites
 * one type, both colours together.
 */
#include "position/piece_values.h"

namespace Corvantis {

namespace {

constexpr MaterialValueRows initial_values() {
  // Zero filling covers what the loop skips: code 0 and the custom types.
  MaterialValueRows rows{};
  for (int ph = 0; ph < PHASE_NB; ++ph)
    for (PieceType pt = 1; pt < CUSTOM_PIECE_FIRST; ++pt) {
      rows[ph][make_piece(WHITE, pt)] = BUILTIN_PIECE_VALUE[ph][pt];
      rows[ph][make_piece(BLACK, pt)] = BUILTIN_PIECE_VALUE[ph][pt];
    }
  return rows;
}

}  // namespace

// Constant-initialised, so that static initialisers elsewhere already see the
// fixed values.
constinit MaterialValueRows MaterialValueTable = initial_values();

MaterialValueRows VariantPieceValueTable{};

// Writes MaterialValueTable only; VariantPieceValueTable keeps its old entry.
void set_piece_value(PieceType pt, Value mg, Value eg) {
  MaterialValueTable[MIDGAME][make_piece(WHITE, pt)] = MaterialValueTable[MIDGAME][make_piece(BLACK, pt)] = mg;
  MaterialValueTable[ENDGAME][make_piece(WHITE, pt)] = MaterialValueTable[ENDGAME][make_piece(BLACK, pt)] = eg;
}

}  // namespace Corvantis
