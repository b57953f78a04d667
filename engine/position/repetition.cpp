// Repetitions in the state chain, upcoming repetitions by one reversible move,
// and the move limits of the counting rules.
#include "position/position.h"

#include "position/hash_keys.h"
#include "rules/attacks.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

// How far back a repetition can reach: the plies since the last null move,
// cut at the last irreversible move unless captured pieces return through the
// hand (then a capture does not make a position unrepeatable).
inline int history_reach(const Position& pos) {
  const PlyState& st = *pos.currentState;
  return pos.variant->capturesToHand ? st.pliesSinceNull : std::min(st.pliesSinceNull, st.moveRuleCounter);
}

}  // namespace

bool Position::repetition_in_history() const {
  const int end = history_reach(*this);
  if (end <= 3) return false;
  const PlyState* s = currentState;
  for (int i = 0; i <= end - 4 && s; ++i, s = s->priorState)
    if (s->repetitionDistance != 0) return true;
  return false;
}

bool Position::can_reach_repetition(int ply) const {
  const Variant& v = *variant;
  const int end = history_reach(*this);
  // Only where a repetition is a plain draw.
  if (end < 3 || v.nFoldValue != VALUE_DRAW || v.perpetualCheckIllegal ||
      v.materialCounting != MATERIAL_COUNTING_NONE || v.moveRepetitionIllegal || v.wallingRule == WALLING_DUCK)
    return false;

  const HashKey current = currentState->positionHash;
  const PlyState* s = currentState->priorState;
  for (int i = 3; i <= end; i += 2) {
    if (!s || !s->priorState) break;
    s = s->priorState->priorState;  // now i plies back
    if (!s) break;
    const HashKey diff = current ^ s->positionHash;
    int slot = cuckoo_slot_a(diff);
    if (cuckooKeys[slot] != diff) {
      slot = cuckoo_slot_b(diff);
      if (cuckooKeys[slot] != diff) continue;
    }
    const Move m = cuckooMoves[slot];
    const Square from = from_square(m), to = to_square(m);
    if ((squares_between[from][to] - square_bb(to)) & pieces()) continue;
    if (ply > i) return true;
    const Piece p = occupant[from] != NO_PIECE ? occupant[from] : occupant[to];
    if (p != NO_PIECE && piece_color(p) == activeColor && s->repetitionDistance != 0) return true;
  }
  return false;
}

int Position::count_rule_limit(Color c) const {
  const Color us = c, them = ~c;
  const bool pawns = count(WHITE, PAWN) + count(BLACK, PAWN) != 0;
  const int usTotal = count(us, ALL_PIECES);
  const int themTotal = count(them, ALL_PIECES);
  const int rooks = count(them, ROOK), silvers = count(them, SILVER), knights = count(them, KNIGHT);

  switch (variant->countingRule) {
    case COUNTING_MAKRUK:
      if (pawns || themTotal == 1) return 0;
      if (usTotal > 1) return 64;
      if (rooks >= 2) return 8;
      if (rooks == 1) return 16;
      if (silvers >= 2) return 22;
      if (knights >= 2) return 32;
      return silvers == 1 ? 44 : 64;
    case COUNTING_CAMBODIAN:
      if (usTotal > 3 || themTotal == 1) return 0;
      if (usTotal > 1) return 63;
      if (pawns) return 0;
      if (rooks >= 2) return 7;
      if (rooks == 1) return 15;
      if (silvers >= 2) return 21;
      if (knights >= 2) return 31;
      return silvers == 1 ? 43 : 63;
    case COUNTING_ASEAN:
      if (pawns || usTotal > 1) return 0;
      if (rooks) return 16;
      if (silvers) return 44;
      if (knights) return 64;
      return 0;
    default:
      return 0;
  }
}

}  // namespace Corvantis
