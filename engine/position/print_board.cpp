#include "position/position.h"

#include <ostream>

namespace Corvantis {

std::ostream& Position::print_board(std::ostream& os) const { return os; }

void Position::flip_sides() {}

bool Position::set_from_material_code(std::string_view, Color, PlyState*) { return false; }

}  // namespace Corvantis
