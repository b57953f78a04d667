/*
 * Turns pieces, squares and hand slots into row numbers of the network's input layer for one
 * perspective, and a recorded move into the rows it takes away and the rows it brings. A square is
 * first oriented, then numbered on the variant's own board, and the plane and king-bucket offsets
 * are added. Full listings and move records share the same index functions, so a replayed move
 * must give the rows a fresh listing would. feature_needs_refresh names the moves for which that
 * does not hold.
 */
#include "eval/nnue/features.h"

#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis::Eval::NNUE {

namespace {

constexpr Bitboard EIGHTH_RANK = rank_bb(7);

}  // namespace

Square orient_square(const Variant& v, Color perspective, Square s) {
  if (perspective == WHITE || !(v.flagRegionBlack & EIGHTH_RANK).empty()) return s;
  // Only the rank is mirrored: with maxRank 9, rank 0 becomes 9 and rank 3 becomes 6, while the
  // file stays.
  return square_at(square_file(s), v.maxRank - square_rank(s));
}

// With maxFile 8, rank 2 and file 3 give 2 * 9 + 3 = 21, so the numbers have no gaps on narrower
// boards.
int network_square(const Variant& v, Square s) { return square_rank(s) * (v.maxFile + 1) + square_file(s); }

Square network_king_square(const Position& pos, Color perspective) {
  const PieceType k = pos.variant->networkKingType;
  if (k == NO_PIECE_TYPE) return NO_SQUARE;
  const Bitboard kings = pos.pieces(perspective, k);
  return kings.empty() ? NO_SQUARE : lsb(kings);
}

int king_bucket_offset(const Variant& v, Color perspective, Square kingSquare) {
  if (kingSquare == NO_SQUARE) return 0;
  const int ns = network_square(v, orient_square(v, perspective, kingSquare));
  // Squares off the bucket set hold 0 (the first bucket): a king set up
  // outside its region still indexes inside the layout.
  return ns >= 0 && ns < SQUARE_NB ? v.networkKingOffset[ns] : 0;
}

std::uint32_t board_feature(const Variant& v, Color perspective, Piece pc, Square s, int kingOffset) {
  return std::uint32_t(network_square(v, orient_square(v, perspective, s)) + v.networkBoardOffset[perspective][pc] +
                       kingOffset);
}

std::uint32_t hand_feature(const Variant& v, Color perspective, Piece pc, int slot, int kingOffset) {
  return std::uint32_t(v.networkHandOffset[perspective][pc] + slot + kingOffset);
}

bool hand_slot_exists(const Variant& v, PieceType t, int slot) {
  return v.networkHandFeatures && t != v.networkKingType && slot >= 0 && slot < 2 * (v.maxFile + 1);
}

void append_active_features(const Position& pos, Color perspective, FeatureList& list) {
  for_each_active_feature(pos, perspective, [&](std::uint32_t f) { list.push(f); });
}

void append_changed_features(Square kingSquare, const PlyState& st, Color perspective, FeatureList& removed,
                             FeatureList& added, const Position& pos) {
  const Variant& v = *pos.variant;
  const std::uint32_t limit = std::uint32_t(v.networkFeatureCount);
  const int kb = king_bucket_offset(v, perspective, kingSquare);
  const FeatureAccumulator& r = st.featureSums;
  // Capped so that the loop stays inside the record arrays even when the count has run past their
  // capacity.
  const int count = r.changedCount < FeatureAccumulator::MAX_CHANGED ? r.changedCount : FeatureAccumulator::MAX_CHANGED;
  auto push = [&](FeatureList& list, std::uint32_t f) {
    if (f < limit) list.push(f);
  };
  for (int i = 0; i < count; ++i) {
    const Piece pc = r.changedPiece[i];
    const Piece hand = r.changedHandPiece[i];
    // A recorded count of 3 is slot 2, the highest one filled. A count of 0 gives -1, which
    // hand_slot_exists refuses.
    const int slot = r.changedHandCount[i] - 1;
    // With no origin square the piece came out of a hand, so the row to remove belongs to the hand
    // entry, not to the piece on the board.
    if (r.changedFrom[i] != NO_SQUARE)
      push(removed, board_feature(v, perspective, pc, r.changedFrom[i], kb));
    else if (hand != NO_PIECE && hand_slot_exists(v, piece_type(hand), slot))
      push(removed, hand_feature(v, perspective, hand, slot, kb));
    // With no destination the piece either fills a hand slot or, when no hand entry is recorded,
    // simply disappears.
    if (r.changedTo[i] != NO_SQUARE)
      push(added, board_feature(v, perspective, pc, r.changedTo[i], kb));
    else if (hand != NO_PIECE && hand_slot_exists(v, piece_type(hand), slot))
      push(added, hand_feature(v, perspective, hand, slot, kb));
  }
}

int feature_update_cost(const PlyState& st) { return st.featureSums.changedCount; }

int feature_refresh_cost(const Position& pos) {
  return pos.pieceTally[make_piece(WHITE, NO_PIECE_TYPE)] + pos.pieceTally[make_piece(BLACK, NO_PIECE_TYPE)];
}

bool feature_needs_refresh(const PlyState& st, Color perspective, const Position& pos) {
  const Variant& v = *pos.variant;
  const FeatureAccumulator& r = st.featureSums;
  // Records cut short at their capacity cannot be replayed.
  if (r.changedCount > FeatureAccumulator::MAX_CHANGED || v.flipEnclosedPieces != EnclosingRule(0)) return true;
  // Every feature hangs on the own king's bucket: when that king moved, or
  // was blown off the board, no old row is valid any more.
  const Piece king = make_piece(perspective, v.networkKingType);
  // The full count is a valid bound here, as counts above the capacity have already returned.
  for (int i = 0; i < r.changedCount; ++i)
    if (r.changedPiece[i] == king) return true;
  return false;
}

}  // namespace Corvantis::Eval::NNUE
