// find_magics: makes and checks the folded-index multipliers of
// engine/rules/attack_magics.cpp.
//
//   find_magics verify                    checks every committed multiplier
//   find_magics search [-j THREADS] [FAMILY [SQUARE]]
//                                         reruns the seeded search
//
// verify walks every subset of every relevance mask and fails (exit status 1)
// when a committed multiplier sends two subsets with different target sets to
// one slot, or when the table builder dropped one. It takes well under a
// second.
//
// search prints, for each square of the chosen families, the row
//   FAMILY SQUARE ROTATE_LOW ROTATE_HIGH MULTIPLIER  (+ "differs" where the
//   committed entry is another one)
// and with no arguments the whole table in the layout of attack_magics.cpp,
// so that `find_magics search > t.txt` can be pasted or compared. The search
// is deterministic: per family and square a xorshift generator with a fixed
// seed proposes sparse numbers (the AND of three draws), and the first that
// holds for every subset is taken. It runs in two rounds:
//   1. the most compact fold (the first in scan order), 20,000,000 tries;
//   2. when that finds nothing: the twelve most compact folds in sorted order,
//      20,000,000 tries each, the generator restarted for each.
// Squares run in parallel (every hardware thread unless -j says otherwise);
// the whole table takes about three and a half minutes on five threads, most
// of it on the 22 central squares of the three diagonal families that need
// round 2.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "rules/attacks.h"
#include "rules/piece_catalogue.h"

using namespace Corvantis;

namespace {

constexpr long TRIES_PER_FOLD = 20'000'000;
constexpr std::size_t SECOND_ROUND_FOLDS = 12;

inline std::uint64_t rotl(std::uint64_t x, int k) { return k ? (x << k) | (x >> (64 - k)) : x; }

struct Fold {
  int span, rotateLow, rotateHigh;
};

// Every pair of rotations that lays the masked high word beside the low word
// without overlap, with the lowest mask bit on bit 0, in scan order.
std::vector<Fold> folds_of(const Bitboard& mask) {
  std::vector<Fold> folds;
  for (int k = 0; k < 64; ++k) {
    if ((rotl(mask.hi, k) & mask.lo) != 0) continue;
    const std::uint64_t f = mask.lo | rotl(mask.hi, k);
    if (!f) continue;
    for (int r = 0; r < 64; ++r) {
      const std::uint64_t g = rotl(f, (64 - r) & 63);
      if (!(g & 1)) continue;
      folds.push_back({63 - __builtin_clzll(g), (64 - r) & 63, (k - r + 64) & 63});
    }
  }
  return folds;
}

// Every subset of the square's mask with its target set.
struct Subsets {
  std::vector<Bitboard> occupancy, targets;
};

Subsets subsets_of(int family, Square s) {
  Subsets out;
  const Bitboard mask = family_index[family][s].mask;
  Bitboard b;
  do {
    out.occupancy.push_back(b);
    out.targets.push_back(family_attacks(RiderFamily(family), s, b));
    b = subtract_with_borrow(b, mask) & mask;
  } while (!b.empty());
  return out;
}

// Whether the multiplier sends no two subsets with different targets to one
// slot. used/slot are scratch of 2^n entries; epoch marks the slots written.
bool holds(const Subsets& sub, const std::vector<std::uint64_t>& folded, std::uint64_t magic, int n,
           std::vector<unsigned>& used, std::vector<Bitboard>& slot, unsigned& epoch) {
  ++epoch;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const std::uint64_t idx = (folded[i] * magic) >> (64 - n);
    if (used[idx] != epoch) {
      used[idx] = epoch;
      slot[idx] = sub.targets[i];
    } else if (!(slot[idx] == sub.targets[i]))
      return false;
  }
  return true;
}

std::vector<std::uint64_t> fold_all(const Subsets& sub, const Bitboard& mask, int rotateLow, int rotateHigh) {
  std::vector<std::uint64_t> folded;
  folded.reserve(sub.occupancy.size());
  for (const Bitboard& b : sub.occupancy)
    folded.push_back(rotl(b.lo & mask.lo, rotateLow) | rotl(b.hi & mask.hi, rotateHigh));
  return folded;
}

// The seeded search of one square; {0, 0, 0} for an empty mask or when no
// multiplier was found.
FamilyMagic search_square(int family, Square s) {
  const Bitboard mask = family_index[family][s].mask;
  const int n = popcount(mask);
  if (n == 0) return {0, 0, 0};
  const Subsets sub = subsets_of(family, s);
  std::vector<unsigned> used(std::size_t(1) << n, 0);
  std::vector<Bitboard> slot(std::size_t(1) << n);
  unsigned epoch = 0;

  auto try_fold = [&](const Fold& f) -> std::uint64_t {
    const std::vector<std::uint64_t> folded = fold_all(sub, mask, f.rotateLow, f.rotateHigh);
    std::uint64_t x = 0x2545F4914F6CDD1DULL ^ (std::uint64_t(family) << 40) ^ (std::uint64_t(s) << 20);
    auto rnd = [&] {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      return x;
    };
    for (long tries = 0; tries < TRIES_PER_FOLD; ++tries) {
      // Three draws in one expression: the order of the calls does not
      // matter, as AND commutes.
      const std::uint64_t m = rnd() & rnd() & rnd();
      if (holds(sub, folded, m, n, used, slot, epoch)) return m;
    }
    return 0;
  };

  std::vector<Fold> folds = folds_of(mask);
  if (folds.empty()) return {0, 0, 0};
  // Round 1: the first fold of least span in scan order.
  Fold best = folds[0];
  for (const Fold& f : folds)
    if (f.span < best.span) best = f;
  if (std::uint64_t m = try_fold(best)) return {m, std::uint8_t(best.rotateLow), std::uint8_t(best.rotateHigh)};
  // Round 2: the most compact folds, in the order std::sort leaves them.
  std::sort(folds.begin(), folds.end(), [](const Fold& a, const Fold& b) { return a.span < b.span; });
  if (folds.size() > SECOND_ROUND_FOLDS) folds.resize(SECOND_ROUND_FOLDS);
  for (const Fold& f : folds)
    if (std::uint64_t m = try_fold(f)) return {m, std::uint8_t(f.rotateLow), std::uint8_t(f.rotateHigh)};
  return {0, 0, 0};
}

bool same(const FamilyMagic& a, const FamilyMagic& b) {
  return a.magic == b.magic && (a.magic == 0 || (a.rotateLow == b.rotateLow && a.rotateHigh == b.rotateHigh));
}

int verify() {
  int bad = 0, checked = 0;
  std::vector<unsigned> used;
  std::vector<Bitboard> slot;
  unsigned epoch = 0;
  for (int family = 0; family < RIDER_FAMILY_NB; ++family)
    for (Square s = 0; s < SQUARE_NB; ++s) {
      const FamilyMagic& m = family_magics[family][s];
      const Bitboard mask = family_index[family][s].mask;
      const int n = popcount(mask);
      if (n == 0) continue;
      ++checked;
      if (m.magic == 0) {
        std::printf("family %d square %d: no multiplier\n", family, s);
        ++bad;
        continue;
      }
      used.assign(std::size_t(1) << n, 0);
      slot.assign(std::size_t(1) << n, Bitboard());
      epoch = 0;
      const Subsets sub = subsets_of(family, s);
      const std::vector<std::uint64_t> folded = fold_all(sub, mask, m.rotateLow & 63, m.rotateHigh & 63);
      const bool overlap = (rotl(mask.lo, m.rotateLow & 63) & rotl(mask.hi, m.rotateHigh & 63)) != 0;
      if (overlap || !holds(sub, folded, m.magic, n, used, slot, epoch)) {
        std::printf("family %d square %d: multiplier 0x%016llx does not hold\n", family, s,
                    (unsigned long long)m.magic);
        ++bad;
      } else if (family_index[family][s].magic != m.magic) {
        std::printf("family %d square %d: dropped by the table builder\n", family, s);
        ++bad;
      }
    }
  std::printf("%d of %d multipliers hold\n", checked - bad, checked);
  return bad == 0 ? 0 : 1;
}

int search(int onlyFamily, int onlySquare, unsigned threads) {
  struct Job {
    int family;
    Square s;
  };
  std::vector<Job> jobs;
  for (int family = 0; family < RIDER_FAMILY_NB; ++family)
    for (Square s = 0; s < SQUARE_NB; ++s)
      if ((onlyFamily < 0 || family == onlyFamily) && (onlySquare < 0 || s == onlySquare)) jobs.push_back({family, s});
  std::vector<FamilyMagic> found(jobs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  // Slow squares first would balance better, but the order of the jobs does
  // not change any result: each square's search is independent.
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();)
        found[i] = search_square(jobs[i].family, jobs[i].s);
    });
  for (std::thread& t : pool) t.join();

  int differ = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!same(found[i], family_magics[jobs[i].family][jobs[i].s])) ++differ;
  const bool table = onlyFamily < 0;
  if (table) {
    std::printf("const FamilyMagic family_magics[RIDER_FAMILY_NB][SQUARE_NB] = {\n");
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const FamilyMagic& m = found[i];
      if (jobs[i].s == 0) std::printf("    {\n");
      if (jobs[i].s % 3 == 0) std::printf("       ");
      std::printf(" {0x%016llxULL, %d, %d},", (unsigned long long)m.magic, m.rotateLow, m.rotateHigh);
      if (jobs[i].s % 3 == 2) std::printf("\n");
      if (jobs[i].s == SQUARE_NB - 1) std::printf("    },\n");
    }
    std::printf("};\n");
  } else
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const FamilyMagic& m = found[i];
      std::printf("%d %d %d %d 0x%016llxULL%s\n", jobs[i].family, jobs[i].s, m.rotateLow, m.rotateHigh,
                  (unsigned long long)m.magic, same(m, family_magics[jobs[i].family][jobs[i].s]) ? "" : " differs");
    }
  std::fprintf(stderr, "%zu squares searched, %d differ from the committed table\n", jobs.size(), differ);
  return differ == 0 ? 0 : 1;
}

bool read_int(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: find_magics verify | find_magics search [-j THREADS] [FAMILY 0..%d [SQUARE 0..%d]]\n",
               RIDER_FAMILY_NB - 1, SQUARE_NB - 1);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  PieceCatalogue::build(nullptr);
  init_bitboard_tables();
  if (argc == 2 && std::string(argv[1]) == "verify") return verify();
  if (argc >= 2 && std::string(argv[1]) == "search") {
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    int first = 2;
    if (argc >= 4 && std::string(argv[2]) == "-j") {
      if (!read_int(argv[3], 1, 1024, threads)) return usage();
      first = 4;
    }
    int family = -1, square = -1;
    if (argc - first > 2) return usage();
    if (argc - first >= 1 && !read_int(argv[first], 0, RIDER_FAMILY_NB - 1, family)) return usage();
    if (argc - first == 2 && !read_int(argv[first + 1], 0, SQUARE_NB - 1, square)) return usage();
    return search(family, square, unsigned(threads));
  }
  return usage();
}
