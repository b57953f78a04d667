/*
 * Defines the shared table, zero everywhere until the evaluation fills it.
 */
#include "position/piece_square_table.h"

namespace Corvantis {

PieceSquareRows PieceSquareTable{};

}  // namespace Corvantis
