// Move generation entry points and the heap-allocated legal move list.
//
// Every generator is a plain function of a position and a pointer to the
// first free entry of a caller's list. It never changes the position, writes
// only the move half of each entry, and returns one past the last entry it
// wrote. Generated moves are pseudo-legal: Position::is_legal filters them.
// The order of the moves is fixed (pawns, the other pieces by ascending type,
// drops, castling without a king, special moves, passes and wall-only moves,
// the king) because the move orderer keeps it among equal scores.
//
// Room in the list: the two-argument forms assume MAX_LIST_MOVES free entries
// from `list`. A caller that chains generators on one buffer passes the end of
// that buffer as `limit`. Walling and gating copies and drops on large boards
// can ask for more moves than the room holds; the generators then stop at the
// limit instead of writing past it (the list is cut short, never overrun).
#pragma once

#include "rules/types.h"

#include <cstddef>

namespace Corvantis {

class Position;

// Captures, every pawn promotion (push promotions too), en passant, the pass
// and wall-only moves, the king's captures and the king's pass.
ScoredMove* generate_captures(const Position& pos, ScoredMove* list);
ScoredMove* generate_captures(const Position& pos, ScoredMove* list, ScoredMove* limit);

// Non-capturing, non-promoting moves: pawn pushes, the pieces' quiet moves with
// their piece promotions and demotions, drops, castling, Cambodian first moves,
// passes and wall-only moves, the king's quiet moves, the king's pass.
ScoredMove* generate_quiets(const Position& pos, ScoredMove* list);
ScoredMove* generate_quiets(const Position& pos, ScoredMove* list, ScoredMove* limit);

// Quiet moves meant to give check (a candidate list: not every move checks).
// The side to move must not be in check.
ScoredMove* generate_quiet_checks(const Position& pos, ScoredMove* list);
ScoredMove* generate_quiet_checks(const Position& pos, ScoredMove* list, ScoredMove* limit);

// Moves of a side in check that may resolve the check.
ScoredMove* generate_evasions(const Position& pos, ScoredMove* list);
ScoredMove* generate_evasions(const Position& pos, ScoredMove* list, ScoredMove* limit);

// Every pseudo-legal move of a side that is not in check, in one pass.
ScoredMove* generate_non_evasions(const Position& pos, ScoredMove* list);
ScoredMove* generate_non_evasions(const Position& pos, ScoredMove* list, ScoredMove* limit);

// The legal moves of the side to move: evasions when in check, else
// non-evasions, filtered by Position::is_legal (a removed move's place is taken
// by the last entry); empty when the game is already decided by an automatic
// rule. Drops of a type not in hand (two-board play) are removed.
ScoredMove* generate_legal_moves(const Position& pos, ScoredMove* list);
ScoredMove* generate_legal_moves(const Position& pos, ScoredMove* list, ScoredMove* limit);

// Capacity of a HeapMoveList. Larger than MAX_LIST_MOVES: with walling copies
// a position on a 12 x 10 board can have several thousand legal moves, and a
// legal list that is cut short would make perft and move parsing wrong.
constexpr int HEAP_LIST_MOVES = 8192;

// The legal moves of a position, in a block taken from the heap for one use.
// A failed allocation prints "Error: Failed to allocate memory in heap." on
// standard output and ends the process with status 1.
class HeapMoveList {
 public:
  explicit HeapMoveList(const Position& pos);
  ~HeapMoveList();
  HeapMoveList(const HeapMoveList&) = delete;
  HeapMoveList& operator=(const HeapMoveList&) = delete;

  const ScoredMove* begin() const { return moves_; }
  const ScoredMove* end() const { return last_; }
  std::size_t size() const { return std::size_t(last_ - moves_); }
  bool empty() const { return last_ == moves_; }
  bool contains(Move m) const;

 private:
  ScoredMove* moves_;
  ScoredMove* last_;
};

// A block of `count` ScoredMove entries from the heap (contents undefined),
// for users of move buffers outside the search (legality tests, game-end
// rules). Ends the process with the heap-failure report when the block cannot
// be had. Release it with free_move_buffer.
ScoredMove* alloc_move_buffer(std::size_t count);
void free_move_buffer(ScoredMove* buffer);

// The heap-failure report of move buffers: prints "Error: Failed to allocate
// memory in heap." on standard output and ends the process with status 1.
[[noreturn]] void exit_on_heap_failure();

}  // namespace Corvantis
