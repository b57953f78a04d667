#include "position/perft.h"

#include <memory>
#include <vector>

#include "position/movegen.h"
#include "position/position.h"

namespace Corvantis {

namespace {

// Scratch for one walk: a state and a move list per ply, each taken the first
// time the walk reaches that ply and reused afterwards, so the walk itself
// allocates almost nothing and a huge depth asks for no memory up front.
class PerftScratch {
 public:
  PlyState& state(int ply) {
    if (states_.size() <= std::size_t(ply)) states_.resize(std::size_t(ply) + 1);
    if (!states_[ply]) states_[ply].reset(new PlyState());
    return *states_[ply];
  }
  ScoredMove* list(int ply) {
    if (lists_.size() <= std::size_t(ply)) lists_.resize(std::size_t(ply) + 1);
    if (!lists_[ply]) lists_[ply].reset(new ScoredMove[HEAP_LIST_MOVES]);
    return lists_[ply].get();
  }

 private:
  std::vector<std::unique_ptr<PlyState>> states_;
  std::vector<std::unique_ptr<ScoredMove[]>> lists_;
};

std::uint64_t walk(Position& pos, int depth, int ply, PerftScratch& scratch, const std::atomic<bool>* stop) {
  ScoredMove* list = scratch.list(ply);
  ScoredMove* end = generate_legal_moves(pos, list, list + HEAP_LIST_MOVES);
  if (depth == 1) return std::uint64_t(end - list);
  // Looked at once per inner node: a relaxed load among a move generation.
  if (stop && stop->load(std::memory_order_relaxed)) return 0;
  std::uint64_t nodes = 0;
  PlyState& st = scratch.state(ply);
  for (ScoredMove* it = list; it != end; ++it) {
    pos.apply_move(it->move, st, pos.checks_opponent(it->move));
    nodes += walk(pos, depth - 1, ply + 1, scratch, stop);
    pos.retract_move(it->move);
  }
  return nodes;
}

}  // namespace

std::uint64_t perft(Position& pos, int depth, const std::atomic<bool>* stop) {
  if (depth <= 0) return 1;
  PerftScratch scratch;
  return walk(pos, depth, 0, scratch, stop);
}

std::vector<PerftSplitEntry> perft_split(Position& pos, int depth) {
  std::vector<PerftSplitEntry> entries;
  if (depth <= 0) return entries;
  PerftScratch scratch;
  ScoredMove* list = scratch.list(0);
  ScoredMove* end = generate_legal_moves(pos, list, list + HEAP_LIST_MOVES);
  for (ScoredMove* it = list; it != end; ++it) {
    std::uint64_t nodes = 1;
    if (depth > 1) {
      pos.apply_move(it->move, scratch.state(0), pos.checks_opponent(it->move));
      nodes = walk(pos, depth - 1, 1, scratch, nullptr);
      pos.retract_move(it->move);
    }
    entries.push_back({it->move, nodes});
  }
  return entries;
}

}  // namespace Corvantis
