// The terminal machine's pace, measured on a pseudo-terminal.
//
// A child process runs a waiting screen on the terminal machine: an idle loop that asks the
// key-waiting test again and again and, like the marquee of the field editor, moves a text
// along row 1 by one column every 501 passes. The parent plays the terminal: it reads everything
// the child writes, types keys at odd moments and notes when each one went in; the child notes when
// it saw each key. Both clocks are the same monotonic clock.
//
// Figures, under TERM=xterm-256color and tmux-256color (with bce and without), each with
// LANG=C.UTF-8 and LANG=C: CPU per second of waiting, answers per second, key delay (mean and
// worst), bytes written per changed cell. The run fails when answers fall outside
// 5,000-10,000 a second, CPU goes above 2% of one core, or a key takes more than 10 ms to be
// seen, under any of them.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/visible_text.h"
#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/terminal/terminal_machine.h"
#include "pc/video_memory.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kIdleTime = 3s;
constexpr int kKeys = 40;

struct IdleReport {
  double Seconds = 0, CpuSeconds = 0;
  unsigned long long Answers = 0, ChangedCells = 0;
};

struct KeySeen {
  long long Nanoseconds;  // monotonic clock when the key-waiting test first said yes
};

int resultFd = -1;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Send(const void* data, std::size_t size) {
  if (write(resultFd, data, size) != static_cast<ssize_t>(size)) std::_Exit(3);
}

// The waiting screen, in the child.
void WaitingScreen() {
  pc::SetBreakCheck(false);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) pc::StoreCell(column, row, 0xB0, 0x1F);
  }
  unsigned long long passes = 0, changed = 0;
  // A marquee: the text moves one column to the left every 501 passes.
  const std::string text = "Moxel Setup Utility - the upload archive processor's configuration - ";
  std::size_t offset = 0;
  auto tick = [&] {
    if (++passes % 501 != 0) return;
    offset = (offset + 1) % text.size();
    for (int column = 1; column <= 80; ++column) {
      auto c = static_cast<std::uint8_t>(
          text[(offset + static_cast<std::size_t>(column)) % text.size()]);
      if (pc::CellCharacter(column, 1) != c) ++changed;
      pc::StoreCell(column, 1, c, 0x1E);
    }
  };
  pc::ShowScreenNow();  // the full screen goes out before the count starts
  // Idle: nobody types.
  char start = 'S';
  Send(&start, 1);
  IdleReport idle;
  double cpu0 = CpuSeconds();
  Clock::time_point t0 = Clock::now();
  while (Clock::now() - t0 < kIdleTime) {
    pc::KeyWaiting();
    ++idle.Answers;
    tick();
  }
  idle.Seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  idle.CpuSeconds = CpuSeconds() - cpu0;
  idle.ChangedCells = changed;
  pc::ShowScreenNow();
  char mark = 'I';
  Send(&mark, 1);
  Send(&idle, sizeof idle);
  // Keys: each one is noted when the test first sees it; 'q' ends.
  for (;;) {
    while (!pc::KeyWaiting()) tick();
    KeySeen seen{NowNs()};
    std::uint8_t c = pc::ReadKey();
    if (c == 'q') break;
    char k = 'K';
    Send(&k, 1);
    Send(&seen, sizeof seen);
  }
}

bool ReadExactly(int fd, void* data, std::size_t size, int master, std::size_t& outputBytes) {
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {master, POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0) return false;
    if (fds[1].revents & POLLIN) {
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) outputBytes += static_cast<std::size_t>(n);
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(fd, p + done, size - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
  }
  return true;
}

void Drain(int master, std::size_t& outputBytes, std::chrono::milliseconds for_) {
  Clock::time_point end = Clock::now() + for_;
  while (Clock::now() < end) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 1) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    outputBytes += static_cast<std::size_t>(n);
  }
}

struct Kind {
  const char* Term;
  const char* Lang;
};

struct PaceFigures {
  double AnswersPerSecond = 0, CpuPercent = 0, Mean = 0, Worst = 0, BytesPerCell = 0;
  unsigned long long ChangedCells = 0;
  std::size_t Bytes = 0;
  bool Ended = false;
};

// One waiting screen under one terminal kind; false when it did not run.
bool MeasurePace(const Kind& kind, PaceFigures& f) {
  int results[2];
  if (pipe(results) != 0) return false;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return false;
  }
  if (child == 0) {
    close(results[0]);
    resultFd = results[1];
    setenv("TERM", kind.Term, 1);
    setenv("LANG", kind.Lang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    int code = 0;
    {
      auto machine = pc::terminal::StartTerminalMachine("terminal_bench", host::VisibleText);
      pc::ProgramOutcome outcome = pc::RunProgram(WaitingScreen);
      code = machine->Finish(outcome);
    }
    std::exit(code);  // as a return from main would: the machine gone, then the exit handlers
  }
  close(results[1]);
  std::size_t bytes = 0;
  char mark = 0;
  if (!ReadExactly(results[0], &mark, 1, master, bytes) || mark != 'S') {
    std::fprintf(stderr, "terminal_bench: the waiting screen did not start\n");
    return false;
  }
  bytes = 0;  // the first full screen does not count
  IdleReport idle;
  if (!ReadExactly(results[0], &mark, 1, master, bytes) ||
      !ReadExactly(results[0], &idle, sizeof idle, master, bytes)) {
    return false;
  }
  Drain(master, bytes, 50ms);

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> gap(15, 45);
  std::vector<double> delays;
  std::size_t ignored = 0;
  for (int i = 0; i < kKeys; ++i) {
    Drain(master, ignored, std::chrono::milliseconds(gap(random)));
    long long typed = NowNs();
    if (write(master, "k", 1) != 1) return false;
    KeySeen seen{};
    if (!ReadExactly(results[0], &mark, 1, master, ignored) ||
        !ReadExactly(results[0], &seen, sizeof seen, master, ignored)) {
      return false;
    }
    delays.push_back(static_cast<double>(seen.Nanoseconds - typed) / 1e6);
  }
  if (write(master, "q", 1) != 1) return false;
  Drain(master, ignored, 100ms);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  close(results[0]);

  f.AnswersPerSecond = static_cast<double>(idle.Answers) / idle.Seconds;
  f.CpuPercent = 100.0 * idle.CpuSeconds / idle.Seconds;
  f.Worst = *std::max_element(delays.begin(), delays.end());
  for (double d : delays) f.Mean += d;
  f.Mean /= static_cast<double>(delays.size());
  f.ChangedCells = idle.ChangedCells;
  f.Bytes = bytes;
  f.BytesPerCell =
      idle.ChangedCells ? static_cast<double>(bytes) / static_cast<double>(idle.ChangedCells) : 0;
  f.Ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return true;
}

}  // namespace

// The pace under each terminal kind that the writer serves differently: 256 colours with and
// without bce, each with and without UTF-8.
int main() {
  const Kind kinds[] = {{"xterm-256color", "C.UTF-8"},
                        {"xterm-256color", "C"},
                        {"tmux-256color", "C.UTF-8"},
                        {"tmux-256color", "C"}};
  bool met = true;
  for (const Kind& kind : kinds) {
    PaceFigures f;
    if (!MeasurePace(kind, f)) return 2;
    std::printf(
        "terminal machine, waiting screen on a pseudo-terminal, TERM=%s LANG=%s\n"
        "  (%.0f s idle, %d keys)\n",
        kind.Term, kind.Lang, std::chrono::duration<double>(kIdleTime).count(), kKeys);
    std::printf("  key-waiting answers per second   %9.0f   (5,000 - 10,000)\n",
                f.AnswersPerSecond);
    std::printf("  CPU per second of waiting        %8.2f %%  (at most 2 %%)\n", f.CpuPercent);
    std::printf("  key delay, mean / worst          %5.2f / %5.2f ms  (at most 10 ms)\n", f.Mean,
                f.Worst);
    std::printf("  bytes written per changed cell   %9.1f   (%llu cells, %zu bytes)\n",
                f.BytesPerCell, f.ChangedCells, f.Bytes);
    met = met && f.AnswersPerSecond >= 5000 && f.AnswersPerSecond <= 10000 && f.CpuPercent <= 2.0 &&
          f.Worst <= 10.0 && f.Ended;
  }
  std::printf("%s\n", met ? "pace met" : "PACE NOT MET");
  return met ? 0 : 1;
}
