// XBoard dialogues with the engine program, as the Janggi client and its
// helper engine hold them, and as other controllers send them.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "system/test_child_engine.h"

namespace {

using Engine = Corvantis::Testing::ChildEngine;
using Corvantis::Testing::lines_beginning;

const std::string JANGGI_START_CLIENT = "rhea1aehr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RHEA1AEHR";
const std::string JANGGI_START_ENGINE = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBA1ABNR";

// Two-board games print no moves after the tab.
const std::regex THINKING_LINE(R"(^(\d+) (-?\d+) (\d+) (\d+) (\d+) (\d+) (\d+)\t( \S+)*$)");
const std::regex RESULT_LINE(R"(^(1-0|0-1|1/2-1/2) \{.+\}$)");
const std::regex MOVE_LINE(R"(^move ([a-i][0-9][a-i][0-9]|@@@@)$)");

// The engine after "xboard" and "protover 2", with the feature lines read.
class XBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e.line());  // identification line
    e.send("xboard");
    e.send("protover 2");
    features = e.until("feature done=1");
  }

  // Everything up to and including "pong <n>".
  std::vector<std::string> sync(const std::string& n) {
    e.send("ping " + n);
    return e.until("pong " + n);
  }

  // The client's new-game sequence; returns what the engine printed.
  std::vector<std::string> new_game(const std::string& variant, int minutes, int depth) {
    for (const std::string c : {"exit", "force", "memory 16", "cores 1", "new"}) e.send(c);
    e.send("variant " + variant);
    e.send("level 40 " + std::to_string(minutes) + " 0");
    e.send("sd " + std::to_string(depth));
    e.send("easy");
    e.send("force");
    return sync("100");
  }

  std::string fen() {
    e.send("d");
    std::string found;
    for (const auto& l : e.until_prefix("Chased:"))
      if (l.rfind("Fen: ", 0) == 0) found = l.substr(5);
    return found;
  }

  // The next line that is not a thinking line.
  std::optional<std::string> reply() {
    while (auto l = e.line())
      if (!std::regex_match(*l, THINKING_LINE)) return l;
    return std::nullopt;
  }

  // Lines up to the first "move" or result line.
  std::vector<std::string> until_move_or_result() {
    std::vector<std::string> lines;
    while (auto l = e.line()) {
      lines.push_back(*l);
      if (std::regex_match(*l, MOVE_LINE) || std::regex_match(*l, RESULT_LINE)) return lines;
    }
    ADD_FAILURE() << "no move or result after " << lines.size() << " lines";
    return lines;
  }

  Engine e;
  std::vector<std::string> features;
};

TEST_F(XBoard, StartUpExchange) {
  ASSERT_EQ(features.size(), 24u);
  const std::string& first = features[0];
  EXPECT_EQ(first.rfind("feature setboard=1 usermove=1 time=1 memory=1 smp=1 colors=0 draw=0 highlight=1 name=0 "
                        "sigint=0 ping=1 myname=\"Pellu-Corvantis ",
                        0),
            0u)
      << first;
  EXPECT_NE(first.find(" WG\" variants=\"chess,"), std::string::npos);
  EXPECT_NE(first.find(",janggi,janggicasual,janggimodern,janggitraditional,"), std::string::npos);
  EXPECT_EQ(first.find(' ', first.find("variants=")), std::string::npos) << "blanks in the variant list";
  EXPECT_EQ(lines_beginning(features, "feature option=\"").size(), 22u);
  EXPECT_EQ(features[1], "feature option=\"Debug Log File -string \"");
  EXPECT_EQ(features[22], "feature option=\"usemillisec -check 1\"");
  EXPECT_TRUE(lines_beginning(features, "feature option=\"Threads").empty());

  // The client answers every feature; nothing comes back but the pong.
  for (const std::string name : {"setboard", "usermove", "time", "memory", "smp", "myname", "done"})
    e.send("accepted " + name);
  e.send("rejected colors");
  e.send("ping 2147483000");
  EXPECT_EQ(e.line(), "pong 2147483000");
  e.send("ping");
  EXPECT_EQ(e.line(), "pong ");
  e.send("ping -7");
  EXPECT_EQ(e.line(), "pong -7");
}

TEST_F(XBoard, NewGameSequencePrintsOnlyTheSetupLine) {
  const auto lines = new_game("janggimodern", 10, 20);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "setup (PH.R.AE..K.C.ph.r.ae..k.c.) 9x10+0_janggi " + JANGGI_START_CLIENT + " w - - 0 1");
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " w - - 0 1");

  // Force mode: a move gets no reply, and the engine does not start thinking.
  e.send("usermove c3c4");
  EXPECT_EQ(sync("1"), std::vector<std::string>{"pong 1"});
  const std::string moved = "rnba1abnr/4k4/1c5c1/p1p1p1p1p/9/2P6/P3P1P1P/1C5C1/4K4/RNBA1ABNR b ";
  EXPECT_EQ(fen().substr(0, moved.size()), moved);
  e.send("remove");  // one move in the list: only that one goes
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " w - - 0 1");

  // A standard variant gets no announcement; an unknown name is refused with
  // one line, and the start position of the current variant is set up again.
  e.send("variant xiangqi");
  e.send("variant nosuchvariant");
  EXPECT_EQ(sync("2"), (std::vector<std::string>{"Error (unknown variant): variant nosuchvariant: no such variant; the "
                                                 "known variants are listed by \"uci\" (UCI_Variant) and \"protover "
                                                 "2\" (variants=)",
                                                 "pong 2"}));
  EXPECT_EQ(fen(), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1");
}

// Refused names and values get one "Error" line each and change nothing;
// unknown option names stay unanswered, as controllers probe for options.
TEST_F(XBoard, RefusedVariantsAndValuesAreAnswered) {
  new_game("janggi", 10, 3);
  const struct {
    const char* command;
    const char* reply;  // "" for none
  } cases[] = {
      {"variant Janggi",
       "Error (unknown variant): variant Janggi: no such variant (names are case-sensitive): did you mean janggi?"},
      {"option UCI_Variant=Janggimodern",
       "Error (bad option value): UCI_Variant value \"Janggimodern\" refused: no such variant (names are "
       "case-sensitive): did you mean janggimodern?"},
      {"memory abc", "Error (bad value): memory abc: not a number; allowed: 1 to 33554432"},
      {"cores 0", "Error (bad value): cores 0: out of range; allowed: 1 to 512"},
      {"option Skill Level=99", "Error (bad option value): Skill Level value \"99\" refused: out of range; allowed: -20 to 20"},
      {"option EvalFile=nosuch.nnue",
       "Error (network file not used): EvalFile \"nosuch.nnue\" names no network for variant janggi (the file name "
       "must begin with \"janggi\"); the classical evaluation is used"},
      {"option EvalFile=<empty>", ""},
      {"option Skill Level=5", ""},
      {"option NoSuchOption=1", ""},
      {"memory 32", ""},
      {"cores 2", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    e.send(c.command);
    const std::string id = std::to_string(++n);
    auto lines = sync(id);
    lines.pop_back();
    EXPECT_EQ(lines, *c.reply ? std::vector<std::string>{c.reply} : std::vector<std::string>{}) << c.command;
  }
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " w - - 0 1");
}

TEST_F(XBoard, HumanMoveWithClocksAndTheEngineReply) {
  new_game("janggicasual", 1, 3);
  e.send("setboard " + JANGGI_START_CLIENT + " w - - 0 1");
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " w - - 0 1") << "the client's H and E letters";
  e.send("ping -1");
  e.send("lift c3");
  EXPECT_EQ(e.line(), "pong -1");
  EXPECT_EQ(e.line(), "highlight 9/9/9/9/9/2Y6/1Y1Y5/9/9/9");
  e.send("put c4");
  e.send("time 6000");
  e.send("otim 6000");
  e.send("usermove c3c4");
  e.send("go");
  const auto lines = until_move_or_result();
  ASSERT_TRUE(std::regex_match(lines.back(), MOVE_LINE)) << lines.back();
  const auto thinking = std::count_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return std::regex_match(l, THINKING_LINE); });
  EXPECT_GE(thinking, 1) << lines.front();
  EXPECT_EQ(thinking + 1, std::ptrdiff_t(lines.size())) << "only thinking lines before the move";

  // The engine played its move on its game: Cho is to move again.
  EXPECT_EQ(fen().find(" w "), fen().find(' ')) << fen();
}

TEST_F(XBoard, SetboardTakesARepeatedPositionAsNoChangeAndTheNextAsAPass) {
  new_game("janggi", 10, 3);
  e.send("usermove c3c4");
  e.send("usermove c6c5");
  const std::string current = fen();
  const std::string board = current.substr(0, current.find(' '));

  e.send("setboard " + board + " w - - 0 1");  // the position as it stands
  e.send("setboard " + board + " b - - 0 1");  // ... after a pass of Cho
  EXPECT_EQ(sync("1"), std::vector<std::string>{"pong 1"});
  EXPECT_NE(fen().find(" b "), std::string::npos);
  // The history was kept: three moves can be taken back (the pass first).
  e.send("undo");
  EXPECT_EQ(fen(), current);
  e.send("remove");
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " w - - 0 1");

  // Any other position starts a game without history.
  e.send("setboard 4k4/9/4a4/9/9/9/9/9/9/3K5 w - - 0 1");
  e.send("setboard " + JANGGI_START_CLIENT + " b - - 0 1");
  e.send("undo");
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " b - - 0 1");

  // Played by the engine: a pass set up for the engine's side starts a search.
  // (Under point counting Han may end the game at once after Cho's pass.)
  e.send("variant janggicasual");
  e.send("setboard " + JANGGI_START_CLIENT + " w - - 0 1");
  e.send("playother");  // the engine plays Han, Cho is to move
  e.send("setboard " + JANGGI_START_CLIENT + " b - - 0 1");
  const auto lines = until_move_or_result();
  EXPECT_TRUE(std::regex_match(lines.back(), MOVE_LINE)) << lines.back();
}

TEST_F(XBoard, LiftAnswersPongAndTheHighlight) {
  new_game("janggimodern", 10, 3);
  // A cannon with a screen toward a rook: two quiet targets and one capture.
  e.send("setboard r3k4/4a4/9/P8/C8/9/9/9/9/4K4 w - - 0 1");
  e.send("ping -5");
  e.send("lift a5");
  EXPECT_EQ(e.line(), "pong -5");
  EXPECT_EQ(e.line(), "highlight R8/Y8/Y8/9/9/9/9/9/9/9");
  // Not a piece of the side to move, off the board, no square at all.
  for (const std::string sq : {"a9", "e8", "z9", "a10"}) {
    e.send("lift " + sq);
    EXPECT_EQ(e.line(), "highlight 9/9/9/9/9/9/9/9/9/9") << sq;
  }
  e.send("lift");
  e.send("put a9");
  e.send("hover a8");
  EXPECT_EQ(sync("2"), std::vector<std::string>{"pong 2"});
}

TEST_F(XBoard, HelperAnalysisAndCaptureTest) {
  for (const std::string c : {"memory 16", "cores 1", "new", "variant janggicasual", "easy", "force"}) e.send(c);
  e.send("setboard " + JANGGI_START_CLIENT + " w - - 0 1");
  e.send("usermove c3c4");
  sync("1");

  // Recommendation: analysis for a moment, then "exit" and "force".
  e.send("analyze");
  usleep(100000);
  e.send("exit");
  e.send("force");
  const auto analysis = sync("2");
  EXPECT_TRUE(lines_beginning(analysis, "move").empty());
  EXPECT_GE(std::count_if(analysis.begin(), analysis.end(),
                          [](const std::string& l) { return std::regex_match(l, THINKING_LINE); }),
            1);

  // Capture warning: try a target, count the replies, take it back.
  const std::string before = fen();
  e.send("usermove b7b3");  // the Han cannon jumps the soldier... not legal: no screen of its own
  e.send("usermove h7c7");  // along rank 7 over nothing: not legal either
  e.send("usermove a6a5");
  e.send("perft 1");
  const auto counted = e.until_prefix("Nodes searched: ");
  EXPECT_EQ(counted[0], "Illegal move: b7b3");
  EXPECT_EQ(counted[1], "Illegal move: h7c7");
  const std::size_t replies = counted.size() - 4;  // two refusals, the empty line, the total
  EXPECT_EQ(counted.back(), "Nodes searched: " + std::to_string(replies));
  for (std::size_t i = 2; i < counted.size() - 2; ++i)
    EXPECT_TRUE(std::regex_match(counted[i], std::regex(R"(^([a-i][0-9][a-i][0-9]|@@@@): 1$)"))) << counted[i];
  EXPECT_NE(std::find(counted.begin(), counted.end(), "@@@@: 1"), counted.end());
  e.send("undo");
  EXPECT_EQ(fen(), before);
}

TEST_F(XBoard, UnknownWordsAndNoOpsNeverDisturbAThinkingEngine) {
  new_game("janggicasual", 10, 0);
  e.send("st 60");
  e.send("go");
  ASSERT_TRUE(std::regex_match(*e.line(), THINKING_LINE));
  for (const std::string c : {"post", "nopost", "computer", "random", "name someone", "rating 2000 1800", "bk",
                              "hint", ".", "accepted ping", "rejected draw"})
    e.send(c);
  e.send("foo");
  e.send("usermove zz9");
  e.send("level x y z");
  e.send("time abc");
  e.send("sd");
  e.send("perft 0");
  e.send("option NoSuchOption=1");
  const auto lines = sync("1");
  EXPECT_TRUE(lines_beginning(lines, "move").empty());
  const auto errors = lines_beginning(lines, "Error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Error (unknown command): foo");
  EXPECT_EQ(lines_beginning(lines, "Illegal move: ").size(), 1u);
  EXPECT_EQ(lines_beginning(lines, "Illegal move: ")[0], "Illegal move: zz9");

  // "?" makes it move now.
  e.send("?");
  const auto moved = until_move_or_result();
  EXPECT_TRUE(std::regex_match(moved.back(), MOVE_LINE)) << moved.back();
}

TEST_F(XBoard, UndoWhileThinkingAbortsSilently) {
  new_game("janggicasual", 10, 0);
  e.send("usermove c3c4");
  const std::string afterCho = fen();
  e.send("usermove c6c5");
  e.send("st 60");
  e.send("go");  // Cho to move: the engine thinks for Cho
  ASSERT_TRUE(std::regex_match(*e.line(), THINKING_LINE));
  e.send("undo");
  const auto lines = sync("1");
  EXPECT_TRUE(lines_beginning(lines, "move").empty());
  EXPECT_EQ(fen(), afterCho);
  // "force" and "new" end a search the same way.
  e.send("go");
  e.send("force");
  e.send("new");
  EXPECT_TRUE(lines_beginning(sync("2"), "move").empty());
}

TEST_F(XBoard, ResultLineAtAFinishedPosition) {
  new_game("janggicasual", 10, 3);
  // Han is mated: the rooks hold ranks 8 and 9 of the palace.
  e.send("setboard 3k1R3/R8/9/9/9/9/9/9/9/4K4 b - - 0 1");
  e.send("go");
  EXPECT_EQ(e.line(), "1-0 {White wins}");
}

TEST_F(XBoard, HoldingSetsThePockets) {
  e.send("variant crazyhouse");
  e.send("holding [PN] [bq]");
  EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[NPqb] w KQkq - 0 1");
  e.send("holding [] [] B Q");  // a piece that arrived for Black
  EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[NPqqb] w KQkq - 0 1");
  e.send("variant janggi");  // no pocket to put it in
  e.send("holding [] [] W P");
  EXPECT_EQ(fen(), JANGGI_START_ENGINE + " w - - 0 1");
}

TEST_F(XBoard, PartnerMoveRequestWhileThinking) {
  e.send("variant bughouse");
  e.send("st 60");
  e.send("go");
  ASSERT_TRUE(std::regex_match(*e.line(), THINKING_LINE));
  e.send("ptell move e2e5");  // no such move: refused, the search goes on
  EXPECT_EQ(reply(), "tellics ptell sorry, not possible");
  e.send("ptell move e2e4");
  EXPECT_EQ(reply(), "move e2e4");
  EXPECT_TRUE(lines_beginning(sync("1"), "move").empty());
  EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR[] b KQkq - 0 1");
}

// At its time decisions a bughouse engine tells its partner how its game
// stands: its clocks (only to a partner that is this engine), "sit" when it
// mates and its opponent is short of time, "dead" when it is being mated.
TEST_F(XBoard, PartnerTalkAtTimeDecisions) {
  struct Case {
    const char* fen;
    const char* clocks;  // "time" and "otim", centiseconds
    const char* told;
  };
  for (const Case& c : {Case{"6k1/5ppp/8/8/8/8/8/R5K1[] w - - 0 1", "6000 5000", "sit"},
                        Case{"k7/8/1K6/8/8/8/8/7R[] b - - 0 1", "300 5000", "dead"}}) {
    SCOPED_TRACE(c.told);
    e.send("new");
    e.send("variant bughouse");
    e.send("ptell partner Pellu-Corvantis");
    e.send("ptell time 100000");
    e.send("level 0 1 0");
    e.send("force");  // the clocks below go to the side to move and the other side
    e.send(std::string("setboard ") + c.fen);
    const std::string clocks = c.clocks;
    e.send("time " + clocks.substr(0, clocks.find(' ')));
    e.send("otim " + clocks.substr(clocks.find(' ') + 1));
    e.send("go");
    const auto lines = until_move_or_result();
    const auto tells = lines_beginning(lines, "tellics ptell ");
    ASSERT_GE(tells.size(), 3u);
    EXPECT_EQ(tells[0].rfind("tellics ptell time ", 0), 0u);
    EXPECT_EQ(tells[1], "tellics ptell otim " + clocks.substr(clocks.find(' ') + 1));
    EXPECT_EQ(tells[2], std::string("tellics ptell ") + c.told);
    // Told once: later decisions only repeat the clocks.
    EXPECT_EQ(std::count(tells.begin(), tells.end(), std::string("tellics ptell ") + c.told), 1);
    EXPECT_TRUE(std::regex_match(lines.back(), MOVE_LINE)) << lines.back();
    e.send("force");
    sync("7");
  }
  // A human partner hears the news but not the clocks.
  e.send("new");
  e.send("variant bughouse");
  e.send("partner");
  e.send("level 0 1 0");
  e.send("force");
  e.send("setboard k7/8/1K6/8/8/8/8/7R[] b - - 0 1");
  e.send("time 300");
  e.send("otim 5000");
  e.send("go");
  EXPECT_EQ(lines_beginning(until_move_or_result(), "tellics ptell "),
            std::vector<std::string>{"tellics ptell dead"});
}

TEST_F(XBoard, BadInputGetsNoCrash) {
  for (const std::string c : {"setboard", "setboard garbage", "setboard 99/99 x", "setboard 4k4/9/9/9 w - - -3 x",
                              "variant", "cores", "memory", "cores many", "memory -5", "level", "level 40",
                              "level 40 1:xx 0", "st -3", "holding", "holding [", "holding [P] [p] W",
                              "option", "option =", "ptell", "partner", "usermove", "lift \x01"})
    e.send(c);
  e.send("new");
  e.send("perft 2");
  const auto lines = e.until_prefix("Nodes searched: ");
  EXPECT_EQ(lines.back(), "Nodes searched: 400");  // chess, the variant of "new" after all that
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST_F(XBoard, PonderingHintHitAndSwitch) {
  new_game("janggicasual", 10, 3);
  e.send("hard");
  e.send("usermove c3c4");
  e.send("go");  // the engine plays Han
  const auto first = until_move_or_result();
  ASSERT_TRUE(std::regex_match(first.back(), MOVE_LINE)) << first.back();
  const auto hint = e.until_prefix("Hint: ");
  const std::string guess = hint.back().substr(6);
  ASSERT_TRUE(std::regex_match("move " + guess, MOVE_LINE)) << guess;

  // Lifting the guessed piece answers from the stored text; another piece
  // switches the ponder move to one of that piece.
  e.send("ping -1");
  e.send("lift " + guess.substr(0, 2));
  EXPECT_EQ(reply(), "pong -1");
  const auto lifted = reply();
  ASSERT_TRUE(lifted && lifted->rfind("highlight ", 0) == 0);
  EXPECT_NE(lifted->find('Y'), std::string::npos) << *lifted;
  const std::string other = guess.substr(0, 2) == "a3" ? "i3" : "a3";
  e.send("lift " + other);
  const auto switched = reply();
  ASSERT_TRUE(switched && switched->rfind("highlight ", 0) == 0);
  const auto newHint = reply();
  ASSERT_TRUE(newHint);
  EXPECT_EQ(newHint->rfind("Hint: " + other, 0), 0u) << *newHint;

  // The ponder hit turns the search into the game search.
  e.send("usermove " + newHint->substr(6));
  const auto reply = until_move_or_result();
  EXPECT_TRUE(std::regex_match(reply.back(), MOVE_LINE)) << reply.back();

  // "easy": no more hints.
  e.send("easy");
  e.send("force");
  e.send("new");
  e.send("usermove e3e4");
  e.send("go");
  until_move_or_result();
  EXPECT_TRUE(lines_beginning(sync("2"), "Hint: ").empty());
}

// Two engines play a Janggi game to its end over XBoard, one side each,
// under each rule set, from a position that a strong side wins quickly.
class JanggiSelfPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(JanggiSelfPlay, EndsWithAResultLine) {
  Engine players[2];
  for (Engine& p : players) {
    ASSERT_TRUE(p.line());
    for (const std::string c : {"xboard", "protover 2"}) p.send(c);
    p.until("feature done=1");
    for (const std::string c : {"exit", "force", "memory 16", "cores 1", "new"}) p.send(c);
    p.send(std::string("variant ") + GetParam());
    for (const std::string c : {"level 40 1 0", "sd 4", "easy", "force"}) p.send(c);
    p.send("setboard 4k4/9/9/9/9/9/9/9/R8/R3K4 w - - 0 1");
    p.send("ping 1");
    p.until("pong 1");
  }
  players[0].send("go");  // Cho
  bool hanStarted = false;
  int side = 0;
  for (int ply = 0; ply < 300; ++ply) {
    std::string reply;
    while (auto l = players[side].line()) {
      if (std::regex_match(*l, MOVE_LINE) || std::regex_match(*l, RESULT_LINE)) {
        reply = *l;
        break;
      }
      ASSERT_TRUE(std::regex_match(*l, THINKING_LINE)) << *l;
    }
    ASSERT_FALSE(reply.empty()) << "no reply at ply " << ply;
    if (std::regex_match(reply, RESULT_LINE)) {
      SUCCEED() << reply << " after " << ply << " plies";
      return;
    }
    side ^= 1;
    players[side].send("usermove " + reply.substr(5));
    if (side == 1 && !hanStarted) {
      players[1].send("go");
      hanStarted = true;
    }
  }
  FAIL() << "no result within 300 plies";
}

INSTANTIATE_TEST_SUITE_P(RuleSets, JanggiSelfPlay,
                         ::testing::Values("janggicasual", "janggitraditional", "janggimodern", "janggi"));

}  // namespace
