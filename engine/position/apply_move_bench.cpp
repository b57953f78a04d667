// Applying and taking back moves, one thread: every legal move of a position
// applied and taken back in turn. Reports move pairs per second.
#include <benchmark/benchmark.h>

#include "position/movegen.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

// The legal moves are listed once and each is applied and retracted in turn, so the position is
// back at its starting state after every pair and each pass over the list does the same work.
void apply_retract_bench(benchmark::State& state, const char* variant, const char* fen) {
  VariantPosition vp(variant, fen);
  if (!vp.variant) {
    state.SkipWithError("variant not registered");
    return;
  }
  Position& pos = vp.pos();
  ScoredMove moves[HEAP_LIST_MOVES];
  const ScoredMove* end = generate_legal_moves(pos, moves, moves + HEAP_LIST_MOVES);
  bool checks[HEAP_LIST_MOVES];
  // apply_move takes the check flag from its caller, so the flags are worked out here, outside the
  // timed loop.
  for (const ScoredMove* m = moves; m != end; ++m) checks[m - moves] = pos.checks_opponent(m->move);
  // One record serves every move because no two moves are ever applied at the same time.
  PlyState next;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    for (const ScoredMove* m = moves; m != end; ++m) {
      pos.apply_move(m->move, next, checks[m - moves]);
      pos.retract_move(m->move);
    }
    pairs += end - moves;
    // Reading the score after each pass keeps the compiler from discarding the work as unused.
    benchmark::DoNotOptimize(pos.placementScore);
  }
  state.counters["pairs/s"] = benchmark::Counter(double(pairs), benchmark::Counter::kIsRate);
}

void BM_ApplyRetractKiwipete(benchmark::State& state) {
  apply_retract_bench(state, "chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
}
void BM_ApplyRetractJanggiStart(benchmark::State& state) { apply_retract_bench(state, "janggi", "startpos"); }
void BM_ApplyRetractCrazyhouse(benchmark::State& state) {
  apply_retract_bench(state, "crazyhouse", "r1b1k2r/ppp2ppp/2n5/3q4/1b1P4/2N2N2/PP3PPP/R2QKB1R[BPpn] w KQkq - 0 1");
}

BENCHMARK(BM_ApplyRetractKiwipete);
BENCHMARK(BM_ApplyRetractJanggiStart);
BENCHMARK(BM_ApplyRetractCrazyhouse);

}  // namespace
}  // namespace Corvantis
