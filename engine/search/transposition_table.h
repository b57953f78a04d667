// The transposition table: one process-wide hash table shared by all search
// threads without locks.
//
// Layout: buckets of five 12-byte entries in one 64-byte cache line (the last
// 4 bytes are unused). A key picks its bucket by the high half of the 128-bit
// product key * bucket count, so any bucket count maps keys evenly. Entries
// keep the low 16 bits of the key; a collision inside a bucket is accepted
// because every user checks the table move before playing it. Concurrent
// readers and writers may see an entry torn between two stores; that too is
// accepted for the same reason. Resizing and clearing happen only while the
// main search thread is idle.
//
// Depths are stored offset by 7 so that 0 marks an empty entry while the
// lowest stored depth (-6, an entry caching only a static evaluation) is 1.
// The generation (bits 3-7 of genBound8) advances by 8 per search and ages
// entries without touching them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/types.h"

namespace Corvantis {

enum Bound : int { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

constexpr int DEPTH_OFFSET = 7;
constexpr int DEPTH_EVAL_ONLY = -6;

struct TranspositionEntry {
  // Writes the entry (keeps the old move of the same position on a store
  // without a move; a shallower non-exact result of the same key is dropped).
  void store(HashKey key, Value value, bool pv, Bound bound, int depth, Move move, Value evaluation);

  Move move() const { return move32; }
  Value value() const { return value16; }
  Value evaluation() const { return eval16; }
  int depth() const { return int(depth8) - DEPTH_OFFSET; }
  Bound bound() const { return Bound(genBound8 & 3); }
  bool is_pv() const { return genBound8 & 4; }
  bool is_empty() const { return depth8 == 0; }

  std::uint16_t key16;
  std::uint8_t depth8;
  std::uint8_t genBound8;
  Move move32;
  std::int16_t value16;
  std::int16_t eval16;
};
static_assert(sizeof(TranspositionEntry) == 12, "a table entry is 12 bytes");

constexpr int BUCKET_ENTRIES = 5;

struct alignas(64) TranspositionBucket {
  TranspositionEntry entries[BUCKET_ENTRIES];
  char unused[4];
};
static_assert(sizeof(TranspositionBucket) == 64, "a bucket is one cache line");

class TranspositionTable {
 public:
  ~TranspositionTable();

  // Resizes to `mb` MiB and clears. When the memory cannot be had the old
  // table stays (when there is one) and false is returned after a message on
  // standard error; without an old table the failure is fatal.
  bool set_size_mb(std::size_t mb);
  // Zeroes every bucket, spread over `threads` temporary threads.
  void clear(int threads);
  // Zeroes every bucket using option "Threads" workers.
  void clear();
  // The entry of the key (found = true) or the entry to overwrite.
  TranspositionEntry* lookup(HashKey key, bool& found) const;
  // Fill of the first 1,000 buckets in the current generation, per mille.
  int fill_permille() const;
  // Advances the generation; called once at the start of every search.
  void new_search() { generation8 = std::uint8_t(generation8 + 8); }
  std::uint8_t generation() const { return generation8; }
  // The first entry of the bucket of a key, for prefetching.
  const TranspositionBucket* bucket_of(HashKey key) const {
    return &buckets[std::size_t((unsigned __int128)key * bucketCount >> 64)];
  }
  std::uint64_t bucket_count() const { return bucketCount; }
  std::size_t size_mb() const { return sizeMb; }

 private:
  std::uint64_t bucketCount = 0;
  TranspositionBucket* buckets = nullptr;
  std::uint8_t generation8 = 0;
  std::size_t sizeMb = 0;
};

extern TranspositionTable transposition_table;

// Bucket ranges cleared by worker i of n (the last takes the remainder).
void clear_range(std::uint64_t bucketCount, int n, int i, std::uint64_t& start, std::uint64_t& length);

}  // namespace Corvantis
