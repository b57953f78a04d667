// Test support: an engine program of the build as a child process (see
// system/child_process.h), read line by line with time-outs that fail the
// test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "system/child_process.h"

namespace Corvantis::Testing {

class ChildEngine {
 public:
  static constexpr int REPLY_TIMEOUT_MS = 20000;

  // How the child's threads may be scheduled. On a single processor its
  // threads interleave in many more ways, which a race needs to show.
  enum class Processors { ALL, ONE };

  struct Launch {
    std::string program = "corvantis_amd64";  // a program of the build's program folder
    std::vector<std::string> args;
    std::vector<std::string> environment;  // NAME=value besides PATH; nothing else is passed on
    Processors processors = Processors::ALL;
    std::string directory;    // working directory; empty: the test's
    bool joinErrors = false;  // standard error into standard output, as "2>&1" does
  };

  // The baseline program with arguments and environment entries.
  explicit ChildEngine(const std::vector<std::string>& args = {}, const std::vector<std::string>& environment = {},
                       Processors processors = Processors::ALL)
      : ChildEngine(Launch{"corvantis_amd64", args, environment, processors, "", false}, 0) {}
  // Any program of the build, with all of Launch.
  static ChildEngine started(const Launch& launch) { return ChildEngine(launch, 0); }

  static std::string program_path(const std::string& program) { return CORVANTIS_BIN_DIR "/" + program; }

  void send(const std::string& line) { ASSERT_TRUE(child_.send(line)) << "the engine no longer reads: " << line; }
  void close_input() { child_.close_input(); }
  void close_output() { child_.close_output(); }

  // The next whole line of standard output, or none at end of output or
  // after the timeout.
  std::optional<std::string> line(int timeoutMs = REPLY_TIMEOUT_MS) { return child_.read_line(after(timeoutMs)); }

  // Lines up to and including the first equal to `last` (each line within
  // the timeout); fails the test on timeout or end of output.
  std::vector<std::string> until(const std::string& last, int timeoutMs = REPLY_TIMEOUT_MS) {
    std::vector<std::string> lines;
    while (auto l = line(timeoutMs)) {
      lines.push_back(*l);
      if (*l == last) return lines;
    }
    ADD_FAILURE() << "no line \"" << last << "\" after " << lines.size() << " lines";
    return lines;
  }

  // Lines up to and including the first that begins with `prefix`.
  std::vector<std::string> until_prefix(const std::string& prefix, int timeoutMs = REPLY_TIMEOUT_MS) {
    std::vector<std::string> lines;
    while (auto l = line(timeoutMs)) {
      lines.push_back(*l);
      if (l->rfind(prefix, 0) == 0) return lines;
    }
    ADD_FAILURE() << "no line beginning \"" << prefix << "\"";
    return lines;
  }

  // Everything the engine still writes until it exits; the exit status (-1
  // when it did not exit in time or died by a signal).
  int wait_exit(int timeoutMs = REPLY_TIMEOUT_MS) { return child_.wait_exit(after(timeoutMs)); }

  pid_t pid() const { return child_.pid(); }
  // Standard output not yet taken as lines (after wait_exit: the rest).
  std::string rest_of_output() const { return child_.pending_output(); }
  std::string error_output() const { return child_.error_output(); }

 private:
  ChildEngine(const Launch& launch, int) {
    ChildProcess::Launch l;
    l.argv.push_back(program_path(launch.program));
    l.argv.insert(l.argv.end(), launch.args.begin(), launch.args.end());
    l.environment.push_back("PATH=/usr/bin:/bin");
    l.environment.insert(l.environment.end(), launch.environment.begin(), launch.environment.end());
    l.inheritEnvironment = false;
    l.directory = launch.directory;
    l.joinErrors = launch.joinErrors;
    l.oneProcessor = launch.processors == Processors::ONE;
    if (!child_.start(l)) ADD_FAILURE() << "cannot start " << l.argv[0];
  }

  static ChildProcess::Clock::time_point after(int ms) {
    return ChildProcess::Clock::now() + std::chrono::milliseconds(ms);
  }

  ChildProcess child_;
};

// The lines among `lines` that begin with `prefix`.
inline std::vector<std::string> lines_beginning(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) found.push_back(l);
  return found;
}

}  // namespace Corvantis::Testing
