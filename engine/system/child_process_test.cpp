// A child process spoken to in lines: whole lines, deadlines, the end of
// output, the exit status, and a child that has gone away.
#include "system/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Corvantis {
namespace {

using namespace std::chrono_literals;
using Clock = ChildProcess::Clock;

ChildProcess::Launch shell(const std::string& script) {
  ChildProcess::Launch launch;
  launch.argv = {"/bin/sh", "-c", script};
  return launch;
}

TEST(ChildProcess, LinesArriveWholeAndTheOutputEnds) {
  ChildProcess child;
  ASSERT_TRUE(child.start(shell("printf 'one\\ntw'; sleep 0.1; printf 'o\\nthree'")));
  const auto deadline = Clock::now() + 10s;
  EXPECT_EQ(child.read_line(deadline), "one");
  EXPECT_EQ(child.read_line(deadline), "two");
  EXPECT_EQ(child.read_line(deadline), std::nullopt);
  EXPECT_EQ(child.pending_output(), "three") << "a last line without its line feed is kept";
  EXPECT_FALSE(child.connected());
  EXPECT_EQ(child.wait_exit(deadline), 0);
}

TEST(ChildProcess, ASilentChildEndsTheReadAtTheDeadline) {
  ChildProcess child;
  ASSERT_TRUE(child.start(shell("sleep 30")));
  const auto start = Clock::now();
  EXPECT_EQ(child.read_line(start + 100ms), std::nullopt);
  EXPECT_EQ(child.read_line_starting("readyok", start + 200ms), std::nullopt);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 200ms);
  EXPECT_LT(waited, 10s);
  EXPECT_TRUE(child.connected());
  EXPECT_EQ(child.wait_exit(Clock::now() + 50ms), -1) << "still running";
  child.kill();
  EXPECT_FALSE(child.connected());
}

TEST(ChildProcess, InputEnvironmentDirectoryAndExitStatus) {
  ChildProcess::Launch launch = shell("read line; echo \"$line $GREETING $(pwd)\"; echo oops >&2; exit 3");
  launch.inheritEnvironment = false;
  launch.environment = {"GREETING=hello", "PATH=/usr/bin:/bin"};
  launch.directory = "/usr";
  ChildProcess child;
  ASSERT_TRUE(child.start(launch));
  EXPECT_TRUE(child.send("ping"));
  const auto deadline = Clock::now() + 10s;
  EXPECT_EQ(child.read_line_starting("ping", deadline), "ping hello /usr");
  EXPECT_EQ(child.wait_exit(deadline), 3);
  EXPECT_EQ(child.error_output(), "oops\n");

  ChildProcess joined;
  launch.joinErrors = true;
  ASSERT_TRUE(joined.start(launch));
  joined.send("ping");
  joined.close_input();
  EXPECT_EQ(joined.wait_exit(deadline), 3);
  EXPECT_EQ(joined.pending_output(), "ping hello /usr\noops\n");
  EXPECT_EQ(joined.error_output(), "");
}

// Writing to a child that has gone away fails instead of ending this
// process; a program that cannot run and a child ended by a signal give
// their statuses.
TEST(ChildProcess, ChildrenThatAreGone) {
  const auto deadline = Clock::now() + 10s;
  ChildProcess gone;
  ASSERT_TRUE(gone.start(shell("exit 0")));
  EXPECT_EQ(gone.wait_exit(deadline), 0);
  const std::string big(1 << 20, 'x');
  EXPECT_FALSE(gone.send(big));
  EXPECT_FALSE(gone.connected());

  ChildProcess missing;
  ChildProcess::Launch launch;
  launch.argv = {"/nonexistent/program"};
  ASSERT_TRUE(missing.start(launch));
  EXPECT_EQ(missing.wait_exit(deadline), 127);

  ChildProcess killed;
  ASSERT_TRUE(killed.start(shell("kill -9 $$")));
  EXPECT_EQ(killed.wait_exit(deadline), -1);

  // This process ignores SIGPIPE; the child still gets it by default, so a
  // test of a program's own handling of a broken pipe means what it says.
  ChildProcess unread;
  ASSERT_TRUE(unread.start(shell("sleep 0.2; echo lost; exit 0")));
  unread.close_output();
  EXPECT_EQ(unread.wait_exit(deadline), -1);

  ChildProcess none;
  EXPECT_FALSE(none.start(ChildProcess::Launch{}));
  EXPECT_FALSE(none.send("x"));
  EXPECT_EQ(none.read_line(deadline), std::nullopt);
}

}  // namespace
}  // namespace Corvantis
