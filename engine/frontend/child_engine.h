// Test support: the engine program as a child process with pipes on its
// standard streams, read line by line with time-outs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ChildEngine {

using Clock = std::chrono::steady_clock;

constexpr int REPLY_TIMEOUT_MS = 20000;

// How the child's threads may be scheduled. On a single processor its
// threads interleave in many more ways, which a race needs to show.
enum class Processors { ALL, ONE };

class Engine {
 public:
  explicit Engine(const std::vector<std::string>& args = {}, const std::vector<std::string>& extraEnv = {},
                  Processors processors = Processors::ALL) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (processors == Processors::ONE) pin_to_one_processor();
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      std::vector<std::string> argStore{CORVANTIS_BIN_DIR "/corvantis_amd64"};
      argStore.insert(argStore.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : argStore) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<std::string> envStore{"PATH=/usr/bin:/bin"};
      envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
      std::vector<char*> envp;
      for (auto& e : envStore) envp.push_back(e.data());
      envp.push_back(nullptr);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
    errors_ = err[0];
    signal(SIGPIPE, SIG_IGN);
  }

  ~Engine() {
    close_input();
    if (fromEngine_ >= 0) close(fromEngine_);
    if (errors_ >= 0) close(errors_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(toEngine_, text.data(), text.size()), ssize_t(text.size()));
  }

  void close_input() {
    if (toEngine_ >= 0) close(toEngine_);
    toEngine_ = -1;
  }

  void close_output() {
    if (fromEngine_ >= 0) close(fromEngine_);
    fromEngine_ = -1;
  }

  // The next whole line of standard output, or none at end of output or
  // after the timeout.
  std::optional<std::string> line(int timeoutMs = REPLY_TIMEOUT_MS) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      const std::size_t nl = out_.find('\n');
      if (nl != std::string::npos) {
        std::string l = out_.substr(0, nl);
        out_.erase(0, nl + 1);
        return l;
      }
      if (outClosed_) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pump(int(left));
    }
  }

  // Lines up to and including the first equal to `last`; fails the test on
  // timeout or end of output.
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

  // Everything the engine still writes until it exits; returns the exit
  // status (-1 when it did not exit in time or died by a signal).
  int wait_exit(int timeoutMs = REPLY_TIMEOUT_MS) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!outClosed_ || !errClosed_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pump(int(left));
    }
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(2000);
    }
    return -1;
  }

  pid_t pid() const { return pid_; }

  // Standard output not yet taken as lines (after wait_exit: the rest).
  std::string rest_of_output() const { return out_; }
  std::string error_output() const { return err_; }

 private:
  // One of the processors this process may use, chosen by process id so that
  // tests run side by side spread over them.
  static void pin_to_one_processor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const int count = CPU_COUNT(&allowed);
    if (count <= 1) return;
    int pick = int(getpid()) % count;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &allowed) || pick-- > 0) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
      return;
    }
  }

  void pump(int timeoutMs) {
    pollfd fds[2];
    int n = 0;
    if (!outClosed_ && fromEngine_ >= 0) fds[n++] = {fromEngine_, POLLIN, 0};
    if (!errClosed_) fds[n++] = {errors_, POLLIN, 0};
    if (n == 0) {
      outClosed_ = errClosed_ = true;
      return;
    }
    if (poll(fds, nfds_t(n), timeoutMs) <= 0) return;
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t got = read(fds[i].fd, buf, sizeof buf);
      const bool isOut = fds[i].fd == fromEngine_;
      if (got <= 0)
        (isOut ? outClosed_ : errClosed_) = true;
      else
        (isOut ? out_ : err_).append(buf, std::size_t(got));
    }
    if (fromEngine_ < 0) outClosed_ = true;
  }

  pid_t pid_ = -1;
  int toEngine_ = -1, fromEngine_ = -1, errors_ = -1;
  std::string out_, err_;
  bool outClosed_ = false, errClosed_ = false, exited_ = false;
};


// The lines among `lines` that begin with `prefix`.
inline std::vector<std::string> lines_beginning(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) found.push_back(l);
  return found;
}

}  // namespace ChildEngine
