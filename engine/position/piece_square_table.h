// The piece-square table: the placement values a position keeps summed.
//
// Design note. PieceSquareTable holds the Score of every piece code on every
// square (columns 0..119) and of one such piece in hand (column 120). The
// position keeps the sum of its pieces' entries (placementScore) up to date
// as it changes; the evaluation fills the table for each variant
// (init_piece_square_tables, eval/psqt.h) on the command thread while no
// search runs, and every thread reads it without locks.
#pragma once

#include <array>
#include <cstdint>

#include "rules/types.h"

namespace Corvantis {

constexpr int HAND_SLOT = SQUARE_NB;  // column of a piece in hand
constexpr int PSQ_COLUMNS = SQUARE_NB + 1;

using PieceSquareRows = std::array<std::array<Score, PSQ_COLUMNS>, PIECE_NB>;
extern PieceSquareRows PieceSquareTable;

// Score of piece p on square s (s == HAND_SLOT: one piece in hand).
inline Score psq(Piece p, int s) { return PieceSquareTable[p][s]; }

// Sums of packed scores in the wrapping arithmetic of the packing. A board
// crowded with strong pieces (any FEN may ask for one) takes a half of the
// placement sum past 16 bits; it then wraps, giving a wrong but bounded value,
// and the incremental updates still undo exactly.
constexpr Score score_plus(Score a, Score b) { return Score(std::uint32_t(a) + std::uint32_t(b)); }
constexpr Score score_minus(Score a, Score b) { return Score(std::uint32_t(a) - std::uint32_t(b)); }
constexpr Score score_times(int n, Score s) { return Score(std::uint32_t(n) * std::uint32_t(s)); }

}  // namespace Corvantis
