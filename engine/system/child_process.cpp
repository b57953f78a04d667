/*
 * Runs one program with its standard streams on pipes. start() prepares the argument and
 * environment arrays, forks, and keeps the parent's ends of the pipes; send() writes to one, while
 * read_line() and wait_exit() call pump() to move what arrives from the others into output_ and
 * errors_. reap() collects the exit status once and remembers it. stop() and the destructor both
 * finish through kill(). pid_ is never cleared, so an object runs at most one child.
 */
#include "system/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace Corvantis {

namespace {

// Leaves -1 behind, so closing twice does nothing; the old number could by then belong to another
// open file.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The environment of a child: ours with the given NAME=value entries put in
// (an entry replaces ours of the same name).
std::vector<std::string> inherited_environment(const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // The '=' must follow the name directly: an added "PATHX=1" matches the first four characters
    // of our PATH but has 'X' next, so PATH stays.
    for (const std::string& a : added)
      replaced = replaced || (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=');
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// The result points into `texts`, which must stay alive and unchanged until execve() has used it.
// The null pointer at the end marks the end of the array for execve().
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// In the child between fork and exec: system calls only.
void pin_to_one_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  const int count = CPU_COUNT(&allowed);
  if (count <= 1) return;
  int pick = int(getpid()) % count;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    // `pick` counts down on allowed processors only. With 2, 3, 6 and 7 allowed and process id
    // 1001, pick starts at 1: processor 2 uses it up and 3 is chosen.
    if (!CPU_ISSET(cpu, &allowed) || pick-- > 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return;
  }
}

// In the child: fd becomes `target`, open across exec.
void move_to(int fd, int target) {
  // dup2() onto the same number does nothing and would leave close-on-exec set, so the flag is
  // cleared by hand; a real copy starts without it.
  if (fd == target)
    fcntl(fd, F_SETFD, 0);
  else
    dup2(fd, target);
}

int milliseconds_until(ChildProcess::Clock::time_point deadline) {
  // The cast drops the fraction: 7.6 ms left becomes 7, then 8 below. The cap keeps a far deadline
  // within int.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
  // Rounded up, so that a wait never ends just before its deadline.
  return left.count() <= 0 ? 0 : int(std::min<long long>(left.count() + 1, 1 << 30));
}

}  // namespace

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const Launch& launch) {
  if (pid_ > 0 || launch.argv.empty()) return false;
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> argStore = launch.argv;
  std::vector<std::string> envStore =
      launch.inheritEnvironment ? inherited_environment(launch.environment) : launch.environment;
  std::vector<char*> argv = pointers(argStore), envp = pointers(envStore);
  const char* directory = launch.directory.empty() ? nullptr : launch.directory.c_str();

  // The -1 marks let close_all run after only some pipes were made. With joinErrors, err keeps
  // them, so errorsFromChild_ is -1 and errorsEnded_ starts true.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto close_all = [&] {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) close_fd(*fd);
  };
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || (!launch.joinErrors && pipe2(err, O_CLOEXEC) != 0)) {
    close_all();
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close_all();
    return false;
  }
  if (pid == 0) {
    // The child starts with SIGPIPE as a program normally does: ignoring it
    // is the caller's choice, and the program's own (an ignored signal stays
    // ignored across exec).
    std::signal(SIGPIPE, SIG_DFL);
    if (launch.oneProcessor) pin_to_one_processor();
    // _exit() skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (directory && chdir(directory) != 0) _exit(127);
    move_to(in[0], STDIN_FILENO);
    move_to(out[1], STDOUT_FILENO);
    move_to(launch.joinErrors ? out[1] : err[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
  // The parent must drop the child's ends: its own copy of out[1] would keep the output from ever
  // reaching its end, and in[0] would keep writes from failing once the child is gone.
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  errorsFromChild_ = err[0];
  output_.clear();
  errors_.clear();
  outputEnded_ = writeFailed_ = exited_ = false;
  errorsEnded_ = errorsFromChild_ < 0;
  exitStatus_ = -1;
  return true;
}

bool ChildProcess::send(std::string_view line) {
  if (toChild_ < 0) return false;
  std::string text(line);
  text += '\n';
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // write() may take only part of the text, so the loop moves on by n until nothing is left.
    const ssize_t n = ::write(toChild_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeFailed_ = true;
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  return true;
}

void ChildProcess::close_input() { close_fd(toChild_); }

void ChildProcess::close_output() {
  close_fd(fromChild_);
  outputEnded_ = true;
}

// One poll of the open output pipes, up to the deadline; what arrives goes
// to its buffer, and a pipe at its end is marked so.
void ChildProcess::pump(Clock::time_point deadline) {
  pollfd fds[2];
  int n = 0;
  if (!outputEnded_ && fromChild_ >= 0) fds[n++] = {fromChild_, POLLIN, 0};
  if (!errorsEnded_ && errorsFromChild_ >= 0) fds[n++] = {errorsFromChild_, POLLIN, 0};
  // An object that was never started has no descriptors although its flags are false; setting them
  // lets the callers' loops finish at once.
  if (n == 0) {
    outputEnded_ = errorsEnded_ = true;
    return;
  }
  if (poll(fds, nfds_t(n), milliseconds_until(deadline)) <= 0) return;  // time-out, or EINTR: the caller asks again
  for (int i = 0; i < n; ++i) {
    // A hang-up is read as well, because the pipe may still hold data; the end is marked only when
    // read() returns nothing or fails.
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const bool isOutput = fds[i].fd == fromChild_;
    char buffer[65536];
    const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      (isOutput ? outputEnded_ : errorsEnded_) = true;
    else
      (isOutput ? output_ : errors_).append(buffer, std::size_t(got));
  }
}

std::optional<std::string> ChildProcess::read_line(Clock::time_point deadline) {
  for (;;) {
    // The buffer is searched before the end and the deadline are looked at, so lines already
    // received are still handed out afterwards. An unfinished tail stays in output_.
    const std::size_t eol = output_.find('\n');
    if (eol != std::string::npos) {
      std::string line = output_.substr(0, eol);
      output_.erase(0, eol + 1);
      return line;
    }
    if (outputEnded_ || Clock::now() >= deadline) return std::nullopt;
    pump(deadline);
  }
}

// Lines that do not match are taken from the buffer and lost to later reads.
std::optional<std::string> ChildProcess::read_line_starting(std::string_view prefix, Clock::time_point deadline) {
  while (std::optional<std::string> line = read_line(deadline))
    if (line->compare(0, prefix.size(), prefix) == 0) return line;
  return std::nullopt;
}

// Collects the exit status once the child has ended (waiting for it when
// `block`); whether it has.
bool ChildProcess::reap(bool block) {
  // Once waitpid() has collected the child, its id may be given to another process, so it must not
  // be waited for or signalled again.
  if (exited_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r;
  do r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  exited_ = true;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

// Output is drained first, since a child stuck writing to a full pipe could not exit. Even past
// the deadline, reap() is tried once before -1 is returned.
int ChildProcess::wait_exit(Clock::time_point deadline) {
  while ((!outputEnded_ || !errorsEnded_) && Clock::now() < deadline) pump(deadline);
  while (!reap(false)) {
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return exitStatus_;
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
  close_input();
  const auto deadline = Clock::now() + grace;
  while (pid_ > 0 && !reap(false) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill();
}

void ChildProcess::kill() {
  close_input();
  close_fd(fromChild_);
  close_fd(errorsFromChild_);
  outputEnded_ = errorsEnded_ = true;
  // A child that has already exited keeps its real status and gets no signal. Otherwise the
  // blocking reap() after SIGKILL leaves no zombie process.
  if (pid_ > 0 && !reap(false)) {
    ::kill(pid_, SIGKILL);
    reap(true);
  }
}

}  // namespace Corvantis
