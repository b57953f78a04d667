// The search layer's test helpers: a game holds its variant's tables, so a
// switch to another variant while it exists fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "search/test_search.h"

namespace Corvantis {
namespace {

TEST(Game, HoldsItsVariantsTablesWhileItExists) {
  Testing::start_engine();
  ASSERT_TRUE(Testing::use_variant("chess"));
  {
    Testing::Game chess("startpos");
    EXPECT_NONFATAL_FAILURE(Testing::use_variant("janggi"),
                            "1 game(s) of chess still alive when the tables are switched to janggi");
  }
  EXPECT_TRUE(Testing::use_variant("xiangqi"));
  Testing::Game xiangqi("startpos");
  EXPECT_EQ(xiangqi.pos.write_fen(), variant_catalogue.find("xiangqi")->startFen);
  EXPECT_TRUE(Testing::use_variant("xiangqi")) << "the game's own variant may be switched in again";
}

}  // namespace
}  // namespace Corvantis
