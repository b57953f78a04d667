// A move buffer taken from the heap for the length of one rule test.
//
// The legality and game-end rules that need to know whether some other move
// exists (compulsory captures and drops, passing on stalemate, flag races,
// table-move validation) list moves into one of these. It holds
// HEAP_LIST_MOVES entries and the generators are given its end, so walling
// copies on large boards are cut short rather than written past the block.
// A failed allocation ends the process with the heap-failure report.
#pragma once

#include "position/movegen.h"

namespace Corvantis {

class ScratchMoves {
 public:
  ScratchMoves() : begin_(alloc_move_buffer(HEAP_LIST_MOVES)), end_(begin_) {}
  ~ScratchMoves() { free_move_buffer(begin_); }
  ScratchMoves(const ScratchMoves&) = delete;
  ScratchMoves& operator=(const ScratchMoves&) = delete;

  ScoredMove* data() { return begin_; }
  ScoredMove* limit() { return begin_ + HEAP_LIST_MOVES; }
  void set_end(ScoredMove* end) { end_ = end; }
  const ScoredMove* begin() const { return begin_; }
  const ScoredMove* end() const { return end_; }

 private:
  ScoredMove* begin_;
  ScoredMove* end_;
};

}  // namespace Corvantis
