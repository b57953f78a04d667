// The node search, the quiescence search, the root search and perft.
//
// One procedure per kind of node, instantiated twice by a compile-time
// switch: PV nodes (open window, keep the line, never prune before the move
// loop) and null-window nodes (prune, reduce and cut off aggressively).
#include "search/search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "eval/evaluate.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/perft.h"
#include "position/piece_values.h"
#include "position/position.h"
#include "rules/variant.h"
#include "search/move_orderer.h"
#include "search/search_tuning.h"
#include "search/tablebase/tablebase.h"
#include "search/thread_pool.h"
#include "search/time_manager.h"
#include "search/transposition_table.h"
#include "system/prefetch.h"

namespace Corvantis {

namespace {

int reductions[1024];

int late_move_reduction(bool improving, int d, int n) {
  const int p = reductions[std::min(d, 1023)] * reductions[std::min(n, 1023)];
  return (p + Tuning::LMR_ROUNDING) / 1024 + (p > Tuning::LMR_NOT_IMPROVING_THRESHOLD && !improving);
}

// A draw scored -1 or +1 by the node count keeps the search from settling on
// the first of several equal drawing lines.
Value draw_value(const Thread* th) { return Value(2 * (th->nodes.load(std::memory_order_relaxed) & 1)) - 1; }

HashKey search_key(const Position& pos, Move excluded) {
  HashKey k = pos.table_key();
  if (excluded != NO_MOVE) k ^= mix_key(HashKey(std::uint32_t(excluded)));
  return k;
}

bool extinction_loss(const Variant& v) {
  return v.extinctionValue == -MATE_VALUE && (v.extinctionPieceTypes & ~PieceSet(1)) != 0;
}

void update_pv(Move* pv, Move m, const Move* childPv) {
  *pv++ = m;
  if (childPv)
    while (*childPv != NO_MOVE) *pv++ = *childPv++;
  *pv = NO_MOVE;
}

bool is_main_thread(const Thread* th) { return th->index == 0; }

void count_node_check(Thread* th) {
  if (is_main_thread(th)) static_cast<MainThread*>(th)->countdown_time_check();
}

int board_piece_count(const Position& pos) {
  return pos.count(make_piece(WHITE, NO_PIECE_TYPE)) + pos.count(make_piece(BLACK, NO_PIECE_TYPE));
}

template <bool PvNode>
Value quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth);

// A table cutoff on a quiet move teaches the histories as a searched cutoff
// would: a reward when it beats beta (and a penalty for the previous move
// that allowed it early), a penalty when it fails low.
void record_table_cutoff_stats(const Position& pos, HistoryTables& h, SearchFrame* f, Move ttMove, bool beatsBeta,
                               int depth, bool priorCapture, Square prevSq) {
  if (beatsBeta) {
    record_quiet_stats(pos, h, f, ttMove, history_bonus(depth), depth);
    if ((f - 1)->moveCount <= 2 && !priorCapture)
      record_continuation_stats(f - 1, pos.piece_on(prevSq), prevSq, -history_bonus(depth + 1));
  } else {
    const Color us = pos.side_to_move();
    const int penalty = -history_bonus(depth);
    update_entry(h.mainHistory[us][from_to_index(ttMove)], penalty, MAIN_HISTORY_LIMIT);
    if (pos.variant->wallingRule != WALLING_NONE)
      update_entry(h.gateHistory[us][second_square(ttMove)], penalty, MAIN_HISTORY_LIMIT);
    record_continuation_stats(f, pos.moving_piece(ttMove), to_square(ttMove), penalty);
  }
}

// What a tablebase probe at a node decided: an end of the search here, or
// new bounds for a principal-variation node.
struct NodeProbe {
  bool ends = false;
  Value value = VALUE_NONE;
};

// The probe of step 13, only ever reached when a table is registered.
NodeProbe probe_tablebase_at_node(Position& pos, Thread* th, SearchFrame* f, TranspositionEntry* tte, HashKey key,
                                  bool pvNode, int depth, Value& alpha, Value beta, Value& bestValue,
                                  Value& maxValue) {
  NodeProbe out;
  const int ply = f->ply;
  ProbeState state;
  const int wdl = probe_win_draw_loss(pos, state);
  if (is_main_thread(th)) static_cast<MainThread*>(th)->callsCnt = 0;
  if (state == PROBE_FAILED) return out;
  th->tbHits.fetch_add(1, std::memory_order_relaxed);
  const int s = tablebase_use_rule50 ? 1 : 0;
  Value value;
  Bound b;
  if (wdl < -s) { value = ply - MATE_IN_MAX_PLY; b = BOUND_UPPER; }
  else if (wdl > s) { value = MATE_IN_MAX_PLY - ply; b = BOUND_LOWER; }
  else { value = 2 * wdl * s; b = BOUND_EXACT; }
  if (b == BOUND_EXACT || (b == BOUND_LOWER ? value >= beta : value <= alpha)) {
    tte->store(key, to_stored_value(value, ply), f->ttPv, b, std::min(depth + 6, MAX_SEARCH_PLY - 1), NO_MOVE,
               VALUE_NONE);
    out.ends = true;
    out.value = value;
    return out;
  }
  if (pvNode) {
    if (b == BOUND_LOWER) { bestValue = value; alpha = std::max(alpha, value); }
    else maxValue = value;
  }
  return out;
}

template <bool PvNode>
Value alpha_beta(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool cutNode) {
  Thread* const th = pos.ownerThread;
  const Variant& var = *pos.variant;
  HistoryTables& h = th->histories;
  const Color us = pos.side_to_move();
  const int ply = f->ply;

  // 1. A move that repeats a position scores at least a draw.
  if (pos.rule50_count() > 2 && alpha < VALUE_DRAW && pos.can_reach_repetition(ply)) {
    alpha = draw_value(th);
    if (alpha >= beta) return alpha;
  }

  // 2. Horizon.
  if (depth < 1) return quiescence<PvNode>(pos, f, alpha, beta, 0);

  // 3. Node bookkeeping: the check, the last move's capture, the selective depth.
  f->inCheck = bool(pos.checkers());
  const bool priorCapture = pos.state()->takenPiece != NO_PIECE;
  f->moveCount = 0;
  if (PvNode && th->selDepth <= ply) th->selDepth = ply + 1;

  // 4. Count the node; the main thread looks at its limits now and then.
  count_node_check(th);

  // 5. Games that ended here.
  Value result;
  if (pos.automatic_result(result, ply) || pos.claimable_result(result, ply)) return result;

  // 6. Stopped, or too deep to go on.
  if (thread_pool.stop.load(std::memory_order_relaxed) || ply > MAX_SEARCH_PLY - 1)
    return ply > MAX_SEARCH_PLY - 1 && !f->inCheck ? evaluate_position(pos) : draw_value(th);

  // 7. Mate distance pruning.
  alpha = std::max(alpha, Value(ply - MATE_VALUE));
  beta = std::min(beta, Value(MATE_VALUE - 1 - ply));
  if (alpha >= beta) return alpha;

  // 8. Fresh frames for the children.
  (f + 1)->ttPv = false;
  (f + 1)->excludedMove = NO_MOVE;
  (f + 2)->killers[0] = (f + 2)->killers[1] = NO_MOVE;
  (f + 2)->statScore = 0;
  f->doubleExtensions = (f - 1)->doubleExtensions;
  const Square prevSq = to_square((f - 1)->currentMove);
  const Move excluded = f->excludedMove;

  // 9. Transposition lookup. The entry's fields are read once: other threads
  // may rewrite it at any time.
  const HashKey key = search_key(pos, excluded);
  bool ttHit;
  TranspositionEntry* const tte = transposition_table.lookup(key, ttHit);
  f->ttHit = ttHit;
  const Value ttValue = ttHit ? from_stored_value(tte->value(), ply, pos.rule50_count()) : VALUE_NONE;
  const Move ttMove = ttHit ? tte->move() : NO_MOVE;
  const int ttDepth = tte->depth();
  const Bound ttBound = tte->bound();
  const Value ttEval = tte->evaluation();
  if (!excluded) f->ttPv = PvNode || (ttHit && tte->is_pv());

  // 10. Low-ply history: reward the move that led to a marked node.
  if (f->ttPv && depth > 12 && ply - 1 < LOW_PLY_NB && !priorCapture && is_real_move((f - 1)->currentMove))
    update_entry(h.lowPlyHistory[ply - 1][from_to_index((f - 1)->currentMove)], history_bonus(depth - 5),
                 LOW_PLY_HISTORY_LIMIT);

  // 11. How often the table answers, for the reductions.
  th->tbHitAverage = ((th->tbHitAverage * 4095) >> 12) + (ttHit ? 1024 : 0);

  // 12. Transposition cutoff.
  if (!PvNode && ttHit && ttDepth >= depth && ttValue != VALUE_NONE &&
      (ttBound & (ttValue >= beta ? BOUND_LOWER : BOUND_UPPER))) {
    if (ttMove && !is_capture_or_promotion(pos, ttMove))
      record_table_cutoff_stats(pos, h, f, ttMove, ttValue >= beta, depth, priorCapture, prevSq);
    // Close to the n-move rule a stored value may no longer hold.
    if (pos.rule50_count() < 90) return ttValue;
  }

  // 13. Tablebases (only when a table is registered).
  Value bestValue = -VALUE_INFINITE;
  Value maxValue = VALUE_INFINITE;
  if (tablebase_piece_limit) {
    const int pieces = board_piece_count(pos);
    if (!excluded && pieces <= tablebase_piece_limit &&
        (pieces < tablebase_piece_limit || depth >= tablebase_probe_depth) && pos.rule50_count() == 0 &&
        thread_pool.settings.chessSelected && !pos.castling_rights()) {
      const NodeProbe probe =
          probe_tablebase_at_node(pos, th, f, tte, key, PvNode, depth, alpha, beta, bestValue, maxValue);
      if (probe.ends) return probe.value;
    }
  }

  // 14. Static evaluation.
  const int entryDepth = depth;
  Value eval = VALUE_NONE;
  bool improving = false;
  const Move prevMove = (f - 1)->currentMove;
  const bool mustCaptureNow = var.mustCapture && pos.has_legal_capture();
  const int checkCounting = var.checkCounting ? 1 : 0;
  const bool extinctLoss = extinction_loss(var);
  const ContinuationBlock* contView[6] = {(f - 1)->contHistory, (f - 2)->contHistory, nullptr,
                                          (f - 4)->contHistory, nullptr, (f - 6)->contHistory};
  const bool ttCapture = ttMove && is_capture_or_promotion(pos, ttMove);
  PlyState st{};

  if (f->inCheck) {
    f->staticEval = VALUE_NONE;
    // 19 (here, where the node in check is handled). A capture that the table
    // says wins big needs no evasion search.
    if (!PvNode && depth > 3 && ttCapture && (ttBound & BOUND_LOWER) && ttDepth >= depth - 3 &&
        ttValue >= beta + Tuning::TABLE_CAPTURE_MARGIN && std::abs(ttValue) <= Tuning::TABLE_CAPTURE_VALUE_LIMIT &&
        std::abs(beta) <= Tuning::TABLE_CAPTURE_VALUE_LIMIT)
      return beta + Tuning::TABLE_CAPTURE_MARGIN;
  } else {
    if (ttHit) {
      f->staticEval = ttEval == VALUE_NONE ? evaluate_position(pos) : ttEval;
      eval = f->staticEval;
      if (!PvNode) {
        if (eval == VALUE_DRAW) eval = draw_value(th);
        if (ttValue != VALUE_NONE && (ttBound & (ttValue > eval ? BOUND_LOWER : BOUND_UPPER))) eval = ttValue;
      }
    } else {
      eval = f->staticEval = prevMove == NULL_MOVE ? -(f - 1)->staticEval : evaluate_position(pos);
      tte->store(key, VALUE_NONE, f->ttPv, BOUND_NONE, DEPTH_EVAL_ONLY, NO_MOVE, eval);
    }

    if (is_real_move(prevMove) && !(f - 1)->inCheck && !priorCapture) {
      const int bonus = std::clamp(-Tuning::EVAL_SWING_FACTOR * depth * (f->staticEval + (f - 1)->staticEval),
                                   -Tuning::EVAL_SWING_BONUS_LIMIT, Tuning::EVAL_SWING_BONUS_LIMIT);
      update_entry(h.mainHistory[~us][from_to_index(prevMove)], bonus, MAIN_HISTORY_LIMIT);
    }

    improving = (f - 2)->staticEval != VALUE_NONE   ? f->staticEval > (f - 2)->staticEval
                : (f - 4)->staticEval != VALUE_NONE ? f->staticEval > (f - 4)->staticEval
                                                    : true;

    if (PvNode && !mustCaptureNow && depth >= 6 && !ttMove) depth -= 2;

    // 15. A side that must capture skips steps 16-18.
    if (!PvNode && !mustCaptureNow) {
      // 16. Futility pruning of the whole node.
      const int blast = var.blastOnCapture ? 1 : 0;
      const int m = 1 + checkCounting + (var.mustCapture ? 2 : 0) + (extinctLoss ? 1 : 0) + (var.checking ? 0 : 1);
      if (depth <= Tuning::NODE_FUTILITY_MAX_DEPTH - Tuning::NODE_FUTILITY_BLAST_DEPTH * blast &&
          eval - Tuning::NODE_FUTILITY_MARGIN * (depth - int(improving)) * m >= beta && eval < KNOWN_WIN_VALUE)
        return eval;

      // 17. Null move.
      const Color them = ~us;
      const bool pawnsUsed = has_piece(var.usedPieceTypes, PAWN);
      if (prevMove != NULL_MOVE && (f - 1)->statScore < Tuning::NULL_MOVE_STAT_SCORE_LIMIT && eval >= beta &&
          eval >= f->staticEval &&
          f->staticEval >= beta - Tuning::NULL_MOVE_DEPTH_MARGIN * depth -
                               Tuning::NULL_MOVE_IMPROVING_MARGIN * int(improving) +
                               Tuning::NULL_MOVE_PV_MARGIN * int(f->ttPv) + Tuning::NULL_MOVE_BASE_MARGIN +
                               (var.double_step_region(us).empty() && pawnsUsed ? Tuning::NULL_MOVE_NO_DOUBLE_STEP_MARGIN
                                                                                : 0) &&
          !excluded && pos.non_pawn_material(us) &&
          pos.count(them, NO_PIECE_TYPE) != pos.count(them, PAWN) &&
          var.flipEnclosedPieces == ENCLOSING_NONE && (ply >= th->nmpMinPly || us != th->nmpColor)) {
        const int c = var.blastOnCapture || var.mustCapture ? 0 : Tuning::NULL_MOVE_MAX_EVAL_STEPS;
        const int R = ((Tuning::NULL_MOVE_REDUCTION_PER_DEPTH * depth + Tuning::NULL_MOVE_REDUCTION_BASE -
                        Tuning::NULL_MOVE_REDUCTION_WITHOUT_CHECKS * int(!var.checking) -
                        Tuning::NULL_MOVE_REDUCTION_MUST_CAPTURE * int(var.mustCapture)) >>
                       8) +
                      std::min((eval - beta) / Tuning::NULL_MOVE_EVAL_STEP, c);
        f->currentMove = NULL_MOVE;
        f->contHistory = h.sentinel_block();
        pos.apply_null_move(st);
        // The reply's table entry is read first; fetch it early.
        prefetch_line(transposition_table.bucket_of(pos.table_key()));
        Value nullValue = -alpha_beta<false>(pos, f + 1, -beta, -beta + 1, depth - R, !cutNode);
        pos.retract_null_move();

        if (nullValue >= beta) {
          if (nullValue >= EVAL_LIMIT + 1) nullValue = beta;
          if (th->nmpMinPly || (std::abs(beta) < KNOWN_WIN_VALUE && depth < Tuning::NULL_MOVE_VERIFY_DEPTH))
            return nullValue;
          // Verify at high depth, without null moves for this side for a while.
          th->nmpMinPly = ply + 3 * (depth - R) / 4;
          th->nmpColor = us;
          const Value v = alpha_beta<false>(pos, f, beta - 1, beta, depth - R, false);
          th->nmpMinPly = 0;
          if (v >= beta) return nullValue;
        }
      }

      // 18. ProbCut: a capture that beats beta by a margin in a reduced search.
      if (depth > Tuning::PROBCUT_MIN_DEPTH && std::abs(beta) <= EVAL_LIMIT) {
        const int b = var.flag_region(them).empty() ? Tuning::PROBCUT_MARGIN : Tuning::PROBCUT_FLAG_MARGIN;
        const Value probCutBeta = beta +
                                  (1 + checkCounting + int(extinctLoss)) *
                                      (b + Tuning::PROBCUT_HAND_MARGIN * int(var.capturesToHand)) -
                                  Tuning::PROBCUT_IMPROVING_MARGIN * int(improving);
        if (!(ttHit && ttDepth >= depth - 3 && ttValue != VALUE_NONE && ttValue < probCutBeta)) {
          MoveOrderer mp(ForCaptureThreshold{}, pos, ttMove, probCutBeta - f->staticEval, h);
          const bool savedTtPv = f->ttPv;
          f->ttPv = false;
          int count = 0;
          Move move;
          while ((move = mp.next_move()) != NO_MOVE && count < 2 + 2 * int(cutNode)) {
            if (move == excluded || !pos.is_legal(move)) continue;
            ++count;
            const Piece mover = pos.moving_piece(move);
            f->currentMove = move;
            f->contHistory = &h.continuation[0][1][piece_history_index(mover)][to_square(move)];
            PlyState cst{};
            apply_search_move(th, pos, move, cst, pos.checks_opponent(move));
            Value v = -quiescence<false>(pos, f + 1, -probCutBeta, -probCutBeta + 1, 0);
            if (v >= probCutBeta)
              v = -alpha_beta<false>(pos, f + 1, -probCutBeta, -probCutBeta + 1, depth - Tuning::PROBCUT_DEPTH_REDUCTION,
                                     !cutNode);
            pos.retract_move(move);
            if (v >= probCutBeta) {
              f->ttPv = savedTtPv;
              if (!(ttHit && ttDepth >= depth - 3 && ttValue != VALUE_NONE))
                tte->store(key, to_stored_value(v, ply), f->ttPv, BOUND_LOWER, depth - 3, move, f->staticEval);
              return v;
            }
          }
          f->ttPv = savedTtPv;
        }
      }
    }
  }

  // 20. Move loop set-up.
  const Move counterMove = h.counterMoves[pos.piece_on(prevSq)][prevSq];
  MoveOrderer mp(ForNodeSearch{}, pos, ttMove, depth, h, contView, counterMove, f->killers, ply);
  const Value singularBeta = ttValue - 2 * depth;
  const int singularDepth = (depth - 1) >> 1;
  const bool likelyFailLow = PvNode && ttMove && (ttBound & BOUND_UPPER) && ttDepth >= depth;
  const bool oneKing = pos.count(WHITE, KING) + pos.count(BLACK, KING) == 1;
  const bool walling = var.wallingRule != WALLING_NONE;
  const int blast = var.blastOnCapture ? 1 : 0;
  Move bestMove = NO_MOVE;
  bool moveCountPruning = false, singularQuietLMR = false, doubleExtensionHere = false, cutoff = false;
  Move quiets[64], captures[32];
  int quietCount = 0, captureCount = 0, moveCount = 0;
  if (PvNode) f->pv[0] = NO_MOVE;
  Move* const ownPv = f->pv;
  Move line[MAX_SEARCH_PLY + 1];

  // 21. The moves in order, each through steps a-i.
  Move move;
  while ((move = mp.next_move(moveCountPruning)) != NO_MOVE) {
    // a. Only legal moves other than the excluded one count.
    if (move == excluded || !pos.is_legal(move)) continue;
    f->moveCount = ++moveCount;
    if (PvNode) (f + 1)->pv = nullptr;
    const bool cop = is_capture_or_promotion(pos, move);
    const Piece mover = pos.moving_piece(move);
    const int slot = piece_history_index(mover);
    const Square to = to_square(move);
    const bool givesCheck = pos.checks_opponent(move);
    int newDepth = depth - 1;
    int extension = 0;

    // b. Pruning at shallow depth.
    if ((pos.non_pawn_material(us) || pos.count(us, NO_PIECE_TYPE) == pos.count(us, PAWN)) &&
        bestValue > -EVAL_LIMIT - 1) {
      moveCountPruning = moveCount >= ((1 + int(walling)) * depth * depth + 2 * blast + 3) / (blast + 2 - int(improving));
      const int l = newDepth - late_move_reduction(improving, depth, moveCount);
      const bool guarded = var.mustCapture && bool(pos.attackers_of_square(to, pos.pieces(), ~us));
      if (!guarded) {
        if (cop || givesCheck) {
          if (!givesCheck && l <= 0 && h.captureHistory[mover][to][piece_type(pos.piece_on(to))] < 0) continue;
          if (!pos.see_at_least(
                  move, -(Tuning::SEE_CAPTURE_MARGIN + Tuning::SEE_CAPTURE_HAND_MARGIN * int(var.capturesToHand)) * depth))
            continue;
        } else {
          const int lp = std::max(l, 0);
          if (l <= Tuning::CONTINUATION_PRUNE_DEPTH && (*contView[0])[slot][to] < 0 && (*contView[1])[slot][to] < 0)
            continue;
          if (l <= Tuning::MOVE_FUTILITY_DEPTH && !f->inCheck && !extinctLoss &&
              f->staticEval + (1 + checkCounting) * (Tuning::MOVE_FUTILITY_MARGIN * lp + Tuning::MOVE_FUTILITY_BASE) <=
                  alpha &&
              (*contView[0])[slot][to] + (*contView[1])[slot][to] + (*contView[3])[slot][to] +
                      (*contView[5])[slot][to] / 3 <=
                  Tuning::MOVE_FUTILITY_HISTORY_LIMIT)
            continue;
          const int x = var.flag_region(us).empty() ? Tuning::SEE_QUIET_FACTOR : Tuning::SEE_QUIET_FLAG_FACTOR;
          if (var.wallingRule != WALLING_DUCK &&
              !pos.see_at_least(move, -(x - std::min(lp, Tuning::SEE_QUIET_DEPTH_CAP)) * lp * lp))
            continue;
        }
      }
    }

    // c. Extensions.
    if (depth >= (oneKing ? Tuning::SINGULAR_MIN_DEPTH_ONE_KING : Tuning::SINGULAR_MIN_DEPTH)) {
      if (move == ttMove && !excluded && std::abs(ttValue) < KNOWN_WIN_VALUE && (ttBound & BOUND_LOWER) &&
          ttDepth >= depth - 3) {
        f->excludedMove = move;
        const Value v = alpha_beta<false>(pos, f, singularBeta - 1, singularBeta, singularDepth, PvNode ? false : cutNode);
        f->excludedMove = NO_MOVE;
        if (v < singularBeta) {
          singularQuietLMR = !ttCapture;
          if (!PvNode && v < singularBeta - Tuning::SINGULAR_DOUBLE_MARGIN &&
              f->doubleExtensions <= Tuning::SINGULAR_MAX_DOUBLE_EXTENSIONS) {
            extension = 2;
            doubleExtensionHere = true;
          } else {
            extension = 1;
          }
        } else if (singularBeta >= beta) {
          return singularBeta;  // multi-cut: several moves beat beta
        } else if (ttValue >= beta) {
          f->excludedMove = move;
          const Value w = alpha_beta<false>(pos, f, beta - 1, beta, (depth + 3) / 2, PvNode ? false : cutNode);
          f->excludedMove = NO_MOVE;
          if (w >= beta) return beta;
        }
      } else if (depth > Tuning::CHECK_EXTENSION_MIN_DEPTH && givesCheck &&
                 std::abs(f->staticEval) > Tuning::CHECK_EXTENSION_EVAL) {
        extension = 1;
      }
    }
    // d. Forced captures: extend the only one.
    if (extension == 0 && var.mustCapture && MoveOrderer::is_capture(pos, move)) {
      if (f->inCheck) {
        extension = 1;
      } else {
        MoveBufferPool& pool = move_buffer_pool();
        ScoredMove* buf = pool.take_buffer();
        if (generate_captures(pos, buf, buf + MAX_LIST_MOVES) - buf == 1) extension = 1;
        pool.give_back();
      }
    }
    newDepth += extension;

    // e. Play the move.
    f->currentMove = move;
    f->doubleExtensions = (f - 1)->doubleExtensions + (extension == 2 ? 1 : 0);
    f->contHistory = &h.continuation[f->inCheck][cop][slot][to];
    apply_search_move(th, pos, move, st, givesCheck);

    // f. Late-move reductions.
    Value v = -VALUE_INFINITE;
    bool doFullDepth;
    if (depth >= 3 && moveCount >= 2 && !(var.mustCapture && pos.has_legal_capture()) &&
        (!cop || (!PvNode && cutNode && (f - 1)->moveCount > 1) || !f->ttPv) &&
        !(PvNode && ply <= 1 && (th->index & 3) == 3)) {
      int r = late_move_reduction(improving, depth, moveCount);
      if (PvNode) {
        r -= 1;
        if (th->tbHitAverage >= Tuning::LMR_TABLE_HIT_AVERAGE) r--;
        if (f->ttPv && !likelyFailLow) r -= 2;
      } else {
        if (th->tbHitAverage >= Tuning::LMR_TABLE_HIT_AVERAGE) r--;
        if (f->ttPv) r -= 2;
        if (th->bestMoveChanges.load(std::memory_order_relaxed) < 3) r++;
      }
      if ((f - 1)->moveCount > 13) r--;
      if (singularQuietLMR) r--;
      if (!PvNode && cutNode) r += cop ? 1 : 2;
      if (!cop) {
        if (ttCapture) r++;
        f->statScore = h.mainHistory[us][from_to_index(move)] + 2 * h.gateHistory[us][second_square(move)] +
                       (*contView[0])[slot][to] + (*contView[1])[slot][to] + (*contView[3])[slot][to] -
                       Tuning::LMR_STAT_SCORE_OFFSET;
        if (!f->inCheck)
          r -= f->statScore / (Tuning::LMR_STAT_SCORE_DIVISOR - Tuning::LMR_STAT_SCORE_HAND_DIVISOR * int(var.capturesToHand));
      }
      const int deeper = moveCount <= 5 && r < -1 && (PvNode || !doubleExtensionHere) ? newDepth + 1 : newDepth;
      const int d = newDepth - r <= 0 ? 1 : std::min(newDepth - r, deeper);
      v = -alpha_beta<false>(pos, f + 1, -(alpha + 1), -alpha, d, true);
      doFullDepth = false;
      if (v > alpha && d < newDepth) {
        v = -alpha_beta<false>(pos, f + 1, -(alpha + 1), -alpha, newDepth, PvNode ? true : !cutNode);
        if (!cop)
          record_continuation_stats(f, mover, to, v > alpha ? history_bonus(newDepth) : -history_bonus(newDepth));
      }
    } else {
      doFullDepth = !PvNode || moveCount > 1;
    }
    if (doFullDepth) v = -alpha_beta<false>(pos, f + 1, -(alpha + 1), -alpha, newDepth, PvNode ? true : !cutNode);

    if (PvNode && (moveCount == 1 || (v > alpha && v < beta))) {
      line[0] = NO_MOVE;
      (f + 1)->pv = line;
      v = -alpha_beta<true>(pos, f + 1, -beta, -alpha, std::min(newDepth, entryDepth + 1), false);
    }

    // g. Take it back; a stopped search returns at once.
    pos.retract_move(move);
    if (thread_pool.stop.load(std::memory_order_relaxed)) return VALUE_ZERO;

    // h. A better move raises alpha, or cuts the node off.
    if (v > bestValue) {
      bestValue = v;
      if (v > alpha) {
        bestMove = move;
        if (PvNode) update_pv(ownPv, move, (f + 1)->pv);
        if (PvNode && v < beta) {
          alpha = v;
        } else {
          record_cutoff_stats(pos, h, f, move, v, beta, prevSq, quiets, quietCount, captures, captureCount, depth);
          cutoff = true;
          break;
        }
      }
    }

    // i. The moves that did not cut off, for the history updates.
    if (move != bestMove) {
      if (cop && captureCount < 32) captures[captureCount++] = move;
      else if (!cop && quietCount < 64) quiets[quietCount++] = move;
    }
  }

  // 22. No legal move: mate or stalemate; otherwise reward the best move.
  if (moveCount == 0) {
    bestValue = excluded ? alpha : f->inCheck ? pos.checkmate_result(ply) : pos.stalemate_result(ply);
  } else if (!cutoff) {
    if (bestMove)
      record_cutoff_stats(pos, h, f, bestMove, bestValue, beta, prevSq, quiets, quietCount, captures, captureCount,
                          depth);
    else if ((PvNode || depth > 2) && !priorCapture)
      record_continuation_stats(f - 1, pos.piece_on(prevSq), prevSq, history_bonus(depth));
  }

  // 23. The mark follows the lines that stayed on a principal variation.
  if (bestValue <= alpha)
    f->ttPv = f->ttPv || ((f - 1)->ttPv && depth > 3);
  else if (depth > 3)
    f->ttPv = f->ttPv && (f + 1)->ttPv;

  // 24. Store the result.
  if (PvNode) bestValue = std::min(bestValue, maxValue);
  if (!excluded) {
    const Bound b = bestValue >= beta ? BOUND_LOWER : PvNode && bestMove ? BOUND_EXACT : BOUND_UPPER;
    tte->store(key, to_stored_value(bestValue, ply), f->ttPv, b, depth, bestMove, f->staticEval);
  }
  return bestValue;
}

template <bool PvNode>
Value quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth) {
  Thread* const th = pos.ownerThread;
  const Variant& var = *pos.variant;
  const int ply = f->ply;
  Move line[MAX_SEARCH_PLY + 1];
  const Value oldAlpha = alpha;
  if (PvNode) {
    line[0] = NO_MOVE;
    (f + 1)->pv = line;
    if (f->pv) f->pv[0] = NO_MOVE;
  }

  f->inCheck = bool(pos.checkers());
  // Quiescence nodes count toward the clock check too: in slow-moving
  // variants the main search alone reaches 1,024 nodes only every ~10 ms,
  // as long as the whole reserve kept below the maximum time.
  count_node_check(th);

  Value result;
  if (pos.automatic_result(result, ply) || pos.claimable_result(result, ply, false)) return result;

  if (ply > MAX_SEARCH_PLY - 1) return f->inCheck ? VALUE_ZERO : evaluate_position(pos);
  if (depth < -32 && !f->inCheck) return evaluate_position(pos);

  // Entries of depth 0 hold searches that tried checks; -1 only captures.
  const int ttDepth = f->inCheck || depth >= 0 ? 0 : -1;
  const HashKey key = pos.table_key();
  bool ttHit;
  TranspositionEntry* const tte = transposition_table.lookup(key, ttHit);
  f->ttHit = ttHit;
  const Move ttMove = ttHit ? tte->move() : NO_MOVE;
  const Value ttValue = ttHit ? from_stored_value(tte->value(), ply, pos.rule50_count()) : VALUE_NONE;
  const int entryDepth = tte->depth();
  const Bound ttBound = tte->bound();
  const Value ttEval = tte->evaluation();
  const bool pvHit = ttHit && tte->is_pv();

  if (!PvNode && ttHit && entryDepth >= ttDepth && ttValue != VALUE_NONE &&
      (ttBound & (ttValue >= beta ? BOUND_LOWER : BOUND_UPPER)))
    return ttValue;

  Value bestValue, futilityBase;
  if (f->inCheck) {
    f->staticEval = VALUE_NONE;
    bestValue = futilityBase = -VALUE_INFINITE;
  } else {
    if (ttHit) {
      f->staticEval = bestValue = ttEval == VALUE_NONE ? evaluate_position(pos) : ttEval;
      if (ttValue != VALUE_NONE && (ttBound & (ttValue > bestValue ? BOUND_LOWER : BOUND_UPPER))) bestValue = ttValue;
    } else {
      f->staticEval = bestValue =
          (f - 1)->currentMove == NULL_MOVE ? -(f - 1)->staticEval : evaluate_position(pos);
    }
    // Stand pat.
    if (bestValue >= beta) {
      if (!ttHit) tte->store(key, to_stored_value(bestValue, ply), false, BOUND_LOWER, DEPTH_EVAL_ONLY, NO_MOVE, f->staticEval);
      return bestValue;
    }
    if (PvNode && bestValue > alpha) alpha = bestValue;
    futilityBase = bestValue + 155;
  }

  HistoryTables& h = th->histories;
  const ContinuationBlock* contView[6] = {(f - 1)->contHistory, (f - 2)->contHistory, nullptr,
                                          (f - 4)->contHistory, nullptr, (f - 6)->contHistory};
  MoveOrderer mp(ForQuiescenceSearch{}, pos, ttMove, depth, h, contView, to_square((f - 1)->currentMove));
  const bool extinctionMatters = var.extinctionValue == -MATE_VALUE;
  Move bestMove = NO_MOVE;
  int moveCount = 0;
  PlyState st{};

  Move move;
  while ((move = mp.next_move()) != NO_MOVE) {
    const bool givesCheck = pos.checks_opponent(move);
    const bool cop = is_capture_or_promotion(pos, move);
    ++moveCount;
    const Square to = to_square(move);
    const Piece victim = pos.piece_on(to);

    // Futility: a capture that cannot lift the score to alpha.
    if (!givesCheck && bestValue > -EVAL_LIMIT - 1 &&
        !(extinctionMatters && victim != NO_PIECE && has_piece(var.extinctionPieceTypes, piece_type(victim))) &&
        futilityBase > -KNOWN_WIN_VALUE && move_type(move) != MOVE_PROMOTION) {
      if (moveCount > 2) continue;
      const Value futilityValue = futilityBase + piece_value_eg(victim);
      if (futilityValue <= alpha) {
        bestValue = std::max(bestValue, futilityValue);
        continue;
      }
      if (futilityBase <= alpha && !pos.see_at_least(move, 1)) {
        bestValue = std::max(bestValue, futilityBase);
        continue;
      }
    }
    if (bestValue > -EVAL_LIMIT - 1 && !pos.see_at_least(move, 0)) continue;

    prefetch_line(transposition_table.bucket_of(pos.predicted_key(move)));

    if (!pos.is_legal(move)) {
      --moveCount;
      continue;
    }

    const Piece mover = pos.moving_piece(move);
    const int slot = piece_history_index(mover);
    f->currentMove = move;
    f->contHistory = &h.continuation[f->inCheck][cop][slot][to];

    if (!cop && bestValue > -EVAL_LIMIT - 1 && (*contView[0])[slot][to] < 0 && (*contView[1])[slot][to] < 0)
      continue;

    apply_search_move(th, pos, move, st, givesCheck);
    const Value v = -quiescence<PvNode>(pos, f + 1, -beta, -alpha, depth - 1);
    pos.retract_move(move);

    if (v > bestValue) {
      bestValue = v;
      if (v > alpha) {
        bestMove = move;
        if (!PvNode) break;
        if (f->pv) update_pv(f->pv, move, (f + 1)->pv);
        if (v < beta) {
          alpha = v;
        } else {
          tte->store(key, to_stored_value(v, ply), pvHit, BOUND_LOWER, ttDepth, move, f->staticEval);
          return v;
        }
      }
    }
  }

  if (f->inCheck && bestValue == -VALUE_INFINITE) return pos.checkmate_result(ply);

  const Bound b = bestValue >= beta                 ? BOUND_LOWER
                  : PvNode && bestValue > oldAlpha ? BOUND_EXACT
                                                   : BOUND_UPPER;
  tte->store(key, to_stored_value(bestValue, ply), pvHit, b, ttDepth, bestMove, f->staticEval);
  return bestValue;
}

}  // namespace

void init_reductions() {
  reductions[0] = 0;
  for (int i = 1; i < 1024; ++i) reductions[i] = int(21.9 * std::log(double(i)));
}

int reduction_entry(int i) { return reductions[i]; }

Value search_node(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool cutNode) {
  return alpha_beta<false>(pos, f, alpha, beta, depth, cutNode);
}

Value search_node_pv(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth) {
  return alpha_beta<true>(pos, f, alpha, beta, depth, false);
}

Value search_quiescence(Position& pos, SearchFrame* f, Value alpha, Value beta, int depth, bool pv) {
  return pv ? quiescence<true>(pos, f, alpha, beta, depth) : quiescence<false>(pos, f, alpha, beta, depth);
}

std::uint64_t count_perft_leaves(Position& pos, int depth) {
  // The shared perft walk keeps one move buffer per ply for the whole walk
  // instead of taking a heap list at every node.
  return perft(pos, depth, &thread_pool.stop);
}

}  // namespace Corvantis
