#include "position/position.h"

#include <ostream>

namespace Corvantis {

std::ostream& operator<<(std::ostream& os, const Position& pos) { return pos.print_board(os); }

}  // namespace Corvantis
