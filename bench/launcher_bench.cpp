// Runs the real doorlink as a BBS would, in a folder of its own, and reports its peak
// resident size (from the kernel's account of the finished process) and its wall time.
// The pauses are set to 0 through the test variable, so the time is the run less the two
// pauses; one benchmark keeps the real pauses and reports what the run takes beyond them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

struct Folder {
  Folder() {
    char pattern[] = "/tmp/doorlink-bench-XXXXXX";
    path = mkdtemp(pattern);
    std::filesystem::copy_file(DOORLINK_BINARY, path + "/doorlink");
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

struct RunResult {
  double seconds = 0;
  long peakKilobytes = 0;
  bool ok = false;
};

RunResult RunDoorlink(const std::string& folder, const char* pause) {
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
    if (pause != nullptr) {
      setenv("DOORLINK_TEST_PAUSE_MS", pause, 1);
    } else {
      unsetenv("DOORLINK_TEST_PAUSE_MS");
    }
    execv(program.c_str(), argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  RunResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The kernel counts the largest of the process and the children it waited for.
  result.peakKilobytes = usage.ru_maxrss;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// Runs the launcher once per iteration and reports its time less the pauses it made.
// pauseMs is the test pause (nullptr: the real 1000 ms ones); withMoxel puts a copy of
// true(1) in place of MOXEL.EXE, so that the start succeeds.
void Measure(benchmark::State& state, const char* pauseMs, bool withMoxel) {
  Folder folder;
  if (withMoxel) std::filesystem::copy_file("/bin/true", folder.path + "/MOXEL.EXE");
  const double pauses = pauseMs == nullptr ? 2.0 : 0.0;
  long peak = 0;
  for (auto _ : state) {
    RunResult r = RunDoorlink(folder.path, pauseMs);
    if (!r.ok) state.SkipWithError("doorlink did not end with 0");
    state.SetIterationTime(std::max(0.0, r.seconds - pauses));
    peak = std::max(peak, r.peakKilobytes);
  }
  state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

// MOXEL.EXE is missing: nothing but the launcher runs, so the peak is the launcher's own.
void BM_DoorlinkFailedStart(benchmark::State& state) {
  Measure(state, "0", false);
}
BENCHMARK(BM_DoorlinkFailedStart)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole run with a start that succeeds.
void BM_DoorlinkStartsMoxel(benchmark::State& state) {
  Measure(state, "0", true);
}
BENCHMARK(BM_DoorlinkStartsMoxel)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real pauses: the time reported is what the run takes beyond its two seconds.
void BM_DoorlinkBeyondRealPauses(benchmark::State& state) {
  Measure(state, nullptr, true);
}
BENCHMARK(BM_DoorlinkBeyondRealPauses)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
