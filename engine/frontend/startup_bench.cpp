// Start-up of the engine programs: from starting the process to the
// "readyok" answer to the first "isready", as a controller sees it. The
// programs are looked for next to the benchmark executable.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

std::string program_directory() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, std::size_t(n));
  return path.substr(0, path.find_last_of('/') + 1);
}

// Starts the program, asks "isready" and waits for "readyok"; returns the
// seconds it took, or a negative number on failure.
double time_to_ready(const std::string& program) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  const char ask[] = "isready\n";
  bool ok = write(in[1], ask, sizeof ask - 1) == ssize_t(sizeof ask - 1);
  std::string received;
  double seconds = -1;
  while (ok) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 30000) <= 0) break;
    char buf[4096];
    const ssize_t got = read(out[0], buf, sizeof buf);
    if (got <= 0) break;
    received.append(buf, std::size_t(got));
    if (received.find("readyok\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  close(in[1]);  // end of input: the engine quits
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return seconds;
}

void BM_StartUpToReadyok(benchmark::State& state, const char* name) {
  const std::string program = program_directory() + name;
  if (access(program.c_str(), X_OK) != 0) {
    state.SkipWithError("program not built");
    return;
  }
  for (auto _ : state) {
    const double seconds = time_to_ready(program);
    if (seconds < 0) {
      state.SkipWithError("no readyok");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK_CAPTURE(BM_StartUpToReadyok, corvantis, "corvantis")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartUpToReadyok, corvantis_bmi2, "corvantis_bmi2")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartUpToReadyok, corvantis_sse41, "corvantis_sse41")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartUpToReadyok, corvantis_amd64, "corvantis_amd64")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
