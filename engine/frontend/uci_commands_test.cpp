/*
 * Feeds single "go" lines to parse_go and checks the limits, the ponder flag and the return value
 * that come back. The fixture's parse wraps each line in a stream and writes into one limits
 * object that the calls of a test share, so the expectations hold only if parse_go clears what the
 * previous line left. Dialect, option and side to move decide where a clock word lands, so tests
 * set them before parsing.
 */
#include "frontend/uci_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "frontend/options.h"
#include "position/notation.h"
#include "position/position.h"
#include "position/test_dialect.h"
#include "search/search_limits.h"

namespace Corvantis {
namespace {

// "go" parsing needs only the side to move of the position.
class GoParsing : public ::testing::Test {
 protected:
  void SetUp() override {
    pos = std::make_unique<Position>();
    pos->activeColor = WHITE;
  }
  void TearDown() override {
    // The option table outlives the test, so a switch to seconds would leak into later tests. The
    // pointer check covers a table without this option.
    if (EngineOption* o = option_table.find("usemillisec")) o->replace_default("true");
  }

  bool parse(const std::string& line, std::vector<Move> bans = {}) {
    std::istringstream words(line);
    return parse_go(*pos, words, bans, limits, ponder);
  }

  std::unique_ptr<Position> pos;
  SearchLimits limits;
  bool ponder = false;
  Testing::ScopedDialect dialect{DIALECT_UCI};
};

TEST_F(GoParsing, ClockWordsAndLimits) {
  EXPECT_TRUE(parse("wtime 1000 btime 2000 winc 10 binc 20 movestogo 30"));
  EXPECT_EQ(limits.time[WHITE], 1000);
  EXPECT_EQ(limits.time[BLACK], 2000);
  EXPECT_EQ(limits.inc[WHITE], 10);
  EXPECT_EQ(limits.inc[BLACK], 20);
  EXPECT_EQ(limits.movesToGo, 30);

  // The unknown word is skipped without ending the reading, so perft still arrives. The node count
  // needs more than 32 bits.
  EXPECT_TRUE(parse("depth 7 nodes 123456789012 movetime 500 mate 3 unknownword perft 2"));
  EXPECT_EQ(limits.depth, 7);
  EXPECT_EQ(limits.nodes, 123456789012u);
  EXPECT_EQ(limits.moveTime, 500);
  EXPECT_EQ(limits.mate, 3);
  EXPECT_EQ(limits.perft, 2);

  EXPECT_FALSE(parse("infinite"));
  EXPECT_EQ(limits.infinite, 1);
  // The clocks alone would make the search finite; "ponder" turns the result to false.
  EXPECT_FALSE(parse("ponder wtime 100 btime 100"));
  EXPECT_TRUE(ponder);
  EXPECT_FALSE(parse(""));
}

TEST_F(GoParsing, BansAreCopiedAndStartTimeStamped) {
  const std::int64_t before = now_ms();
  parse("depth 1", {Move(123), NO_MOVE});
  EXPECT_EQ(limits.banMoves, (std::vector<Move>{Move(123), NO_MOVE}));
  EXPECT_GE(limits.startTime, before);
}

TEST_F(GoParsing, UsiFirstPlayerIsBlack) {
  dialect.set(DIALECT_USI);
  // The "w" words belong to the first player, so wtime 1000 lands on BLACK here.
  parse("wtime 1000 btime 2000 winc 1 binc 2");
  EXPECT_EQ(limits.time[BLACK], 1000);
  EXPECT_EQ(limits.time[WHITE], 2000);
  EXPECT_EQ(limits.inc[BLACK], 1);
  EXPECT_EQ(limits.inc[WHITE], 2);
}

TEST_F(GoParsing, UcciClockWordsAndByoyomi) {
  option_table["usemillisec"].assign_definition(EngineOption::make_check(true));
  option_table["usemillisec"].replace_default("false");
  pos->activeColor = BLACK;
  // "time" belongs to the side to move, "opptime" to the other. With usemillisec off they count
  // seconds: 30 becomes 30000.
  parse("time 30 opptime 40 increment 2 oppincrement 3");
  EXPECT_EQ(limits.time[BLACK], 30000);
  EXPECT_EQ(limits.time[WHITE], 40000);
  EXPECT_EQ(limits.inc[BLACK], 2000);
  EXPECT_EQ(limits.inc[WHITE], 3000);

  // These words stay in milliseconds though usemillisec is still off. Byoyomi is added to both
  // clocks (100 + 5000 = 5100) and becomes both increments.
  parse("wtime 100 btime 200 byoyomi 5000");
  EXPECT_EQ(limits.time[WHITE], 5100);
  EXPECT_EQ(limits.time[BLACK], 5200);
  EXPECT_EQ(limits.inc[WHITE], 5000);
  EXPECT_EQ(limits.inc[BLACK], 5000);
  // A later clock word overwrites the addition.
  parse("byoyomi 5000 btime 7");
  EXPECT_EQ(limits.time[BLACK], 7);
}

TEST_F(GoParsing, ClockWordsAreHeldToTheClockLimit) {
  parse("wtime 9223372036854775807 btime -9223372036854775808 winc 9223372036854775807 movetime 9223372036854775807");
  EXPECT_EQ(limits.time[WHITE], CLOCK_LIMIT_MS);
  EXPECT_EQ(limits.time[BLACK], -CLOCK_LIMIT_MS);
  EXPECT_EQ(limits.inc[WHITE], CLOCK_LIMIT_MS);
  EXPECT_EQ(limits.moveTime, CLOCK_LIMIT_MS);
  // The sum, 2147484647, no longer fits a 32-bit int.
  parse("wtime 1000 byoyomi 2147483647");
  EXPECT_EQ(limits.time[WHITE], 1000 + 2147483647LL);

  option_table["usemillisec"].assign_definition(EngineOption::make_check(true));
  option_table["usemillisec"].replace_default("false");
  // Multiplying the first value by 1000 would overflow 64 bits, so the limit has to apply without
  // relying on that product.
  parse("time 9223372036854775807 opptime 9223372036854 increment -9223372036854775807");
  EXPECT_EQ(limits.time[WHITE], CLOCK_LIMIT_MS);
  EXPECT_EQ(limits.time[BLACK], CLOCK_LIMIT_MS);
  EXPECT_EQ(limits.inc[WHITE], -CLOCK_LIMIT_MS);
}

TEST_F(GoParsing, MissingOrMalformedNumbersEndTheLine) {
  struct Case {
    const char* line;
    std::int64_t whiteTime;
    int depth;
  };
  const Case cases[] = {
      {"wtime", 0, 0},
      {"wtime abc depth 5", 0, 0},
      {"depth 5 wtime", 0, 5},
      {"wtime 12x depth 5", 0, 0},
      {"depth 99999999999 wtime 5", 0, 0},
      {"wtime 300 depth -", 300, 0},
      {"wtime +300 depth 2", 300, 2},
      {"byoyomi 99999999999 depth 3", 0, 0},
  };
  // Words before the bad number keep their effect, those after it are not read: "wtime 300 depth
  // -" leaves 300 and 0. A number too large for depth or byoyomi counts as malformed, unlike an
  // oversized wtime, which is clamped.
  for (const Case& c : cases) {
    parse(c.line);
    EXPECT_EQ(limits.time[WHITE], c.whiteTime) << c.line;
    EXPECT_EQ(limits.depth, c.depth) << c.line;
  }
}

}  // namespace
}  // namespace Corvantis
