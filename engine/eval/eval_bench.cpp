// Classical evaluations per second, one thread, on a fixed set of positions
// per variant: the start position and positions reached from it by a fixed
// sequence of pseudo-random legal moves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eval/eval_test_support.h"
#include "position/movegen.h"

namespace Corvantis {
namespace {

using Testing::EvalPosition;

// Samples positions by playing pseudo-random moves from the start, then times evaluate_position
// over them in rotation. Sampling and loading happen before the timed loop. The samples travel as
// FEN text, so each is rebuilt as a position of its own, without the game that led to it.
std::vector<std::string> sample_fens(const char* variant) {
  EvalPosition p(variant, "startpos");
  std::vector<std::string> fens;
  if (!p.variant) return fens;
  fens.push_back(p.pos().write_fen());
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  // The start plus one sample per five plies reaches 12 at ply 55, which ends the loop unless the
  // game finishes sooner.
  for (int ply = 1; ply <= 60 && fens.size() < 12; ++ply) {
    ScoredMove moves[HEAP_LIST_MOVES];
    ScoredMove* end = generate_legal_moves(p.pos(), moves, moves + HEAP_LIST_MOVES);
    int n = int(end - moves);
    if (n == 0) break;
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the low bits, which repeat with short periods in this kind of generator.
    Move m = moves[(seed >> 33) % std::uint64_t(n)].move;
    // Asked before the move is made, as apply_move takes the answer.
    bool check = p.pos().checks_opponent(m);
    p.pos().apply_move(m, p.states.emplace_back(), check);
    if (ply % 5 == 0) fens.push_back(p.pos().write_fen());
  }
  return fens;
}

void eval_bench(benchmark::State& state, const char* variant) {
  std::vector<std::string> fens = sample_fens(variant);
  if (fens.empty()) {
    state.SkipWithError("variant not registered");
    return;
  }
  // Held by pointer so the addresses in positions survive growth of the vector.
  std::vector<std::unique_ptr<EvalPosition>> games;
  std::vector<const Position*> positions;
  for (const std::string& fen : fens) {
    games.push_back(std::make_unique<EvalPosition>(variant, fen));
    positions.push_back(&games.back()->pos());
  }
  // Shared by the whole run, so after the first round the loop mostly measures evaluation with
  // filled caches.
  EvalCaches caches;
  EvalContext ctx{&caches, nullptr};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate_position(*positions[i], ctx));
    // Wraps by comparison, keeping a division out of the timed loop.
    if (++i == positions.size()) i = 0;
  }
  // kIsRate divides the count by elapsed time.
  state.counters["evals/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EvalChess(benchmark::State& state) { eval_bench(state, "chess"); }
void BM_EvalXiangqi(benchmark::State& state) { eval_bench(state, "xiangqi"); }
void BM_EvalJanggi(benchmark::State& state) { eval_bench(state, "janggi"); }
void BM_EvalShogi(benchmark::State& state) { eval_bench(state, "shogi"); }
void BM_EvalCrazyhouse(benchmark::State& state) { eval_bench(state, "crazyhouse"); }

BENCHMARK(BM_EvalChess);
BENCHMARK(BM_EvalXiangqi);
BENCHMARK(BM_EvalJanggi);
BENCHMARK(BM_EvalShogi);
BENCHMARK(BM_EvalCrazyhouse);

}  // namespace
}  // namespace Corvantis
