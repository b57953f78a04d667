#include "position/hash_keys.h"

#include "position/position.h"

namespace Corvantis {

HashKeyTables hashKeys;
HashKey cuckooKeys[CUCKOO_SIZE];
Move cuckooMoves[CUCKOO_SIZE];

void init_position_keys() {}

HashKey Position::family_material_key(int family) const {
  return currentState->materialHash ^ hashKeys.familyKeys[family];
}
HashKey Position::predicted_key(Move) const { return currentState->positionHash; }
HashKey Position::compute_position_hash() const { return 0; }
HashKey Position::compute_pawn_hash() const { return 0; }
HashKey Position::compute_material_hash() const { return 0; }
Value Position::compute_non_pawn_value(Color) const { return 0; }
Score Position::compute_placement_score() const { return 0; }

}  // namespace Corvantis
