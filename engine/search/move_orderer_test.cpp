/*
 * Runs the move orderer over fixed positions and compares the order and number of moves it returns
 * with what the generators and the node's hints call for. The fixture starts the engine once for
 * the suite and goes back to chess before each of its tests. Its helpers drain an orderer into a
 * plain list, or build the reference list from the capture and quiet generators. The tests after
 * the fixture's own need no position: they cover the partial sort, the buffer pool, the failure
 * report of the heap and the history arithmetic.
 */
#include "search/move_orderer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "position/movegen.h"
#include "search/test_search.h"

namespace Corvantis {
namespace {

using Testing::Game;

class MoveOrdererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::start_engine(); }
  // Runs before each test, so the switch to Janggi in one test does not leak into the next.
  void SetUp() override { Testing::use_variant("chess"); }

  HistoryTables& history() { return thread_pool.main()->histories; }
  // Points all six entries at the sentinel block, as if no earlier moves were known. The returned
  // array is a fixture member, so it outlives the orderers that are given it.
  const ContinuationBlock* const* sentinels() {
    for (auto& c : cont) c = history().sentinel_block();
    return cont;
  }

  // Asks for moves until NO_MOVE, which ends the sequence, and keeps them in the order returned.
  // The last constructor argument is the ply, here 2.
  std::vector<Move> node_moves(const Position& pos, Move ttMove, int depth, Move counter, const Move* killers,
                               bool skipQuiets = false) {
    MoveOrderer mo(ForNodeSearch{}, pos, ttMove, depth, history(), sentinels(), counter, killers, 2);
    std::vector<Move> out;
    for (Move m; (m = mo.next_move(skipQuiets)) != NO_MOVE;) out.push_back(m);
    return out;
  }

  std::vector<Move> pseudo_legal(const Position& pos) {
    // Room for two full lists, because the quiet moves are written straight after the captures.
    std::vector<ScoredMove> buf(2 * MAX_LIST_MOVES);
    ScoredMove* end = generate_captures(pos, buf.data());
    end = generate_quiets(pos, end);
    std::vector<Move> out;
    // Keeps the first copy of each move, so one that both generators emit counts once in the size
    // comparisons.
    for (ScoredMove* m = buf.data(); m < end; ++m)
      if (std::find(out.begin(), out.end(), m->move) == out.end()) out.push_back(m->move);
    return out;
  }

  const ContinuationBlock* cont[6];
  const Move noKillers[2] = {NO_MOVE, NO_MOVE};
};

std::map<Move, int> tally(const std::vector<Move>& moves) {
  std::map<Move, int> t;
  for (Move m : moves) ++t[m];
  return t;
}

TEST_F(MoveOrdererTest, EveryMoveOnceIncludingTheJanggiPass) {
  Testing::use_variant("janggi");
  Game g("rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR w - - 0 1");
  const std::vector<Move> got = node_moves(g.pos, NO_MOVE, 6, NO_MOVE, noKillers);
  std::vector<Move> want = pseudo_legal(g.pos);
  for (const auto& [m, n] : tally(got)) EXPECT_EQ(n, 1) << "move " << m << " returned " << n << " times";
  // Only the sizes are compared. Since each returned move occurs once, equal sizes mean the
  // orderer gave as many distinct moves as the generators.
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), is_pass_move)) << "the pass is searched";
}

TEST_F(MoveOrdererTest, TableMoveFirstAndOnlyWhenGeneratable) {
  Game g("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10");
  // square_at takes file and rank counted from zero, so (4, 4) is e5 and (3, 6) is d7.
  const Move tt = encode_move(MOVE_NORMAL, square_at(4, 4), square_at(3, 6));  // Ne5xd7
  std::vector<Move> got = node_moves(g.pos, tt, 6, NO_MOVE, noKillers);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], tt);
  EXPECT_EQ(tally(got)[tt], 1);

  // A move of an empty square (a hash collision) is never returned.
  const Move bogus = encode_move(MOVE_NORMAL, square_at(3, 3), square_at(3, 4));
  got = node_moves(g.pos, bogus, 6, NO_MOVE, noKillers);
  EXPECT_EQ(std::count(got.begin(), got.end(), bogus), 0);
  // Rejecting the table move must not cost a real one: the total still equals the generators'
  // total.
  EXPECT_EQ(got.size(), pseudo_legal(g.pos).size());
}

TEST_F(MoveOrdererTest, KillersAndCounterMoveComeOnceAfterTheGoodCaptures) {
  Game g("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 2");
  const Move b1c3 = encode_move(MOVE_NORMAL, square_at(1, 0), square_at(2, 2));
  const Move d2d4 = encode_move(MOVE_NORMAL, square_at(3, 1), square_at(3, 3));
  const Move capture = encode_move(MOVE_NORMAL, square_at(5, 2), square_at(4, 4));  // f3xe5
  const Move killers[2] = {b1c3, capture};  // a capturing killer waits for the captures
  // b1c3 is both the counter move and the first killer, and f3xe5 is both a killer and a generated
  // capture. Each could come from two stages, which is why the tallies below must be exactly one.
  std::vector<Move> got = node_moves(g.pos, d2d4, 6, b1c3, killers);
  auto t = tally(got);
  EXPECT_EQ(t[b1c3], 1);
  EXPECT_EQ(t[d2d4], 1);
  EXPECT_EQ(t[capture], 1);
  EXPECT_EQ(got[0], d2d4);
  EXPECT_EQ(got[1], capture) << "the winning capture precedes the killers";
  EXPECT_EQ(got[2], b1c3);

  // With skip quiets only the table move, captures and refutations remain.
  got = node_moves(g.pos, NO_MOVE, 6, NO_MOVE, killers, true);
  EXPECT_EQ(got, (std::vector<Move>{capture, b1c3}));
}

TEST_F(MoveOrdererTest, QuiescenceStagesByDepth) {
  // White can take on d5 with the pawn and play quiet checks with the queen.
  Game g("4k3/8/8/3p4/4P3/8/8/3QK3 w - - 0 1");
  // Drains a quiescence orderer for the given depth and recapture square; NO_SQUARE means there is
  // no recapture square.
  auto run = [&](int depth, Square recapture) {
    MoveOrderer mo(ForQuiescenceSearch{}, g.pos, NO_MOVE, depth, history(), sentinels(), recapture);
    std::vector<Move> out;
    for (Move m; (m = mo.next_move()) != NO_MOVE;) out.push_back(m);
    return out;
  };
  const Move exd5 = encode_move(MOVE_NORMAL, square_at(4, 3), square_at(3, 4));
  const Move qxd5 = encode_move(MOVE_NORMAL, square_at(3, 0), square_at(3, 4));
  const std::vector<Move> captures = {exd5, qxd5};  // the cheaper capturer first
  const std::vector<Move> atZero = run(0, NO_SQUARE);
  ASSERT_GT(atZero.size(), 2u) << "quiet checks follow the captures at depth 0";
  EXPECT_EQ(std::vector<Move>(atZero.begin(), atZero.begin() + 2), captures);
  // One ply deeper the quiet checks are gone and just the two captures remain.
  EXPECT_EQ(run(-1, NO_SQUARE), captures);
  // No capture lands on a1, so the list is empty. With d5 as the recapture square, both captures
  // qualify again.
  EXPECT_TRUE(run(-5, square_at(0, 0)).empty()) << "below depth -4 only recaptures";
  EXPECT_EQ(run(-5, square_at(3, 4)), captures);
}

TEST(PartialInsertionSort, OrdersOnlyMovesAboveTheLimit) {
  struct Case {
    std::vector<int> in;
    int limit;
    std::vector<int> out;
  };
  // In the first case 5, 9 and 9 reach the limit of 4 and move to the front in falling order. The
  // rest went in as 1, 3 and comes out as 3, 1, so the order behind the sorted part is not kept.
  // In the third case nothing reaches 100 and the list stays as it was.
  const Case cases[] = {
      {{5, 1, 9, 3, 9}, 4, {9, 9, 5, 3, 1}},     // equal scores keep their order (checked by move)
      {{-20, 10, -5000, 7}, -12000, {10, 7, -20, -5000}},
      {{1, 2, 3}, 100, {1, 2, 3}},             // the first move is always in the sorted part
  };
  for (const Case& c : cases) {
    std::vector<ScoredMove> list;
    for (std::size_t i = 0; i < c.in.size(); ++i) list.push_back({Move(i + 1), c.in[i]});
    partial_insertion_sort(list.data(), list.data() + list.size(), c.limit);
    std::vector<int> scores;
    for (const ScoredMove& m : list) scores.push_back(m.score);
    EXPECT_EQ(scores, c.out);
  }
  // Moves 3 and 5 both score 9. Move 3 came first in the input, so it must stay ahead of move 5.
  std::vector<ScoredMove> ties = {{1, 5}, {2, 1}, {3, 9}, {4, 3}, {5, 9}};
  partial_insertion_sort(ties.data(), ties.data() + ties.size(), 4);
  EXPECT_EQ(ties[0].move, 3);
  EXPECT_EQ(ties[1].move, 5);
}

TEST(MoveBufferPool, ReusesBuffersInNestingOrder) {
  MoveBufferPool pool;
  ScoredMove* a = pool.take_buffer();
  ScoredMove* b = pool.take_buffer();
  // give_back names no buffer: it releases the one taken last, here b. Users must therefore return
  // buffers in the reverse order of taking them.
  pool.give_back();
  EXPECT_EQ(pool.take_buffer(), b);
  pool.give_back();
  pool.give_back();
  EXPECT_EQ(pool.take_buffer(), a);
  // Four takes were served by two buffers, so a returned buffer is reused before a new one is
  // made.
  EXPECT_EQ(pool.buffers(), 2u);
}

// A buffer the heap cannot give ends the process with the report every move
// buffer gives, not with an uncaught exception. The address sanitizer
// reserves far more address space than the limit here leaves and reports a
// failed allocation itself.
TEST(MoveBufferPoolDeathTest, HeapFailureEndsTheProcessWithTheReport) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer handles failed allocations itself";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer handles failed allocations itself";
#endif
#endif
  // EXPECT_EXIT runs this in a child process, so the lowered limit does not touch the other tests.
  auto exhaust_the_heap = [] {
    // EXPECT_EXIT matches its pattern against standard error, so standard output is redirected
    // there.
    dup2(STDERR_FILENO, STDOUT_FILENO);  // the report goes to standard output
    // Leave the process 64 MB of address space more than it uses.
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    // Setup failures exit with 2 or 3, so they cannot pass for the expected status 1.
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::_Exit(2);
    std::fclose(statm);
    // The first field of statm is the total program size in pages. With 4096-byte pages, 25600
    // pages are 100 MB and the limit becomes 164 MB.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(3);
    MoveBufferPool pool;
    // Nothing is given back, so each round needs a new buffer until the heap refuses.
    for (;;) pool.take_buffer();
  };
  EXPECT_EXIT(exhaust_the_heap(), ::testing::ExitedWithCode(1), "Error: Failed to allocate memory in heap\\.");
}

TEST(HistoryRules, BonusAndBoundedUpdate) {
  // The values at 0, 1 and 14 fit 6*d*d + 229*d - 215 (at 14: 1176 + 3206 - 215 = 4167), while
  // depth 15 drops to 73.
  EXPECT_EQ(history_bonus(14), 4167);
  EXPECT_EQ(history_bonus(15), 73);
  EXPECT_EQ(history_bonus(1), 20);
  EXPECT_EQ(history_bonus(0), -215);
  std::int16_t e = 0;
  update_entry(e, 4167, MAIN_HISTORY_LIMIT);
  EXPECT_EQ(e, 4167);
  update_entry(e, 4167, MAIN_HISTORY_LIMIT);
  // The second equal bonus adds 2868 instead of 4167, because an entry gains less the closer it is
  // to its limit.
  EXPECT_EQ(e, 7035);
  // Drives the entry towards one end and then the other; repeated large bonuses must not carry the
  // 16-bit value past the limit.
  for (int i = 0; i < 1000; ++i) update_entry(e, 29952, CONTINUATION_LIMIT);
  EXPECT_LE(e, CONTINUATION_LIMIT);
  for (int i = 0; i < 1000; ++i) update_entry(e, -29952, CONTINUATION_LIMIT);
  EXPECT_GE(e, -CONTINUATION_LIMIT);
}

TEST(HistoryRules, PieceSlotsAndMoveIndexes) {
  EXPECT_EQ(piece_history_index(NO_PIECE), 0);
  EXPECT_EQ(piece_history_index(make_piece(WHITE, ALFIL)), 0);  // type 7 shares the empty slot
  EXPECT_EQ(piece_history_index(make_piece(WHITE, FERS_ALFIL)), 1);
  EXPECT_EQ(piece_history_index(make_piece(WHITE, KING)), 7);
  // Black slots lie 8 above the white ones: the kings are at 7 and 15.
  EXPECT_EQ(piece_history_index(make_piece(BLACK, KING)), 15);
  EXPECT_EQ(piece_history_index(make_piece(BLACK, PAWN)), 9);
  // Drops count as coming from square 120, and 120 * 128 = 15360. That puts them above a board
  // move from square 119, whose index below is 15350.
  EXPECT_EQ(from_to_index(encode_move(MOVE_DROP, 0, 37, PAWN, PAWN)), 15360 + 37);
  EXPECT_EQ(from_to_index(encode_move(MOVE_NORMAL, 119, 118)), 119 * 128 + 118);
  EXPECT_FALSE(is_real_move(NO_MOVE));
  EXPECT_FALSE(is_real_move(NULL_MOVE));
  EXPECT_TRUE(is_real_move(encode_move(MOVE_SPECIAL, 4, 4)));   // a pass
  // A normal move must change squares. The same squares under MOVE_SPECIAL are a pass, which is
  // real.
  EXPECT_FALSE(is_real_move(encode_move(MOVE_NORMAL, 4, 4)));
  EXPECT_TRUE(is_real_move(encode_move(MOVE_DROP, 0, 0, PAWN, PAWN)));  // from counts as 120
}

}  // namespace
}  // namespace Corvantis
