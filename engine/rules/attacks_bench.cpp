// Attack lookups per second on the 12 x 10 grid, by piece family.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <mutex>

#include "rules/attacks.h"
#include "rules/piece_catalogue.h"

namespace {

using namespace Corvantis;

// One pass of a timed loop covers 256 occupancies times the 120 squares of the grid, 30720
// lookups, so the loop's own overhead is spread thin and no single occupancy decides the result.
constexpr int OCCUPANCY_NB = 256;

struct Fixture {
  std::array<Bitboard, OCCUPANCY_NB> occupancies;
};

// Tables once per process, and pseudo-random occupancies of about a quarter
// of the grid, from a fixed seed so that runs compare.
const Fixture& fixture() {
  static Fixture f;
  static std::once_flag once;
  // The library may call a benchmark function several times while it settles the iteration count,
  // so the costly table build is guarded to run once. The catalogue has to come first, since
  // init_bitboard_tables fills the per-piece tables from it.
  std::call_once(once, [] {
    PieceCatalogue::build(nullptr);
    init_bitboard_tables();
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    auto next = [&x] {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      return x;
    };
    // Each bit survives the AND of two draws with chance 1/2 * 1/2 = 1/4, which leaves about 30 of
    // the 120 squares occupied. The intersection with ALL_SQUARES drops the bits that lie past the
    // grid.
    for (Bitboard& b : f.occupancies) b = Bitboard(next() & next(), next() & next()) & ALL_SQUARES;
  });
  return f;
}

// Capture is a template argument, so the choice between the two lookups is settled at compile time
// and adds no branch to the timed loop.
template <bool Capture>
void lookups(benchmark::State& state, PieceType type) {
  // Fetched before the timed loop, so that building the tables is not measured.
  const Fixture& f = fixture();
  std::int64_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < OCCUPANCY_NB; ++i) {
      const Bitboard& occ = f.occupancies[i];
      for (Square s = 0; s < SQUARE_NB; ++s) {
        Bitboard t = Capture ? capture_targets_on(WHITE, type, s, occ) : quiet_targets_on(WHITE, type, s, occ);
        // Without this the compiler could discard the unused result and the lookup with it.
        benchmark::DoNotOptimize(t);
      }
    }
    n += OCCUPANCY_NB * SQUARE_NB;
  }
  state.SetItemsProcessed(n);
}

// Times the slot index and load alone, without the leap load and the reach intersection that
// lookups also pays for.
void family_lookups(benchmark::State& state, RiderFamily family) {
  const Fixture& f = fixture();
  std::int64_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < OCCUPANCY_NB; ++i) {
      const Bitboard& occ = f.occupancies[i];
      for (Square s = 0; s < SQUARE_NB; ++s) {
        Bitboard t = family_attacks(family, s, occ);
        benchmark::DoNotOptimize(t);
      }
    }
    n += OCCUPANCY_NB * SQUARE_NB;
  }
  state.SetItemsProcessed(n);
}

void BM_RookCaptures(benchmark::State& s) { lookups<true>(s, ROOK); }
void BM_BishopCaptures(benchmark::State& s) { lookups<true>(s, BISHOP); }
void BM_QueenCaptures(benchmark::State& s) { lookups<true>(s, QUEEN); }
// Knight and king use no rider family, so they measure the bare per-piece loads; the bishop adds
// one family lookup, the rook two and the queen three.
void BM_KnightCaptures(benchmark::State& s) { lookups<true>(s, KNIGHT); }
void BM_KingCaptures(benchmark::State& s) { lookups<true>(s, KING); }
void BM_CannonCaptures(benchmark::State& s) { lookups<true>(s, CANNON); }
void BM_CannonQuiets(benchmark::State& s) { lookups<false>(s, CANNON); }
void BM_JanggiCannonCaptures(benchmark::State& s) { lookups<true>(s, JANGGI_CANNON); }
void BM_HorseCaptures(benchmark::State& s) { lookups<true>(s, HORSE); }
void BM_JanggiElephantCaptures(benchmark::State& s) { lookups<true>(s, JANGGI_ELEPHANT); }
void BM_ElephantCaptures(benchmark::State& s) { lookups<true>(s, ELEPHANT); }
void BM_FamilySlideRank(benchmark::State& s) { family_lookups(s, SLIDE_RANK); }
void BM_FamilyHopDiagonal(benchmark::State& s) { family_lookups(s, HOP_DIAGONAL); }
void BM_FamilyLameZebra(benchmark::State& s) { family_lookups(s, LAME_ZEBRA); }

}  // namespace

BENCHMARK(BM_RookCaptures);
BENCHMARK(BM_BishopCaptures);
BENCHMARK(BM_QueenCaptures);
BENCHMARK(BM_KnightCaptures);
BENCHMARK(BM_KingCaptures);
BENCHMARK(BM_CannonCaptures);
BENCHMARK(BM_CannonQuiets);
BENCHMARK(BM_JanggiCannonCaptures);
BENCHMARK(BM_HorseCaptures);
BENCHMARK(BM_JanggiElephantCaptures);
BENCHMARK(BM_ElephantCaptures);
BENCHMARK(BM_FamilySlideRank);
BENCHMARK(BM_FamilyHopDiagonal);
BENCHMARK(BM_FamilyLameZebra);
