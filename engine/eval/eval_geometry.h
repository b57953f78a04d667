// Square-set helpers of the classical evaluation, per colour. Everything is
// on the 12-file grid: "forward" is towards higher ranks for WHITE and lower
// ranks for BLACK, and sideways shifts never wrap round the grid's edges.
#pragma once

#include "rules/bitboard.h"
#include "rules/types.h"

namespace Corvantis::EvalGeometry {

template <Color C>
constexpr Direction UP = C == WHITE ? NORTH : SOUTH;

template <Color C>
constexpr Bitboard shift_up(const Bitboard& b) {
  if constexpr (C == WHITE) return shift<NORTH>(b);
  else return shift<SOUTH>(b);
}
template <Color C>
constexpr Bitboard shift_down(const Bitboard& b) {
  if constexpr (C == WHITE) return shift<SOUTH>(b);
  else return shift<NORTH>(b);
}

constexpr Bitboard adjacent_files_bb(File f) {
  Bitboard b;
  if (f > 0) b |= file_bb(f - 1);
  if (f < FILE_NB - 1) b |= file_bb(f + 1);
  return b;
}

// Whole ranks strictly ahead of rank r for colour c.
constexpr Bitboard forward_ranks_bb(Color c, Rank r) {
  Bitboard b;
  if (c == WHITE)
    for (Rank x = r + 1; x < RANK_NB; ++x) b |= rank_bb(x);
  else
    for (Rank x = r - 1; x >= 0; --x) b |= rank_bb(x);
  return b;
}
// Whole ranks from rank r forward, r included.
constexpr Bitboard forward_ranks_inclusive_bb(Color c, Rank r) { return forward_ranks_bb(c, r) | rank_bb(r); }

struct Tables {
  Bitboard adjacentFiles[FILE_NB];
  Bitboard forwardRanks[COLOR_NB][RANK_NB];
};

constexpr Tables make_tables() {
  Tables t{};
  for (File f = 0; f < FILE_NB; ++f) t.adjacentFiles[f] = adjacent_files_bb(f);
  for (Rank r = 0; r < RANK_NB; ++r) {
    t.forwardRanks[WHITE][r] = forward_ranks_bb(WHITE, r);
    t.forwardRanks[BLACK][r] = forward_ranks_bb(BLACK, r);
  }
  return t;
}
inline constexpr Tables TABLES = make_tables();

inline const Bitboard& adjacent_files(Square s) { return TABLES.adjacentFiles[square_file(s)]; }
inline const Bitboard& forward_ranks(Color c, Square s) { return TABLES.forwardRanks[c][square_rank(s)]; }
// The squares strictly ahead of s on its file.
inline Bitboard forward_file(Color c, Square s) { return forward_ranks(c, s) & file_bb_of(s); }
// The squares strictly ahead of s on its file and the adjacent files.
inline Bitboard passed_span(Color c, Square s) {
  return forward_ranks(c, s) & (file_bb_of(s) | adjacent_files(s));
}
// The squares strictly ahead of s on the adjacent files.
inline Bitboard adjacent_ahead(Color c, Square s) { return forward_ranks(c, s) & adjacent_files(s); }

// King-step distance of two grid squares.
inline int distance(Square a, Square b) { return step_distance[a][b]; }

// Square colours of the whole grid, a1 dark.
inline constexpr bool is_light(Square s) { return ((square_rank(s) + square_file(s)) & 1) != 0; }
constexpr Bitboard light_squares() {
  Bitboard b;
  for (Square s = 0; s < SQUARE_NB; ++s)
    if (is_light(s)) b |= square_bb(s);
  return b;
}
inline constexpr Bitboard LIGHT_SQUARES = light_squares();
inline constexpr Bitboard DARK_SQUARES = ~LIGHT_SQUARES;

}  // namespace Corvantis::EvalGeometry
