// Speed of the per-move rule tests the searches call for every move tried:
// legality, the gives-check test and static exchange, over the pseudo-legal
// moves of a middlegame position. Reports moves tested per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "position/movegen.h"
#include "position/test_position.h"

namespace Corvantis {
namespace {

using Testing::VariantPosition;

std::vector<Move> pseudo_legal(const Position& pos) {
  std::vector<ScoredMove> buffer(HEAP_LIST_MOVES);
  ScoredMove* end = pos.checkers() ? generate_evasions(pos, buffer.data(), buffer.data() + buffer.size())
                                   : generate_non_evasions(pos, buffer.data(), buffer.data() + buffer.size());
  std::vector<Move> moves;
  for (ScoredMove* it = buffer.data(); it != end; ++it) moves.push_back(it->move);
  return moves;
}

void rule_bench(benchmark::State& state, const char* variant, const char* fen) {
  VariantPosition vp(variant, fen);
  if (!vp.variant) {
    state.SkipWithError("variant not registered");
    return;
  }
  const Position& pos = vp.pos();
  const std::vector<Move> moves = pseudo_legal(pos);
  for (auto _ : state) {
    int n = 0;
    for (Move m : moves) n += pos.is_legal(m) + pos.checks_opponent(m) + pos.see_at_least(m, 0);
    benchmark::DoNotOptimize(n);
  }
  state.counters["moves"] = benchmark::Counter(double(moves.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RulesChessMiddlegame(benchmark::State& state) {
  rule_bench(state, "chess", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
}
void BM_RulesJanggiMiddlegame(benchmark::State& state) {
  rule_bench(state, "janggi", "r1ba1abnr/4k4/1c2n2c1/p1p1p1p1p/9/2P6/P3P1P1P/1C2B2C1/4K4/RN1A1ABNR b - - 2 2");
}
void BM_RulesXiangqiStart(benchmark::State& state) { rule_bench(state, "xiangqi", "startpos"); }

BENCHMARK(BM_RulesChessMiddlegame);
BENCHMARK(BM_RulesJanggiMiddlegame);
BENCHMARK(BM_RulesXiangqiStart);

}  // namespace
}  // namespace Corvantis
