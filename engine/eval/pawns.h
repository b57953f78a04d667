// Pawn structure and the pawn cache.
//
// Design note. Each search thread owns one PawnCache of 131,072 entries
// (slot = pawnHash & 0x1FFFF, overwritten without a replacement test); it is
// about 20 MB, so owners allocate it on the heap. An entry holds the
// structure score per colour, the sets the later terms read, and a king-cover
// score per colour that the king-safety term computes on demand and stores
// back. The cover is reused only while the king square, the castling bits and
// the soldiers on the board are those it was computed for: soldiers count in
// the king-file test but not in the pawn key, so without that test the cover
// would depend on which position happened to fill the slot first. Clear the
// cache when the variant changes (clear_pawn_cache).
#pragma once

#include <cstdint>

#include "rules/bitboard.h"
#include "rules/types.h"

namespace Corvantis {

class Position;

struct PawnCacheEntry {
  HashKey pawn_key;
  Score structure_score[COLOR_NB];
  Bitboard passers[COLOR_NB];          // pawns that may be passed
  Bitboard pawn_attack_set[COLOR_NB];  // diagonal forward shifts of the pawns
  Bitboard attack_reach[COLOR_NB];     // attack set plus the files ahead of free pawns
  std::int32_t cover_king_square[COLOR_NB];  // NO_SQUARE after a refill
  Score cover_score[COLOR_NB];
  std::int32_t cover_castling[COLOR_NB];
  Bitboard cover_soldiers[COLOR_NB];   // soldiers of both colours when the cover was computed
  std::int32_t blocked_pawn_count;
};

constexpr int PAWN_CACHE_SIZE = 131072;

struct PawnCache {
  PawnCacheEntry entries[PAWN_CACHE_SIZE];
  PawnCacheEntry& slot(HashKey key) { return entries[key & (PAWN_CACHE_SIZE - 1)]; }
};

// Zeroes every entry (a fresh thread's state).
void clear_pawn_cache(PawnCache& cache);

// The entry of the position's pawn structure, filled when needed. Positions
// with shogi pawns are recomputed on every probe.
PawnCacheEntry* probe_pawn_cache(const Position& pos, PawnCache& cache);

// Shelter and storm value of a king of colour Us standing on square k, with
// Them's pawn attack set theirPawnAttacks.
template <Color Us>
Score evaluate_king_shelter(const Position& pos, const Bitboard& theirPawnAttacks, Square k);

// The king cover of Us (which has a king): the best shelter among the king
// square and the castling targets, less the king's distance to its pawns.
// Records the king square, castling bits and soldiers in the entry; the
// caller stores the result into cover_score.
template <Color Us>
Score assess_king_cover(PawnCacheEntry& entry, const Position& pos);

// Whether entry's cached cover of colour c still fits the position.
bool king_cover_valid(const PawnCacheEntry& entry, const Position& pos, Color c, Square k);

// The diagonal forward attack set of a set of pawns of colour c on the grid.
template <Color C>
constexpr Bitboard pawn_attack_span(const Bitboard& b) {
  if constexpr (C == WHITE)
    return shift<NORTH_WEST>(b) | shift<NORTH_EAST>(b);
  else
    return shift<SOUTH_WEST>(b) | shift<SOUTH_EAST>(b);
}
// The squares attacked by two pawns of the set.
template <Color C>
constexpr Bitboard pawn_double_attacks(const Bitboard& b) {
  if constexpr (C == WHITE)
    return shift<NORTH_WEST>(b) & shift<NORTH_EAST>(b);
  else
    return shift<SOUTH_WEST>(b) & shift<SOUTH_EAST>(b);
}

}  // namespace Corvantis
