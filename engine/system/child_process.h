// A program run as a child process and spoken to in lines over pipes: the
// engine's own tests start the engine program this way, and so do the tools
// that drive engines.
//
// Design note. The child's standard input, output and error are pipes held
// by the object (standard error joined to standard output on request). Reads
// pump every open pipe into its buffer with poll() until a whole line of
// output is there, the output ends or the deadline passes, so a hung or
// silent child never blocks the caller, and a child that writes much on
// standard error never stalls on a full pipe. Everything the child needs is
// made before fork(): between fork and exec the child only makes system
// calls, as it must when the parent runs other threads. Every pipe end is
// close-on-exec, so children started side by side by other threads do not
// hold each other's pipes open. Starting a child ignores SIGPIPE in this
// process: a write to a child that has gone away fails instead of ending the
// caller. One thread uses an object at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  struct Launch {
    std::vector<std::string> argv;  // argv[0] is the program's path (no search of PATH)
    // NAME=value entries: added to this process's environment, or the whole
    // environment when inheritEnvironment is false.
    std::vector<std::string> environment;
    bool inheritEnvironment = true;
    std::string directory;    // working directory of the child; empty: ours
    bool joinErrors = false;  // standard error into the standard output pipe
    bool oneProcessor = false;  // restricted to one of the processors it may use, chosen by its process id
  };

  ChildProcess() = default;
  // Kills a child still running (kill()).
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program. False when no process could be made (a program that
  // cannot be run exits at once with status 127 instead).
  bool start(const Launch& launch);
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Writes the line and a line feed. False when the input is closed or the
  // child no longer reads it.
  bool send(std::string_view line);
  // End of input for the child.
  void close_input();
  // Stops reading the child's standard output: its next write fails.
  void close_output();

  // The next whole line of standard output without its line feed, or none
  // once the output has ended or the deadline passed.
  std::optional<std::string> read_line(Clock::time_point deadline);
  // Reads lines until one begins with `prefix`; that line, or none.
  std::optional<std::string> read_line_starting(std::string_view prefix, Clock::time_point deadline);
  // Reads everything the child still writes and waits for its end: the exit
  // status, or -1 when it was ended by a signal or is still running at the
  // deadline.
  int wait_exit(Clock::time_point deadline);
  // End of input, up to `grace` for the child to exit, then kill().
  void stop(std::chrono::milliseconds grace);
  // Kills the child at once and closes every pipe.
  void kill();

  // Started, its output not at end and no write refused.
  bool connected() const { return pid_ > 0 && !outputEnded_ && !writeFailed_; }
  // Standard output read but not taken as lines; standard error so far.
  const std::string& pending_output() const { return output_; }
  const std::string& error_output() const { return errors_; }

 private:
  void pump(Clock::time_point deadline);
  bool reap(bool block);

  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1, errorsFromChild_ = -1;
  std::string output_, errors_;
  bool outputEnded_ = false, errorsEnded_ = false, writeFailed_ = false, exited_ = false;
  int exitStatus_ = -1;
};

}  // namespace Corvantis
