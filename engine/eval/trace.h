// The evaluation trace: the classical terms per colour as a text table.
//
// Design note. TermTable is one process-wide table that only the traced
// evaluation writes; trace_evaluation runs on the command thread, so one
// trace runs at a time and the untraced evaluation never touches it.
#pragma once

#include <iosfwd>
#include <string>

#include "rules/types.h"

namespace Corvantis {

class Position;

namespace Trace {

enum Tracing : int { NO_TRACE = 0, TRACE = 1 };

// Rows 0..63 are piece types; the named terms follow.
enum Term : int {
  TERM_MATERIAL = 64,
  TERM_IMBALANCE,
  TERM_MOBILITY,
  TERM_THREATS,
  TERM_PASSED,
  TERM_SPACE,
  TERM_VARIANT,
  TERM_WINNABLE,
  TERM_TOTAL,
  TERM_NB,  // 73
};

extern Score TermTable[TERM_NB][COLOR_NB];

// A value in pawns (value / 208).
double in_pawns(Value v);
void record_term(int row, Color c, Score s);
void record_term(int row, Score white, Score black);
// The two halves in pawns, each right-aligned in 5 characters.
void print_score(std::ostream& os, Score s);
// The White, Black and Total cells of one row and the line end.
void print_term_row(std::ostream& os, int row);

}  // namespace Trace

// The trace text of pos: the term table, the network's trace when a network
// applies, and the classical, network and final values from White's side.
// Resets the iteration bias of the position's thread; prints nothing.
std::string trace_evaluation(const Position& pos);

}  // namespace Corvantis
