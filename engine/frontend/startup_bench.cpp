// Start-up of the engine programs: from starting the process to the
// "readyok" answer to the first "isready", as a controller sees it. The
// programs are looked for next to the benchmark executable.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "system/child_process.h"

namespace {

using Corvantis::ChildProcess;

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
  ChildProcess child;
  ChildProcess::Launch launch;
  launch.argv = {program};
  const auto start = ChildProcess::Clock::now();
  if (!child.start(launch) || !child.send("isready")) return -1;
  const bool ready = child.read_line_starting("readyok", start + std::chrono::seconds(30)).has_value();
  const double seconds = std::chrono::duration<double>(ChildProcess::Clock::now() - start).count();
  child.stop(std::chrono::seconds(30));  // end of input: the engine quits
  return ready ? seconds : -1;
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
