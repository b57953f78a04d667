// Perft speed, one thread: the chess start to depths 5 and 6 (4,865,609 and
// 119,060,324 leaves) and the Janggi start to depth 5. Reports leaves per
// second.
#include <benchmark/benchmark.h>

#include "position/perft.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

void perft_bench(benchmark::State& state, const char* variant, int depth) {
  VariantPosition vp(variant, "startpos");
  if (!vp.variant) {
    state.SkipWithError("variant not registered");
    return;
  }
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    nodes = perft(vp.pos(), depth);
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["leaves"] = double(nodes);
  state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PerftChessStart5(benchmark::State& state) { perft_bench(state, "chess", 5); }
void BM_PerftChessStart6(benchmark::State& state) { perft_bench(state, "chess", 6); }
void BM_PerftJanggiStart5(benchmark::State& state) { perft_bench(state, "janggi", 5); }

BENCHMARK(BM_PerftChessStart5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PerftChessStart6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftJanggiStart5)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace Corvantis
