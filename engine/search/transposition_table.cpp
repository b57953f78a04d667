/*
 * Searches share one array of buckets, and a probe and its store work as a pair: lookup picks the
 * slot, and the caller then writes through the returned pointer. Neither takes a lock. The
 * generation ties them together: both stamp it on entries, replacement uses it to judge age, and
 * the fill count uses it to skip old results. Resizing swaps the whole array and ends by clearing
 * it, because zeroed bytes are what mark an entry empty.
 */
#include "search/transposition_table.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include "search/thread_pool.h"
#include "system/memory.h"
#include "system/processor_groups.h"

namespace Corvantis {

TranspositionTable transposition_table;

namespace {

TranspositionBucket* allocate_buckets(std::size_t bytes) {
  return static_cast<TranspositionBucket*>(alloc_large_pages(bytes));
}

void free_buckets(TranspositionBucket* p) { free_large_pages(p); }

}  // namespace

void TranspositionEntry::store(HashKey key, Value value, bool pv, Bound bound, int depth, Move move,
                               Value evaluation) {
  const std::uint16_t k = std::uint16_t(key);
  // Runs before the early return below, so a new move is kept even when the rest of the result is
  // dropped.
  if (move != NO_MOVE || k != key16) move32 = move;

  // An entry of depth 9 is held as 16: a non-exact result at depth 5 gives 12 <= 12 and is
  // dropped, one at depth 6 gives 13 and is written.
  if (bound != BOUND_EXACT && k == key16 && depth + DEPTH_OFFSET <= int(depth8) - 4) return;

  key16 = k;
  depth8 = std::uint8_t(depth + DEPTH_OFFSET);
  genBound8 = std::uint8_t(transposition_table.generation() | (pv ? 4 : 0) | bound);
  value16 = std::int16_t(value);
  eval16 = std::int16_t(evaluation);
}

TranspositionTable::~TranspositionTable() { free_buckets(buckets); }

bool TranspositionTable::set_size_mb(std::size_t mb) {
  const std::size_t bytes = mb << 20;
  if (buckets && mb == sizeMb) {
    clear();
    return true;
  }
  // The new block is taken before the old one is given back, so that a size
  // the system cannot supply leaves the engine with its previous table
  // instead of none.
  TranspositionBucket* fresh = mb ? allocate_buckets(bytes) : nullptr;
  // A size of 0 also lands here, since no block is requested for it.
  if (!fresh) {
    if (buckets) {
      std::cerr << "Failed to allocate " << mb << "MB for transposition table; keeping the "
                << sizeMb << "MB table." << std::endl;
      return false;
    }
    std::cerr << "Failed to allocate " << mb << "MB for transposition table." << std::endl;
    std::exit(1);
  }
  free_buckets(buckets);
  buckets = fresh;
  bucketCount = bytes / sizeof(TranspositionBucket);
  sizeMb = mb;
  clear();
  return true;
}

void clear_range(std::uint64_t bucketCount, int n, int i, std::uint64_t& start, std::uint64_t& length) {
  const std::uint64_t stride = std::uint64_t(double(bucketCount) / double(n));
  start = stride * std::uint64_t(i);
  // With 10 buckets and 4 workers the stride is 2, so the last worker starts at 6 and clears 4.
  length = i == n - 1 ? bucketCount - start : stride;
}

void TranspositionTable::clear(int threads) {
  if (!buckets) return;
  // An empty pool gives 0 threads; one worker still clears the table.
  const int n = threads < 1 ? 1 : threads;
  std::vector<std::thread> workers;
  workers.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    workers.emplace_back([this, n, i] {
      if (n > 8) bind_thread_to_group(i);
      std::uint64_t start, length;
      clear_range(bucketCount, n, i, start, length);
      std::memset(static_cast<void*>(buckets + start), 0, length * sizeof(TranspositionBucket));
    });
  }
  for (auto& w : workers) w.join();
}

// One clearing thread per search thread, as the pool is as large as option
// "Threads".
void TranspositionTable::clear() { clear(int(thread_pool.size())); }

TranspositionEntry* TranspositionTable::lookup(HashKey key, bool& found) const {
  TranspositionEntry* const e =
      const_cast<TranspositionBucket*>(bucket_of(key))->entries;
  const std::uint16_t k = std::uint16_t(key);

  for (int i = 0; i < BUCKET_ENTRIES; ++i) {
    if (e[i].key16 == k || e[i].depth8 == 0) {
      // Keeps the bound and PV bits and renews only the generation, so a position still in use
      // does not age.
      e[i].genBound8 = std::uint8_t(generation8 | (e[i].genBound8 & 7));
      found = e[i].depth8 != 0;
      return &e[i];
    }
  }

  // An entry loses 8 points of worth per generation of age; the ring of 32
  // generations is unwound by adding 263 (256 + 7 keeps the low bound bits
  // from borrowing) before masking.
  auto worth = [this](const TranspositionEntry& x) {
    // Generation 8 against an entry stamped 248 with bound 3: 263 + 8 - 251 = 20, masked to 16,
    // two searches old across the wrap.
    return int(x.depth8) - int((263 + generation8 - x.genBound8) & 0xF8);
  };
  TranspositionEntry* replace = e;
  for (int i = 1; i < BUCKET_ENTRIES; ++i)
    if (worth(*replace) > worth(e[i])) replace = &e[i];
  found = false;
  return replace;
}

int TranspositionTable::fill_permille() const {
  int count = 0;
  const std::uint64_t n = bucketCount < 1000 ? bucketCount : 1000;
  for (std::uint64_t b = 0; b < n; ++b)
    for (const auto& x : buckets[b].entries)
      count += x.depth8 != 0 && (x.genBound8 & 0xF8) == generation8;
  // 1,000 buckets hold 5,000 entries, so a fifth of the count is per mille.
  return count / 5;
}

}  // namespace Corvantis
