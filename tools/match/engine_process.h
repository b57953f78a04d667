// A chess-variant engine run as a child process and spoken to in lines, as
// the match runner drives it.
//
// The command runs through /bin/sh with standard error joined to standard
// output (system/child_process.h does the process and the reading). Lines
// are read with a deadline so that a hung or dead engine ends its game
// instead of the match; a carriage return before the line feed is dropped,
// since engines of other makers may end their lines so.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "system/child_process.h"

namespace MatchRunner {

class EngineProcess {
 public:
  using Clock = Corvantis::ChildProcess::Clock;

  EngineProcess() = default;
  ~EngineProcess() { stop(); }
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Starts `command` through /bin/sh. False when the process cannot be made.
  bool start(const std::string& command) {
    Corvantis::ChildProcess::Launch launch;
    launch.argv = {"/bin/sh", "-c", command};
    launch.joinErrors = true;
    return child_.start(launch);
  }
  // Writes one line (a line feed is added). False when the pipe is closed.
  bool send(const std::string& line) { return child_.send(line); }
  // The next line, or nothing when the deadline passes or the engine's
  // output ends.
  std::optional<std::string> read_line(Clock::time_point deadline) {
    std::optional<std::string> line = child_.read_line(deadline);
    if (line && !line->empty() && line->back() == '\r') line->pop_back();
    return line;
  }
  // Reads lines until one starts with `prefix`; that line, or nothing.
  std::optional<std::string> wait_for(const std::string& prefix, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (auto line = read_line(deadline))
      if (line->compare(0, prefix.size(), prefix) == 0) return line;
    return std::nullopt;
  }
  // "quit", a short grace period, then a kill.
  void stop() {
    if (child_.connected()) child_.send("quit");
    child_.stop(STOP_GRACE);
  }
  bool alive() const { return child_.connected(); }

 private:
  static constexpr std::chrono::milliseconds STOP_GRACE{500};

  Corvantis::ChildProcess child_;
};

}  // namespace MatchRunner
