// Template part of features.h.
#pragma once

#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis::Eval::NNUE {

template <typename Fn>
void for_each_active_feature(const Position& pos, Color perspective, Fn&& fn, Square skip) {
  const Variant& v = *pos.variant;
  const std::uint32_t limit = std::uint32_t(v.networkFeatureCount);
  // Worked out once for the whole listing, since the same bucket offset goes into board and hand
  // indices alike.
  const int kb = king_bucket_offset(v, perspective, network_king_square(pos, perspective));
  for (Square s : pos.pieces()) {
    const Piece pc = pos.occupant[s];
    if (pc == NO_PIECE || s == skip) continue;  // walls have no piece
    const std::uint32_t f = board_feature(v, perspective, pc, s, kb);
    if (f < limit) fn(f);
  }
  if (!v.networkHandFeatures) return;
  for (Color c : {WHITE, BLACK})
    for (PieceType t = 1; t < PIECE_TYPE_NB; ++t) {
      if (!has_piece(v.usedPieceTypes, t)) continue;
      const Piece pc = make_piece(c, t);
      // A hand of three switches on slots 0, 1 and 2, so losing one piece switches off slot 2
      // alone, which is what append_changed_features relies on. The loop ends at the first slot
      // outside the layout.
      for (int j = 0; j < pos.handCount[pc] && hand_slot_exists(v, t, j); ++j) {
        const std::uint32_t f = hand_feature(v, perspective, pc, j, kb);
        if (f < limit) fn(f);
      }
    }
}

}  // namespace Corvantis::Eval::NNUE
