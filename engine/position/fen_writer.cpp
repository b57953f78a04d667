#include "position/position.h"

namespace Corvantis {

std::string Position::write_fen(bool, bool, int, std::string_view, Bitboard) const { return std::string(); }

}  // namespace Corvantis
