// Piece-square tables and the per-variant piece values.
//
// Design note. PieceSquareTable holds the Score of every piece code on every
// square (columns 0..119) and of one such piece in hand (column 120). Black
// rows are the negated white rows of the vertically mirrored square, so a
// position's placementScore is White's material and placement minus Black's.
// init_piece_square_tables rebuilds every row for a variant on the command
// thread while no search runs (start-up and variant changes, after the piece
// catalogue and the attack tables were rebuilt); searches only read it.
#pragma once

#include <array>

#include "rules/types.h"

namespace Corvantis {

struct Variant;

constexpr int HAND_SLOT = SQUARE_NB;  // column of a piece in hand
constexpr int PSQ_COLUMNS = SQUARE_NB + 1;

using PieceSquareRows = std::array<std::array<Score, PSQ_COLUMNS>, PIECE_NB>;
extern PieceSquareRows PieceSquareTable;

// The piece values of the current variant after every variant adjustment
// (before the halving of capture-to-hand variants); [phase][piece code].
extern std::array<std::array<Value, PIECE_NB>, 2> VariantPieceValueTable;

// Score of piece p on square s (s == HAND_SLOT: one piece in hand).
inline Score psq(Piece p, int s) { return PieceSquareTable[p][s]; }

// Sums of packed scores in the wrapping arithmetic of the packing. A board
// crowded with strong pieces (any FEN may ask for one) takes a half of the
// placement sum past 16 bits; it then wraps, giving a wrong but bounded value,
// and the incremental updates still undo exactly.
constexpr Score score_plus(Score a, Score b) { return Score(std::uint32_t(a) + std::uint32_t(b)); }
constexpr Score score_minus(Score a, Score b) { return Score(std::uint32_t(a) - std::uint32_t(b)); }
constexpr Score score_times(int n, Score s) { return Score(std::uint32_t(n) * std::uint32_t(s)); }

// Rebuilds the tables for the variant; estimates the custom piece values into
// MaterialValueTable first. Needs the piece catalogue built for the variant.
void init_piece_square_tables(const Variant& v);

// A value for a piece type from its moves (phase 0 middlegame, 1 endgame).
Value estimate_piece_value(int phase, PieceType pt);

}  // namespace Corvantis
