/*
 * Builds the board text that shows where a lifted piece may go. It walks the generated moves,
 * keeps those that start on the named square, and records the strongest mark per target in a local
 * array. That array is then written out rank by rank with unmarked squares run-length coded.
 */
#include "frontend/highlight.h"

#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

// The letters go into the text as they are; zero for UNMARKED lets the zero-initialised array
// start out empty.
enum Mark : char { UNMARKED = 0, ORDINARY = 'Y', CAPTURE = 'R', PROMOTION = 'M' };

// A stronger mark wins when one square qualifies for several.
int strength(char mark) { return mark == PROMOTION ? 3 : mark == CAPTURE ? 2 : mark == ORDINARY ? 1 : 0; }

}  // namespace

std::string xboard_highlight_text(const Position& pos, const std::string& squareText) {
  const Variant& v = *pos.variant;
  char marks[SQUARE_NB] = {};
  auto mark = [&marks](Square s, char m) {
    if (s < SQUARE_NB && strength(m) > strength(marks[s])) marks[s] = m;
  };

  const HeapMoveList moves(pos);
  for (const ScoredMove& sm : moves) {
    const Move m = sm.move;
    // Drops and passes lift no piece from a square, so they are left out before the origin is
    // read.
    if (move_type(m) == MOVE_DROP || is_pass_move(m)) continue;
    const Square from = from_square(m);
    // Comparing texts avoids parsing: a name that fits no origin simply matches no move.
    if (format_square(v, from) != squareText) continue;
    Square to = to_square(m);
    switch (move_type(m)) {
      case MOVE_PROMOTION:
        mark(to, PROMOTION);
        break;
      case MOVE_CASTLING:
        // Castling is encoded king takes rook; the user drops the king on
        // its destination (in chess960 the rook's square stays the target).
        if (!pos.chess960)
          to = square_at(to > from ? v.castlingKingsideFile : v.castlingQueensideFile, square_rank(from));
        mark(to, ORDINARY);
        break;
      case MOVE_EN_PASSANT:
        mark(to, CAPTURE);
        break;
      default:
        mark(to, pos.piece_on(to) != NO_PIECE ? CAPTURE : ORDINARY);
    }
  }

  std::string text;
  for (int r = v.maxRank; r >= 0; --r) {
    int run = 0;
    for (int f = 0; f <= v.maxFile; ++f) {
      const char m = marks[square_at(f, r)];
      if (m == UNMARKED) {
        ++run;
        continue;
      }
      if (run) text += std::to_string(run);
      run = 0;
      text += m;
    }
    // Writes the unmarked squares after the last mark: a lone Y on file index 4 of eight gives
    // "4Y3".
    if (run) text += std::to_string(run);
    if (r > 0) text += '/';
  }
  return text;
}

}  // namespace Corvantis
