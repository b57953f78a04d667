/*
 * Runs a shell command as a child process and exchanges text lines with it over two pipes. Bytes
 * read from the child gather in buffer_, from which read_line cuts one line per call and wait_for
 * discards lines until a prefix matches. A failed write, a failed read or the end of output sets
 * ended_, after which read_line still hands out complete lines already buffered.
 */
#include "engine_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace MatchRunner {

EngineProcess::~EngineProcess() { stop(); }

bool EngineProcess::start(const std::string& command) {
  int in[2], out[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  pid_ = fork();
  if (pid_ < 0) {
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    return false;
  }
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent held out[1] open, read would never report the end of the child's output.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  fcntl(toChild_, F_SETFD, FD_CLOEXEC);
  fcntl(fromChild_, F_SETFD, FD_CLOEXEC);
  return true;
}

bool EngineProcess::send(const std::string& line) {
  if (toChild_ < 0) return false;
  std::string text = line + "\n";
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // write may take only part of the text, so the loop resumes after the n bytes accepted.
    ssize_t n = write(toChild_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  return true;
}

std::optional<std::string> EngineProcess::read_line(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    std::size_t eol = buffer_.find('\n');
    if (eol != std::string::npos) {
      std::string line = buffer_.substr(0, eol);
      buffer_.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (fromChild_ < 0 || ended_) return std::nullopt;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    // The cast truncates, so 0.4 ms left becomes 0 + 1 = 1 ms rather than a poll that returns at
    // once.
    int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    pollfd pfd{fromChild_, POLLIN, 0};
    int r = poll(&pfd, 1, waitMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    char chunk[4096];
    ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      return std::nullopt;
    }
    buffer_.append(chunk, std::size_t(n));
  }
}

std::optional<std::string> EngineProcess::wait_for(const std::string& prefix, std::chrono::milliseconds timeout) {
  // One deadline covers all the lines, so a chatty child cannot extend the wait.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (auto line = read_line(deadline))
    if (line->compare(0, prefix.size(), prefix) == 0) return line;
  return std::nullopt;
}

void EngineProcess::stop() {
  if (pid_ <= 0) return;
  if (!ended_) send("quit");
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  // Up to 50 polls 10 ms apart give about half a second to exit before SIGKILL.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (fromChild_ >= 0) close(fromChild_);
  fromChild_ = -1;
  ended_ = true;
}

}  // namespace MatchRunner
