// Specialised endgame functions and their two catalogues.
//
// Design note. Each function is an object of Endgame<Code, Family, T> made for
// one attacker colour: T = Value replaces the whole classical evaluation, T =
// ScaleFactor scales the endgame half of the classical score. The catalogues
// map a family material key (Position::family_material_key) to an owned
// object; register_endgames fills them once at start-up, before any search
// thread exists, and afterwards every thread reads them and calls the objects
// concurrently without locks (the call operators keep no state). A second set
// of objects is built in: the material cache picks them by counts and
// material rather than by key (builtin_* below).
#pragma once

#include <memory>
#include <unordered_map>

#include "rules/types.h"
#include "rules/variant.h"

namespace Corvantis {

class Position;

// A factor for the endgame half of the score, in 64ths; 255 means that the
// function has no answer and the material cache's default applies.
enum ScaleFactor : int {
  SCALE_FACTOR_DRAW = 0,
  SCALE_FACTOR_NORMAL = 64,
  SCALE_FACTOR_NONE = 255,
};

// Endgame families (the values of Variant::endgameFamily).
enum EndgameFamily : int {
  FAMILY_NONE = 0,
  FAMILY_CHESS = 1,
  FAMILY_GIVEAWAY = 2,
  FAMILY_ATOMIC = 3,
  FAMILY_COMMONER = 4,
  FAMILY_MISERE = 5,
  FAMILY_RACING_KINGS = 6,
};

// The functions; one code may mean different formulas in different families.
enum EndgameCode : int {
  ENDGAME_KNNK = 1,        // "KNNK", "MNNvM"
  ENDGAME_KNNKP = 2,
  ENDGAME_LONE_KING = 3,   // a bare king or commoner against a material lead (built in)
  ENDGAME_KBNK = 4,
  ENDGAME_KPK = 5,         // "KPK", "MPvM"
  ENDGAME_KRKP = 6,
  ENDGAME_KRKB = 7,
  ENDGAME_KRKN = 8,
  ENDGAME_KQKP = 9,
  ENDGAME_KQKR = 10,
  ENDGAME_FERS_PAWNS = 11, // fers and pawns against a bare king (built in)
  ENDGAME_KNSK = 12,
  ENDGAME_KNFK = 13,
  ENDGAME_KNSFKR = 14,
  ENDGAME_KSFK = 15,
  ENDGAME_KSFKF = 16,
  ENDGAME_KRKS = 17,
  ENDGAME_KCKR = 18,
  ENDGAME_KAKR = 19,
  ENDGAME_MISERE = 20,     // misere material lead (built in)
  ENDGAME_RVM = 21,
  ENDGAME_MVN = 22,
  ENDGAME_NVN = 23,
  ENDGAME_QUEEN = 24,      // "MQvM", "KQK"
  ENDGAME_ROOK = 25,       // "MRvM", "KRK"
  ENDGAME_BISHOP = 26,     // "MBvM"
  ENDGAME_KNIGHT = 27,     // "MNvM"
  ENDGAME_KK = 28,
  ENDGAME_BISHOP_PAWNS = 30,      // scaling, built in
  ENDGAME_QUEEN_ROOK_PAWNS = 31,  // scaling, built in
  ENDGAME_KRPKB = 33,
  ENDGAME_KRPPKRP = 34,
  ENDGAME_PAWNS_LONE_KING = 35,   // scaling, built in
  ENDGAME_KBPKB = 36,
  ENDGAME_KBPPKB = 37,
  ENDGAME_KBPKN = 38,
  ENDGAME_PAWN_PAWN = 39,         // scaling, built in
};

template <typename T>
struct EndgameBase {
  Color attacker;  // the side with the named extra material
  Color defender;

  explicit EndgameBase(Color c) : attacker(c), defender(~c) {}
  virtual ~EndgameBase() = default;
  // Value from the side to move, or a scale factor for the attacker's lead.
  virtual T operator()(const Position& pos) const = 0;
};

template <EndgameCode Code, EndgameEval Family, typename T>
struct Endgame final : EndgameBase<T> {
  explicit Endgame(Color c) : EndgameBase<T>(c) {}
  T operator()(const Position& pos) const override;
};

// Family material key -> owned function, one map per result kind.
template <typename T>
using EndgameMap = std::unordered_map<HashKey, std::unique_ptr<EndgameBase<T>>>;

struct EndgameCatalogue {
  EndgameMap<Value> values;
  EndgameMap<ScaleFactor> scales;

  // The object registered under key, or null.
  const EndgameBase<Value>* find_value(HashKey key) const;
  const EndgameBase<ScaleFactor>* find_scale(HashKey key) const;
};

// The process-wide catalogues; written only by register_endgames.
extern EndgameCatalogue endgameCatalogue;

// Fills both catalogues from the material codes ("KRKP", "MvN", ...), read in
// variant "pellu". Needs the variants, the piece catalogue and the hashing
// keys; runs at start-up before any search thread. A second call rebuilds.
void register_endgames();

// The built-in objects, by attacker colour.
const EndgameBase<Value>* builtin_lone_king(EndgameEval family, Color attacker);  // families 1, 3, 4
const EndgameBase<Value>* builtin_fers_pawns(Color attacker);
const EndgameBase<Value>* builtin_misere(Color attacker);
const EndgameBase<ScaleFactor>* builtin_bishop_pawns(Color attacker);
const EndgameBase<ScaleFactor>* builtin_queen_rook_pawns(Color attacker);
const EndgameBase<ScaleFactor>* builtin_pawns_lone_king(Color attacker);
const EndgameBase<ScaleFactor>* builtin_pawn_pawn(Color attacker);

}  // namespace Corvantis
