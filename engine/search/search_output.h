// Analysis lines of a search in the active dialect: "info ..." lines in the
// UCI family, thinking lines in XBoard.
#pragma once

#include <string>

#include "rules/types.h"

namespace Corvantis {

class Position;

// One line per reported principal variation of the thread that owns `pos`
// (its root position), separated by line feeds, without a final one. `depth`
// is the iteration, alpha and beta the window of the last search (bound marks).
std::string format_pv_line(const Position& pos, int depth, Value alpha, Value beta);

}  // namespace Corvantis
