#include "position/position.h"

namespace Corvantis {

void Position::apply_move(Move, PlyState& newSt, bool) {
  newSt.priorState = currentState;
  currentState = &newSt;
  activeColor = ~activeColor;
  ++plyFromStart;
}

void Position::apply_null_move(PlyState& newSt) {
  newSt = *currentState;
  newSt.priorState = currentState;
  currentState = &newSt;
  activeColor = ~activeColor;
}

}  // namespace Corvantis
