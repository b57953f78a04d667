#include "position/movegen.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace Corvantis {

ScoredMove* generate_captures(const Position&, ScoredMove* list, ScoredMove*) { return list; }
ScoredMove* generate_quiets(const Position&, ScoredMove* list, ScoredMove*) { return list; }
ScoredMove* generate_quiet_checks(const Position&, ScoredMove* list, ScoredMove*) { return list; }
ScoredMove* generate_evasions(const Position&, ScoredMove* list, ScoredMove*) { return list; }
ScoredMove* generate_non_evasions(const Position&, ScoredMove* list, ScoredMove*) { return list; }
ScoredMove* generate_legal_moves(const Position&, ScoredMove* list, ScoredMove*) { return list; }

ScoredMove* generate_captures(const Position& pos, ScoredMove* list) {
  return generate_captures(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_quiets(const Position& pos, ScoredMove* list) {
  return generate_quiets(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_quiet_checks(const Position& pos, ScoredMove* list) {
  return generate_quiet_checks(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_evasions(const Position& pos, ScoredMove* list) {
  return generate_evasions(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_non_evasions(const Position& pos, ScoredMove* list) {
  return generate_non_evasions(pos, list, list + MAX_LIST_MOVES);
}
ScoredMove* generate_legal_moves(const Position& pos, ScoredMove* list) {
  return generate_legal_moves(pos, list, list + MAX_LIST_MOVES);
}

ScoredMove* alloc_move_buffer(std::size_t count) {
  auto* buffer = static_cast<ScoredMove*>(std::calloc(count, sizeof(ScoredMove)));
  if (!buffer) {
    std::printf("Error: Failed to allocate memory in heap.");
    std::fflush(stdout);
    std::exit(1);
  }
  return buffer;
}

void free_move_buffer(ScoredMove* buffer) { std::free(buffer); }

HeapMoveList::HeapMoveList(const Position& pos)
    : moves_(alloc_move_buffer(HEAP_LIST_MOVES)), last_(moves_) {
  last_ = generate_legal_moves(pos, moves_, moves_ + HEAP_LIST_MOVES);
}

HeapMoveList::~HeapMoveList() { free_move_buffer(moves_); }

bool HeapMoveList::contains(Move m) const {
  for (const ScoredMove* it = moves_; it != last_; ++it)
    if (it->move == m) return true;
  return false;
}

}  // namespace Corvantis
