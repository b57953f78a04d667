// Search speed: fixed-depth searches of a few positions on one thread, from
// a cleared state, so the node count is the same on every run.
#include <benchmark/benchmark.h>

#include "search/test_search.h"

namespace Corvantis {
namespace {

struct BenchPosition {
  const char* variant;
  const char* fen;
  int depth;
};

constexpr BenchPosition POSITIONS[] = {
    {"chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10", 11},
    {"janggi", "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1", 11},
    {"xiangqi", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", 11},
    {"shogi", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[-] w - - 0 1", 12},
    {"crazyhouse", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1", 10},
};

void search_fixed_depth(benchmark::State& state) {
  Testing::start_engine();
  const BenchPosition& p = POSITIONS[state.range(0)];
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Testing::use_variant(p.variant);
    Testing::Game g(p.fen);
    SearchLimits limits;
    limits.depth = p.depth;
    limits.startTime = now_ms();
    state.ResumeTiming();
    thread_pool.launch_search(g.pos, g.states, limits, SearchSettings());  // the default sink drops the lines
    thread_pool.wait_for_search_finished();
    state.PauseTiming();
    nodes = thread_pool.nodes_searched();
    state.ResumeTiming();
  }
  state.SetLabel(p.variant);
  state.counters["nodes"] = double(nodes);
  state.counters["nps"] = benchmark::Counter(double(nodes) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(search_fixed_depth)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace Corvantis
