// Evaluations per second of Janggi positions, one thread: the network (full
// refresh, and incremental after one move as the search sees it) against
// the classical evaluation on the same positions and moves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "eval/eval_test_support.h"
#include "eval/nnue/evaluate_network.h"
#include "eval/nnue/network.h"
#include "eval/nnue/test_network.h"
#include "position/movegen.h"

namespace Corvantis::Eval::NNUE {
namespace {

using Corvantis::Testing::EvalPosition;

// A Janggi game of pseudo-random legal moves, with the legal moves of each
// sampled position.
struct Sample {
  EvalPosition game{"janggi", "startpos"};
  std::vector<std::vector<Move>> replies;  // per ply of the game

  Sample() {
    const Variant& v = *game.pos().variant;
    std::istringstream in(Testing::random_network_bytes(v.networkFeatureCount, 21));
    if (!load_network("bench.nnue", in, v)) return;
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    for (int ply = 0; ply < 40; ++ply) {
      ScoredMove moves[HEAP_LIST_MOVES];
      ScoredMove* end = generate_legal_moves(game.pos(), moves, moves + HEAP_LIST_MOVES);
      if (end == moves) break;
      replies.emplace_back();
      for (ScoredMove* m = moves; m < end; ++m) replies.back().push_back(m->move);
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      const Move m = moves[(seed >> 33) % std::uint64_t(end - moves)].move;
      game.pos().apply_move(m, game.states.emplace_back(), game.pos().checks_opponent(m));
    }
  }
};

Sample& sample() {
  static Sample s;
  return s;
}

void BM_NetworkJanggiRefresh(benchmark::State& state) {
  Position& pos = sample().game.pos();
  for (auto _ : state) {
    pos.currentState->featureSums.computed[WHITE] = pos.currentState->featureSums.computed[BLACK] = false;
    benchmark::DoNotOptimize(evaluate_network(pos, true));
  }
  state.counters["evals/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One reply is played, evaluated and taken back: the search's pattern.
template <bool Network>
void after_one_move(benchmark::State& state) {
  Sample& s = sample();
  Position& pos = s.game.pos();
  const std::vector<Move>& moves = s.replies.back();
  if (moves.empty()) {
    state.SkipWithError("no moves");
    return;
  }
  EvalCaches caches;
  EvalContext ctx{&caches, nullptr};
  PlyState st;
  if (Network) evaluate_network(pos, true);  // the parent's sums are computed
  std::size_t i = 0;
  for (auto _ : state) {
    const Move m = moves[i];
    pos.apply_move(m, st, pos.checks_opponent(m));
    if (Network)
      benchmark::DoNotOptimize(evaluate_network(pos, true));
    else
      benchmark::DoNotOptimize(classical_value(pos, ctx));
    pos.retract_move(m);
    if (++i == moves.size()) i = 0;
  }
  state.counters["evals/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_NetworkJanggiAfterOneMove(benchmark::State& state) { after_one_move<true>(state); }
void BM_ClassicalJanggiAfterOneMove(benchmark::State& state) { after_one_move<false>(state); }

BENCHMARK(BM_NetworkJanggiRefresh);
BENCHMARK(BM_NetworkJanggiAfterOneMove);
BENCHMARK(BM_ClassicalJanggiAfterOneMove);

}  // namespace
}  // namespace Corvantis::Eval::NNUE
