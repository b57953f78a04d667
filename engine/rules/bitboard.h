// Square sets on the fixed 12 x 10 grid, and the geometry tables.
//
// A Bitboard is two 64-bit words: the low word holds squares 0-63 (square s
// is bit s), the high word squares 64-119 (bit s - 64). Bits 56-63 of the high
// word stand for no square; every operation here keeps them clear, so a
// population count or an iteration never sees a square past 119.
//
// The geometry tables (bit_count_table, square_bit, board_extent,
// step_distance) describe the whole grid, never depend on the variant and are
// constant-initialised, so they are valid before any code runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rules/types.h"

#if defined(USE_PEXT)
#include <immintrin.h>
#endif

namespace Corvantis {

extern const std::array<std::uint8_t, 65536> bit_count_table;  // set bits of each 16-bit value

// Number of set bits of a 64-bit word: the instruction where the build has it,
// the 16-bit table otherwise.
inline int popcount64(std::uint64_t w) {
#if defined(USE_POPCNT)
  return __builtin_popcountll(w);
#else
  return bit_count_table[w & 0xFFFF] + bit_count_table[(w >> 16) & 0xFFFF] +
         bit_count_table[(w >> 32) & 0xFFFF] + bit_count_table[w >> 48];
#endif
}

// Parallel bit extraction: the bits of w selected by mask, packed towards bit 0.
inline std::uint64_t pext64(std::uint64_t w, std::uint64_t mask) {
#if defined(USE_PEXT)
  return _pext_u64(w, mask);
#else
  std::uint64_t result = 0;
  for (std::uint64_t bit = 1; mask; bit <<= 1) {
    std::uint64_t low = mask & (0 - mask);
    result |= (w & low) ? bit : 0;
    mask ^= low;
  }
  return result;
#endif
}

struct Bitboard {
  std::uint64_t lo = 0;  // squares 0-63
  std::uint64_t hi = 0;  // squares 64-119 in bits 0-55

  constexpr Bitboard() = default;
  constexpr Bitboard(std::uint64_t low, std::uint64_t high) : lo(low), hi(high) {}

  constexpr explicit operator bool() const { return (lo | hi) != 0; }
  constexpr bool empty() const { return (lo | hi) == 0; }
  constexpr bool more_than_one() const {
    return ((lo & (lo - 1)) | (hi & (hi - 1))) != 0 || (lo != 0 && hi != 0);
  }
  constexpr bool contains(Square s) const {
    return s < 64 ? ((lo >> s) & 1) != 0 : ((hi >> (s - 64)) & 1) != 0;
  }

  constexpr Bitboard& operator|=(const Bitboard& b) { lo |= b.lo; hi |= b.hi; return *this; }
  constexpr Bitboard& operator&=(const Bitboard& b) { lo &= b.lo; hi &= b.hi; return *this; }
  constexpr Bitboard& operator^=(const Bitboard& b) { lo ^= b.lo; hi ^= b.hi; return *this; }

  friend constexpr bool operator==(const Bitboard&, const Bitboard&) = default;

  // Iteration over the squares of the set, lowest first.
  struct iterator {
    std::uint64_t lo, hi;
    constexpr Square operator*() const {
      return lo ? Square(__builtin_ctzll(lo)) : Square(64 + __builtin_ctzll(hi));
    }
    constexpr iterator& operator++() {
      if (lo) lo &= lo - 1; else hi &= hi - 1;
      return *this;
    }
    constexpr bool operator!=(const iterator& o) const { return lo != o.lo || hi != o.hi; }
    constexpr bool operator==(const iterator& o) const { return lo == o.lo && hi == o.hi; }
  };
  constexpr iterator begin() const { return {lo, hi}; }
  constexpr iterator end() const { return {0, 0}; }
};

// Every square of the grid (bits 56-63 of the high word clear).
constexpr Bitboard ALL_SQUARES{~std::uint64_t(0), (std::uint64_t(1) << 56) - 1};
constexpr Bitboard EMPTY_BB{0, 0};

constexpr Bitboard operator|(Bitboard a, const Bitboard& b) { return a |= b; }
constexpr Bitboard operator&(Bitboard a, const Bitboard& b) { return a &= b; }
constexpr Bitboard operator^(Bitboard a, const Bitboard& b) { return a ^= b; }
// Complement within the grid.
constexpr Bitboard operator~(const Bitboard& a) { return Bitboard(~a.lo, ~a.hi) & ALL_SQUARES; }
// Difference: squares of a that are not in b.
constexpr Bitboard operator-(const Bitboard& a, const Bitboard& b) {
  return Bitboard(a.lo & ~b.lo, a.hi & ~b.hi);
}

// 128-bit subtraction with borrow, for enumerating the subsets of a mask.
constexpr Bitboard subtract_with_borrow(const Bitboard& a, const Bitboard& b) {
  std::uint64_t low = a.lo - b.lo;
  std::uint64_t borrow = a.lo < b.lo ? 1 : 0;
  return Bitboard(low, a.hi - b.hi - borrow);
}

// Shifts across the 128 bits; a left shift drops what falls off the grid.
constexpr Bitboard operator<<(const Bitboard& a, int n) {
  if (n <= 0) return n == 0 ? a : Bitboard();
  if (n >= 128) return Bitboard();
  if (n >= 64) return Bitboard(0, a.lo << (n - 64)) & ALL_SQUARES;
  return Bitboard(a.lo << n, (a.hi << n) | (a.lo >> (64 - n))) & ALL_SQUARES;
}
constexpr Bitboard operator>>(const Bitboard& a, int n) {
  if (n <= 0) return n == 0 ? a : Bitboard();
  if (n >= 128) return Bitboard();
  if (n >= 64) return Bitboard(a.hi >> (n - 64), 0);
  return Bitboard((a.lo >> n) | (a.hi << (64 - n)), a.hi >> n);
}

// The one-square set, computed (square_bit is the same as a table).
constexpr Bitboard square_bb(Square s) {
  return s < 64 ? Bitboard(std::uint64_t(1) << s, 0) : Bitboard(0, std::uint64_t(1) << (s - 64));
}
constexpr Bitboard operator|(Bitboard a, Square s) { return a |= square_bb(s); }
constexpr Bitboard operator&(const Bitboard& a, Square s) { return a & square_bb(s); }
constexpr Bitboard operator^(Bitboard a, Square s) { return a ^= square_bb(s); }
constexpr Bitboard& operator|=(Bitboard& a, Square s) { return a |= square_bb(s); }
constexpr Bitboard& operator^=(Bitboard& a, Square s) { return a ^= square_bb(s); }

inline int popcount(const Bitboard& b) { return popcount64(b.lo) + popcount64(b.hi); }

// Lowest square of a non-empty set.
constexpr Square lsb(const Bitboard& b) {
  return b.lo ? Square(__builtin_ctzll(b.lo)) : Square(64 + __builtin_ctzll(b.hi));
}
// Highest square of a non-empty set.
constexpr Square msb(const Bitboard& b) {
  return b.hi ? Square(127 - __builtin_clzll(b.hi)) : Square(63 - __builtin_clzll(b.lo));
}
// Removes and returns the lowest square of a non-empty set.
constexpr Square pop_lsb(Bitboard& b) {
  Square s = lsb(b);
  if (b.lo) b.lo &= b.lo - 1; else b.hi &= b.hi - 1;
  return s;
}

// ---------------------------------------------------------------- grid masks

// A file mask cannot be one constant shifted within each word: rank 6 of the
// files e-l (squares 64-71) sits at the bottom of the high word, so the masks
// are built square by square, once, into a table; the rank masks are tabled
// too, as the evaluation asks for both with computed indices all the time.
// Either query answers the empty set for an index off the grid, from one
// more, empty entry: the index is clamped and the load is unconditional. A
// load under the condition instead is miscompiled by g++ 12.2 at -O3 with
// AVX2 in loops that unite several masks (the vectorised loop skips one).
constexpr Bitboard RANK_1_BB{0xFFFULL, 0};
inline constexpr std::array<Bitboard, FILE_NB + 1> FILE_MASKS = [] {
  std::array<Bitboard, FILE_NB + 1> masks{};
  for (File f = 0; f < FILE_NB; ++f)
    for (Rank r = 0; r < RANK_NB; ++r) masks[f] |= square_bb(square_at(f, r));
  return masks;
}();
inline constexpr std::array<Bitboard, RANK_NB + 1> RANK_MASKS = [] {
  std::array<Bitboard, RANK_NB + 1> masks{};
  for (Rank r = 0; r < RANK_NB; ++r) masks[r] = RANK_1_BB << (12 * r);
  return masks;
}();
constexpr Bitboard file_bb(File f) { return FILE_MASKS[unsigned(f) < unsigned(FILE_NB) ? f : FILE_NB]; }
constexpr Bitboard rank_bb(Rank r) { return RANK_MASKS[unsigned(r) < unsigned(RANK_NB) ? r : RANK_NB]; }
constexpr Bitboard FILE_A_BB = file_bb(0);
constexpr Bitboard file_bb_of(Square s) { return file_bb(square_file(s)); }
constexpr Bitboard rank_bb_of(Square s) { return rank_bb(square_rank(s)); }

constexpr Bitboard FILE_B_BB = file_bb(1), FILE_C_BB = file_bb(2), FILE_D_BB = file_bb(3),
                   FILE_E_BB = file_bb(4), FILE_F_BB = file_bb(5), FILE_G_BB = file_bb(6),
                   FILE_H_BB = file_bb(7), FILE_I_BB = file_bb(8), FILE_J_BB = file_bb(9),
                   FILE_K_BB = file_bb(10), FILE_L_BB = file_bb(11);
constexpr Bitboard RANK_2_BB = rank_bb(1), RANK_3_BB = rank_bb(2), RANK_4_BB = rank_bb(3),
                   RANK_5_BB = rank_bb(4), RANK_6_BB = rank_bb(5), RANK_7_BB = rank_bb(6),
                   RANK_8_BB = rank_bb(7), RANK_9_BB = rank_bb(8), RANK_10_BB = rank_bb(9);

// The border squares that never change a walk from s: the outer ranks and
// files, except the rank and the file that s itself stands on.
constexpr Bitboard edge_set(Square s) {
  return ((RANK_1_BB | RANK_10_BB) - rank_bb_of(s)) | ((FILE_A_BB | FILE_L_BB) - file_bb_of(s));
}

// Moves every square one step in direction d, dropping squares that would
// wrap round a side of the grid or fall off it. d is one of the eight king
// steps.
template <Direction D>
constexpr Bitboard shift(const Bitboard& b) {
  if constexpr (D == NORTH) return b << 12;
  else if constexpr (D == SOUTH) return b >> 12;
  else if constexpr (D == EAST) return (b - FILE_L_BB) << 1;
  else if constexpr (D == WEST) return (b - FILE_A_BB) >> 1;
  else if constexpr (D == NORTH_EAST) return (b - FILE_L_BB) << 13;
  else if constexpr (D == NORTH_WEST) return (b - FILE_A_BB) << 11;
  else if constexpr (D == SOUTH_EAST) return (b - FILE_L_BB) >> 11;
  else if constexpr (D == SOUTH_WEST) return (b - FILE_A_BB) >> 13;
  else static_assert(D == NORTH, "shift takes a king step");
}

// ---------------------------------------------------------------- tables

// One-square sets, squares 0..119 (NO_SQUARE has no entry).
extern const std::array<Bitboard, SQUARE_NB> square_bit;
// Index f * 10 + r: every square whose file <= f and rank <= r.
extern const std::array<Bitboard, FILE_NB * RANK_NB> board_extent;
// The larger of the file and the rank distance of two squares.
extern const std::array<std::array<std::uint8_t, SQUARE_NB>, SQUARE_NB> step_distance;

// The squares of a board whose highest file index is maxFile and highest rank
// index maxRank.
inline const Bitboard& board_extent_of(File maxFile, Rank maxRank) {
  return board_extent[maxFile * RANK_NB + maxRank];
}

// Diagnostic drawing of a set: a framed 12 x 10 grid, rank 10 on top, an "X"
// in every member square, the file letters below.
std::string bitboard_to_text(const Bitboard& b);

}  // namespace Corvantis
