/*
 * Computes the lookup tables for bit counts, single squares, board extents and step distances at
 * compile time, and draws a square set as text. Each constexpr builder fills a local array that
 * initialises the constant table of the same purpose.
 */
#include "rules/bitboard.h"

#include <array>

namespace Corvantis {

namespace {

// Halving v gives a smaller index that is already filled, so one addition is enough: 6 takes the
// count 2 of 3 and adds its low bit 0.
constexpr std::array<std::uint8_t, 65536> make_bit_counts() {
  std::array<std::uint8_t, 65536> t{};
  for (int v = 1; v < 65536; ++v) t[v] = std::uint8_t(t[v >> 1] + (v & 1));
  return t;
}

constexpr std::array<Bitboard, SQUARE_NB> make_square_bits() {
  std::array<Bitboard, SQUARE_NB> t{};
  for (Square s = 0; s < SQUARE_NB; ++s) t[s] = square_bb(s);
  return t;
}

constexpr std::array<Bitboard, FILE_NB * RANK_NB> make_board_extents() {
  std::array<Bitboard, FILE_NB * RANK_NB> t{};
  for (File f = 0; f < FILE_NB; ++f)
    for (Rank r = 0; r < RANK_NB; ++r) {
      // Files must be filled in ascending order, since each entry starts from the one a file to
      // the left. For f = 1, r = 1 that is a1 and a2, to which b1 and b2 are added.
      Bitboard b = f > 0 ? t[(f - 1) * RANK_NB + r] : Bitboard();
      for (Rank q = 0; q <= r; ++q) b |= square_at(f, q);
      t[f * RANK_NB + r] = b;
    }
  return t;
}

constexpr int abs_int(int v) { return v < 0 ? -v : v; }

constexpr std::array<std::array<std::uint8_t, SQUARE_NB>, SQUARE_NB> make_step_distances() {
  std::array<std::array<std::uint8_t, SQUARE_NB>, SQUARE_NB> t{};
  for (Square a = 0; a < SQUARE_NB; ++a)
    for (Square b = 0; b < SQUARE_NB; ++b) {
      int df = abs_int(square_file(a) - square_file(b));
      int dr = abs_int(square_rank(a) - square_rank(b));
      // A king's move count on an empty grid: a1 to c2 is max(2, 1) = 2. The largest value is 11.
      t[a][b] = std::uint8_t(df > dr ? df : dr);
    }
  return t;
}

}  // namespace

// The tables are constant-initialised, so they hold their values before any
// dynamic initialiser or start-up routine runs.
constinit const std::array<std::uint8_t, 65536> bit_count_table = make_bit_counts();
constinit const std::array<Bitboard, SQUARE_NB> square_bit = make_square_bits();
constinit const std::array<Bitboard, FILE_NB * RANK_NB> board_extent = make_board_extents();
constinit const std::array<std::array<std::uint8_t, SQUARE_NB>, SQUARE_NB> step_distance = make_step_distances();

std::string bitboard_to_text(const Bitboard& b) {
  static const char FRAME[] = "+---+---+---+---+---+---+---+---+---+---+---+---+\n";
  std::string text = FRAME;
  // Counts down past 0 to stop, so Rank must stay a signed type.
  for (Rank r = RANK_NB - 1; r >= 0; --r) {
    for (File f = 0; f < FILE_NB; ++f) text += b.contains(square_at(f, r)) ? "| X " : "|   ";
    text += "| " + std::to_string(r + 1) + "\n";
    text += FRAME;
  }
  text += "  a   b   c   d   e   f   g   h   i   j   k   l\n";
  return text;
}

}  // namespace Corvantis
