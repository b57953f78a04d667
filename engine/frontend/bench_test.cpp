/*
 * Checks the command lines that build_bench_script makes from the words after "bench", without
 * running them. The fixture starts the engine once for the suite and selects chess before each
 * test, because the script falls back on the current variant when none is named. Successful
 * scripts go through the build helper, while refused ones call the builder directly and compare
 * its message on standard error.
 */
#include "frontend/bench.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "frontend/options.h"
#include "frontend/test_engine.h"
#include "position/position.h"

namespace Corvantis {
namespace {

class BenchScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Testing::start_engine_with_options(); }
  // Needed before each test because ArgumentsInOrder leaves janggi selected.
  void SetUp() override { Testing::use_variant("chess"); }

  BenchScript build(const std::string& words) {
    Testing::Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::istringstream in(words);
    std::optional<BenchScript> s = build_bench_script(g.pos, in);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one. The empty script on the next line lets the caller go on to its own checks.
    EXPECT_TRUE(s.has_value());
    return s.value_or(BenchScript{});
  }
};

// Counts lines, not occurrences: a line holding the text twice counts once.
int count_containing(const BenchScript& s, const std::string& text) {
  int n = 0;
  for (const std::string& line : s) n += line.find(text) != std::string::npos;
  return n;
}

TEST_F(BenchScriptTest, DefaultChessListGives47Positions) {
  const BenchScript s = build("");
  // 4 opening lines, 3 option lines from the list, 3 lines for each of the 47 positions (Use NNUE,
  // position, go) and 1 closing line: 4 + 3 + 141 + 1 = 149. A wrong size ends the test here,
  // before the fixed indexes below are used.
  ASSERT_EQ(s.size(), 149u);
  EXPECT_EQ(s[0], "setoption name Threads value 1");
  EXPECT_EQ(s[1], "setoption name Hash value 16");
  EXPECT_EQ(s[2], "setoption name UCI_Variant value chess");
  EXPECT_EQ(s[3], "ucinewgame");
  EXPECT_EQ(s[4], "setoption name UCI_Chess960 value false");
  EXPECT_EQ(s[5], "setoption name Use NNUE value false");
  EXPECT_EQ(s[6], "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(s[7], "go depth 13");
  // The second position's evaluation type: the mixed default alternates, starting with classical.
  EXPECT_EQ(s[8], "setoption name Use NNUE value true");
  EXPECT_EQ(s.back(), "setoption name Use NNUE value true");
  EXPECT_EQ(count_containing(s, "go ") + count_containing(s, "eval"), 47);
  // The Chess960 position is the 47th, an odd count: classical.
  EXPECT_EQ(s[s.size() - 5], "setoption name Use NNUE value false");
  EXPECT_EQ(s[s.size() - 6], "setoption name UCI_Chess960 value true");
}

TEST_F(BenchScriptTest, ArgumentsInOrder) {
  struct Case {
    const char* words;
    std::vector<std::string> expected;
  };
  // Replaces the fixture's chess, so the cases that name no variant must pick up janggi from the
  // current setting.
  Testing::use_variant("janggi");
  // Outside chess the default source is a single position, the variant's start position, so the
  // first case has only 4 + 3 + 1 = 8 lines.
  const std::string start = variant_catalogue.find("janggi")->startFen;
  const Case cases[] = {
      {"", {"setoption name Threads value 1", "setoption name Hash value 16", "setoption name UCI_Variant value janggi",
            "ucinewgame", "setoption name Use NNUE value false", "position fen " + start, "go depth 13",
            "setoption name Use NNUE value true"}},
      {"janggi 64 4 20 default movetime NNUE",
       {"setoption name Threads value 4", "setoption name Hash value 64", "setoption name UCI_Variant value janggi",
        "ucinewgame", "setoption name Use NNUE value true", "position fen " + start, "go movetime 20",
        "setoption name Use NNUE value true"}},
      // Not a variant name: the word is the hash size.
      {"64 2 5 default eval none",
       {"setoption name Threads value 2", "setoption name Hash value 64", "setoption name UCI_Variant value janggi",
        "ucinewgame", "position fen " + start, "eval", "setoption name Use NNUE value true"}},
  };
  for (const Case& c : cases) EXPECT_EQ(build(c.words), c.expected) << c.words;
}

TEST_F(BenchScriptTest, FenFileLinesAndUnreadableFile) {
  const std::string name = ::testing::TempDir() + "bench_fens.txt";
  {
    // The inner block closes the file, which flushes it before the script builder reads it.
    std::ofstream f(name);
    // Mixes a Windows line end, an empty line, an option line and FENs without move counters. Only
    // the two FENs may lead to a go line, hence the count of 2 below.
    f << "8/8/8/8/8/6k1/6p1/6K1 w - -\r\n\nsetoption name UCI_Chess960 value true\n7k/7P/6K1/8/3B4/8/8/8 b - -\n";
  }
  const BenchScript s = build("chess 16 1 5 " + name + " nodes classical");
  EXPECT_EQ(count_containing(s, "go nodes 5"), 2);
  EXPECT_EQ(count_containing(s, "position fen 8/8/8/8/8/6k1/6p1/6K1 w - -"), 1);
  EXPECT_EQ(count_containing(s, "\r"), 0);
  EXPECT_EQ(count_containing(s, "setoption name UCI_Chess960 value true"), 1);
  std::remove(name.c_str());

  // A file that cannot be read gives no script: nothing runs, no option changes.
  Testing::Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::istringstream in("chess 16 1 5 /no/such/dir/fens.txt");
  testing::internal::CaptureStderr();
  // Called directly because the build helper would record a failure for a missing script.
  EXPECT_FALSE(build_bench_script(g.pos, in).has_value());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open file /no/such/dir/fens.txt\n");
}

// A go line without a limit that ends the search would run for ever on the
// command thread, which then reads no more input: such a bench is refused.
TEST_F(BenchScriptTest, LimitsThatNeverEndAreRefused) {
  struct Case {
    const char* words;
    const char* message;
  };
  // The message names the type before the limit, the reverse of the argument order: "3 current
  // mixed" is reported as "mixed 3". Without a type word, depth is assumed.
  const Case cases[] = {
      {"chess 16 1 x", "Invalid bench limit: depth x\n"},
      {"chess 16 1 3 current mixed", "Invalid bench limit: mixed 3\n"},
      {"chess 16 1 0 current perft", "Invalid bench limit: perft 0\n"},
      {"chess 16 1 0", "Invalid bench limit: depth 0\n"},
      {"chess 16 1 5 default infinite", "Invalid bench limit: infinite 5\n"},
      {"chess 16 1 5 default winc", "Invalid bench limit: winc 5\n"},
  };
  Testing::Game g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  for (const Case& c : cases) {
    // A new stream for each case, since the builder consumes the words it reads.
    std::istringstream in(c.words);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(build_bench_script(g.pos, in).has_value()) << c.words;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.words;
  }
  // Every limit that ends a search stays as it was.
  for (const char* words : {"chess 16 1 3 current perft", "chess 16 1 100 current nodes", "chess 16 1 50 current wtime",
                            "chess 16 1 20 current movetime", "chess 16 1 2 current mate", "chess 16 1 1 current eval"})
    EXPECT_EQ(count_containing(build(words), "position fen "), 1) << words;
}

TEST_F(BenchScriptTest, CurrentPositionSource) {
  // "current" takes the position that the build helper sets up, and the line must carry its full
  // FEN, counters included.
  const BenchScript s = build("chess 16 1 3 current");
  EXPECT_EQ(count_containing(s, "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 1);
}

}  // namespace
}  // namespace Corvantis
