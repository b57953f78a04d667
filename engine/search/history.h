// History statistics of one search thread.
//
// Every table is a fixed array of 16-bit entries inside the Thread object,
// written only by its own thread. All of them change by one bounded rule,
// e += b - e * |b| / D, which keeps |e| <= D whenever |b| <= D, so no entry
// ever needs clamping. Continuation histories are addressed through the
// search frames: each frame points at the block chosen by the move played at
// its ply (in check, capture-or-promotion, piece slot, to-square); block
// [0][0][0][0] of each table is filled with -1, never updated, and serves the
// sentinel frames before the root and null moves.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "rules/types.h"

namespace Corvantis {

class Position;

constexpr int FROM_TO_NB = 15488;         // 15,360 + 120 drop targets, rounded up
constexpr int HISTORY_SLOT_NB = 16;       // piece slots of the continuation tables
constexpr int MAIN_HISTORY_LIMIT = 13365;
constexpr int LOW_PLY_HISTORY_LIMIT = 10692;
constexpr int CAPTURE_HISTORY_LIMIT = 10692;
constexpr int CONTINUATION_LIMIT = 29952;
constexpr int LOW_PLY_NB = 4;

// The bounded update of one entry by bonus b under limit D.
inline void update_entry(std::int16_t& e, int b, int limit) {
  e = std::int16_t(e + b - e * std::abs(b) / limit);
}

// 73 beyond depth 14, else 6 d^2 + 229 d - 215.
constexpr int history_bonus(int d) { return d > 14 ? 73 : 6 * d * d + 229 * d - 215; }

// Slot of a piece code: 0 for none, else 8 * colour + (7 for the king, else type % 7).
constexpr int piece_history_index(Piece p) {
  return p == NO_PIECE ? 0 : 8 * int(piece_color(p)) + (piece_type(p) == KING ? 7 : piece_type(p) % 7);
}

// From-to index: 15,360 + to for a drop, else the low 14 bits of the move.
constexpr int from_to_index(Move m) {
  return move_type(m) == MOVE_DROP ? 15360 + to_square(m) : from_to_field(m);
}

// A move that changes the board: a promotion, a special move (passes too), or
// one whose to-square differs from its from-square (a drop comes from 120).
constexpr bool is_real_move(Move m) {
  if (m == NO_MOVE || m == NULL_MOVE) return false;
  const MoveType t = move_type(m);
  const Square from = t == MOVE_DROP ? 120 : from_field(m);
  return t == MOVE_PROMOTION || t == MOVE_SPECIAL || from != to_square(m);
}

// Capture-or-promotion in the search's sense: a capture (Position::is_capture),
// a promotion, or a move that stays on its own square (a pass, a wall-only
// move). The last kind takes nothing, yet the search files it with the
// captures: a cutoff by a pass rewards the capture history.
bool is_capture_or_promotion(const Position& pos, Move m);

using ContinuationBlock = std::int16_t[HISTORY_SLOT_NB][SQUARE_NB];

struct HistoryTables {
  Move counterMoves[PIECE_NB][SQUARE_NB];
  std::int16_t mainHistory[COLOR_NB][FROM_TO_NB];
  std::int16_t gateHistory[COLOR_NB][SQUARE_NB];
  std::int16_t lowPlyHistory[LOW_PLY_NB][FROM_TO_NB];
  std::int16_t captureHistory[PIECE_NB][SQUARE_NB][PIECE_TYPE_NB];
  // [in check][capture-or-promotion][piece slot][to-square]
  ContinuationBlock continuation[2][2][HISTORY_SLOT_NB][SQUARE_NB];

  // Zeroes everything, then fills the sentinel block of each continuation table with -1.
  void reset();
  // Rows 2 and 3 of the low-ply history become rows 0 and 1; rows 2 and 3 clear.
  void shift_low_ply();
  ContinuationBlock* sentinel_block() { return &continuation[0][0][0][0]; }
};

struct SearchFrame;

// Continuation updates of the frames 1, 2, 4 and 6 plies back (only 1 and 2
// when the frame is in check), skipping frames without a real move.
void record_continuation_stats(SearchFrame* f, Piece p, Square to, int bonus);

// Killers, counter move, main, gate-square, continuation and low-ply updates
// for a quiet move that caused a cutoff.
void record_quiet_stats(const Position& pos, HistoryTables& h, SearchFrame* f, Move m, int bonus, int depth);

// The update made when a node found its best move.
void record_cutoff_stats(const Position& pos, HistoryTables& h, SearchFrame* f, Move best, Value bestValue,
                         Value beta, Square prevSq, const Move* quiets, int quietCount, const Move* captures,
                         int captureCount, int depth);

}  // namespace Corvantis
