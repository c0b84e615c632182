// The real moxsetup on a pseudo-terminal of 80 x 25 (TERM=xterm-256color, UTF-8), measured
// as a user meets it. The benchmark plays the terminal: it reads everything the program
// writes into a small screen of its own (pty_screen.h), types at it, and reads the kernel's
// account of the process.
//
// Figures:
// - first frame: from the start of the process to the moment the screen (rows 2-25; row 1
//   holds the marquee) stands as it then stays; the median of several starts. With dialog
//   installed, `dialog --form` with 8 fields is measured the same way in the same run.
// - idle, 10 s on page 1: wakeups per second (voluntary context switches), CPU share of one
//   core, and the marquee's columns per second.
// - key echo: from a typed byte to the arrival of the cell that echoes it.
// - bursts: a paste of 2,000 and of 10,000 characters into a field of 30 cells, 300
//   refused letters in one burst and 300 typed 30 ms apart (a held key), each followed by
//   Tab: the time from the end of the burst to the answer (the cursor on the next field),
//   and whether the field holds what fitted, in order.
//
// The run fails when a figure misses its mark: at most 20 wakeups a second and 0.2 % CPU
// while idle, a marquee of 15 columns a second, a key seen within 10 ms, every burst
// answered within 0.5 s with its field whole, and a first frame no slower than dialog's.
//
// --burst-limit=SECONDS (default 30) bounds the wait for a burst's answer; --starts=N
// (default 15) sets the number of starts timed for the first frame; --program=PATH measures
// another build of moxsetup; --show prints the screen
// as the benchmark reads it, after a Tab and three letters, and ends.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_screen.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kColumns = 80, kRows = 25;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One program on a pseudo-terminal of its own.
class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& folder)
      : screen_(kColumns, kRows) {
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = kRows;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LINES");
      unsetenv("COLUMNS");
      unsetenv("ESCDELAY");
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    if (pid_ > 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Session() {
    if (pid_ <= 0) return;
    onRead_ = nullptr;  // what it writes while it ends is no longer looked at
    kill(pid_, SIGTERM);
    Clock::time_point end = Clock::now() + 3s;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      Pump(10ms);
    }
    close(master_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  const bench::PtyScreen& Screen() const { return screen_; }
  // Called after each read with its time.
  void OnRead(std::function<void(Clock::time_point)> f) { onRead_ = std::move(f); }

  // Reads what arrives within `wait`; returns whether anything came.
  bool ReadOnce(Clock::duration wait) {
    pollfd fd{master_, POLLIN, 0};
    int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    if (poll(&fd, 1, std::max(ms, 0)) <= 0) return false;
    return ReadAvailable();
  }
  void Pump(Clock::duration for_) {
    Clock::time_point end = Clock::now() + for_;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) ReadOnce(end - now);
  }
  // Reads until the predicate holds; the time of the read that made it hold, or none.
  bool Until(const std::function<bool()>& predicate, Clock::duration limit,
             Clock::time_point* when = nullptr) {
    Clock::time_point end = Clock::now() + limit;
    if (predicate()) {
      if (when) *when = Clock::now();
      return true;
    }
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      if (ReadOnce(end - now) && predicate()) {
        if (when) *when = lastRead_;
        return true;
      }
    }
    return false;
  }
  // As Until, for a predicate that must still hold `steady` later: the terminal's cursor
  // passes over other cells while the program draws (the mouse pointer sits mid-screen), and
  // only where it rests when the program waits again counts.
  bool UntilSteady(const std::function<bool()>& predicate, Clock::duration limit,
                   Clock::time_point* when = nullptr, Clock::duration steady = 50ms) {
    Clock::time_point end = Clock::now() + limit;
    for (;;) {
      Clock::time_point since;
      if (!Until(predicate, end - Clock::now(), &since)) return false;
      bool held = true;
      for (Clock::time_point stop = Clock::now() + steady; held && Clock::now() < stop;) {
        if (ReadOnce(stop - Clock::now())) held = predicate();
      }
      if (held) {
        if (when) *when = since;
        return true;
      }
      if (Clock::now() >= end) return false;
    }
  }
  // Writes every byte, reading meanwhile so that neither side blocks; returns when the last
  // byte is in the terminal's input queue.
  Clock::time_point Write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      pollfd fds{master_, POLLIN | POLLOUT, 0};
      poll(&fds, 1, 100);
      if (fds.revents & POLLIN) ReadAvailable();
    }
    return Clock::now();
  }

 private:
  bool ReadAvailable() {
    bool any = false;
    for (;;) {
      char buffer[65536];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      any = true;
      lastRead_ = Clock::now();
      screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (onRead_) onRead_(lastRead_);
    }
    return any;
  }

  bench::PtyScreen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_, lastRead_;
  std::function<void(Clock::time_point)> onRead_;
};

std::string RowsBelowTheFirst(const bench::PtyScreen& s) {
  std::string text;
  for (int row = 1; row < s.Rows(); ++row) text += s.Row(row) + "\n";
  return text;
}

// The time from the start to the first frame that then stays: rows 2-25 as they stand after
// `settle`. Negative when the program showed nothing.
double FirstFrameMs(const std::vector<std::string>& argv, const std::string& folder,
                    Clock::duration settle) {
  Session session(argv, folder);
  std::vector<std::pair<Clock::time_point, std::string>> frames;
  session.OnRead(
      [&](Clock::time_point t) { frames.emplace_back(t, RowsBelowTheFirst(session.Screen())); });
  session.Pump(settle);
  if (frames.empty()) return -1;
  const std::string& last = frames.back().second;
  if (last.find_first_not_of(" \n") == std::string::npos) return -1;
  std::size_t first = frames.size() - 1;
  while (first > 0 && frames[first - 1].second == last) --first;
  return Ms(frames[first].first - session.Started());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

long long StatusField(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name, 0) == 0) return std::atoll(line.c_str() + std::strlen(name));
  }
  return -1;
}

long long CpuNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  in >> ns;
  return ns;
}

const std::string kPageOne = " Page 1 of 5 ";

bool WaitForPageOne(Session& s) {
  return s.Until([&] { return s.Screen().Row(19).find(kPageOne) != std::string::npos; }, 10s);
}

// Columns that the marquee moved between two looks at row 1: the smallest shift that lays
// the old row over the new one.
int MarqueeShift(const std::u32string& before, const std::u32string& after) {
  if (before == after) return 0;
  const int n = static_cast<int>(before.size());
  for (int k = 1; k < n; ++k) {
    if (std::equal(before.begin() + k, before.end(), after.begin())) return k;
  }
  return 1;
}

std::u32string FirstRow(const bench::PtyScreen& s) {
  std::u32string row;
  for (int column = 0; column < s.Columns(); ++column) row += s.Cell(column, 0);
  return row;
}

struct IdleFigures {
  double wakeupsPerSecond = 0, cpuPercent = 0, marqueePerSecond = 0;
  bool ok = false;
};

IdleFigures MeasureIdle(const std::string& program, const std::string& folder) {
  IdleFigures f;
  Session s({program}, folder);
  if (!WaitForPageOne(s)) return f;
  s.Pump(1s);
  const long long switches0 = StatusField(s.Pid(), "voluntary_ctxt_switches:");
  const long long cpu0 = CpuNanoseconds(s.Pid());
  const Clock::time_point t0 = Clock::now();
  std::u32string row = FirstRow(s.Screen());
  int columns = 0;
  bool pending = false;
  // A look at row 1 once an update has come in whole (nothing more within 3 ms).
  while (Clock::now() - t0 < 10s) {
    if (s.ReadOnce(pending ? Clock::duration(3ms) : Clock::duration(50ms))) {
      pending = true;
    } else if (pending) {
      pending = false;
      std::u32string now = FirstRow(s.Screen());
      columns += MarqueeShift(row, now);
      row = now;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const long long switches1 = StatusField(s.Pid(), "voluntary_ctxt_switches:");
  const long long cpu1 = CpuNanoseconds(s.Pid());
  f.wakeupsPerSecond = static_cast<double>(switches1 - switches0) / seconds;
  f.cpuPercent = 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / seconds;
  f.marqueePerSecond = columns / seconds;
  f.ok = switches0 >= 0 && cpu0 >= 0;
  return f;
}

// The value cells of page 1's text fields: column 43 (0-based 42), 30 cells.
constexpr int kValueColumn = 42, kFieldWidth = 30;

std::string FieldText(const bench::PtyScreen& s, int row) {
  std::string text;
  for (int column = kValueColumn; column < kValueColumn + kFieldWidth; ++column) {
    char32_t c = s.Cell(column, row);
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

// Into the second field of page 1 (row 12), which holds C:\WORK.
bool EnterWorkField(Session& s) {
  if (!WaitForPageOne(s)) return false;
  s.Write("\t");
  return s.UntilSteady([&] { return s.Screen().CursorRow() == 11; }, 5s);
}

struct EchoFigures {
  double mean = 0, worst = 0;
  bool ok = false;
};

EchoFigures MeasureEcho(const std::string& program, const std::string& folder) {
  EchoFigures f;
  Session s({program}, folder);
  if (!EnterWorkField(s)) return f;
  s.Pump(300ms);
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> gap(20, 60);
  std::vector<double> delays;
  for (int i = 0; i < 40; ++i) {
    s.Pump(std::chrono::milliseconds(gap(random)));
    const int column = s.Screen().CursorColumn(), row = s.Screen().CursorRow();
    const Clock::time_point typed = s.Write("x");
    Clock::time_point seen;
    if (!s.Until([&] { return s.Screen().Cell(column, row) == U'X'; }, 2s, &seen)) return f;
    delays.push_back(Ms(seen - typed));
    s.Write("\x7f");
    if (!s.Until([&] { return s.Screen().Cell(column, row) != U'X'; }, 2s)) return f;
  }
  for (double d : delays) f.mean += d;
  f.mean /= static_cast<double>(delays.size());
  f.worst = *std::max_element(delays.begin(), delays.end());
  f.ok = true;
  return f;
}

struct BurstFigures {
  std::string name;
  double answerMs = -1;  // negative: not answered within the limit
  bool fieldWhole = false;
};

std::string PasteText(std::size_t size) {
  static constexpr std::string_view kPath = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += kPath[i % kPath.size()];
  return text;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A burst into the Work field (23 cells free), then Tab. `spacing` > 0 types the burst one
// byte at a time that far apart; `fillFirst` fills the field before the burst begins.
BurstFigures MeasureBurst(const std::string& name, const std::string& program,
                          const std::string& folder, const std::string& burst,
                          Clock::duration spacing, bool fillFirst, Clock::duration limit) {
  BurstFigures f;
  f.name = name;
  Session s({program}, folder);
  if (!EnterWorkField(s)) return f;
  std::string expected = "C:\\WORK";
  if (fillFirst) {
    const std::string fill = PasteText(kFieldWidth - expected.size());
    s.Write(fill);
    expected += Upper(fill);
    if (!s.Until([&] { return FieldText(s.Screen(), 11) == expected; }, 5s)) return f;
  } else {
    expected += Upper(burst.substr(0, kFieldWidth - expected.size()));
  }
  Clock::time_point end;
  if (spacing > Clock::duration::zero()) {
    for (char c : burst) {
      end = s.Write(std::string_view(&c, 1));
      s.Pump(spacing);
    }
    end = s.Write("\t");
  } else {
    end = s.Write(burst + "\t");
  }
  Clock::time_point answered;
  if (s.UntilSteady([&] { return s.Screen().CursorRow() == 12; }, limit, &answered)) {
    f.answerMs = Ms(answered - end);
  }
  f.fieldWhole = FieldText(s.Screen(), 11) == expected;
  return f;
}

std::vector<std::string> DialogForm() {
  std::vector<std::string> argv = {"dialog", "--form", "General Configuration", "20", "76", "8"};
  const char* labels[] = {"Work Drive\\Path",   "Banner File", "Comment File", "Virus Scanner",
                          "Scanner Parameters", "BAD files",   "DOOR.SYS",     "COM Port"};
  const char* values[] = {
      "C:\\WORK",  "C:\\BBS\\BANNER.TXT", "C:\\BBS\\COMMENT.TXT", "C:\\BBS\\SCAN.EXE",
      "/A /NOMEM", "C:\\BBS\\BAD",        "C:\\BBS\\DOOR.SYS",    "1"};
  for (int i = 0; i < 8; ++i) {
    const std::string y = std::to_string(i + 1);
    for (const std::string& a :
         {std::string(labels[i]), y, std::string("1"), std::string(values[i]), y, std::string("22"),
          std::string("30"), std::string("80")}) {
      argv.push_back(a);
    }
  }
  return argv;
}

bool DialogInstalled() {
  return std::system("command -v dialog > /dev/null 2>&1") == 0;
}

const char* Mark(bool met) {
  return met ? "ok" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is known
  std::string program = MOXSETUP_BINARY;
  double burstLimit = 30;
  int starts = 15;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.rfind("--burst-limit=", 0) == 0) burstLimit = std::atof(argv[i] + 14);
    if (a.rfind("--starts=", 0) == 0) starts = std::max(1, std::atoi(argv[i] + 9));
    if (a.rfind("--program=", 0) == 0) program = argv[i] + 10;
  }
  mox_test::TempFolder folder;
  bool met = true;
  if (argc > 1 && std::string_view(argv[1]) == "--show") {
    // The screen as this benchmark sees it, after a Tab and a few letters.
    Session s({program}, folder.path());
    EnterWorkField(s);
    s.Write("abc");
    s.Pump(500ms);
    std::fputs(s.Screen().Dump().c_str(), stdout);
    std::printf("cursor %d,%d\n", s.Screen().CursorColumn() + 1, s.Screen().CursorRow() + 1);
    return 0;
  }

  std::printf("moxsetup on a pseudo-terminal, 80 x 25, TERM=xterm-256color\n");

  // First frame, interleaved with dialog's so that both meet the same machine.
  const bool dialog = DialogInstalled();
  std::vector<double> ours, theirs;
  for (int i = 0; i < starts; ++i) {
    ours.push_back(FirstFrameMs({program}, folder.path(), 600ms));
    if (dialog) theirs.push_back(FirstFrameMs(DialogForm(), folder.path(), 600ms));
  }
  const double oursMs = Median(ours);
  std::printf("  first frame (median of %d)        %7.2f ms\n", starts, oursMs);
  if (dialog) {
    const double theirsMs = Median(theirs);
    const bool ok = oursMs > 0 && theirsMs > 0 && oursMs <= theirsMs;
    met = met && ok;
    std::printf("  dialog --form, 8 fields           %7.2f ms\n", theirsMs);
    std::printf("  ratio moxsetup / dialog           %7.2f      (at most 1)  %s\n",
                theirsMs > 0 ? oursMs / theirsMs : 0.0, Mark(ok));
  } else {
    met = met && oursMs > 0;
    std::printf("  dialog is not installed: no comparison\n");
  }

  IdleFigures idle = MeasureIdle(program, folder.path());
  met = met && idle.ok && idle.wakeupsPerSecond <= 20 && idle.cpuPercent <= 0.2 &&
        idle.marqueePerSecond >= 14 && idle.marqueePerSecond <= 16;
  std::printf("  idle wakeups per second           %7.1f      (at most 20)  %s\n",
              idle.wakeupsPerSecond, Mark(idle.ok && idle.wakeupsPerSecond <= 20));
  std::printf("  idle CPU, share of one core       %7.3f %%    (at most 0.2 %%)  %s\n",
              idle.cpuPercent, Mark(idle.ok && idle.cpuPercent <= 0.2));
  std::printf("  marquee columns per second        %7.2f      (15)  %s\n", idle.marqueePerSecond,
              Mark(idle.marqueePerSecond >= 14 && idle.marqueePerSecond <= 16));

  EchoFigures echo = MeasureEcho(program, folder.path());
  met = met && echo.ok && echo.worst <= 10;
  std::printf("  key echo, mean / worst            %5.2f / %5.2f ms  (at most 10 ms)  %s\n",
              echo.mean, echo.worst, Mark(echo.ok && echo.worst <= 10));

  const auto limit =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(burstLimit));
  const BurstFigures bursts[] = {
      MeasureBurst("paste of 2,000 characters", program, folder.path(), PasteText(2000), {}, false,
                   limit),
      MeasureBurst("paste of 10,000 characters", program, folder.path(), PasteText(10000), {},
                   false, limit),
      MeasureBurst("300 refused letters at once", program, folder.path(), std::string(300, 'z'), {},
                   true, limit),
      MeasureBurst("300 refused letters, 30 ms apart", program, folder.path(),
                   std::string(300, 'z'), 30ms, true, limit),
  };
  for (const BurstFigures& b : bursts) {
    const bool ok = b.answerMs >= 0 && b.answerMs <= 500 && b.fieldWhole;
    met = met && ok;
    char answer[64];
    if (b.answerMs >= 0) {
      std::snprintf(answer, sizeof answer, "%9.1f ms", b.answerMs);
    } else {
      std::snprintf(answer, sizeof answer, "  > %.0f s", burstLimit);
    }
    std::printf("  %-33s%s to the next key; field %s  (at most 0.5 s)  %s\n", b.name.c_str(),
                answer, b.fieldWhole ? "whole" : "NOT WHOLE", Mark(ok));
  }
  std::printf("%s\n", met ? "figures met" : "FIGURES NOT MET");
  return met ? 0 : 1;
}
