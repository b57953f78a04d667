// Piece values: the middlegame and endgame value of every piece code.
//
// Design note. MaterialValueTable is process-wide. Types 1..36 hold fixed
// values; the custom types 37..62 start at 0 and are overwritten, for the
// types a variant uses, by init_piece_square_tables on a variant change
// (command thread, no search running). Search threads read it without locks.
// Both colours of a type hold the same value; code 0 and the king hold 0.
#pragma once

#include <array>

#include "rules/types.h"

namespace Corvantis {

enum Phase : int { MIDGAME = 0, ENDGAME = 1, PHASE_NB = 2 };

// [phase][piece code]
using MaterialValueRows = std::array<std::array<Value, PIECE_NB>, PHASE_NB>;
extern MaterialValueRows MaterialValueTable;

// The fixed values of types 0..36 (0 for type 0), middlegame and endgame.
constexpr Value BUILTIN_PIECE_VALUE[PHASE_NB][CUSTOM_PIECE_FIRST] = {
    {0,   126,  781, 825, 1276, 2538, 420, 350, 700,  660,  2300, 1800, 2200, 2300, 2700, 1100, 750, 1050, 800,
     90,  400,  420, 720, 1550, 300,  300, 50,  800,  800,  200,  520,  300,  340,  3400, 400,  700,  1800},
    {0,   208,  854, 915, 1380, 2682, 450, 330, 650,  640,  2700, 1900, 2200, 2600, 2850, 1200, 700, 1250, 950,
     100, 240,  290, 700, 1550, 300,  300, 50,  700,  600,  270,  800,  300,  350,  3500, 350,  900,  1900},
};

// The piece values of the current variant after every variant adjustment
// (before the halving of capture-to-hand variants); [phase][piece code].
extern MaterialValueRows VariantPieceValueTable;

// Middlegame value of a piece code (row 0 of the table).
inline Value piece_value_mg(Piece p) { return MaterialValueTable[MIDGAME][p]; }
// Endgame value of a piece code (row 1 of the table).
inline Value piece_value_eg(Piece p) { return MaterialValueTable[ENDGAME][p]; }

// Sets the value of type pt (both colours); used for the estimated custom types.
void set_piece_value(PieceType pt, Value mg, Value eg);

}  // namespace Corvantis
