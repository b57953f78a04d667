// Builders of the built-in variant records.
//
// Each builder returns a new record for one base rule set; several start from
// another builder's record and change it. The registration in
// builtin_variants.cpp takes a builder's record per name, changes a few more
// fields where names share a builder, and adds it to the catalogue. Boards are
// given as files x ranks; regions as whole ranks (numbered 1..10, all twelve
// files of the grid) or as lists of squares.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "rules/variant.h"

namespace Corvantis {

std::unique_ptr<Variant> build_chess_base_rules();
std::unique_ptr<Variant> build_chess_rules();
std::unique_ptr<Variant> build_pawnsideways_rules();
std::unique_ptr<Variant> build_pellu_rules();
std::unique_ptr<Variant> build_makruk_rules();
std::unique_ptr<Variant> build_cambodian_rules();
std::unique_ptr<Variant> build_asean_rules();
std::unique_ptr<Variant> build_shatranj_rules();
std::unique_ptr<Variant> build_amazon_rules();
std::unique_ptr<Variant> build_newzealand_rules();
std::unique_ptr<Variant> build_giveaway_rules();
std::unique_ptr<Variant> build_extinction_rules();
std::unique_ptr<Variant> build_threekings_rules();
std::unique_ptr<Variant> build_spartan_rules();
std::unique_ptr<Variant> build_atomic_rules();
std::unique_ptr<Variant> build_isolation_rules();
std::unique_ptr<Variant> build_crazyhouse_rules();
std::unique_ptr<Variant> build_seirawan_rules();
std::unique_ptr<Variant> build_clobber_rules();
std::unique_ptr<Variant> build_flipersi_rules();
std::unique_ptr<Variant> build_minixiangqi_rules();
std::unique_ptr<Variant> build_xiangqi_rules();
std::unique_ptr<Variant> build_janggi_rules();
std::unique_ptr<Variant> build_capablanca_rules();
std::unique_ptr<Variant> build_courier_rules();
std::unique_ptr<Variant> build_grand_rules();
std::unique_ptr<Variant> build_opulent_rules();
std::unique_ptr<Variant> build_tencubed_rules();
std::unique_ptr<Variant> build_wolf_rules();
std::unique_ptr<Variant> build_bughouse_rules();
std::unique_ptr<Variant> build_torishogi_rules();
std::unique_ptr<Variant> build_minishogi_base_rules();
std::unique_ptr<Variant> build_minishogi_rules();
std::unique_ptr<Variant> build_kyotoshogi_rules();
std::unique_ptr<Variant> build_dobutsu_rules();
std::unique_ptr<Variant> build_shogi_rules();
std::unique_ptr<Variant> build_yarishogi_rules();

// ---------------------------------------------------------------- helpers

namespace BuiltinRules {

// The set of the listed types (short name for the builders' many lists).
constexpr PieceSet types(std::initializer_list<PieceType> list) { return piece_set_of(list); }

// Bit 0 of an extinction set: every piece counts.
constexpr PieceSet ALL_PIECE_TYPES = piece_set(NO_PIECE_TYPE);

// Custom piece n (1..25) is the type that key customPiece<n> defines.
constexpr PieceType custom_piece(int n) { return CUSTOM_PIECE_FIRST + n - 1; }

// Ranks first..last, numbered from 1, across all twelve files.
constexpr Bitboard ranks(int first, int last) {
  Bitboard b;
  for (int r = first; r <= last; ++r) b |= rank_bb(r - 1);
  return b;
}

// The squares of a blank-separated list such as "d1 e1 f1" or "a10".
constexpr Bitboard squares(std::string_view list) {
  Bitboard b;
  std::size_t i = 0;
  while (i < list.size()) {
    if (list[i] == ' ') { ++i; continue; }
    const File f = list[i++] - 'a';
    int rank = 0;
    while (i < list.size() && list[i] >= '0' && list[i] <= '9') rank = rank * 10 + (list[i++] - '0');
    if (f >= 0 && f < FILE_NB && rank >= 1 && rank <= RANK_NB) b |= square_at(f, rank - 1);
  }
  return b;
}

constexpr Bitboard all_squares_except(std::string_view list) { return ALL_SQUARES - squares(list); }

// Sets the board to files x ranks.
inline void set_board(Variant& v, int files, int rankCount) {
  v.maxFile = files - 1;
  v.maxRank = rankCount - 1;
}

}  // namespace BuiltinRules

}  // namespace Corvantis
