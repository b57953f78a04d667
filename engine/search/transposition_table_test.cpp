#include "search/transposition_table.h"

#include <gtest/gtest.h>

namespace Corvantis {
namespace {

// Keys that land in bucket 0 of a table: the high half of key * count is 0.
HashKey bucket0_key(std::uint16_t low) { return HashKey(low); }

class TranspositionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(transposition_table.set_size_mb(1)); }
};

TEST_F(TranspositionTableTest, OneMegabyteHoldsSixteenThousandBuckets) {
  EXPECT_EQ(transposition_table.bucket_count(), 16384u);
  EXPECT_EQ(transposition_table.fill_permille(), 0);
}

TEST_F(TranspositionTableTest, StoreThenProbeRoundTrips) {
  bool found = true;
  const HashKey key = 0x9E3779B97F4A7C15ull;
  TranspositionEntry* e = transposition_table.lookup(key, found);
  EXPECT_FALSE(found);
  e->store(key, -31990, true, BOUND_LOWER, 9, encode_move(MOVE_NORMAL, 12, 28), -1234);

  TranspositionEntry* again = transposition_table.lookup(key, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(again, e);
  EXPECT_EQ(again->move(), encode_move(MOVE_NORMAL, 12, 28));
  EXPECT_EQ(again->value(), -31990);
  EXPECT_EQ(again->evaluation(), -1234);
  EXPECT_EQ(again->depth(), 9);
  EXPECT_EQ(again->bound(), BOUND_LOWER);
  EXPECT_TRUE(again->is_pv());

  // The lowest stored depth still marks a filled entry.
  TranspositionEntry* evalOnly = transposition_table.lookup(key ^ 0x5555, found);
  evalOnly->store(key ^ 0x5555, VALUE_NONE, false, BOUND_NONE, DEPTH_EVAL_ONLY, NO_MOVE, 17);
  transposition_table.lookup(key ^ 0x5555, found);
  EXPECT_TRUE(found);
}

TEST_F(TranspositionTableTest, ShallowNonExactStoresOfTheSameKeyAreDropped) {
  bool found;
  const HashKey key = bucket0_key(77);
  const Move m1 = encode_move(MOVE_NORMAL, 1, 2), m2 = encode_move(MOVE_NORMAL, 3, 4);
  TranspositionEntry* e = transposition_table.lookup(key, found);
  e->store(key, 50, false, BOUND_LOWER, 10, m1, 0);

  struct Case { Bound bound; int depth; bool rewrites; };
  // stored depth 17: a non-exact store needs depth + 7 > 13, that is depth >= 7
  for (Case c : {Case{BOUND_UPPER, 6, false}, Case{BOUND_UPPER, 7, true}, Case{BOUND_EXACT, 1, true}}) {
    e->store(key, 50, false, BOUND_LOWER, 10, m1, 0);
    e->store(key, 99, false, c.bound, c.depth, NO_MOVE, 0);
    EXPECT_EQ(e->value() == 99, c.rewrites) << c.depth;
    EXPECT_EQ(e->move(), m1) << "a store without a move keeps the move";
  }
  // A new move is always taken, even when the rest is dropped.
  e->store(key, 50, false, BOUND_LOWER, 10, m1, 0);
  e->store(key, 99, false, BOUND_UPPER, 0, m2, 0);
  EXPECT_EQ(e->move(), m2);
  EXPECT_EQ(e->value(), 50);
}

TEST_F(TranspositionTableTest, EmptyEntryBeforeAMatchIsReturned) {
  bool found;
  TranspositionEntry* bucket = transposition_table.lookup(bucket0_key(1), found);
  bucket[0].store(bucket0_key(1), 0, false, BOUND_EXACT, 5, NO_MOVE, 0);
  bucket[2].store(bucket0_key(3), 0, false, BOUND_EXACT, 5, NO_MOVE, 0);
  // Entry 1 is empty and comes before the entry of key 3.
  EXPECT_EQ(transposition_table.lookup(bucket0_key(3), found), &bucket[1]);
  EXPECT_FALSE(found);
}

TEST_F(TranspositionTableTest, ReplacementPrefersShallowAndOldEntries) {
  bool found;
  TranspositionEntry* b = transposition_table.lookup(bucket0_key(1), found);
  const int depths[BUCKET_ENTRIES] = {10, 4, 9, 4, 12};
  for (int i = 0; i < BUCKET_ENTRIES; ++i)
    b[i].store(bucket0_key(std::uint16_t(i + 1)), 0, false, BOUND_EXACT, depths[i], NO_MOVE, 0);
  // The first of the two shallowest entries goes.
  EXPECT_EQ(transposition_table.lookup(bucket0_key(100), found), &b[1]);
  EXPECT_FALSE(found);

  // Two searches later every untouched entry is 16 points older; the entry
  // refreshed by a lookup in the new generation survives.
  transposition_table.new_search();
  transposition_table.new_search();
  transposition_table.lookup(bucket0_key(2), found);  // refresh b[1]
  EXPECT_TRUE(found);
  EXPECT_EQ(transposition_table.lookup(bucket0_key(100), found), &b[3]);

  // After 32 searches the generation wraps and old entries look current.
  for (int i = 0; i < 30; ++i) transposition_table.new_search();
  std::uint8_t g = transposition_table.generation();
  for (int i = 0; i < 32; ++i) transposition_table.new_search();
  EXPECT_EQ(transposition_table.generation(), g);
}

TEST_F(TranspositionTableTest, FillCountsCurrentGenerationInFirstThousandBuckets) {
  // One entry in each of the first 1,000 buckets and more behind them.
  const std::uint64_t n = transposition_table.bucket_count();
  for (std::uint64_t b = 0; b < 2000; ++b) {
    HashKey key = HashKey((((unsigned __int128)(b) << 64) + n - 1) / n);
    bool found;
    ASSERT_EQ(transposition_table.bucket_of(key) - transposition_table.bucket_of(0), std::ptrdiff_t(b));
    transposition_table.lookup(key, found)->store(key, 0, false, BOUND_EXACT, 1, NO_MOVE, 0);
  }
  EXPECT_EQ(transposition_table.fill_permille(), 200);  // 1,000 of 5,000 entries
  transposition_table.new_search();
  EXPECT_EQ(transposition_table.fill_permille(), 0);
  transposition_table.clear(3);
  transposition_table.new_search();
  transposition_table.new_search();
}

TEST(TranspositionClear, WorkersSplitTheTable) {
  std::uint64_t start, length;
  clear_range(16384, 3, 0, start, length);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(length, 5461u);
  clear_range(16384, 3, 1, start, length);
  EXPECT_EQ(start, 5461u);
  EXPECT_EQ(length, 5461u);
  clear_range(16384, 3, 2, start, length);
  EXPECT_EQ(start, 10922u);
  EXPECT_EQ(length, 5462u);
}

TEST(TranspositionResize, UnobtainableSizeKeepsTheOldTable) {
  ASSERT_TRUE(transposition_table.set_size_mb(2));
  bool found;
  transposition_table.lookup(42, found)->store(42, 7, false, BOUND_EXACT, 3, NO_MOVE, 0);
  EXPECT_FALSE(transposition_table.set_size_mb(std::size_t(1) << 40));  // a petabyte
  EXPECT_EQ(transposition_table.size_mb(), 2u);
  EXPECT_EQ(transposition_table.lookup(42, found)->value(), 7);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace Corvantis
