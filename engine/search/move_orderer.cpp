/*
 * Hands out a node's moves one at a time by stepping through stages in the order of their enum
 * values. A constructor picks the entry stage, and next_move runs the generating and scoring
 * stages until it can return a move or NO_MOVE. Captures set aside and moves still to be tried
 * share one pooled buffer: the former gather at its front, and quiet moves are generated behind
 * them. The history tables supply scores and are only read here.
 */
#include "search/move_orderer.h"

#include <new>

#include "position/movegen.h"
#include "position/piece_values.h"
#include "position/position.h"
#include "rules/variant.h"

namespace Corvantis {

namespace {

// A pass or wall-only move: the capture generator writes it as well.
constexpr bool written_by_both(Move m) {
  return move_type(m) != MOVE_DROP && from_field(m) == to_square(m);
}

}  // namespace

MoveBufferPool::~MoveBufferPool() {
  for (ScoredMove* buffer : owned) free_move_buffer(buffer);
}

// Works as a stack: buffers below inUse are lent out, the rest wait for reuse. With two owned and
// one in use, owned[1] is lent again without allocating. The pool remains the owner.
ScoredMove* MoveBufferPool::take_buffer() {
  if (inUse == owned.size()) {
    ScoredMove* const buffer = alloc_move_buffer(MAX_LIST_MOVES);
    try {
      owned.push_back(buffer);
    } catch (const std::bad_alloc&) {
      exit_on_heap_failure();
    }
  }
  return owned[inUse++];
}

// Being thread-local, the pool needs no lock, but an orderer must be destroyed on the thread that
// created it, since its destructor gives back to the calling thread's pool.
MoveBufferPool& move_buffer_pool() {
  thread_local MoveBufferPool pool;
  return pool;
}

MoveOrderer::MoveOrderer(const Position& p, Move ttm, int d, const HistoryTables& h)
    : pos(p), hist(h), ttMove(ttm), depth(d), buffer(move_buffer_pool().take_buffer()) {}

MoveOrderer::~MoveOrderer() { move_buffer_pool().give_back(); }

MoveOrderer::MoveOrderer(ForNodeSearch, const Position& pos, Move ttMove, int depth, const HistoryTables& h,
                         const ContinuationBlock* const* cont, Move counterMove, const Move* killers, int ply)
    : MoveOrderer(pos, ttMove, depth, h) {
  MoveOrderer& mo = *this;
  for (int i = 0; i < 6; ++i) mo.cont[i] = cont[i];
  mo.refutations[0] = {killers[0], 0};
  mo.refutations[1] = {killers[1], 0};
  mo.refutations[2] = {counterMove, 0};
  mo.ply = ply;
  mo.stage_ = pos.checkers() ? STAGE_EVASION_TT : STAGE_MAIN_TT;
  // In the enum each table-move stage is directly followed by its generating stage, so adding one
  // skips the table move.
  if (ttMove == NO_MOVE || !pos.is_generatable(ttMove)) ++mo.stage_;
}

MoveOrderer::MoveOrderer(ForQuiescenceSearch, const Position& pos, Move ttMove, int depth,
                         const HistoryTables& h, const ContinuationBlock* const* cont, Square recapture)
    : MoveOrderer(pos, ttMove, depth, h) {
  MoveOrderer& mo = *this;
  const Square recaptureSq = recapture;
  for (int i = 0; i < 6; ++i) mo.cont[i] = cont[i];
  mo.recaptureSq = recaptureSq;
  if (pos.checkers()) {
    mo.stage_ = ttMove == NO_MOVE || !pos.is_generatable(ttMove) ? STAGE_EVASION_INIT : STAGE_EVASION_TT;
  } else if (ttMove == NO_MOVE || (depth < -4 && to_square(ttMove) != recaptureSq)) {
    // Below depth -4 the table move must obey the recapture rule too: at depth -5 it is dropped
    // unless it lands on recaptureSq, while at depth -4 it is kept.
    mo.stage_ = STAGE_QCAPTURE_INIT;
  } else {
    mo.stage_ = pos.is_generatable(ttMove) ? STAGE_QSEARCH_TT : STAGE_QCAPTURE_INIT;
  }
}

MoveOrderer::MoveOrderer(ForCaptureThreshold, const Position& pos, Move ttMove, Value t,
                         const HistoryTables& h)
    : MoveOrderer(pos, ttMove, 0, h) {
  MoveOrderer& mo = *this;
  mo.threshold = t;
  // The table move has to pass the same exchange test as the captures generated later. The cont
  // pointers stay null in this mode, so its stages must not call score_quiets or score_evasions.
  mo.stage_ = ttMove != NO_MOVE && pos.is_capture(ttMove) && pos.is_generatable(ttMove) &&
                      pos.see_at_least(ttMove, t)
                  ? STAGE_PROBCUT_TT
                  : STAGE_PROBCUT_INIT;
}

void MoveOrderer::score_captures() {
  const Color us = pos.side_to_move();
  for (ScoredMove* m = cur; m < endMoves; ++m) {
    const Square to = to_square(m->move);
    const Piece victim = pos.piece_on(to);
    m->score = hist.gateHistory[us][second_square(m->move)] + 6 * piece_value_mg(victim) +
               hist.captureHistory[pos.moving_piece(m->move)][to][piece_type(victim)];
  }
}

void MoveOrderer::score_quiets() {
  const Color us = pos.side_to_move();
  const int lowPlyFactor = depth > 11 ? 4 : depth / 3;
  for (ScoredMove* m = cur; m < endMoves; ++m) {
    const Square to = to_square(m->move);
    const int slot = piece_history_index(pos.moving_piece(m->move));
    const int ft = from_to_index(m->move);
    // Entries 0, 1, 3 and 5 belong to the frames 1, 2, 4 and 6 plies back, the same ones
    // record_continuation_stats updates.
    m->score = hist.gateHistory[us][second_square(m->move)] + hist.mainHistory[us][ft] +
               2 * (*cont[0])[slot][to] + (*cont[1])[slot][to] + (*cont[3])[slot][to] + (*cont[5])[slot][to];
    if (ply < LOW_PLY_NB) m->score += lowPlyFactor * hist.lowPlyHistory[ply][ft];
  }
}

void MoveOrderer::score_evasions() {
  const Color us = pos.side_to_move();
  for (ScoredMove* m = cur; m < endMoves; ++m) {
    if (pos.is_capture(m->move)) {
      m->score = piece_value_mg(pos.piece_on(to_square(m->move))) - piece_type(pos.moving_piece(m->move));
    } else {
      const int slot = piece_history_index(pos.moving_piece(m->move));
      // Subtracting 2^28 puts quiet evasions behind the captures: the history sum reaches at most
      // 13365 + 2 * 29952 = 73269, far too little to make up for it.
      m->score = hist.mainHistory[us][from_to_index(m->move)] + 2 * (*cont[0])[slot][to_square(m->move)] -
                 (1 << 28);
    }
  }
}

ScoredMove* MoveOrderer::pick_best() {
  ScoredMove* best = cur;
  for (ScoredMove* m = cur + 1; m < endMoves; ++m)
    if (m->score > best->score) best = m;
  std::swap(*best, *cur);
  return cur++;
}

void partial_insertion_sort(ScoredMove* begin, ScoredMove* end, int limit) {
  if (begin == end) return;
  for (ScoredMove *sortedEnd = begin, *p = begin + 1; p < end; ++p) {
    // With limit 0 the scores 5, -2, 9, 3 become 9, 5, 3, -2: the first unsorted entry moves into
    // the qualifying one's place, which then slides left past lower scores.
    if (p->score >= limit) {
      ScoredMove tmp = *p, *q;
      *p = *++sortedEnd;
      for (q = sortedEnd; q != begin && (q - 1)->score < tmp.score; --q) *q = *(q - 1);
      *q = tmp;
    }
  }
}

Move MoveOrderer::next_move(bool skipQuiets) {
  ScoredMove* const limit = buffer + MAX_LIST_MOVES;
  auto enter_bad_captures = [this] {
    stage_ = STAGE_BAD_CAPTURE;
    cur = buffer;
    endMoves = endBadCaptures;
  };

  for (;;) {
    switch (stage_) {
      case STAGE_MAIN_TT:
      case STAGE_EVASION_TT:
      case STAGE_PROBCUT_TT:
      case STAGE_QSEARCH_TT:
        ++stage_;
        return ttMove;

      case STAGE_CAPTURE_INIT:
      case STAGE_PROBCUT_INIT:
      case STAGE_QCAPTURE_INIT:
        cur = endBadCaptures = buffer;
        endMoves = generate_captures(pos, buffer, limit);
        score_captures();
        ++stage_;
        break;

      case STAGE_GOOD_CAPTURE:
        while (cur < endMoves) {
          ScoredMove* m = pick_best();
          if (m->move == ttMove) continue;
          // A higher score tolerates a bigger loss: 1024 gives t = -69, while -1024 demands a gain
          // of 69.
          int t = -69 * m->score / 1024;
          if (pos.variant->capturesToHand && pos.checks_opponent(m->move)) t -= 500;
          // A capture that fails is written at or before the place just picked, so captures still
          // waiting are not overwritten.
          if (pos.see_at_least(m->move, t)) return m->move;
          *endBadCaptures++ = *m;
        }
        cur = refutations;
        endMoves = refutations + 3;
        // The counter move sits last, so one that repeats a killer is cut off by shortening the
        // range.
        if (refutations[2].move == refutations[0].move || refutations[2].move == refutations[1].move) --endMoves;
        ++stage_;
        break;

      case STAGE_REFUTATION:
        while (cur < endMoves) {
          const Move m = (cur++)->move;
          // These moves were remembered from other nodes, so they must be checked against this
          // position; captures already had their turn in the capture stage.
          if (m != NO_MOVE && m != ttMove && !pos.is_capture(m) && pos.is_generatable(m)) return m;
        }
        ++stage_;
        break;

      case STAGE_QUIET_INIT:
        if (skipQuiets || (pos.variant->mustCapture && pos.has_legal_capture())) {
          enter_bad_captures();
          break;
        }
        cur = endBadCaptures;
        endMoves = generate_quiets(pos, cur, limit);
        score_quiets();
        partial_insertion_sort(cur, endMoves, -3000 * depth);
        ++stage_;
        break;

      case STAGE_QUIET:
        if (!skipQuiets) {
          while (cur < endMoves) {
            const Move m = (cur++)->move;
            if (m != ttMove && m != refutations[0].move && m != refutations[1].move &&
                m != refutations[2].move && !written_by_both(m))
              return m;
          }
        }
        enter_bad_captures();
        break;

      // These keep the best-first order in which they were set aside, so they need no new scoring.
      case STAGE_BAD_CAPTURE:
        while (cur < endMoves) {
          const Move m = (cur++)->move;
          if (m != ttMove) return m;
        }
        return NO_MOVE;

      case STAGE_EVASION_INIT:
        cur = buffer;
        endMoves = generate_evasions(pos, buffer, limit);
        score_evasions();
        ++stage_;
        break;

      case STAGE_EVASION:
        while (cur < endMoves) {
          const Move m = pick_best()->move;
          if (m != ttMove) return m;
        }
        return NO_MOVE;

      case STAGE_PROBCUT:
        while (cur < endMoves) {
          const Move m = pick_best()->move;
          if (m != ttMove && pos.see_at_least(m, threshold)) return m;
        }
        return NO_MOVE;

      case STAGE_QCAPTURE:
        while (cur < endMoves) {
          const Move m = pick_best()->move;
          if (m == ttMove) continue;
          if (depth >= -4 || to_square(m) == recaptureSq) return m;
        }
        // Only depth 0 goes on to quiet checks, which are then handed out unscored in the
        // generator's order.
        if (depth != 0) return NO_MOVE;
        ++stage_;
        break;

      case STAGE_QCHECK_INIT:
        cur = buffer;
        endMoves = generate_quiet_checks(pos, buffer, limit);
        ++stage_;
        break;

      case STAGE_QCHECK:
        while (cur < endMoves) {
          const Move m = (cur++)->move;
          if (m != ttMove) return m;
        }
        return NO_MOVE;

      default:
        return NO_MOVE;
    }
  }
}

}  // namespace Corvantis
