// Building the piece-square tables and the per-variant piece values.
//
// Design note. PieceSquareTable (position/piece_square_table.h) holds the Score of every piece code on every
// square (columns 0..119) and of one such piece in hand (column 120). Black
// rows are the negated white rows of the vertically mirrored square, so a
// position's placementScore is White's material and placement minus Black's.
// init_piece_square_tables rebuilds every row for a variant on the command
// thread while no search runs (start-up and variant changes, after the piece
// catalogue and the attack tables were rebuilt); searches only read it.
#pragma once

#include <array>

#include "position/piece_square_table.h"
#include "rules/types.h"

namespace Corvantis {

struct Variant;

// Rebuilds the tables for the variant; estimates the custom piece values into
// MaterialValueTable first. Needs the piece catalogue built for the variant.
void init_piece_square_tables(const Variant& v);

// A value for a piece type from its moves (phase 0 middlegame, 1 endgame).
Value estimate_piece_value(int phase, PieceType pt);

}  // namespace Corvantis
