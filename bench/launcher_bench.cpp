// Runs the real doorlink as a BBS would, in a folder of its own, and reports its peak
// resident size (from the kernel's account of the finished process) and its wall time less
// its two one-second pauses, which the shipped program always makes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct RunResult {
  double Seconds = 0;
  long PeakKilobytes = 0;
  bool Ok = false;
};

RunResult RunDoorlink(const std::string& folder) {
  std::string program = folder + "/doorlink";
  char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
  char* argv[] = {program.data(), a, b, c, d, nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: the lines go to standard output
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(program.c_str(), argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  RunResult result;
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The kernel counts the largest of the process and the children it waited for.
  result.PeakKilobytes = usage.ru_maxrss;
  result.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// Runs the launcher once per iteration and reports its time less the two pauses it made.
// withMoxel puts a copy of true(1) in place of MOXEL.EXE, so that the start succeeds.
void Measure(benchmark::State& state, bool withMoxel) {
  mox_test::TempFolder folder;
  std::filesystem::copy_file(DOORLINK_BINARY, folder / "doorlink");
  if (withMoxel) std::filesystem::copy_file("/bin/true", folder / "MOXEL.EXE");
  constexpr double kPauses = 2.0;
  long peak = 0;
  for (auto _ : state) {
    RunResult r = RunDoorlink(folder.path());
    if (!r.Ok) state.SkipWithError("doorlink did not end with 0");
    state.SetIterationTime(std::max(0.0, r.Seconds - kPauses));
    peak = std::max(peak, r.PeakKilobytes);
  }
  state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

// MOXEL.EXE is missing: nothing but the launcher runs, so the peak is the launcher's own.
void BM_DoorlinkFailedStart(benchmark::State& state) {
  Measure(state, false);
}
BENCHMARK(BM_DoorlinkFailedStart)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The whole run with a start that succeeds: what it takes beyond its two seconds.
void BM_DoorlinkStartsMoxel(benchmark::State& state) {
  Measure(state, true);
}
BENCHMARK(BM_DoorlinkStartsMoxel)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
