#include "position/position.h"

#include <cstring>

namespace Corvantis {

Position& Position::read_fen(const Variant* v, std::string_view, bool isChess960, PlyState* st, Thread* th, bool) {
  std::memset(static_cast<void*>(this), 0, sizeof(Position));
  std::memset(static_cast<void*>(st), 0, sizeof(PlyState));
  variant = v;
  currentState = st;
  ownerThread = th;
  chess960 = isChess960;
  return *this;
}

void Position::set_castling_right(Color, Square) {}

}  // namespace Corvantis
