// The XBoard session with pondering on, driven as the Janggi client drives
// it, with the engine's moves interrupted at random moments: "?", user
// moves (ponder hits and misses), "undo", "remove", "force", "new" and "go"
// arrive while the engine thinks, just as it moves, or while it ponders.
// After every round the engine must still answer "ping" at once and, at the
// end, quit cleanly.
//
// The engine runs on one processor: its threads then interleave in far more
// ways than on an idle multi-core machine, where a bad interleaving may take
// thousands of rounds to come up. The number of rounds comes from the
// environment (CORVANTIS_STRESS_ROUNDS) so that the long run can use the same
// test; the default keeps the normal suite quick.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "system/test_child_engine.h"

namespace {

using Engine = Corvantis::Testing::ChildEngine;
using Processors = Corvantis::Testing::ChildEngine::Processors;

constexpr int DEFAULT_ROUNDS = 300;
// "ping" is answered by the command thread at once; a second is plenty even
// under a sanitizer, and ten leave no doubt that the engine is stuck.
constexpr int PONG_TIMEOUT_MS = 10000;

int rounds_from_environment() {
  const char* text = std::getenv("CORVANTIS_STRESS_ROUNDS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : DEFAULT_ROUNDS;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class PonderStress {
 public:
  explicit PonderStress(unsigned seed) : e({}, {}, Processors::ONE), random(seed) {}

  bool start() {
    if (!e.line()) return false;
    e.send("xboard");
    e.send("protover 2");
    e.until("feature done=1");
    for (const std::string c : {"memory 16", "cores 1"}) e.send(c);
    return sync();
  }

  // One game start, one engine reply and a few interruptions; false when the
  // engine stopped answering.
  bool round() {
    e.send("new");
    e.send("variant janggi");
    e.send("hard");
    if (pick(2) == 0) {
      e.send("level 40 5 0");
      e.send("sd " + std::to_string(1 + pick(4)));
    } else {
      e.send("sd 0");
      e.send("level 0 0:0" + std::to_string(1 + pick(3)) + " 0");
    }
    e.send("time " + std::to_string(5 + pick(300)));
    e.send("otim " + std::to_string(5 + pick(300)));
    static const char* const OPENINGS[] = {"a3a4", "c3c4", "e3e4", "g3g4", "i3i4"};
    e.send(std::string("usermove ") + OPENINGS[pick(5)]);

    pause_ms(pick(31));
    for (int n = 1 + pick(3); n > 0; --n) {
      drain();
      interrupt();
      pause_ms(pick(11));
    }
    return sync();
  }

  bool quits_cleanly() {
    e.send("quit");
    return e.wait_exit() == 0;
  }

  std::string error_output() const { return e.error_output(); }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  void interrupt() {
    switch (pick(9)) {
      case 0:
      case 1: e.send("?"); break;
      case 2: e.send("usermove " + (hint.empty() ? std::string("@@@@") : hint)); break;  // mostly a ponder hit
      case 3: e.send("usermove @@@@"); break;  // a pass: mostly a ponder miss
      case 4: e.send("undo"); break;
      case 5: e.send("remove"); break;
      case 6: e.send("force"); break;
      case 7: e.send("new"); break;
      default: e.send("go"); break;
    }
    hint.clear();
  }

  // Reads what the engine has written so far, keeping the last hint.
  void drain() {
    while (auto l = e.line(1))
      if (l->rfind("Hint: ", 0) == 0) hint = l->substr(6);
  }

  bool sync() {
    const std::string pong = "pong " + std::to_string(++pings);
    e.send("ping " + std::to_string(pings));
    while (auto l = e.line(PONG_TIMEOUT_MS))
      if (*l == pong) return true;
    return false;
  }

  Engine e;
  std::mt19937 random;
  std::string hint;
  int pings = 0;
};

TEST(XBoardPonderStress, InterruptedMovesNeverHangTheEngine) {
  const unsigned seed = std::random_device{}();
  const int rounds = rounds_from_environment();
  SCOPED_TRACE("seed " + std::to_string(seed));
  PonderStress stress(seed);
  ASSERT_TRUE(stress.start());
  const auto began = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    ASSERT_TRUE(stress.round()) << "no pong in round " << r << " of " << rounds;
  EXPECT_TRUE(stress.quits_cleanly()) << stress.error_output();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
  std::cout << rounds << " rounds in " << seconds << " s" << std::endl;
}

}  // namespace
