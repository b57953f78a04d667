#include "position/position.h"

namespace Corvantis {

void Position::retract_move(Move) {
  activeColor = ~activeColor;
  currentState = currentState->priorState;
  --plyFromStart;
}

void Position::retract_null_move() {
  currentState = currentState->priorState;
  activeColor = ~activeColor;
}

}  // namespace Corvantis
