/*
 * Runs whole searches through the thread pool and checks the score, line, node count, completed
 * depth and printed text. A test usually sets up a Game and passes limits to run_search, which
 * launches, waits and gathers a SearchResult. Tests that must act while the search is still
 * running launch the pool themselves, then stop it and wait. The pool and the selected variant
 * outlive a test, so the fixture selects chess again each time, and the test that resizes the pool
 * sets it back to one thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "eval/endgame.h"
#include "eval/psqt.h"
#include "position/hash_keys.h"
#include "position/movegen.h"
#include "position/notation.h"
#include "position/position.h"
#include "rules/attacks.h"
#include "rules/piece_catalogue.h"
#include "rules/variant.h"
#include "rules/variant_catalogue.h"
#include "position/test_dialect.h"
#include "search/test_search.h"
#include "search/thread_pool.h"
#include "search/transposition_table.h"

namespace Corvantis {
namespace {

using Testing::Game;
using Testing::start_engine;
using Testing::use_variant;

// Score and line come from the thread whose move was chosen, while completedDepth is the main
// thread's, so the two can stem from different threads.
struct SearchResult {
  std::string output;
  Value score;
  std::vector<Move> pv;
  std::uint64_t nodes;
  int completedDepth;
};

// Blocks until the search has ended, so the limits must hold something that ends it. The start
// time is stamped here and replaces the one given. The capture buffer is local, which is another
// reason to wait before returning.
SearchResult run_search(Game& game, const SearchLimits& given, const SearchSettings& settings = SearchSettings()) {
  SearchLimits limits = given;
  limits.startTime = now_ms();
  Testing::CapturedLines lines;
  SearchSettings withSink = settings;
  withSink.output = lines.sink();
  thread_pool.launch_search(game.pos, game.states, limits, withSink);
  thread_pool.wait_for_search_finished();
  SearchResult r;
  r.output = lines.take();
  const MainThread* main = thread_pool.main();
  // Without a chosen thread the main thread's candidates are used.
  const Thread* best = main->bestThread ? main->bestThread : main;
  r.score = best->rootCandidates[0].score;
  r.pv = best->rootCandidates[0].pv;
  r.nodes = thread_pool.nodes_searched();
  r.completedDepth = main->completedDepth;
  return r;
}

SearchLimits depth_limit(int d) {
  SearchLimits l;
  l.depth = d;
  return l;
}

std::string last_line(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  // If no line feed is left, rfind returns npos, and adding 1 wraps it to 0, so the whole text is
  // returned. For "a\nb\n" the result is "b".
  return t.substr(t.rfind('\n') + 1);
}

class SearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_engine(); }
  void SetUp() override { use_variant("chess"); }
};

struct MateCase {
  const char* variant;
  const char* fen;
  int plies;  // plies to mate
  int depth;
};

// Plays the line on a copy and checks that every move is legal and that the
// game is over at its end (mate, or a rule such as Janggi's two passes).
void expect_line_wins(const MateCase& c, const std::vector<Move>& pv) {
  Game g(c.fen);
  // One record per move, created before the loop, so they all last as long as the moves played on
  // this copy.
  std::deque<PlyState> states(pv.size());
  for (std::size_t i = 0; i < pv.size(); ++i) {
    const HeapMoveList legal(g.pos);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_TRUE(legal.contains(pv[i])) << c.variant << " ply " << i;
    g.pos.apply_move(pv[i], states[i], g.pos.checks_opponent(pv[i]));
  }
  Value result;
  // The rule-based result is tried first; an empty legal-move list covers a mate that it doesn't
  // report.
  const bool ended = g.pos.automatic_result(result, 0) || HeapMoveList(g.pos).empty();
  EXPECT_TRUE(ended) << c.variant << ": the line does not end the game";
}

TEST_F(SearchTest, FindsShortMatesInSeveralVariants) {
  // plies 0: some mate, its length checked against the score and the line.
  const MateCase cases[] = {
      {"chess", "7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 3, 6},
      {"chess", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, 4},
      {"crazyhouse", "6k1/5ppp/8/8/8/8/8/6K1[R] w - - 0 1", 1, 4},
      {"shogi", "4k4/9/4P4/9/9/9/9/9/4K4[G] w - - 0 1", 1, 4},
      {"xiangqi", "4k4/9/9/9/9/9/9/9/R8/R3K4 w - - 0 1", 0, 8},
      {"janggi", "4k4/9/9/9/9/9/9/9/9/RR1K5 w - - 0 1", 0, 8},
  };
  for (const MateCase& c : cases) {
    use_variant(c.variant);
    Game g(c.fen);
    const SearchResult r = run_search(g, depth_limit(c.depth));
    // This must hold before the length checks, which read the score as a distance to mate.
    // MATE_VALUE is 32000, so a mate in 3 plies scores 31997 and needs a line of exactly 3 moves.
    ASSERT_GT(r.score, MATE_IN_MAX_PLY) << c.variant << " " << c.fen << "\n" << r.output;
    if (c.plies) {
      EXPECT_EQ(r.score, MATE_VALUE - c.plies) << c.variant;
    }
    ASSERT_EQ(int(r.pv.size()), MATE_VALUE - r.score) << c.variant;
    expect_line_wins(c, r.pv);
    EXPECT_EQ(last_line(r.output).rfind("bestmove ", 0), 0u) << r.output;
  }
}

TEST_F(SearchTest, DepthLimitEndsAfterThatIteration) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const SearchResult r = run_search(g, depth_limit(3));
  EXPECT_EQ(r.completedDepth, 3);
  // The space after the number keeps "depth 3 " from matching a depth such as 30.
  EXPECT_NE(r.output.find("info depth 3 "), std::string::npos);
  EXPECT_EQ(r.output.find("info depth 4 "), std::string::npos);
}

TEST_F(SearchTest, MateLimitStopsOnceTheMateIsFound) {
  Game g("7k/8/5K2/8/8/8/8/6R1 w - - 0 1");
  SearchLimits limits;
  // Two moves are three plies, White, Black, White, hence the expected 31997. No other limit is
  // set, so only the mate limit can end this search.
  limits.mate = 2;
  const SearchResult r = run_search(g, limits);
  EXPECT_EQ(r.score, MATE_VALUE - 3);
  EXPECT_LE(r.completedDepth, 4);
}

TEST_F(SearchTest, NodeLimitStopsSoonAfterTheCount) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits;
  limits.nodes = 500;
  const SearchResult r = run_search(g, limits);
  EXPECT_GE(r.nodes, 500u);
  EXPECT_LT(r.nodes, 600u) << "the limit is checked at every node below 1,024 nodes";
  EXPECT_EQ(last_line(r.output).rfind("bestmove ", 0), 0u);
}

TEST_F(SearchTest, MoveTimeStopsTheSearch) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits;
  limits.moveTime = 100;
  const auto t0 = std::chrono::steady_clock::now();
  const SearchResult r = run_search(g, limits);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // Both clocks count whole milliseconds, so the stop may read one short.
  EXPECT_GE(ms, 95);
  // Only a hang is caught here: on a busy machine the process may be held
  // off the processor for seconds.
  EXPECT_LT(ms, 60000) << "a 100 ms search must not run on";
  // The first and last match being the same means there is no second bestmove line. With no match
  // both are npos and compare equal, so the next check is needed too.
  EXPECT_EQ(r.output.find("bestmove "), r.output.rfind("bestmove ")) << r.output;
  EXPECT_EQ(last_line(r.output).rfind("bestmove ", 0), 0u);
}

TEST_F(SearchTest, InfiniteSearchRunsUntilStop) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits;
  // run_search would never return here, as it waits before anyone can call stop, so the launch is
  // written out.
  limits.infinite = 1;
  limits.startTime = now_ms();
  Testing::CapturedLines lines;
  SearchSettings settings;
  settings.output = lines.sink();
  thread_pool.launch_search(g.pos, g.states, limits, settings);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(thread_pool.main()->searching);
  thread_pool.stop_search();
  thread_pool.wait_for_search_finished();
  // The lines are taken only after the wait, when the search has written its last one.
  const std::string out = lines.take();
  EXPECT_EQ(last_line(out).rfind("bestmove ", 0), 0u) << out;
}

TEST_F(SearchTest, FinishedGamesReportTheResult) {
  struct Case { const char* fen; const char* uci; const char* xboard; };
  const Case cases[] = {
      // Black is mated; then a stalemate.
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0\nbestmove (none)", "1-0 {White wins}"},
      {"7k/8/6QK/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0\nbestmove (none)", "1/2-1/2 {Draw}"},
  };
  // The output is compared in full, so any extra line fails the test. The XBoard game is built and
  // searched inside the scope that sets the dialect.
  for (const Case& c : cases) {
    Game g(c.fen);
    SearchResult r = run_search(g, depth_limit(5));
    // Outside XBoard a search starts by naming the evaluation in use.
    EXPECT_EQ(r.output, "info string classical evaluation enabled\n" + std::string(c.uci) + "\n");
    {
      Testing::ScopedDialect xboard(DIALECT_XBOARD);
      Game x(c.fen);
      r = run_search(x, depth_limit(5));
    }
    EXPECT_EQ(r.output, std::string(c.xboard) + "\n");
  }
}

TEST_F(SearchTest, ThinkingLinesFollowTheDialect) {
  Game g("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  SearchResult r;
  {
    // The dialect holds only for this block, so the second search below prints UCI lines again.
    Testing::ScopedDialect xboard(DIALECT_XBOARD);
    r = run_search(g, depth_limit(2));
  }
  // depth, score, centiseconds, nodes, selective depth, speed, tablebase hits, a tab, the line
  EXPECT_TRUE(std::regex_search(r.output, std::regex("(^|\\n)1 100001 \\d+ \\d+ \\d+ \\d+ 0\t d1d8\\n")))
      << r.output;
  EXPECT_EQ(last_line(r.output), "move d1d8");

  Game u("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  r = run_search(u, depth_limit(2));
  // The pattern has no room for a bound mark, win/draw/loss figures or "hashfull". The last is
  // printed once the elapsed figure passes 1000, so this search has to finish within about a
  // second.
  EXPECT_TRUE(std::regex_search(
      r.output, std::regex("info depth 2 seldepth \\d+ multipv 1 score mate 1 nodes \\d+ nps \\d+ tbhits 0 time \\d+ pv d1d8\\n")))
      << r.output;
}

TEST_F(SearchTest, MultiPvReportsEachRootMoveOnce) {
  // Two legal moves: MultiPV 3 gives two lines per iteration.
  SearchSettings threeLines;
  // format_pv_line caps the count at the number of root candidates: min(3, 2) gives 2 lines, so
  // "multipv 3" must not appear.
  threeLines.multiPV = 3;
  Game g("k7/8/2K5/8/8/8/8/7R b - - 0 1");
  const SearchResult r = run_search(g, depth_limit(4), threeLines);
  EXPECT_NE(r.output.find("info depth 4 seldepth"), std::string::npos);
  EXPECT_NE(r.output.find(" multipv 2 "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(" multipv 3 "), std::string::npos) << r.output;
}

TEST_F(SearchTest, WeakenedPlayReportsOneLineAndPlaysALegalMove) {
  SearchSettings weakest;
  weakest.skillLevel = 0;
  Game g("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10");
  const SearchResult r = run_search(g, depth_limit(4), weakest);
  // The number of printed lines follows settings.multiPV, which stays 1 here however many moves
  // are searched.
  EXPECT_EQ(r.output.find(" multipv 2 "), std::string::npos) << "four lines searched, one reported";
  Game check("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10");
  EXPECT_TRUE(HeapMoveList(check.pos).contains(r.pv[0]));
  // The bestmove line must agree with the stored line: its first move, and a ponder move only if
  // there is a second.
  EXPECT_EQ(last_line(r.output), "bestmove " + format_move(check.pos, r.pv[0]) +
                                     (r.pv.size() > 1 ? " ponder " + format_move(check.pos, r.pv[1]) : ""));
}

TEST_F(SearchTest, SearchMovesAndBanMovesRestrictTheRoot) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits = depth_limit(4);
  // Files and ranks count from 0, so (0, 1) is a2 and (0, 2) is a3.
  limits.searchMoves = {encode_move(MOVE_NORMAL, square_at(0, 1), square_at(0, 2))};  // a2a3
  SearchResult r = run_search(g, limits);
  // "bestmove a2a3" is 13 characters long; the cut drops a ponder move that may follow.
  EXPECT_EQ(last_line(r.output).substr(0, 13), "bestmove a2a3");

  Game h("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits banned = depth_limit(2);
  // Bans 19 of the 20 opening moves, leaving only h2h4, from (7, 1) to (7, 3), for the root.
  for (const ScoredMove& sm : HeapMoveList(h.pos))
    if (sm.move != encode_move(MOVE_NORMAL, square_at(7, 1), square_at(7, 3))) banned.banMoves.push_back(sm.move);
  r = run_search(h, banned);
  EXPECT_EQ(last_line(r.output).substr(0, 13), "bestmove h2h4");
}

TEST_F(SearchTest, SameSearchFromAClearedStateCountsTheSameNodes) {
  std::uint64_t counts[2];
  for (std::uint64_t& n : counts) {
    // Both runs must start from the same state; otherwise the second could use what the first left
    // behind and count different nodes.
    reset_search_state("<empty>");
    Game g("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10");
    n = run_search(g, depth_limit(7)).nodes;
  }
  EXPECT_EQ(counts[0], counts[1]);
  // Guards against two counts that agree only because hardly anything was searched.
  EXPECT_GT(counts[0], 1000u);
}

TEST_F(SearchTest, ThreadCountChangeWaitsForTheRunningSearch) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits;
  limits.infinite = 1;
  limits.startTime = now_ms();
  thread_pool.launch_search(g.pos, g.states, limits, SearchSettings());  // lines dropped
  // Atomic because the resizer thread writes it while this thread reads it.
  std::atomic<bool> resized{false};
  std::thread resizer([&resized] {
    on_threads_changed(3, 16);
    resized = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(resized.load()) << "the pool must not be rebuilt under a running search";
  // The stop must come before the join: the resizer waits for the search to end, and an infinite
  // search ends only when told to, so joining first would hang.
  thread_pool.stop_search();
  resizer.join();
  EXPECT_EQ(thread_pool.size(), 3u);

  // Three threads search and vote; the result is still a legal move.
  Game h("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10");
  SearchLimits timed;
  timed.moveTime = 200;
  const SearchResult r = run_search(h, timed);
  Game check("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10");
  EXPECT_TRUE(HeapMoveList(check.pos).contains(r.pv[0]));
  // Later tests share this pool, so it goes back to one thread.
  on_threads_changed(1, 16);
  EXPECT_EQ(thread_pool.size(), 1u);
}

TEST_F(SearchTest, PerftCountsLeavesPerRootMove) {
  Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits;
  limits.perft = 3;
  const SearchResult r = run_search(g, limits);
  EXPECT_NE(r.output.find("e2e4: 600\n"), std::string::npos) << r.output;
  // 8902 is the known leaf count at depth 3 from the chess starting position, and 600 of those
  // leaves follow e2e4.
  EXPECT_NE(r.output.find("\nNodes searched: 8902\n\n"), std::string::npos) << r.output;
  // Calls the counter directly on the same position: 20 White moves with 20 replies each give 400.
  EXPECT_EQ(count_perft_leaves(g.pos, 2), 400u);
}

}  // namespace
}  // namespace Corvantis
