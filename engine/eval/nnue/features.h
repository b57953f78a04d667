// The network's input features: which weight rows a position switches on,
// seen from one side (the perspective), and which ones a move changes.
//
// A board feature is "a piece of this colour and type on this square while
// my network king stands in this bucket"; a hand feature is "this colour
// holds at least j + 1 pieces of this type". The layout (plane offsets, king
// buckets, feature count) comes from the variant's derived network fields;
// these functions only read them. Every index they produce is below the
// variant's networkFeatureCount: hand slots past the layout's width and
// kings off their bucket squares map into the layout, never past it.
#pragma once

#include <cstdint>

#include "rules/types.h"

namespace Corvantis {
class Position;
struct PlyState;
struct Variant;
}  // namespace Corvantis

namespace Corvantis::Eval::NNUE {

// A fixed-capacity list of feature indices; pushes past the end are dropped
// and flagged, so callers can fall back to a refresh.
struct FeatureList {
  static constexpr int CAPACITY = 256;
  std::uint32_t values[CAPACITY];
  int size = 0;
  bool overflow = false;

  void push(std::uint32_t v) {
    if (size < CAPACITY) values[size++] = v;
    else overflow = true;
  }
};

// The square as the perspective sees it: Black's view is mirrored top to
// bottom unless the variant's black flag region reaches the eighth rank.
Square orient_square(const Variant& v, Color perspective, Square s);
// The compact index of a grid square on the variant's board: rank * files + file.
int network_square(const Variant& v, Square s);

// The square of the perspective's network king (lowest one), or NO_SQUARE
// when the variant has no network king type or the side has none.
Square network_king_square(const Position& pos, Color perspective);
// The first feature of the king's bucket (networkKingOffset of its square).
int king_bucket_offset(const Variant& v, Color perspective, Square kingSquare);

// Index of piece pc on square s, and of hand slot j of hand entry pc.
std::uint32_t board_feature(const Variant& v, Color perspective, Piece pc, Square s, int kingOffset);
std::uint32_t hand_feature(const Variant& v, Color perspective, Piece pc, int slot, int kingOffset);
// Whether hand slot j of type t exists in the layout (hand features on, t
// not the network king, 0 <= j < slots per hand).
bool hand_slot_exists(const Variant& v, PieceType t, int slot);

// Calls fn(index) for every feature present in the position, board squares
// in increasing order then hands (White first, types ascending). A piece on
// `skip` is left out (the trace's "what is this piece worth").
template <typename Fn>
void for_each_active_feature(const Position& pos, Color perspective, Fn&& fn, Square skip = NO_SQUARE);

// The same into a list (overflow flagged).
void append_active_features(const Position& pos, Color perspective, FeatureList& list);

// The features that the move recorded in `st` removed and added, for the
// given king square (NO_SQUARE when the variant has no network king).
void append_changed_features(Square kingSquare, const PlyState& st, Color perspective, FeatureList& removed,
                             FeatureList& added, const Position& pos);

// Costs of the two ways to bring sums up to date.
int feature_update_cost(const PlyState& st);
int feature_refresh_cost(const Position& pos);
// Whether the move recorded in st forbids an incremental update (the
// perspective's own network king moved or left the board, or pieces get
// flipped).
bool feature_needs_refresh(const PlyState& st, Color perspective, const Position& pos);

}  // namespace Corvantis::Eval::NNUE

#include "eval/nnue/features_impl.h"
