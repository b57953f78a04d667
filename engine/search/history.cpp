/*
 * Turns the result of a searched node into scores that order later moves. record_cutoff_stats
 * rewards the best move and penalises its rivals, using record_quiet_stats for a quiet best move
 * and record_continuation_stats for tables reached through earlier frames. The position must be
 * the node's own, with the move not yet played, because movers and victims are read from its
 * board. Up to seven frames must lie behind the one passed in.
 */
#include "search/history.h"

#include <algorithm>
#include <cstring>

#include "position/position.h"
#include "rules/variant.h"
#include "search/search.h"
#include "system/memory.h"

namespace Corvantis {

bool is_capture_or_promotion(const Position& pos, Move m) {
  const MoveType t = move_type(m);
  // A pass or a wall-only move stays on its own, occupied square.
  const bool staysPut =
      t != MOVE_CASTLING && from_square(m) == to_square(m) && pos.piece_on(to_square(m)) != NO_PIECE;
  return pos.is_capture(m) || t == MOVE_PROMOTION || staysPut;
}

void HistoryTables::reset() {
  // The tables are large and a short search touches few of their pages: the
  // pages are handed back rather than written, so they take memory again
  // only as the search uses them.
  zero_fill_pages(this, sizeof(*this));
  // This must follow the zeroing, which would wipe the -1 entries again.
  for (auto& byCheck : continuation)
    for (auto& byCapture : byCheck)
      for (auto& e : byCapture[0][0]) std::fill(&e[0], &e[0] + SQUARE_NB, std::int16_t(-1));
}

void HistoryTables::shift_low_ply() {
  // The two pairs of rows do not overlap, so memcpy is allowed; clearing has to wait for the copy.
  // Scores learned at ply 2 now serve ply 0.
  std::memcpy(lowPlyHistory[0], lowPlyHistory[2], sizeof(lowPlyHistory[0]) * 2);
  std::memset(lowPlyHistory[2], 0, sizeof(lowPlyHistory[0]) * 2);
}

void record_continuation_stats(SearchFrame* f, Piece p, Square to, int bonus) {
  const int slot = piece_history_index(p);
  // Frames without a real move may point at the sentinel block, and the is_real_move test keeps
  // its -1 entries untouched.
  for (int k : {1, 2, 4, 6}) {
    if (f->inCheck && k > 2) break;
    if (is_real_move((f - k)->currentMove))
      update_entry((*(f - k)->contHistory)[slot][to], bonus, CONTINUATION_LIMIT);
  }
}

void record_quiet_stats(const Position& pos, HistoryTables& h, SearchFrame* f, Move m, int bonus, int depth) {
  // Shifting only when the move is not already first keeps one repeated move from filling both
  // slots.
  if (f->killers[0] != m) {
    f->killers[1] = f->killers[0];
    f->killers[0] = m;
  }

  const Color us = pos.side_to_move();
  update_entry(h.mainHistory[us][from_to_index(m)], bonus, MAIN_HISTORY_LIMIT);

  if (pos.variant->wallingRule != WALLING_NONE)
    update_entry(h.gateHistory[us][second_square(m)], bonus, MAIN_HISTORY_LIMIT);

  if (move_type(m) == MOVE_DROP) {
    record_continuation_stats(f, make_piece(us, move_piece_type(m)), to_square(m), bonus);
  } else {
    const Piece p = pos.piece_on(from_square(m));
    record_continuation_stats(f, p, to_square(m), bonus);
    // Going back the way it came is rarely good when going there was.
    if (piece_type(p) != PAWN)
      update_entry(h.mainHistory[us][to_square(m) * 128 + from_square(m)], -bonus, MAIN_HISTORY_LIMIT);
  }

  const Move prev = (f - 1)->currentMove;
  if (is_real_move(prev)) {
    const Square prevSq = to_square(prev);
    h.counterMoves[pos.piece_on(prevSq)][prevSq] = m;
  }

  // This table takes its own bonus, not the one passed in: depth 12 gives history_bonus(5) = 150 +
  // 1145 - 215 = 1080.
  if (depth >= 12 && f->ply < LOW_PLY_NB)
    update_entry(h.lowPlyHistory[f->ply][from_to_index(m)], history_bonus(depth - 7), LOW_PLY_HISTORY_LIMIT);
}

void record_cutoff_stats(const Position& pos, HistoryTables& h, SearchFrame* f, Move best, Value bestValue,
                         Value beta, Square prevSq, const Move* quiets, int quietCount, const Move* captures,
                         int captureCount, int depth) {
  const Color us = pos.side_to_move();
  const bool walling = pos.variant->wallingRule != WALLING_NONE;
  const int bonus1 = history_bonus(depth + 1);
  // Beating beta by more than 126 earns the bonus of one depth more: 1375 instead of 1080 at depth
  // 5. The minimum matters at depth 14, where bonus1 is already 73 but history_bonus(14) is 4167.
  const int bonus2 = bestValue > beta + 126 ? bonus1 : std::min(bonus1, history_bonus(depth));

  if (is_capture_or_promotion(pos, best)) {
    const Square to = to_square(best);
    update_entry(h.captureHistory[pos.moving_piece(best)][to][piece_type(pos.piece_on(to))], bonus1,
                 CAPTURE_HISTORY_LIMIT);
    if (walling) update_entry(h.gateHistory[us][second_square(best)], bonus1, MAIN_HISTORY_LIMIT);
  } else {
    record_quiet_stats(pos, h, f, best, bonus2, depth);
    for (int i = 0; i < quietCount; ++i) {
      const Move x = quiets[i];
      // Walling moves that differ only in the wall share the from-to index:
      // the best move's own path must not be penalised.
      if (!(walling && from_to_index(x) == from_to_index(best)))
        update_entry(h.mainHistory[us][from_to_index(x)], -bonus2, MAIN_HISTORY_LIMIT);
      if (walling) update_entry(h.gateHistory[us][second_square(x)], -bonus2, MAIN_HISTORY_LIMIT);
      record_continuation_stats(f, pos.moving_piece(x), to_square(x), -bonus2);
    }
  }

  SearchFrame* prev = f - 1;
  // The move that led here is penalised if it took nothing and was its node's first move, its
  // second after a table hit, or its first killer.
  if ((prev->moveCount == 1 + int(prev->ttHit) || prev->currentMove == prev->killers[0]) &&
      pos.state()->takenPiece == NO_PIECE)
    record_continuation_stats(prev, pos.piece_on(prevSq), prevSq, -bonus1);

  for (int i = 0; i < captureCount; ++i) {
    const Move x = captures[i];
    if (!(walling && from_to_index(x) == from_to_index(best))) {
      const Square to = to_square(x);
      update_entry(h.captureHistory[pos.moving_piece(x)][to][piece_type(pos.piece_on(to))], -bonus1,
                   CAPTURE_HISTORY_LIMIT);
    }
    if (walling) update_entry(h.gateHistory[us][second_square(x)], -bonus1, MAIN_HISTORY_LIMIT);
  }
}

}  // namespace Corvantis
