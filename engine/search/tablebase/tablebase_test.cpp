/*
 * Checks the prober while no table is held: the path text survives a reset, probes settle only
 * what needs no lookup, and a search start switches probing off. The suite starts the engine once,
 * and each test selects chess before building its positions.
 */
#include "search/tablebase/tablebase.h"

#include <gtest/gtest.h>

#include "search/test_search.h"

namespace Corvantis {
namespace {

class TablebaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::start_engine(); }
  void SetUp() override { Testing::use_variant("chess"); }
};

TEST_F(TablebaseTest, ResetKeepsThePathAndRegistersNothing) {
  // The texts must come back unchanged, with no special treatment of "<empty>" or the empty
  // string.
  for (const char* path : {"/tmp/syzygy;/nowhere", "<empty>", ""}) {
    reset_tablebases(path);
    EXPECT_EQ(tablebase_path(), path);
    EXPECT_EQ(largest_table_piece_count, 0);
  }
}

TEST_F(TablebaseTest, ProbesWithoutTables) {
  struct Case {
    const char* fen;
    ProbeState state;
  };
  // Two pieces are a draw without a lookup; anything more needs a table.
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", PROBE_SUCCESS},
      {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", PROBE_FAILED},
  };
  for (const Case& c : cases) {
    Testing::Game g(c.fen);
    ProbeState state;
    EXPECT_EQ(probe_win_draw_loss(g.pos, state), WDL_DRAW) << c.fen;
    EXPECT_EQ(state, c.state) << c.fen;
    // Zero in both cases, but for different reasons: a draw for the bare kings, a failed lookup
    // once the rook is there.
    EXPECT_EQ(probe_distance_to_zero(g.pos, state), 0);
    EXPECT_EQ(g.pos.write_fen(), Testing::Game(c.fen).pos.write_fen()) << "the probe leaves the position as it was";
  }
}

TEST_F(TablebaseTest, SearchStartCutsTheProbeLimitToZero) {
  Testing::Game g("8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
  RootCandidates rc;
  rc.emplace_back(encode_move(MOVE_NORMAL, square_at(0, 0), square_at(0, 7)));
  // Three pieces exceed the limit after it is cut to 0, so no ranking is attempted.
  rank_root_candidates_by_tablebase(g.pos, rc, SearchSettings());
  EXPECT_EQ(tablebase_piece_limit, 0);
  EXPECT_EQ(tablebase_probe_depth, 0);
  EXPECT_FALSE(root_in_tablebase);
  EXPECT_EQ(rc[0].tbRank, 0);
}

}  // namespace
}  // namespace Corvantis
