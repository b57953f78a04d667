// A chess-variant engine run as a child process and spoken to in lines.
//
// The child gets a pipe for standard input and one for standard output
// (standard error merged into it). Lines are read with a deadline so that a
// hung or dead engine ends its game instead of the match.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace MatchRunner {

class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Starts `command` through /bin/sh. False when the process cannot be made.
  bool start(const std::string& command);
  // Writes one line (a line feed is added). False when the pipe is closed.
  bool send(const std::string& line);
  // The next line, or nothing when the deadline passes or the engine's
  // output ends.
  std::optional<std::string> read_line(std::chrono::steady_clock::time_point deadline);
  // Reads lines until one starts with `prefix`; that line, or nothing.
  std::optional<std::string> wait_for(const std::string& prefix, std::chrono::milliseconds timeout);
  // "quit", a short grace period, then a kill.
  void stop();
  bool alive() const { return pid_ > 0 && !ended_; }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool ended_ = false;
  std::string buffer_;
};

}  // namespace MatchRunner
