// The root node: the PV node search restricted to the root candidates of the
// current principal-variation group, recording each move's score and line.
#include <algorithm>
#include <string>

#include "eval/evaluate.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/variant.h"
#include "search/move_orderer.h"
#include "search/search.h"
#include "search/search_tuning.h"
#include "search/thread_pool.h"
#include "search/time_manager.h"
#include "search/transposition_table.h"

namespace Corvantis {

// Returns the best value found in the group and writes score, depth and line into the candidates.
// The candidate at pvIndex must have a first move, and the frames from f - 6 to f + 2 must exist
// because they are read or written here. When the search is stopped it returns VALUE_ZERO, which
// is not a score.
Value root_search(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth) {
  if (depth < 1) return search_quiescence(pos, f, alpha, beta, 0, true);

  Thread* const th = pos.ownerThread;
  const Variant& var = *pos.variant;
  HistoryTables& h = th->histories;
  const Color us = pos.side_to_move();
  const bool mainThread = th->index == 0;

  f->inCheck = bool(pos.checkers());
  const bool priorCapture = pos.state()->takenPiece != NO_PIECE;
  f->moveCount = 0;
  if (mainThread) static_cast<MainThread*>(th)->countdown_time_check();
  if (th->selDepth <= f->ply) th->selDepth = f->ply + 1;

  (f + 1)->ttPv = false;
  (f + 1)->excludedMove = NO_MOVE;
  (f + 2)->killers[0] = (f + 2)->killers[1] = NO_MOVE;
  f->doubleExtensions = (f - 1)->doubleExtensions;
  const Square prevSq = to_square((f - 1)->currentMove);

  const HashKey key = pos.table_key();
  bool ttHit;
  TranspositionEntry* const tte = transposition_table.lookup(key, ttHit);
  f->ttHit = ttHit;
  f->ttPv = true;
  // The move comes from the candidate's own line and not from the table entry, so there is one
  // even without a table hit.
  const Move ttMove = th->rootCandidates[th->pvIndex].pv[0];
  const int ttDepth = tte->depth();
  const Bound ttBound = tte->bound();
  // A running average in integers: the old value is scaled down a little and a hit adds a fixed
  // amount.
  th->tbHitAverage = ((th->tbHitAverage * Tuning::TABLE_HIT_AVERAGE_KEEP) >> Tuning::TABLE_HIT_AVERAGE_SHIFT) +
                     (ttHit ? Tuning::TABLE_HIT_AVERAGE_HIT : 0);

  bool improving = false;
  if (f->inCheck) {
    // VALUE_NONE marks the frame as unusable for later comparisons of static values.
    f->staticEval = VALUE_NONE;
  } else {
    if (ttHit) {
      const Value e = tte->evaluation();
      f->staticEval = e == VALUE_NONE ? evaluate_position(pos) : e;
    } else {
      f->staticEval = evaluate_position(pos);
      // Stored without bound or move, so that a later visit can at least reuse the evaluation.
      tte->store(key, VALUE_NONE, true, BOUND_NONE, DEPTH_EVAL_ONLY, NO_MOVE, f->staticEval);
    }
    // Compares with the same side's value two plies ago, or four if that one is missing, and
    // assumes improvement when both are.
    improving = (f - 2)->staticEval != VALUE_NONE   ? f->staticEval > (f - 2)->staticEval
                : (f - 4)->staticEval != VALUE_NONE ? f->staticEval > (f - 4)->staticEval
                                                    : true;
  }

  // Entries stand for one to six plies back. Those for three and five are null, so code that reads
  // the view must skip indexes 2 and 4.
  const ContinuationBlock* contView[6] = {(f - 1)->contHistory, (f - 2)->contHistory, nullptr,
                                          (f - 4)->contHistory, nullptr, (f - 6)->contHistory};
  const Move counterMove = h.counterMoves[pos.piece_on(prevSq)][prevSq];
  MoveOrderer mp(ForNodeSearch{}, pos, ttMove, depth, h, contView, counterMove, f->killers, f->ply);
  const bool likelyFailLow = ttHit && ttMove && (ttBound & BOUND_UPPER) && ttDepth >= depth;
  const bool ttCapture = is_capture_or_promotion(pos, ttMove);
  const bool xboard = active_dialect.load(std::memory_order_relaxed) == DIALECT_XBOARD;

  Value bestValue = -VALUE_INFINITE;
  Move bestMove = NO_MOVE;
  bool cutoff = false;
  Move quiets[64], captures[32];
  int quietCount = 0, captureCount = 0, moveCount = 0;
  Move line[MAX_SEARCH_PLY + 1];
  PlyState st{};

  RootCandidates& rc = th->rootCandidates;
  // These iterators stay valid because the loop changes candidates in place and never adds or
  // removes one.
  const auto groupBegin = rc.begin() + std::ptrdiff_t(th->pvIndex);
  const auto groupEnd = rc.begin() + std::ptrdiff_t(th->pvLast);

  Move move;
  while ((move = mp.next_move(false)) != NO_MOVE) {
    // Moves outside the group are skipped before counting, so moveCount numbers only the moves
    // searched here.
    if (std::find(groupBegin, groupEnd, move) == groupEnd) continue;
    f->moveCount = ++moveCount;

    if (mainThread && !xboard && elapsed_time() > Tuning::OUTPUT_DELAY_MS) {
      // The number continues across groups: with pvIndex 2, the first move is reported as 3.
      thread_pool.settings.output.write("info depth " + std::to_string(depth) + " currmove " + format_move(pos, move) +
                                        " currmovenumber " + std::to_string(th->pvIndex + std::size_t(moveCount)));
    }

    (f + 1)->pv = nullptr;
    const bool cop = is_capture_or_promotion(pos, move);
    // Read before the move is made, while the piece still stands on its origin square.
    const Piece mover = pos.moving_piece(move);
    const int slot = piece_history_index(mover);
    const Square to = to_square(move);
    const bool givesCheck = pos.checks_opponent(move);

    int newDepth = depth - 1;
    if (depth > Tuning::CHECK_EXTENSION_MIN_DEPTH && givesCheck &&
        std::abs(f->staticEval) > Tuning::CHECK_EXTENSION_EVAL) {
      newDepth = depth;
    } else if (var.mustCapture && pos.is_capture(move)) {
      if (f->inCheck) {
        newDepth = depth;
      } else {
        MoveBufferPool& pool = move_buffer_pool();
        ScoredMove* buf = pool.take_buffer();
        // A single capture under a capture rule is forced, so it costs no depth. The buffer goes
        // back before the child search starts, which keeps the pool's nesting order.
        if (generate_captures(pos, buf, buf + MAX_LIST_MOVES) - buf == 1) newDepth = depth;
        pool.give_back();
      }
    }

    f->currentMove = move;
    f->doubleExtensions = (f - 1)->doubleExtensions;
    // Set before the child runs, because the child reads it through its own f - 1.
    f->contHistory = &h.continuation[f->inCheck][cop][slot][to];
    apply_search_move(th, pos, move, st, givesCheck);

    Value v = -VALUE_INFINITE;
    // Late quiet moves are first tried at reduced depth. Threads 3, 7, 11 and so on skip this and
    // search them at full depth, so the threads do not all do the same work.
    if (depth >= Tuning::LMR_MIN_DEPTH && moveCount >= Tuning::ROOT_LMR_MIN_MOVE_COUNT &&
        !(var.mustCapture && pos.has_legal_capture()) && !cop && (th->index & 3) != 3) {
      int r = late_move_reduction(improving, depth, moveCount) - 1;
      if (th->tbHitAverage >= Tuning::LMR_TABLE_HIT_AVERAGE) r--;
      if (!likelyFailLow) r -= 2;
      if (th->bestMoveChanges.load(std::memory_order_relaxed) < Tuning::LMR_STABLE_BEST_MOVE_CHANGES) r++;
      if (ttCapture) r++;
      // Sums what the histories say about this move. A high sum lowers the reduction below and a
      // low one raises it.
      f->statScore = h.mainHistory[us][from_to_index(move)] + 2 * h.gateHistory[us][second_square(move)] +
                     (*contView[0])[slot][to] + (*contView[1])[slot][to] + (*contView[3])[slot][to] -
                     Tuning::LMR_STAT_SCORE_OFFSET;
      if (!f->inCheck)
        r -= f->statScore /
             (Tuning::LMR_STAT_SCORE_DIVISOR - Tuning::LMR_STAT_SCORE_HAND_DIVISOR * int(var.capturesToHand));
      const int deeper = moveCount <= Tuning::LMR_DEEPER_MAX_MOVE_COUNT && r < Tuning::LMR_DEEPER_MAX_REDUCTION
                             ? newDepth + 1
                             : newDepth;
      // With newDepth 9, a reduction of 3 gives depth 6 and one of 12 gives 1. A reduction of -2
      // gives 10 if the move may go deeper, else 9.
      const int d = newDepth - r <= 0 ? 1 : std::min(newDepth - r, deeper);
      // The window holds no value between its bounds, so the result only tells whether the move
      // beats alpha.
      v = -search_node(pos, f + 1, -(alpha + 1), -alpha, d, true);
      // A success at reduced depth has to be confirmed at newDepth. The outcome then rewards or
      // punishes the move in the continuation histories.
      if (v > alpha && d < newDepth) {
        v = -search_node(pos, f + 1, -(alpha + 1), -alpha, newDepth, true);
        record_continuation_stats(f, mover, to, v > alpha ? history_bonus(newDepth) : -history_bonus(newDepth));
      }
    } else if (moveCount > 1) {
      v = -search_node(pos, f + 1, -(alpha + 1), -alpha, newDepth, true);
    }

    if (moveCount == 1 || v > alpha) {
      // Ends the line before the child writes to it, so the copy loop below stops at once if the
      // child leaves it empty.
      line[0] = NO_MOVE;
      (f + 1)->pv = line;
      v = -search_node_pv(pos, f + 1, -beta, -alpha, std::min(newDepth, depth));
    }

    // Comes before the stop check, so the position is restored on both ways out.
    pos.retract_move(move);
    // Values from a stopped search are meaningless, so the candidate keeps what it had.
    if (thread_pool.stop.load(std::memory_order_relaxed)) return VALUE_ZERO;

    RootCandidate& cand = *std::find(rc.begin(), rc.end(), move);
    if (moveCount == 1 || v > alpha) {
      cand.score = v;
      cand.selDepth = th->selDepth;
      // Keeps the root move itself and drops the old continuation before the new one is appended.
      cand.pv.resize(1);
      for (const Move* m = line; *m != NO_MOVE; ++m) cand.pv.push_back(*m);
      if (moveCount > 1) th->bestMoveChanges.fetch_add(1, std::memory_order_relaxed);
    } else {
      // A move that failed to beat alpha has only a bound, so it gets the lowest score in place of
      // a real one.
      cand.score = -VALUE_INFINITE;
    }

    if (v > bestValue) {
      bestValue = v;
      if (v > alpha) {
        bestMove = move;
        if (v < beta) {
          alpha = v;
        } else {
          // alpha is left unraised here, so after the loop bestValue lies above it only when there
          // was a cutoff.
          record_cutoff_stats(pos, h, f, move, v, beta, prevSq, quiets, quietCount, captures, captureCount, depth);
          cutoff = true;
          break;
        }
      }
    }

    // Collects the moves that did not raise alpha, for the statistics update. Once an array is
    // full, further moves are left out.
    if (move != bestMove) {
      if (cop && captureCount < 32) captures[captureCount++] = move;
      else if (!cop && quietCount < 64) quiets[quietCount++] = move;
    }
  }

  // A cutoff has already recorded its statistics in the loop; this covers a best move inside the
  // window.
  if (bestMove && !cutoff)
    record_cutoff_stats(pos, h, f, bestMove, bestValue, beta, prevSq, quiets, quietCount, captures, captureCount, depth);
  (void)priorCapture;

  bestValue = std::min(bestValue, VALUE_INFINITE);
  if (bestValue <= alpha)
    f->ttPv = f->ttPv || ((f - 1)->ttPv && depth > 3);
  else if (depth > 3)
    f->ttPv = f->ttPv && (f + 1)->ttPv;

  // Later groups leave out the first group's moves, so their value would be wrong for the position
  // as a whole.
  if (th->pvIndex == 0) {
    // With alpha 20 and beta 60 at the start, 75 is stored as a lower bound, 35 as exact and 10 as
    // an upper bound.
    const Bound b = bestValue >= beta ? BOUND_LOWER : bestMove ? BOUND_EXACT : BOUND_UPPER;
    tte->store(key, to_stored_value(bestValue, 0), f->ttPv, b, depth, bestMove, f->staticEval);
  }
  return bestValue;
}

// Plays the line's first move, takes the table's reply for the new position and undoes the move
// again. The reply is appended at the end, so the line must hold just the first move for it to
// land in second place.
bool ponder_move_from_table(RootCandidate& rc, Position& pos) {
  const Move first = rc.pv[0];
  if (first == NO_MOVE) return false;
  PlyState st{};
  apply_search_move(pos.ownerThread, pos, first, st, pos.checks_opponent(first));
  bool found;
  const TranspositionEntry* e = transposition_table.lookup(pos.table_key(), found);
  if (found) {
    const Move reply = e->move();
    // Built after the first move, so it lists the opponent's replies. The check keeps out a move
    // left by another position with the same key.
    const HeapMoveList legal(pos);
    if (reply != NO_MOVE && legal.contains(reply)) rc.pv.push_back(reply);
  }
  pos.retract_move(first);
  return rc.pv.size() > 1;
}

}  // namespace Corvantis
