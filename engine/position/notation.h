// The output dialect and the text of squares, moves and scores in it.
//
// Five command dialects share one engine. Squares, moves and scores are
// written and read only through the functions below, so that one dialect
// always writes and reads them the same way (the front end spells option
// names, frontend/dialect.h). `active_dialect` is
// written by the command loop alone (the protocol words and the bare
// "fen"/"startpos" rule) and read by every thread that prints.
#pragma once

#include <atomic>
#include <string>

#include "rules/types.h"

namespace Corvantis {

class Position;
struct Variant;

enum ProtocolDialect : int {
  DIALECT_UCI = 0,
  DIALECT_USI = 1,
  DIALECT_UCCI = 2,
  DIALECT_UCI_CYCLONE = 3,
  DIALECT_XBOARD = 4,
};

// DIALECT_UCI at start; only the command loop stores it (relaxed order is
// enough: a dialect change is never raced against a search's own output).
extern std::atomic<ProtocolDialect> active_dialect;

// Score text: "cp N" / "mate N" in the UCI family, bare centipawns or
// +-(100000 + moves) in XBoard, plies to mate in USI.
std::string format_score(Value v);

// Win rate of a value at a game ply, 0..1000 per mille.
int win_probability_permille(Value v, int ply);

// " wdl W D L" (leading blank included).
std::string format_win_draw_loss(Value v, int ply);

// Square text for a board of maxFile+1 files and maxRank+1 ranks.
std::string format_square(int maxFile, int maxRank, Square s);
// Square text for the variant of the position / the given variant.
std::string format_square(const Position& pos, Square s);
std::string format_square(const Variant& v, Square s);

// Piece part of a drop's text ("P", or "+P" for a promoted drop).
std::string format_dropped_piece(const Position& pos, Move m);

// Move text of the active dialect: "(none)"/"resign", "0000", "@@@@", drops,
// promotions, castling, gating and walling forms.
std::string format_move(const Position& pos, Move m);

// The legal move whose text equals `text` exactly, or NO_MOVE. A 5-character
// text is normalised in place first (a trailing "=" dropped, otherwise its
// fifth character lowered). A pass also reads as its square written twice.
Move parse_move_text(const Position& pos, std::string& text);

}  // namespace Corvantis
