// Staged move ordering.
//
// A node never generates all its moves at once: the orderer hands out the
// table move, then captures that pass an exchange test, killers and counter
// move, quiet moves sorted by history, and the captures set aside by the
// exchange test, generating each kind only when the earlier stages are used
// up. Evasions, quiescence nodes and the ProbCut capture search have their own
// stage sequences. Moves are pseudo-legal: callers test legality.
//
// The move list lives in a 1,024-move buffer taken from the calling thread's
// MoveBufferPool. Orderers are created and destroyed in nesting order along
// the recursion, so the pool reuses the same buffer per depth of nesting and
// allocates only when the recursion goes deeper than ever before.
//
// Passes and wall-only moves are written by both the capture and the quiet
// generator; the quiet stage skips them so that each is searched once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "rules/types.h"
#include "search/history.h"

namespace Corvantis {

class Position;

// Per-thread buffers of MAX_LIST_MOVES moves, reused in nesting order. A
// buffer that cannot be had ends the process with the heap-failure report
// of the move generator.
class MoveBufferPool {
 public:
  MoveBufferPool() = default;
  ~MoveBufferPool();
  MoveBufferPool(const MoveBufferPool&) = delete;
  MoveBufferPool& operator=(const MoveBufferPool&) = delete;

  ScoredMove* take_buffer();
  void give_back() { --inUse; }
  std::size_t buffers() const { return owned.size(); }
  std::size_t in_use() const { return inUse; }

 private:
  std::vector<ScoredMove*> owned;
  std::size_t inUse = 0;
};

// The calling thread's pool.
MoveBufferPool& move_buffer_pool();

// Continuation blocks of plies -1..-6 (entries -3 and -5 are never read).
using ContinuationView = const ContinuationBlock* [6];

enum OrdererStage : int {
  STAGE_MAIN_TT, STAGE_CAPTURE_INIT, STAGE_GOOD_CAPTURE, STAGE_REFUTATION, STAGE_QUIET_INIT, STAGE_QUIET,
  STAGE_BAD_CAPTURE,
  STAGE_EVASION_TT, STAGE_EVASION_INIT, STAGE_EVASION,
  STAGE_PROBCUT_TT, STAGE_PROBCUT_INIT, STAGE_PROBCUT,
  STAGE_QSEARCH_TT, STAGE_QCAPTURE_INIT, STAGE_QCAPTURE, STAGE_QCHECK_INIT, STAGE_QCHECK,
};

struct ForNodeSearch {};
struct ForQuiescenceSearch {};
struct ForCaptureThreshold {};

class MoveOrderer {
 public:
  // Node search (entry stage 0, or 7 in check; the table move is skipped when
  // it is 0 or not generatable).
  MoveOrderer(ForNodeSearch, const Position& pos, Move ttMove, int depth, const HistoryTables& h,
              const ContinuationBlock* const* cont, Move counterMove, const Move* killers, int ply);
  // Quiescence search; below depth -4 only recaptures on `recaptureSq`.
  MoveOrderer(ForQuiescenceSearch, const Position& pos, Move ttMove, int depth, const HistoryTables& h,
              const ContinuationBlock* const* cont, Square recaptureSq);
  // Captures whose exchange wins at least `threshold`.
  MoveOrderer(ForCaptureThreshold, const Position& pos, Move ttMove, Value threshold, const HistoryTables& h);

  ~MoveOrderer();
  MoveOrderer(const MoveOrderer&) = delete;
  MoveOrderer& operator=(const MoveOrderer&) = delete;

  // The next move, or NO_MOVE when exhausted. With skipQuiets the quiet
  // stages are passed over from then on.
  Move next_move(bool skipQuiets = false);

  int stage() const { return stage_; }

 private:
  MoveOrderer(const Position& pos, Move ttMove, int depth, const HistoryTables& h);

  void score_captures();
  void score_quiets();
  void score_evasions();
  // Best-first: swaps the highest-scoring remaining entry (the first of equal
  // ones) to the current place and returns it.
  ScoredMove* pick_best();

  const Position& pos;
  const HistoryTables& hist;
  const ContinuationBlock* cont[6] = {};
  Move ttMove;
  ScoredMove refutations[3] = {};
  ScoredMove* cur = nullptr;
  ScoredMove* endMoves = nullptr;
  ScoredMove* endBadCaptures = nullptr;
  int stage_ = 0;
  Square recaptureSq = NO_SQUARE;
  Value threshold = 0;
  int depth;
  int ply = 0;
  ScoredMove* buffer;
};

// Quiet-move insertion sort: the first move and every move scoring at least
// `limit` come first, in descending score order, equal scores keeping their order.
void partial_insertion_sort(ScoredMove* begin, ScoredMove* end, int limit);

}  // namespace Corvantis
