#include "search/time_manager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Corvantis {
namespace {

struct Plan {
  const char* name;
  std::int64_t wtime, winc;
  int movesToGo, ply;
  TimeOptions options;
  std::int64_t optimum, maximum;
};

TEST(TimeManager, ClockForms) {
  const Plan plans[] = {
      // timeLeft 480, optScale 0.015675: optimum 7, maximum 4 x 7.
      {"sudden death", 1000, 0, 0, 0, {}, 7, 28},
      // A clock below the overhead terms still leaves one millisecond.
      {"clock below overhead", 100, 0, 0, 0, {}, 0, 0},
      // timeLeft = 60000 + 49 * 1000 - 520 = 108480; optScale = 0.0084 + sqrt(43) * 0.0042.
      {"increment", 60000, 1000, 0, 40, {}, 3898, 27286},
      // mtg 20: timeLeft = 30000 - 220 = 29780; optScale = 0.8 / 20 = 0.04.
      {"moves to go", 30000, 0, 20, 0, {}, 1191, 4406},
      // Ponder adds a quarter to the optimum.
      {"ponder", 1000, 0, 0, 0, {10, 100, 0, true}, 8, 28},
      // Slow Mover 50 halves the usable time.
      {"slow mover", 60000, 0, 0, 0, {10, 50, 0, false}, 466, 1864},
  };
  for (const Plan& p : plans) {
    SearchLimits limits;
    limits.time[WHITE] = p.wtime;
    limits.inc[WHITE] = p.winc;
    limits.movesToGo = p.movesToGo;
    TimeManager tm;
    tm.plan(limits, WHITE, p.ply, p.options, PartnerClock{});
    EXPECT_EQ(tm.optimumTime, p.optimum) << p.name;
    EXPECT_EQ(tm.maximumTime, p.maximum) << p.name;
  }
}

TEST(TimeManager, ByoyomiPeriodStaysWithinTheClock) {
  // "go byoyomi 5000" with an empty main clock arrives as 5,000 ms on the
  // clock and 5,000 ms increment: the clock share 0.2 x 5000 / timeLeft
  // rules, and the maximum stays under 0.8 x clock - overhead.
  SearchLimits limits;
  limits.time[BLACK] = 5000;
  limits.inc[BLACK] = 5000;
  TimeManager tm;
  tm.plan(limits, BLACK, 11, TimeOptions{}, PartnerClock{});
  EXPECT_EQ(tm.optimumTime, 1000);
  EXPECT_EQ(tm.maximumTime, 3990);
}

TEST(TimeManager, NodestimeKeepsARunningBudget) {
  TimeManager tm;
  TimeOptions options{10, 100, 100, false};
  SearchLimits limits;
  limits.time[BLACK] = 60000;
  limits.inc[BLACK] = 10;
  tm.plan(limits, BLACK, 0, options, PartnerClock{});
  EXPECT_EQ(tm.availableNodes, 6000000);
  EXPECT_EQ(limits.time[BLACK], 6000000);
  EXPECT_EQ(limits.inc[BLACK], 1000);
  EXPECT_EQ(limits.nodesPerMs, 100);

  tm.availableNodes = 123456;  // what the last search left
  SearchLimits next;
  next.time[BLACK] = 999999;
  tm.plan(next, BLACK, 2, options, PartnerClock{});
  EXPECT_EQ(next.time[BLACK], 123456);
}

TEST(TimeManager, TwoBoardsWithoutPartnerClockCapsTheTimeLeft) {
  SearchLimits limits;
  limits.time[WHITE] = 600000;
  PartnerClock partner;
  partner.twoBoards = true;
  TimeManager tm, plain;
  tm.plan(limits, WHITE, 0, TimeOptions{}, partner);
  SearchLimits same = limits;
  plain.plan(same, WHITE, 0, TimeOptions{}, PartnerClock{});
  // timeLeft 5000: the optimum scale is taken of 5,000 ms, not of ten minutes.
  EXPECT_EQ(tm.optimumTime, std::int64_t(5000 * (0.0084 + 1.7320508075688772 * 0.0042)));
  EXPECT_GT(plain.optimumTime, tm.optimumTime);
  partner.partnerAskedFast = true;
  tm.plan(limits, WHITE, 0, TimeOptions{}, partner);
  EXPECT_EQ(tm.optimumTime, std::int64_t(1250 * (0.0084 + 1.7320508075688772 * 0.0042)));
}

// Clocks and increments at the ends of their range, with the largest option
// values: the plan must still give the engine time to think, never a
// negative or wrapped budget.
TEST(TimeManager, ExtremeClocksPlanWithoutOverflow) {
  constexpr std::int64_t BIG = INT64_MAX;
  struct Case {
    const char* name;
    std::int64_t time, inc;
    int movesToGo;
    TimeOptions options;
  };
  const Case cases[] = {
      {"largest clock", BIG, 0, 0, {}},
      {"largest increment", 60000, BIG, 0, {}},
      {"both, moves to go", BIG, BIG, 40, {}},
      {"slow mover 1000", BIG / 2, BIG / 2, 0, {5000, 1000, 0, true}},
      {"nodestime", BIG, BIG, 0, {10, 100, 10000, false}},
  };
  for (const Case& c : cases) {
    SearchLimits limits;
    limits.time[WHITE] = c.time;
    limits.inc[WHITE] = c.inc;
    limits.movesToGo = c.movesToGo;
    TimeManager tm;
    tm.plan(limits, WHITE, 10, c.options, PartnerClock{});
    EXPECT_GT(tm.optimumTime, 1000) << c.name;
    EXPECT_GE(tm.maximumTime, tm.optimumTime) << c.name;
    EXPECT_GT(limits.time[WHITE], 0) << c.name;
    EXPECT_GE(limits.inc[WHITE], 0) << c.name;
  }
}

TEST(TimeManager, StopDecision) {
  TimeManager tm;
  tm.maximumTime = 170;
  struct Case {
    const char* name;
    std::int64_t wtime, moveTime;
    std::uint64_t nodeLimit;
    std::int64_t elapsed;
    std::uint64_t nodes;
    bool pondering, stopOnPonderhit, stops;
  };
  const Case cases[] = {
      // The clock stops 10 ms before the maximum, to leave room for the wind-down.
      {"clock, inside the reserve", 225, 0, 0, 160, 0, false, false, false},
      {"clock, past the reserve", 225, 0, 0, 161, 0, false, false, true},
      {"ponderhit after the time ran out", 225, 0, 0, 5, 0, false, true, true},
      {"pondering never stops on time", 225, 0, 0, 100000, 0, true, true, false},
      // A fixed move time ignores the clock's maximum.
      {"movetime not reached", 0, 100, 0, 99, 0, false, false, false},
      {"movetime reached", 0, 100, 0, 100, 0, false, false, true},
      {"node limit not reached", 0, 0, 500, 100000, 499, false, false, false},
      {"node limit reached", 0, 0, 500, 0, 500, false, false, true},
      {"no limit at all", 0, 0, 0, 100000, 1u << 30, false, false, false},
  };
  for (const Case& c : cases) {
    SearchLimits limits;
    limits.time[BLACK] = c.wtime;  // either colour's clock turns time management on
    limits.moveTime = c.moveTime;
    limits.nodes = c.nodeLimit;
    EXPECT_EQ(limits_reached(limits, tm, c.elapsed, c.nodes, c.pondering, c.stopOnPonderhit), c.stops) << c.name;
  }
}

TEST(TimeManager, CheckIntervalFollowsTheNodeLimit) {
  SearchLimits limits;
  EXPECT_EQ(limit_check_interval(limits), 1024);
  limits.nodes = 500;  // below 1,024 nodes every node checks
  EXPECT_EQ(limit_check_interval(limits), 0);
  limits.nodes = 100000;
  EXPECT_EQ(limit_check_interval(limits), 97);
  limits.nodes = 1u << 30;
  EXPECT_EQ(limit_check_interval(limits), 1024);
}

}  // namespace
}  // namespace Corvantis
