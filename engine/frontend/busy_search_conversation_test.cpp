// Conversations in which commands arrive while a search runs: the engine
// program as a child process, as in the other conversation tests.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "system/test_child_engine.h"

namespace busy_search_conversation {
namespace {

using Corvantis::Testing::ChildEngine;
using Corvantis::Testing::lines_beginning;
using Clock = std::chrono::steady_clock;

// How long an answer that is due at once may take on a loaded machine or in
// the sanitizer build: a time-out for a hang, not a speed target.
constexpr auto PROMPTLY = std::chrono::seconds(10);

// Lines up to and including `last`, read until the deadline; the engine may
// go on printing search lines while it withholds the one wanted. Empty when
// `last` did not come.
std::vector<std::string> lines_until(ChildEngine& e, const std::string& last, Clock::time_point deadline) {
  std::vector<std::string> lines;
  while (Clock::now() < deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const auto l = e.line(int(std::max<long long>(ms, 1)));
    if (!l) break;
    lines.push_back(*l);
    if (*l == last) return lines;
  }
  return {};
}

struct BusyCase {
  const char* dialect;  // the protocol word
  std::string command;
  const char* search;   // "go infinite" or "go ponder"
};

struct BusyOutcome {
  bool ready = false;
  std::size_t bestMoves = 0;  // before "readyok"
  int exitStatus = -1;
};

// A search that never ends by itself, then the command without "stop" first,
// "isready" and "quit".
BusyOutcome run_busy_case(const BusyCase& c) {
  BusyOutcome out;
  ChildEngine e;
  e.line();
  e.send(c.dialect);
  if (lines_until(e, std::string(c.dialect) + "ok", Clock::now() + PROMPTLY).empty()) return out;
  e.send("position startpos");
  e.send(c.search);
  // The search has begun once it reports its first iteration.
  for (;;) {
    const auto l = e.line(int(std::chrono::milliseconds(PROMPTLY).count()));
    if (!l) return out;
    if (l->rfind("info depth ", 0) == 0) break;
  }
  e.send(c.command);
  e.send("isready");
  const auto lines = lines_until(e, "readyok", Clock::now() + PROMPTLY);
  out.ready = !lines.empty();
  out.bestMoves = lines_beginning(lines, "bestmove ").size();
  e.send("quit");
  out.exitStatus = e.wait_exit(int(std::chrono::milliseconds(PROMPTLY).count()));
  return out;
}

// Every command that waits for an idle search stops a search that would
// never end by itself first: it prints its move, and "isready" and "quit"
// are answered at once.
TEST(BusySearchConversation, CommandsThatNeedAnIdleSearchStopItFirst) {
  const std::vector<std::string> newGames = {"ucinewgame", "usinewgame", "uccinewgame"};
  struct DialectCommands {
    const char* word;
    std::vector<std::string> commands;
  };
  const DialectCommands dialects[] = {
      {"uci", {"setoption name Threads value 2", "setoption name Hash value 8", "setoption name Clear Hash"}},
      {"usi", {"setoption name Threads value 2", "setoption name USI_Hash value 8", "setoption name Clear_Hash"}},
      {"ucci", {"setoption Threads 2", "setoption hashsize 8", "setoption Clear_Hash"}},
  };
  for (const DialectCommands& d : dialects) {
    std::vector<BusyCase> cases;
    std::vector<std::string> commands = d.commands;
    commands.insert(commands.end(), newGames.begin(), newGames.end());
    commands.push_back("go");
    commands.push_back("bench 16 1 1");
    for (const char* search : {"go infinite", "go ponder"})
      for (const std::string& command : commands) cases.push_back({d.word, command, search});

    // One dialect's cases side by side, each engine in a thread of its own.
    std::vector<BusyOutcome> outcomes(cases.size());
    std::vector<std::thread> runners;
    for (std::size_t i = 0; i < cases.size(); ++i)
      runners.emplace_back([&, i] { outcomes[i] = run_busy_case(cases[i]); });
    for (std::thread& t : runners) t.join();

    for (std::size_t i = 0; i < cases.size(); ++i) {
      const BusyCase& c = cases[i];
      const BusyOutcome& o = outcomes[i];
      const std::string name = std::string(c.dialect) + ", " + c.search + ", then " + c.command;
      EXPECT_TRUE(o.ready) << name << ": no readyok";
      // The stopped search reports its move; "bench" and "go" may add more.
      EXPECT_GE(o.bestMoves, 1u) << name;
      if (c.command.rfind("bench", 0) != 0 && c.command != "go") {
        EXPECT_EQ(o.bestMoves, 1u) << name;
      }
      EXPECT_EQ(o.exitStatus, 0) << name << ": quit did not end the engine";
    }
  }
}

// The node count of "go depth 13" from the position, and how many "eval"
// commands were answered while the search was past its fourth iteration
// (each when `evalsDuringSearch` is set).
struct DepthSearch {
  std::optional<unsigned long long> nodes;
  int evalsPastDepthFour = 0;
};

DepthSearch search_depth_13(bool evalsDuringSearch) {
  DepthSearch out;
  ChildEngine e;
  e.line();
  e.send("position startpos moves e2e4");
  e.send("go depth 13");
  const std::string last = "info depth 13 ";
  bool pastFour = false;
  const Clock::time_point deadline = Clock::now() + std::chrono::minutes(2);
  while (Clock::now() < deadline) {
    const auto l = e.line(10);
    if (!l) {
      // Every 10 ms of silence: an evaluation report while the search runs.
      if (evalsDuringSearch && pastFour) {
        e.send("eval");
        ++out.evalsPastDepthFour;
      }
      continue;
    }
    if (l->rfind("info depth 5 ", 0) == 0) pastFour = true;
    if (l->rfind(last, 0) == 0) {
      const std::size_t at = l->find(" nodes ");
      if (at != std::string::npos) out.nodes = std::stoull(l->substr(at + 7));
    }
    if (l->rfind("bestmove ", 0) == 0) break;
  }
  e.send("quit");
  e.wait_exit();
  return out;
}

// "eval" works on a copy of its own: a search beside it is not changed.
TEST(BusySearchConversation, EvalDuringASearchLeavesItsNodeCount) {
  const DepthSearch alone = search_depth_13(false);
  const DepthSearch watched = search_depth_13(true);
  ASSERT_TRUE(alone.nodes);
  ASSERT_TRUE(watched.nodes);
  EXPECT_GE(watched.evalsPastDepthFour, 3) << "the search ended before the reports could reach it";
  EXPECT_EQ(*watched.nodes, *alone.nodes);
}

// A command that stops a perft says that its count was stopped (a plain
// "stop" asks for that and stays silent: see the perft tests of the UCI
// conversations).
TEST(BusySearchConversation, ACommandThatStopsAPerftSaysSo) {
  const struct {
    const char* command;
    const char* cause;
  } cases[] = {
      {"setoption name UCI_Variant value janggi", "the change of UCI_Variant"},
      {"ucinewgame", "\"ucinewgame\""},
      {"go perft 1", "\"go\""},
  };
  for (const auto& c : cases) {
    ChildEngine e;
    e.line();
    e.send("position startpos");
    e.send("go perft 12");
    e.send(c.command);
    e.send("isready");
    auto lines = lines_until(e, "readyok", Clock::now() + PROMPTLY);
    ASSERT_FALSE(lines.empty()) << c.command;
    const bool newPerft = std::string(c.command) == "go perft 1";
    if (newPerft && lines_beginning(lines, "Nodes searched").empty()) {
      // The new perft may end after "readyok".
      const auto more = e.until_prefix("Nodes searched");
      lines.insert(lines.end(), more.begin(), more.end());
    }
    const std::string said = std::string("info string go perft 12 was stopped before its count was complete, to "
                                         "carry out ") +
                             c.cause + "; no total was given";
    EXPECT_EQ(lines_beginning(lines, said).size(), 1u) << c.command;
    EXPECT_EQ(lines_beginning(lines, "info string go perft").size(), 1u) << c.command;
    // Only the new perft of "go perft 1" gives a total.
    const auto totals = lines_beginning(lines, "Nodes searched");
    if (newPerft) {
      ASSERT_EQ(totals.size(), 1u);
      EXPECT_EQ(totals[0], "Nodes searched: 20");
    } else {
      EXPECT_TRUE(totals.empty()) << c.command;
    }
  }
}

}  // namespace
}  // namespace busy_search_conversation
