// The XBoard session's parts that need no running search: the highlight
// text, the time control, and the bughouse partner talk.

#include "frontend/xboard_session.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/highlight.h"
#include "frontend/options.h"
#include "frontend/partner.h"
#include "frontend/test_engine.h"
#include "frontend/uci_commands.h"
#include "position/notation.h"
#include "position/test_dialect.h"
#include "rules/variant.h"
#include "search/thread_pool.h"

namespace Corvantis {
namespace {

// Standard output of the code under test, line by line.
class CapturedOutput {
 public:
  CapturedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(old_); }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::istringstream in(buffer_.str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    buffer_.str("");
    return out;
  }

 private:
  std::stringstream buffer_;
  std::streambuf* old_;
};

class XBoardDialect : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::start_engine_with_options(); }

  Testing::ScopedDialect dialect{DIALECT_XBOARD};
};

// A position of a variant ("startpos": its start position).
std::unique_ptr<Testing::Game> game_of(const std::string& variant, const std::string& fen) {
  if (!Testing::use_variant(variant)) return nullptr;
  return std::make_unique<Testing::Game>(fen);
}

// ---------------------------------------------------------------- highlight

using Highlight = XBoardDialect;

TEST_F(Highlight, MarksTargetsCapturesAndPromotions) {
  struct Case {
    const char* variant;
    const char* fen;
    const char* square;
    const char* text;
  } cases[] = {
      // A cannon over its screen: two quiet targets and the rook behind them.
      {"janggi", "r3k4/4a4/9/P8/C8/9/9/9/9/4K4 w - - 0 1", "a5", "R8/Y8/Y8/9/9/9/9/9/9/9"},
      // Castling marks the king's destination, not the rook's square.
      {"chess", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "8/8/8/8/8/8/3YYY2/2YY1YY1"},
      // A promotion that captures is a promotion first.
      {"chess", "1r6/P7/8/8/8/8/8/k6K w - - 0 1", "a7", "MM6/8/8/8/8/8/8/8"},
      // En passant is a capture although the target is empty.
      {"chess", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "8/8/3RY3/8/8/8/8/8"},
      // Nothing to mark: an opponent's piece, an empty square, no square.
      {"janggi", "startpos", "b9", "9/9/9/9/9/9/9/9/9/9"},
      {"janggi", "startpos", "e5", "9/9/9/9/9/9/9/9/9/9"},
      {"janggi", "startpos", "z9", "9/9/9/9/9/9/9/9/9/9"},
      {"janggi", "startpos", "", "9/9/9/9/9/9/9/9/9/9"},
      // Twelve files: runs are written with two digits.
      {"capablanca", "startpos", "b1", "10/10/10/10/10/Y1Y7/10/10"},
  };
  for (const Case& c : cases) {
    const auto g = game_of(c.variant, c.fen);
    ASSERT_NE(g, nullptr) << c.variant;
    EXPECT_EQ(xboard_highlight_text(g->pos, c.square), c.text) << c.variant << " " << c.fen << " " << c.square;
  }
}

// ---------------------------------------------------------------- time control

class TimeControl : public XBoardDialect {
 protected:
  void SetUp() override {
    // No command below starts a search: the engine never plays the side to move.
    set_start_position(game.position, game.states);
    session = std::make_unique<XBoardSession>(game);
    run("variant janggi");
  }
  void TearDown() override { session.reset(); }

  void run(const std::string& line) {
    CapturedOutput out;
    const std::size_t blank = line.find(' ');
    session->handle_command(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank));
  }
  XBoardSession::TimeControl tc() const { return session->time_control(); }

  CommandGame game;
  std::unique_ptr<XBoardSession> session;
};

TEST_F(TimeControl, LevelStAndSd) {
  EXPECT_EQ(tc().engineSide, ENGINE_FORCE_MODE);
  run("level 40 10 0");
  run("sd 20");
  EXPECT_EQ(tc().limits.time[WHITE], 600000);
  EXPECT_EQ(tc().limits.time[BLACK], 600000);
  EXPECT_EQ(tc().limits.inc[WHITE], 0);
  EXPECT_EQ(tc().limits.movesToGo, 40);
  EXPECT_EQ(tc().limits.depth, 20);

  run("level 40 0:30 0.5");
  EXPECT_EQ(tc().limits.time[BLACK], 30000);
  EXPECT_EQ(tc().limits.inc[BLACK], 500);
  EXPECT_EQ(tc().limits.depth, 20) << "level keeps the depth limit";

  // Malformed levels change nothing.
  for (const char* bad : {"level x 5 0", "level 40 5:x 0", "level 40 5 fast", "level 40 5", "level 40 -5 0"}) {
    run(bad);
    EXPECT_EQ(tc().limits.time[WHITE], 30000) << bad;
    EXPECT_EQ(tc().limits.movesToGo, 40) << bad;
  }

  // "st" removes the clocks; "time" and "otim" then store nothing.
  run("st 5");
  run("time 500");
  run("otim 400");
  EXPECT_EQ(tc().limits.time[WHITE], 0);
  EXPECT_EQ(tc().limits.time[BLACK], 0);
  EXPECT_EQ(tc().limits.moveTime, 5000);
}

TEST_F(TimeControl, ClocksFollowTheEngineSide) {
  run("level 40 10 0");
  // Force mode: "time" is the side to move's clock (Cho), "otim" the other.
  run("time 5000");
  run("otim 4000");
  EXPECT_EQ(tc().limits.time[WHITE], 50000);
  EXPECT_EQ(tc().limits.time[BLACK], 40000);

  // The engine plays Han: "time" is Han's clock.
  run("playother");
  EXPECT_EQ(tc().engineSide, ENGINE_PLAYS_BLACK);
  run("time 3000");
  run("otim 2000");
  EXPECT_EQ(tc().limits.time[BLACK], 30000);
  EXPECT_EQ(tc().limits.time[WHITE], 20000);

  // Han to move, the engine plays Cho.
  run("force");
  run("usermove c3c4");
  run("playother");
  EXPECT_EQ(tc().engineSide, ENGINE_PLAYS_WHITE);
  run("time 1000");
  EXPECT_EQ(tc().limits.time[WHITE], 10000);

  // A clock that has run out keeps the time control on.
  run("time 0");
  run("otim -250");
  EXPECT_EQ(tc().limits.time[WHITE], 1);
  EXPECT_EQ(tc().limits.time[BLACK], 1);
  run("time 700");
  EXPECT_EQ(tc().limits.time[WHITE], 7000);

  for (const char* bad : {"time", "time abc", "otim 12x", "time 99999999999999999999"}) run(bad);
  EXPECT_EQ(tc().limits.time[WHITE], 7000);
  EXPECT_EQ(tc().limits.time[BLACK], 1);

  run("force");
  EXPECT_EQ(tc().engineSide, ENGINE_FORCE_MODE);
}

// ---------------------------------------------------------------- partner talk

class Partner : public XBoardDialect {
 protected:
  void SetUp() override {
    partner_link.partnerIsEngine.store(false);
    partner_link.requestedMove.store(NO_MOVE);
    partner_link.reset();
    thread_pool.abortPrint.store(false);
    thread_pool.stop.store(false);
  }
  void TearDown() override {
    partner_link.partnerIsEngine.store(false);
    partner_link.requestedMove.store(NO_MOVE);
    partner_link.reset();
  }
};

TEST_F(Partner, IntroductionAndHelp) {
  const auto g = game_of("bughouse", "startpos");
  const Position& pos = g->pos;
  CapturedOutput out;
  handle_partner(partner_link, " someone");
  EXPECT_EQ(out.lines(), std::vector<std::string>{
                             "tellics ptell partner Pellu-Corvantis is an engine. Ask it 'help' for supported commands."});

  handle_ptell(partner_link, " help", pos);
  const auto help = out.lines();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0],
            "tellics ptell I listen to the commands help, sit, go, move, fast, slow, dead, x, time, and otim.");
  EXPECT_EQ(help[1], "tellics ptell Tell 'help sit', etc. for details.");
  handle_ptell(partner_link, "help move", pos);
  EXPECT_EQ(out.lines().size(), 2u);
  handle_ptell(partner_link, "help nonsense", pos);
  EXPECT_TRUE(out.lines().empty());

  // Another instance of this engine gets no help texts.
  handle_ptell(partner_link, "partner Pellu-Corvantis", pos);
  EXPECT_TRUE(partner_link.partnerIsEngine.load());
  handle_ptell(partner_link, "help", pos);
  handle_ptell(partner_link, "fast", pos);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_TRUE(partner_link.partnerAsksFast.load());

  // The partnership ends: no output, the partner is no longer an engine.
  handle_partner(partner_link, "");
  EXPECT_TRUE(out.lines().empty());
  EXPECT_FALSE(partner_link.partnerIsEngine.load());
}

TEST_F(Partner, MessagesInATwoBoardGame) {
  const auto g = game_of("bughouse", "startpos");
  const Position& pos = g->pos;
  thread_pool.stop.store(false);
  CapturedOutput out;
  struct Case {
    const char* message;
    const char* reply;
  } cases[] = {
      {"sit", "tellics ptell I sit, tell me 'go' to continue"},
      {"fast", "tellics ptell I play fast, tell me 'slow' to play normally again"},
      {"dead", "tellics ptell I play fast, tell me 'x' if you are no longer dead."},
      {"time 1000", nullptr},
      {"otim 2500", nullptr},
  };
  for (const Case& c : cases) {
    handle_ptell(partner_link, c.message, pos);
    const auto lines = out.lines();
    if (c.reply)
      EXPECT_EQ(lines, std::vector<std::string>{c.reply}) << c.message;
    else
      EXPECT_TRUE(lines.empty()) << c.message;
  }
  EXPECT_TRUE(partner_link.partnerAsksSit.load());
  EXPECT_TRUE(partner_link.partnerIsDead.load());
  EXPECT_EQ(partner_link.partnerTime.load(), 10000);
  EXPECT_EQ(partner_link.partnerOpponentTime.load(), 25000);

  handle_ptell(partner_link, "x", pos);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"tellics ptell I play normally again"});
  EXPECT_FALSE(partner_link.partnerAsksSit.load());
  EXPECT_FALSE(partner_link.partnerIsDead.load());
  handle_ptell(partner_link, "time", pos);
  handle_ptell(partner_link, "otim many", pos);
  EXPECT_EQ(partner_link.partnerTime.load(), 0);
  EXPECT_EQ(partner_link.partnerOpponentTime.load(), 0);

  // A move request: refused when illegal, kept when legal.
  handle_ptell(partner_link, "move e2e5", pos);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"tellics ptell sorry, not possible"});
  EXPECT_EQ(partner_link.requestedMove.load(), NO_MOVE);
  EXPECT_FALSE(thread_pool.abortPrint.load());
  handle_ptell(partner_link, "move e2e4", pos);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_NE(partner_link.requestedMove.load(), NO_MOVE);
  EXPECT_TRUE(thread_pool.abortPrint.load());
  // Only one request per search: the abort flag is taken.
  handle_ptell(partner_link, "move d2d4", pos);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"tellics ptell sorry, not possible"});

  handle_ptell(partner_link, "go", pos);
  EXPECT_TRUE(thread_pool.stop.load());

  partner_link.partnerAsksFast.store(true);
  partner_link.reset();
  EXPECT_FALSE(partner_link.partnerAsksFast.load());
  EXPECT_NE(partner_link.requestedMove.load(), NO_MOVE) << "a new game keeps the request for the session";
}

TEST_F(Partner, OneBoardGamesIgnoreTheTwoBoardMessages) {
  const auto g = game_of("janggi", "startpos");
  const Position& pos = g->pos;
  thread_pool.stop.store(false);  // the variant change stopped the (idle) search
  CapturedOutput out;
  for (const char* m : {"sit", "fast", "dead", "time 1000", "move c3c4", "go"}) handle_ptell(partner_link, m, pos);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_FALSE(partner_link.partnerAsksSit.load());
  EXPECT_FALSE(partner_link.partnerAsksFast.load());
  EXPECT_EQ(partner_link.partnerTime.load(), 0);
  EXPECT_EQ(partner_link.requestedMove.load(), NO_MOVE);
  EXPECT_FALSE(thread_pool.stop.load());
}

}  // namespace
}  // namespace Corvantis
