// The endgame catalogues, their registration and the built-in objects.
#include "eval/endgame.h"

#include <deque>
#include <string_view>

#include "eval/endgame_functions.h"
#include "position/movegen.h"
#include "position/position.h"

namespace Corvantis {

// Empty until register_endgames() fills it. Both maps own their objects through unique_ptr, so the
// find functions lend out plain pointers that the caller must not delete.
EndgameCatalogue endgameCatalogue;

// Gives null when no object is registered under the key, which is a normal answer. A pointer found
// here stays good only until register_endgames() runs again, since that destroys the registered
// objects.
const EndgameBase<Value>* EndgameCatalogue::find_value(HashKey key) const {
  auto it = values.find(key);
  return it == values.end() ? nullptr : it->second.get();
}

const EndgameBase<ScaleFactor>* EndgameCatalogue::find_scale(HashKey key) const {
  auto it = scales.find(key);
  return it == scales.end() ? nullptr : it->second.get();
}

namespace EndgameHelpers {

// Called from evaluations: a list on the stack answers at once whenever a
// legal move exists. An empty answer may come from a list cut short, so the
// full heap list (rare: the defender is stalemated) decides then.
bool no_legal_move(const Position& pos) {
  ScoredMove list[MAX_LIST_MOVES];
  // The generator returns the end of what it wrote, so an end equal to list means that it wrote no
  // move.
  if (generate_legal_moves(pos, list, list + MAX_LIST_MOVES) != list) return false;
  return HeapMoveList(pos).empty();
}

}  // namespace EndgameHelpers

namespace {

// One object per attacker colour of each built-in class, made at start-up.
template <EndgameCode Code, EndgameEval Family, typename T>
struct BuiltinPair {
  Endgame<Code, Family, T> white{WHITE};
  Endgame<Code, Family, T> black{BLACK};
  const EndgameBase<T>* of(Color c) const { return c == WHITE ? &white : &black; }
};

// These pairs stand outside the catalogue and have no material key: the builtin_ functions below
// hand them out by attacker colour. Clearing the catalogue leaves them alone, so their addresses
// hold for the whole run of the program.
const BuiltinPair<ENDGAME_FERS_PAWNS, FAMILY_CHESS, Value> fersPawns;
const BuiltinPair<ENDGAME_LONE_KING, FAMILY_CHESS, Value> loneKingChess;
const BuiltinPair<ENDGAME_BISHOP_PAWNS, FAMILY_CHESS, ScaleFactor> bishopPawns;
const BuiltinPair<ENDGAME_QUEEN_ROOK_PAWNS, FAMILY_CHESS, ScaleFactor> queenRookPawns;
const BuiltinPair<ENDGAME_PAWNS_LONE_KING, FAMILY_CHESS, ScaleFactor> pawnsLoneKing;
const BuiltinPair<ENDGAME_PAWN_PAWN, FAMILY_CHESS, ScaleFactor> pawnPawn;
const BuiltinPair<ENDGAME_LONE_KING, FAMILY_ATOMIC, Value> loneCommonerAtomic;
const BuiltinPair<ENDGAME_LONE_KING, FAMILY_COMMONER, Value> loneCommoner;
const BuiltinPair<ENDGAME_MISERE, FAMILY_MISERE, Value> misere;

// Registers one material code for both attacker colours; a symmetric code
// gives one key for both, so the second object replaces the first.
template <EndgameCode Code, EndgameEval Family, typename T>
void add(EndgameMap<T>& map, std::string_view code) {
  for (Color c : {WHITE, BLACK}) {
    Position scratch{};
    std::deque<PlyState> st(1);
    // A code that the position cannot be set up from ends the registration without an error, and
    // later lookups of that material then find nothing.
    if (!scratch.set_from_material_code(code, c, &st.front())) return;
    // The family takes part in the key because codes recur: MBvM is added for both FAMILY_ATOMIC
    // and FAMILY_COMMONER, and under equal keys the later object would replace the earlier one.
    map[scratch.family_material_key(Family)] = std::make_unique<Endgame<Code, Family, T>>(c);
  }
}

}  // namespace

// Only three families have a lone king object here; the others get null, so the caller has to
// check the result before using it.
const EndgameBase<Value>* builtin_lone_king(EndgameEval family, Color attacker) {
  switch (family) {
    case FAMILY_CHESS: return loneKingChess.of(attacker);
    case FAMILY_ATOMIC: return loneCommonerAtomic.of(attacker);
    case FAMILY_COMMONER: return loneCommoner.of(attacker);
    default: return nullptr;
  }
}
const EndgameBase<Value>* builtin_fers_pawns(Color attacker) { return fersPawns.of(attacker); }
const EndgameBase<Value>* builtin_misere(Color attacker) { return misere.of(attacker); }
const EndgameBase<ScaleFactor>* builtin_bishop_pawns(Color attacker) { return bishopPawns.of(attacker); }
const EndgameBase<ScaleFactor>* builtin_queen_rook_pawns(Color attacker) { return queenRookPawns.of(attacker); }
const EndgameBase<ScaleFactor>* builtin_pawns_lone_king(Color attacker) { return pawnsLoneKing.of(attacker); }
const EndgameBase<ScaleFactor>* builtin_pawn_pawn(Color attacker) { return pawnPawn.of(attacker); }

// Clears both maps before filling them, so a repeated call starts afresh rather than adding to old
// entries. There is no lock, so no other thread may be looking up endgames meanwhile.
void register_endgames() {
  EndgameMap<Value>& v = endgameCatalogue.values;
  EndgameMap<ScaleFactor>& s = endgameCatalogue.scales;
  v.clear();
  s.clear();

  add<ENDGAME_KPK, FAMILY_CHESS, Value>(v, "KPK");
  add<ENDGAME_KNNK, FAMILY_CHESS, Value>(v, "KNNK");
  add<ENDGAME_KBNK, FAMILY_CHESS, Value>(v, "KBNK");
  add<ENDGAME_KRKP, FAMILY_CHESS, Value>(v, "KRKP");
  add<ENDGAME_KRKB, FAMILY_CHESS, Value>(v, "KRKB");
  add<ENDGAME_KRKN, FAMILY_CHESS, Value>(v, "KRKN");
  add<ENDGAME_KQKP, FAMILY_CHESS, Value>(v, "KQKP");
  add<ENDGAME_KQKR, FAMILY_CHESS, Value>(v, "KQKR");
  add<ENDGAME_KNNKP, FAMILY_CHESS, Value>(v, "KNNKP");
  add<ENDGAME_KNSK, FAMILY_CHESS, Value>(v, "KNSK");
  add<ENDGAME_KNFK, FAMILY_CHESS, Value>(v, "KNFK");
  add<ENDGAME_KNSFKR, FAMILY_CHESS, Value>(v, "KNSFKR");
  add<ENDGAME_KSFK, FAMILY_CHESS, Value>(v, "KSFK");
  add<ENDGAME_KSFKF, FAMILY_CHESS, Value>(v, "KSFKF");
  add<ENDGAME_KRKS, FAMILY_CHESS, Value>(v, "KRKS");
  add<ENDGAME_KCKR, FAMILY_CHESS, Value>(v, "KCKR");
  add<ENDGAME_KAKR, FAMILY_CHESS, Value>(v, "KAKR");

  add<ENDGAME_RVM, FAMILY_GIVEAWAY, Value>(v, "RvM");
  add<ENDGAME_MVN, FAMILY_GIVEAWAY, Value>(v, "MvN");
  // Both sides hold the same material here, so the white and black passes in add() meet at one key
  // and the object made for BLACK is the one that stays.
  add<ENDGAME_NVN, FAMILY_GIVEAWAY, Value>(v, "NvN");

  // The constant picks the evaluation class and the string the material, so the two need not
  // match: ENDGAME_KPK with FAMILY_ATOMIC serves MPvM.
  add<ENDGAME_KPK, FAMILY_ATOMIC, Value>(v, "MPvM");
  add<ENDGAME_KNIGHT, FAMILY_ATOMIC, Value>(v, "MNvM");
  add<ENDGAME_BISHOP, FAMILY_ATOMIC, Value>(v, "MBvM");
  add<ENDGAME_ROOK, FAMILY_ATOMIC, Value>(v, "MRvM");
  add<ENDGAME_QUEEN, FAMILY_ATOMIC, Value>(v, "MQvM");
  add<ENDGAME_KNNK, FAMILY_ATOMIC, Value>(v, "MNNvM");

  add<ENDGAME_BISHOP, FAMILY_COMMONER, Value>(v, "MBvM");
  add<ENDGAME_KNIGHT, FAMILY_COMMONER, Value>(v, "MNvM");
  add<ENDGAME_KPK, FAMILY_COMMONER, Value>(v, "MPvM");

  add<ENDGAME_QUEEN, FAMILY_RACING_KINGS, Value>(v, "KQK");
  add<ENDGAME_ROOK, FAMILY_RACING_KINGS, Value>(v, "KRK");
  add<ENDGAME_KK, FAMILY_RACING_KINGS, Value>(v, "KK");

  // These go into the scale map and are found through find_scale(), not find_value(). The type
  // argument must agree with the map passed, or the call does not compile.
  add<ENDGAME_KRPKB, FAMILY_CHESS, ScaleFactor>(s, "KRPKB");
  add<ENDGAME_KBPKB, FAMILY_CHESS, ScaleFactor>(s, "KBPKB");
  add<ENDGAME_KBPKN, FAMILY_CHESS, ScaleFactor>(s, "KBPKN");
  add<ENDGAME_KBPPKB, FAMILY_CHESS, ScaleFactor>(s, "KBPPKB");
  add<ENDGAME_KRPPKRP, FAMILY_CHESS, ScaleFactor>(s, "KRPPKRP");
}

}  // namespace Corvantis
