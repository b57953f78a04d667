// Attack tables: which squares a piece of any type reaches from any square
// for a given occupancy, in a few table loads.
//
// Three layers:
//  1. Fourteen rider families (sliders, hoppers, lame leaps, a knight rider):
//     for each family and square, a slot array with the target set for every
//     occupancy of the square's relevance mask, indexed by parallel bit
//     extraction of the occupancy under the mask. Built once at start-up.
//  2. Per-piece tables from the piece catalogue: the plain-leap targets, the
//     empty-board reach, and the set of families each type uses. Refilled by
//     init_piece_attacks after every catalogue rebuild (between searches).
//  3. capture_targets_on / quiet_targets_on, which combine them.
// Lookups answer on the whole 12 x 10 grid whoever occupies the targets;
// callers intersect with the board extent and with enemy or empty squares.
// All tables are global and read-only while searches run.
#pragma once

#include <bit>
#include <cstdint>

#include "rules/bitboard.h"
#include "rules/direction_maps.h"

namespace Corvantis {

enum RiderFamily : int {
  SLIDE_DIAGONAL = 0,
  SLIDE_RANK = 1,
  SLIDE_FILE = 2,
  HOP_RANK = 3,
  HOP_FILE = 4,
  LAME_DABBABA = 5,
  LAME_KNIGHT = 6,
  LAME_ALFIL = 7,
  LAME_ZEBRA = 8,
  HOP_DIAGONAL = 9,
  SLIDE_KNIGHT = 10,
  HOP_NEXT_RANK = 11,
  HOP_NEXT_FILE = 12,
  HOP_NEXT_DIAGONAL = 13,
  RIDER_FAMILY_NB = 14,
};

// Index record of one family and square. With bit extraction (USE_PEXT) the
// slot is pext(low word) | pext(high word) << lowCount. Builds without it fold
// the masked occupancy into 64 bits (each word rotated so that the mask bits
// do not overlap) and multiply by magic, keeping the top bits; a square whose
// multiplier is 0 falls back to extraction done in software.
struct FamilyIndex {
  Bitboard mask;            // relevance mask: the squares whose occupancy matters
  Bitboard* slots;          // first of this square's 2^n slots
  std::uint64_t magic;      // folded-occupancy multiplier, 0 where none is known
  std::int32_t shift;       // 128 - n, n = squares in mask
  std::uint8_t lowCount;    // squares of mask in the low word
  std::uint8_t rotateLow;   // left rotation of the masked low word in the fold
  std::uint8_t rotateHigh;  // left rotation of the masked high word in the fold
  std::uint8_t magicShift;  // 64 - n (63 for an empty mask, whose only slot is 0)
};

extern FamilyIndex family_index[RIDER_FAMILY_NB][SQUARE_NB];

// Slot number of an occupancy among a square's slots.
inline std::uint64_t slot_of(const FamilyIndex& index, const Bitboard& occupancy) {
#if !defined(USE_PEXT)
  if (index.magic) {
    const std::uint64_t lo = std::rotl(occupancy.lo & index.mask.lo, index.rotateLow);
    const std::uint64_t hi = std::rotl(occupancy.hi & index.mask.hi, index.rotateHigh);
    return ((lo | hi) * index.magic) >> index.magicShift;
  }
#endif
  return pext64(occupancy.lo, index.mask.lo) | (pext64(occupancy.hi, index.mask.hi) << index.lowCount);
}

// Fixed multipliers for the folded index, per family and square (from a
// seeded search; see attack_magics.cpp). Verified when the tables are built.
struct FamilyMagic {
  std::uint64_t magic;
  std::uint8_t rotateLow, rotateHigh;
};
extern const FamilyMagic family_magics[RIDER_FAMILY_NB][SQUARE_NB];

// Targets of one family from square s under the occupancy.
inline Bitboard family_attacks(RiderFamily family, Square s, const Bitboard& occupancy) {
  const FamilyIndex& index = family_index[family][s];
  return index.slots[slot_of(index, occupancy)];
}

// Per-piece tables, index [initial][colour][type][square] (initial 1: moves
// allowed only as a first move).
extern Bitboard leap_quiets[2][COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];    // plain-leap quiet targets
extern Bitboard reach_quiets[2][COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];   // every quiet target, empty board
extern Bitboard leap_captures[COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];     // plain-leap capture targets
extern Bitboard reach_captures[COLOR_NB][PIECE_TYPE_NB][SQUARE_NB];    // every capture target, empty board
extern std::uint32_t quiet_families[2][PIECE_TYPE_NB];                 // RiderFamily bits of quiet moves
extern std::uint32_t capture_families[PIECE_TYPE_NB];                  // RiderFamily bits of captures
// Per type: its quiet moves are its captures (the same leaps, families and
// reach for both colours) and it has no first-move-only quiet moves, so its
// quiet target set equals its capture target set everywhere.
extern bool quiets_match_captures[PIECE_TYPE_NB];

// For two squares on one rank, file or diagonal: the whole line through both;
// empty otherwise (s1 == s2 included).
extern Bitboard line_through[SQUARE_NB][SQUARE_NB];
// For aligned squares: those strictly between plus s2; otherwise s2 alone.
extern Bitboard squares_between[SQUARE_NB][SQUARE_NB];

// Capture targets of a piece of colour c and type pt on s under occupancy.
inline Bitboard capture_targets_on(int c, int pt, int s, const Bitboard& occupancy) {
  Bitboard b = leap_captures[c][pt][s];
  for (std::uint32_t f = capture_families[pt]; f; f &= f - 1)
    b |= family_attacks(RiderFamily(__builtin_ctz(f)), s, occupancy);
  return b & reach_captures[c][pt][s];
}

// Quiet (non-initial) targets of a piece of colour c and type pt on s.
inline Bitboard quiet_targets_on(int c, int pt, int s, const Bitboard& occupancy) {
  Bitboard b = leap_quiets[0][c][pt][s];
  for (std::uint32_t f = quiet_families[0][pt]; f; f &= f - 1)
    b |= family_attacks(RiderFamily(__builtin_ctz(f)), s, occupancy);
  return b & reach_quiets[0][c][pt][s];
}

// Quiet targets a piece may reach only as its first move (index 1 tables).
inline Bitboard initial_quiet_targets_on(int c, int pt, int s, const Bitboard& occupancy) {
  Bitboard b = leap_quiets[1][c][pt][s];
  for (std::uint32_t f = quiet_families[1][pt]; f; f &= f - 1)
    b |= family_attacks(RiderFamily(__builtin_ctz(f)), s, occupancy);
  return b & reach_quiets[1][c][pt][s];
}

// Start-up: family tables, per-piece tables from the current catalogue, line
// tables. Once, after the first PieceCatalogue::build, before any position.
void init_bitboard_tables();
// Refills the per-piece tables from the current PieceCatalogue.
void init_piece_attacks();

// Family builders: fill one family's index records and slot array.
void init_slider_table(Bitboard* slots, FamilyIndex* index, const DirectionMap& directions);
void init_hopper_table(Bitboard* slots, FamilyIndex* index, const DirectionMap& directions);
void init_lame_leaper_table(Bitboard* slots, FamilyIndex* index, const DirectionMap& directions);
// Squares whose occupancy blocks the lame leap from s by d (empty when the
// leap leaves the grid or wraps).
Bitboard lame_leap_blocking_squares(Direction d, Square s);

// Slot-array size of each family (sum of 2^n over the squares).
extern const int family_slot_count[RIDER_FAMILY_NB];

}  // namespace Corvantis
