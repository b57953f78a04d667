// The search's messages to a bughouse partner at its time decisions.

#include "search/partner_talk.h"

#include <gtest/gtest.h>

#include <string>

#include "search/partner_link.h"
#include "search/test_search.h"

namespace Corvantis {
namespace {

// One time decision: the flags before it, the value and clocks it sees, the message expected and
// the flags afterwards. The rows sit close to the limits. A value of -2753 is one short of the
// losing band and ends the "sit", while 3001 is one past the winning band and ends "fast". With
// 50000 ms left, "fast" is sent against 45000 and withheld against 55000.
struct TalkCase {
  const char* name;
  bool toldDead, askedSitMating, toldFast, askedSitLosing;
  Value best;
  std::int64_t clock, opponentClock, partnerTime, partnerOpponentTime;
  const char* told;  // the one state change, "" for none
  // partnerFastAfter is compared with partnerAsksFast, which the losing "sit" changes along with
  // its own flag.
  bool toldDeadAfter, askedSitMatingAfter, toldFastAfter, askedSitLosingAfter, partnerFastAfter;
};

// clock 60 s, 10 s searched: 50 s remaining.
const TalkCase TALK_CASES[] = {
    {"mated: dead", false, false, false, false, -31990, 60000, 40000, 0, 0, "dead", true, false, false, false, false},
    {"no longer mated: x", true, false, false, false, 0, 60000, 40000, 0, 0, "x", false, false, false, false, false},
    {"still mated: no news", true, false, false, false, -31990, 60000, 40000, 0, 0, "", true, false, false, false,
     false},
    {"mating, opponent short: sit", false, false, false, false, 31990, 60000, 40000, 90000, 0, "sit", false, true,
     false, false, false},
    {"mating, opponent has more than the partner: no sit", false, false, false, false, 31990, 60000, 40000, 30000,
     0, "", false, false, false, false, false},
    {"mate gone: x", false, true, false, false, 100, 60000, 40000, 90000, 0, "x", false, false, false, false, false},
    {"winning with time: fast", false, false, false, false, 2800, 60000, 40000, 0, 45000, "fast", false, false,
     true, false, false},
    {"winning, less time than the partner's opponent: no fast", false, false, false, false, 2800, 60000, 40000, 0,
     55000, "", false, false, false, false, false},
    {"edge gone: slow", false, false, true, false, 3001, 60000, 40000, 0, 45000, "slow", false, false, false,
     false, false},
    {"losing, opponent has time: sit and hurry", false, false, false, false, -2800, 60000, 40000, 30000, 0, "sit",
     false, false, false, true, true},
    {"losing no more: x", false, false, false, true, -2753, 60000, 40000, 30000, 0, "x", false, false, false,
     false, false},
};

TEST(PartnerTalk, OneStateChangePerTimeDecision) {
  for (const TalkCase& c : TALK_CASES) {
    SCOPED_TRACE(c.name);
    PartnerLink link;
    // The clock lines go only to an engine partner, so without this flag the expected text would
    // lack its first two lines.
    link.partnerIsEngine.store(true);
    link.toldDead.store(c.toldDead);
    link.askedSitMating.store(c.askedSitMating);
    link.toldFast.store(c.toldFast);
    link.askedSitLosing.store(c.askedSitLosing);
    // Talking sets these two flags together, so a row that starts with a losing "sit" must start
    // with both for the "x" to be seen clearing both.
    link.partnerAsksFast.store(c.askedSitLosing);
    link.partnerTime.store(c.partnerTime);
    link.partnerOpponentTime.store(c.partnerOpponentTime);

    Testing::CapturedLines lines;
    talk_at_time_decision(link, lines.sink(), c.best, c.clock, c.opponentClock, 10000);
    const std::string out = lines.take();

    // All rows share the clocks 60000 and 40000 and 10000 searched, so these lines are the same
    // for each: 50000 / 10 and 40000 / 10.
    std::string expected = "tellics ptell time 5000\ntellics ptell otim 4000\n";
    if (*c.told) expected += std::string("tellics ptell ") + c.told + "\n";
    // The whole output is compared, so a row with an empty message also proves that nothing more
    // was sent.
    EXPECT_EQ(out, expected);
    EXPECT_EQ(link.toldDead.load(), c.toldDeadAfter);
    EXPECT_EQ(link.askedSitMating.load(), c.askedSitMatingAfter);
    EXPECT_EQ(link.toldFast.load(), c.toldFastAfter);
    EXPECT_EQ(link.askedSitLosing.load(), c.askedSitLosingAfter);
    EXPECT_EQ(link.partnerAsksFast.load(), c.partnerFastAfter);
  }
}

TEST(PartnerTalk, HoldsTheMoveWhileAskedToSitOrDeadAlone) {
  PartnerLink link;
  EXPECT_FALSE(partner_holds_move(link));
  // Having said "fast" does not hold the move, but it does keep the limit check from stopping the
  // search.
  link.toldFast.store(true);
  EXPECT_FALSE(partner_holds_move(link));
  EXPECT_TRUE(partner_defers_stop(link));
  link.toldFast.store(false);
  link.toldDead.store(true);
  EXPECT_TRUE(partner_holds_move(link));
  link.partnerIsDead.store(true);  // both dead: someone has to move
  EXPECT_FALSE(partner_holds_move(link));
  // A request to sit holds the move on its own, even while both sides are dead.
  link.partnerAsksSit.store(true);
  EXPECT_TRUE(partner_holds_move(link));
}

}  // namespace
}  // namespace Corvantis
