// The catalogue of piece types and their compiled movement.
//
// Every one of the 63 piece types has a PieceDefinition: twelve direction maps
// that say, for quiet moves and captures, for ordinary and initial moves,
// which single leaps, slides and hops the type makes, all written from
// White's side. Types 1-36 and the king (63) have fixed notations; types
// 37-62 take theirs from the current variant. The catalogue is global and
// unguarded: the command thread rebuilds it on a variant change, between
// searches, and the attack tables are then refilled from it (attacks.h).
// Nothing in move generation or search reads it directly.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "rules/direction_maps.h"
#include "rules/types.h"

namespace Corvantis {

struct Variant;

enum MoveMode : int { MODE_QUIET = 0, MODE_CAPTURE = 1, MOVE_MODE_NB = 2 };

struct PieceDefinition {
  std::string name;      // "pawn", "knight", ...; empty for the custom slots
  std::string notation;  // the movement text shown to interfaces
  // Index [initial][mode]: initial 1 holds moves allowed only as a piece's
  // first move.
  // steps: single leaps; value 0 plain, -1 lame (blocked by a piece on the path).
  DirectionMap steps[2][MOVE_MODE_NB];
  // slides: repeated steps; value = greatest number of steps, 0 no limit.
  DirectionMap slides[2][MOVE_MODE_NB];
  // hops: over exactly one piece; 0 lands anywhere behind it up to the next
  // piece, 1 directly behind it, 2-9 as 0 within that many steps.
  DirectionMap hops[2][MOVE_MODE_NB];
};

// Compiles movement notation into a definition. Never fails: unknown
// characters are skipped and a meaningless text gives a piece without moves.
std::unique_ptr<PieceDefinition> compile_betza_notation(std::string_view notation, std::string_view name);

class PieceCatalogue {
 public:
  // Clears, then compiles types 1-36, 63 and the custom types 37-62 from the
  // variant's customPiece texts (empty notations when variant is null).
  static void build(const Variant* variant);
  // Inserts the definition when the type has none yet; otherwise keeps the old one.
  static void add(PieceType type, std::unique_ptr<PieceDefinition> definition);
  // Frees every definition.
  static void clear();
  // The definition of a type, or null when the catalogue has none (or type is out of range).
  static const PieceDefinition* get(PieceType type);
  // Number of types with a definition (63 after build).
  static int size();
  // The type whose name is the given text, or NO_PIECE_TYPE.
  static PieceType find_by_name(std::string_view name);

 private:
  static std::array<std::unique_ptr<PieceDefinition>, PIECE_TYPE_NB> definitions_;
};

// Fixed name and notation of a named type 1-36 or 63; empty views for others.
std::string_view builtin_piece_name(PieceType type);
std::string_view builtin_piece_notation(PieceType type);

}  // namespace Corvantis
