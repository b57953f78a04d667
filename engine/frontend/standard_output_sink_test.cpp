// The search's lines on standard output: whole, with their line ends, from
// any number of threads at once.

#include "frontend/standard_output_sink.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/options.h"
#include "search/search_settings.h"

namespace Corvantis {
namespace {

// Standard output goes to a string while the object lives.
class RedirectedOutput {
 public:
  RedirectedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  // Restored before buffer_ is destroyed, or std::cout would keep pointing at a dead buffer.
  ~RedirectedOutput() { std::cout.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  // Declared before old_, because members are initialised in this order and the initialiser of
  // old_ already uses buffer_.
  std::stringstream buffer_;
  std::streambuf* old_;
};

TEST(StandardOutputSink, WritesTheLineAndItsLineEnd) {
  RedirectedOutput out;
  const LineSink sink = standard_output_sink();
  sink.write("bestmove e2e4 ponder e7e5");
  sink.write("info depth 3 multipv 1\ninfo depth 3 multipv 2");  // one report of two lines
  sink.write("");
  // The empty line still gets its line end, hence the two at the close.
  EXPECT_EQ(out.text(), "bestmove e2e4 ponder e7e5\ninfo depth 3 multipv 1\ninfo depth 3 multipv 2\n\n");
}

TEST(StandardOutputSink, LinesFromSeveralThreadsStayWhole) {
  constexpr int THREADS = 4, LINES = 500;
  RedirectedOutput out;
  std::vector<std::thread> writers;
  for (int t = 0; t < THREADS; ++t)
    writers.emplace_back([t] {
      const LineSink sink = standard_output_sink();
      const std::string line = "thread " + std::to_string(t) + " " + std::string(200, char('a' + t));
      for (int i = 0; i < LINES; ++i) sink.write(line);
    });
  // All writers must be done before the text is read below.
  for (std::thread& w : writers) w.join();

  int counts[THREADS] = {};
  std::istringstream in(out.text());
  for (std::string line; std::getline(in, line);) {
    // "thread " is 7 characters, then one digit, a space and 200 letters: 209. A line torn or
    // merged by another thread would miss this length.
    ASSERT_EQ(line.size(), 209u) << line;
    // The digit follows the 7 characters of "thread "; one character is enough while THREADS is at
    // most 10.
    const int t = line[7] - '0';
    // Guards the index into counts, as ASSERT leaves the test on failure.
    ASSERT_TRUE(t >= 0 && t < THREADS) << line;
    ASSERT_EQ(line, "thread " + std::to_string(t) + " " + std::string(200, char('a' + t)));
    ++counts[t];
  }
  // Whole lines alone would not reveal a lost or doubled one; the counts do.
  for (int c : counts) EXPECT_EQ(c, LINES);
}

TEST(StandardOutputSink, EverySearchTheFrontEndLaunchesWritesToStandardOutput) {
  RedirectedOutput out;
  search_settings().output.write("readyok");
  EXPECT_EQ(out.text(), "readyok\n");
}

}  // namespace
}  // namespace Corvantis
