// Test helper: a position of a named built-in variant, with the engine
// tables built once and the piece tables switched to that variant.
#pragma once

#include <deque>
#include <string>

#include "position/hash_keys.h"
#include "position/piece_square_table.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant_catalogue.h"

namespace Corvantis {

inline void init_engine_tables_for_tests() {
  static bool done = false;
  if (done) return;
  PieceCatalogue::build(nullptr);
  variant_catalogue.register_builtin_variants();
  init_bitboard_tables();
  init_position_keys();
  done = true;
}

// Fills the piece-square table with distinct values (the evaluation builds
// the real ones), so that a placement score that misses or doubles a piece
// shows. Positions read afterwards sum these values.
inline void fill_placement_table_for_tests() {
  for (int p = 0; p < PIECE_NB; ++p)
    for (int s = 0; s < PSQ_COLUMNS; ++s)
      PieceSquareTable[p][s] = p == 0 ? 0 : make_score((p * 37 + s * 11) % 401 - 200, (p * 53 + s * 7) % 397 - 198);
}

class VariantPosition {
 public:
  // fen "startpos" takes the variant's start position.
  VariantPosition(const std::string& name, const std::string& fen) {
    init_engine_tables_for_tests();
    variant = variant_catalogue.find(name);
    if (!variant) return;
    PieceCatalogue::build(variant);
    init_piece_attacks();
    pos.read_fen(variant, fen == "startpos" ? variant->startFen : fen, variant->chess960, &states.emplace_back(),
                 nullptr);
  }
  VariantPosition(const VariantPosition&) = delete;
  VariantPosition& operator=(const VariantPosition&) = delete;

  const Variant* variant = nullptr;
  Position pos;
  std::deque<PlyState> states;
};

}  // namespace Corvantis
