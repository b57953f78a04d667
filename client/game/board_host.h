// What the board view asks of the game it shows: whose turn it is, the lift
// exchange and the human move. The main window's game object implements it.
#pragma once

#include "common.h"
#include "lift_state.h"

#include <cstdint>

namespace Tovel {

class BoardHost {
 public:
  virtual ~BoardHost() = default;
  virtual const Game& CurrentGame() const = 0;
  virtual LiftState& Lift() = 0;
  // The engine is ready, nothing is pending and the human may move.
  virtual bool IsHumanTurn() const = 0;
  // Sends "ping -N" and "lift <square>" for the piece on (row, column).
  virtual void LiftPiece(int32_t row, int32_t column) = 0;
  // Ends any lift; with repaint the view redraws the shown position.
  virtual void CancelLift(bool repaint) = 0;
  // Drops the lifted piece on a highlighted target.
  virtual void MakeHumanMove(int32_t row, int32_t column) = 0;
};

}  // namespace Tovel
