#include "position/perft.h"

#include <memory>

#include "position/movegen.h"
#include "position/position.h"

namespace Corvantis {

namespace {

// Scratch for one walk: a state and a move list per ply, taken once so the
// walk itself allocates nothing.
struct PerftScratch {
  explicit PerftScratch(int depth)
      : states(new PlyState[depth > 0 ? depth : 1]()), lists(std::size_t(depth > 0 ? depth : 1)) {
    for (auto& list : lists) list.reset(new ScoredMove[HEAP_LIST_MOVES]);
  }
  std::unique_ptr<PlyState[]> states;
  std::vector<std::unique_ptr<ScoredMove[]>> lists;
};

std::uint64_t walk(Position& pos, int depth, int ply, PerftScratch& scratch) {
  ScoredMove* list = scratch.lists[ply].get();
  ScoredMove* end = generate_legal_moves(pos, list, list + HEAP_LIST_MOVES);
  if (depth == 1) return std::uint64_t(end - list);
  std::uint64_t nodes = 0;
  PlyState& st = scratch.states[ply];
  for (ScoredMove* it = list; it != end; ++it) {
    pos.apply_move(it->move, st, pos.checks_opponent(it->move));
    nodes += walk(pos, depth - 1, ply + 1, scratch);
    pos.retract_move(it->move);
  }
  return nodes;
}

}  // namespace

std::uint64_t perft(Position& pos, int depth) {
  if (depth <= 0) return 1;
  PerftScratch scratch(depth);
  return walk(pos, depth, 0, scratch);
}

std::vector<PerftSplitEntry> perft_split(Position& pos, int depth) {
  std::vector<PerftSplitEntry> entries;
  if (depth <= 0) return entries;
  PerftScratch scratch(depth);
  ScoredMove* list = scratch.lists[0].get();
  ScoredMove* end = generate_legal_moves(pos, list, list + HEAP_LIST_MOVES);
  PlyState& st = scratch.states[0];
  for (ScoredMove* it = list; it != end; ++it) {
    std::uint64_t nodes = 1;
    if (depth > 1) {
      pos.apply_move(it->move, st, pos.checks_opponent(it->move));
      nodes = walk(pos, depth - 1, 1, scratch);
      pos.retract_move(it->move);
    }
    entries.push_back({it->move, nodes});
  }
  return entries;
}

}  // namespace Corvantis
