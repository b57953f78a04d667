// The state of a lifted piece: the mouse, the lift number exchanged with the
// engine ("ping -N" / "pong -N"), and the targets the engine highlighted.
#pragma once

#include <QStringList>

#include <cstdint>

namespace Tovel {

struct LiftState {
  bool MouseIsDown = false;
  bool Dragging = false;
  bool ReClick = false;
  int32_t DownX = 0, DownY = 0;
  int32_t DragX = 0, DragY = 0;
  int32_t LiftId = 0;           // increased by every cancellation, so every lift gets a new one
  int32_t ConfirmedLiftId = 0;  // the number of the last "pong -" from the engine
  int32_t LiftPly = 0;          // the ply count when the piece was lifted
  int32_t LiftedPiece = 0;      // 0 when none
  int32_t LiftRow = -1, LiftColumn = -1;
  QStringList LiftTargets;      // square texts the engine highlighted for this lift
  // Targets on which the helper engine says the lifted piece could be taken.
  QStringList ThreatTargets;
  bool ThreatsValid = false;
};

}  // namespace Tovel
