// The real moxsetup on a pseudo-terminal of 80 x 25, measured as a user meets it. The
// benchmark plays the terminal: it reads everything the program writes into a small screen
// of its own (pty_screen.h), types at it, and reads the kernel's account of the process.
//
// Figures (under TERM=xterm-256color and LANG=C.UTF-8 unless said):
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
// - bytes on the wire, under TERM=xterm-256color and tmux-256color, each with LANG=C.UTF-8
//   and LANG=C: the first frame's bytes and time, the bytes of a marquee step (the average
//   over a few seconds idle on page 1), the bytes that answer a typed character, Down, Tab
//   and PgDn, each beside the floor of its update (update_floor.h: the fewest bytes that an
//   exact update of the cells it changed can take on that entry), and idle CPU, wakeups and
//   marquee pace; beside them the same for `dialog --form` with 8 fields (first frame, typed
//   character, Down, Tab), `whiptail --inputbox` (the same), `nano` (first frame, PgDn) and
//   the idle floor program (idle_floor.cpp: 15 poll waits and 15 writes of 24 bytes a
//   second; its idle CPU), all started one after the other in each run, medians of several
//   runs; under TERM=linux and vt220, in both locales, the first frames of moxsetup and
//   dialog alone. A program that is not installed leaves its column empty and says so.
// - one marquee step under valgrind's callgrind, under xterm-256color and tmux-256color: the
//   user-space instructions of the update that carries it, and beside them those of the whole
//   step (the field editor's key-waiting asks between two steps included) and of the idle
//   floor program's step.
//
// The run fails when a figure misses its mark: at most 16 wakeups a second while idle, a
// marquee of 15 columns a second, a key seen within 10 ms, every burst answered within 0.5 s
// with its field whole, and a first frame no slower than dialog's; the update of a marquee
// step at most 5,000 instructions; on the wire: a marquee step of at most 30 bytes, a first
// frame of no more bytes than dialog's under every terminal and locale (and no slower under
// xterm-256color and tmux-256color), idle CPU at most 1.3 x the floor program's in the same
// runs with 16 wakeups a second at 15 columns a second, under tmux-256color every key at most
// 1.1 x the floor of its update, under xterm-256color a typed character, Down and Tab of no
// more bytes than dialog's and PgDn of at most 600, and LANG=C within 10 % of LANG=C.UTF-8.
//
// --burst-limit=SECONDS (default 30) bounds the wait for a burst's answer; --starts=N
// (default 15) sets the number of starts timed for the first frame; --runs=N (default 7)
// the runs of the wire figures and --idle=SECONDS (default 3) their idle span; --wire
// measures the wire figures alone; --steps the instructions of a marquee step alone;
// --program=PATH measures another build of moxsetup;
// --beside=PATH times the first frame of another build too, in the same turns (a build linked
// another way), and --frames measures the first frames alone;
// --show prints the screen as the benchmark reads it, after a Tab and three letters, and
// ends. With MOXSETUP_BENCH_SHOW_ANSWERS set, each key's answer on the wire goes to the
// standard error as it was read.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include <utility>
#include <vector>

#include "pty_screen.h"
#include "tests/support/temp_folder.h"
#include "update_floor.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kColumns = 80, kRows = 25;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The terminal a program is told it runs on, and its locale; the benchmark answers its
// questions as that terminal would (xterm 379 or tmux 3.3a).
struct TerminalKind {
  std::string Term = "xterm-256color";
  std::string Lang = "C.UTF-8";
  bool FramesOnly = false;  // only the first frames are measured under it
};

// Whether an erase paints the current background on the terminal that TERM names.
bool ErasesInBackground(const std::string& term) {
  return term.rfind("xterm", 0) == 0 || term == "linux";
}

// One program on a pseudo-terminal of its own.
class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& folder,
          const TerminalKind& kind = {})
      : screen_(kColumns, kRows) {
    // The answers of the terminal that TERM names, as the real one gives them.
    if (kind.Term.rfind("tmux", 0) == 0) {
      screen_.Answer("\033[?1;2c", false);
    } else if (kind.Term == "linux") {
      screen_.Answer("\033[?6c", false);
    } else if (kind.Term == "vt220") {
      screen_.Answer("\033[?62;1;2;6;7;8;9c", false);
    } else {
      screen_.Answer("\033[?64;1;2;6;9;15;16;17;18;21;22;28c", true);
    }
    screen_.SetBackgroundErase(ErasesInBackground(kind.Term));
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = kRows;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", kind.Term.c_str(), 1);
      setenv("LANG", kind.Lang.c_str(), 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      unsetenv("MOXSETUP_COLOURS");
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
  // Every byte the program has written to its terminal so far.
  std::size_t BytesRead() const { return bytesRead_; }
  // What was read since the last call, where MOXSETUP_BENCH_SHOW_ANSWERS is set (else empty).
  std::string TakeRecorded() { return std::exchange(recorded_, std::string()); }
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
      bytesRead_ += static_cast<std::size_t>(n);
      if (recording_) recorded_.append(buffer, static_cast<std::size_t>(n));
      lastRead_ = Clock::now();
      screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      const std::string replies = screen_.TakeReplies();
      if (!replies.empty() && write(master_, replies.data(), replies.size()) < 0) {
        std::perror("answering the program");
      }
      if (onRead_) onRead_(lastRead_);
    }
    return any;
  }

  bench::PtyScreen screen_;
  bool recording_ = std::getenv("MOXSETUP_BENCH_SHOW_ANSWERS") != nullptr;
  std::string recorded_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::size_t bytesRead_ = 0;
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
  double WakeupsPerSecond = 0, CpuPercent = 0, MarqueePerSecond = 0, BytesPerStep = 0;
  int Columns = 0;  // that the marquee moved
  bool Ok = false;
};

// Reads until nothing has come for `quiet`, for at most `limit`.
void ReadUntilQuiet(Session& s, Clock::duration quiet, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    if (!s.ReadOnce(std::min<Clock::duration>(quiet, end - now))) return;
  }
}

// Waits for the marquee's next step and for its update to come in whole; false when row 1
// did not move within a second.
bool AfterMarqueeStep(Session& s) {
  const std::u32string row = FirstRow(s.Screen());
  if (!s.Until([&] { return FirstRow(s.Screen()) != row; }, 1s)) return false;
  ReadUntilQuiet(s, 3ms, 30ms);
  return true;
}

// The program idle for `span`, counted from just after a marquee step: what the kernel
// says of its process, and the marquee's pace and bytes (each step's update, whole).
IdleFigures IdleFor(Session& s, Clock::duration span) {
  IdleFigures f;
  AfterMarqueeStep(s);
  const long long switches0 = StatusField(s.Pid(), "voluntary_ctxt_switches:");
  const long long cpu0 = CpuNanoseconds(s.Pid());
  const std::size_t bytes0 = s.BytesRead();
  const Clock::time_point t0 = Clock::now();
  std::u32string row = FirstRow(s.Screen());
  int columns = 0;
  bool pending = false;
  // A look at row 1 once an update has come in whole (nothing more within 3 ms).
  while (Clock::now() - t0 < span || pending) {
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
  f.WakeupsPerSecond = static_cast<double>(switches1 - switches0) / seconds;
  f.CpuPercent = 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / seconds;
  f.MarqueePerSecond = columns / seconds;
  f.BytesPerStep = columns > 0 ? static_cast<double>(s.BytesRead() - bytes0) / columns : -1;
  f.Columns = columns;
  f.Ok = switches0 >= 0 && cpu0 >= 0;
  return f;
}

IdleFigures MeasureIdle(const std::string& program, const std::string& folder) {
  Session s({program}, folder);
  if (!WaitForPageOne(s)) return {};
  s.Pump(1s);
  return IdleFor(s, 10s);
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
  double Mean = 0, Worst = 0;
  bool Ok = false;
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
  for (double d : delays) f.Mean += d;
  f.Mean /= static_cast<double>(delays.size());
  f.Worst = *std::max_element(delays.begin(), delays.end());
  f.Ok = true;
  return f;
}

struct BurstFigures {
  std::string Name;
  double AnswerMs = -1;  // negative: not answered within the limit
  bool FieldWhole = false;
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
  f.Name = name;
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
    f.AnswerMs = Ms(answered - end);
  }
  f.FieldWhole = FieldText(s.Screen(), 11) == expected;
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

const char* Mark(bool met) {
  return met ? "ok" : "NOT MET";
}

// --- Bytes on the wire ---
//
// Under each terminal kind below, one run starts moxsetup, dialog --form with 8 fields,
// whiptail, nano and the idle floor program one after the other, so that all meet the same
// machine at the same time, and the figures are the medians over the runs. A program that is
// not installed leaves its column empty, with a note. Under the kinds marked for first frames
// only, moxsetup and dialog show their first frames and nothing else is measured.

const TerminalKind kWireKinds[] = {
    {"xterm-256color", "C.UTF-8"}, {"xterm-256color", "C"},    {"tmux-256color", "C.UTF-8"},
    {"tmux-256color", "C"},        {"linux", "C.UTF-8", true}, {"linux", "C", true},
    {"vt220", "C.UTF-8", true},    {"vt220", "C", true},
};

enum Figure {
  kFrameBytes,
  kFrameFloor,
  kFrameMs,
  kMarqueeBytes,
  kTypedBytes,
  kTypedWhole,
  kTypedFloor,
  kDownBytes,
  kDownWhole,
  kDownFloor,
  kTabBytes,
  kTabWhole,
  kTabFloor,
  kPgDnBytes,
  kPgDnWhole,
  kPgDnFloor,
  kIdleCpu,
  kIdleWakeups,
  kMarqueeColumns,
  kFigureCount
};

// clang-format off
constexpr struct {
  const char* Label;
  int Decimals;
} kFigureNames[kFigureCount] = {
    {"first frame, bytes", 0},          {"  its floor", 0},
    {"first frame, ms", 1},
    {"marquee, bytes per step", 1},
    {"typed character, bytes", 0},      {"  its update, row 1 too", 0}, {"  that update's floor", 0},
    {"Down, bytes", 0},                 {"  its update, row 1 too", 0}, {"  that update's floor", 0},
    {"Tab, bytes", 0},                  {"  its update, row 1 too", 0}, {"  that update's floor", 0},
    {"PgDn, bytes", 0},                 {"  its update, row 1 too", 0}, {"  that update's floor", 0},
    {"idle CPU, % of a core", 3},       {"idle wakeups per second", 1},
    {"marquee columns per second", 2},
};
// clang-format on

using Figures = std::array<double, kFigureCount>;  // negative: not measured

Figures Unmeasured() {
  Figures f;
  f.fill(-1);
  return f;
}

enum class Key { kTyped, kDown, kTab, kPgDn };

// What a terminal sends for the key, in the cursor keys' form the program asked for.
std::string KeyBytes(const bench::PtyScreen& screen, Key key) {
  switch (key) {
    case Key::kTyped:
      return "x";
    case Key::kDown:
      return screen.ApplicationCursorKeys() ? "\x1bOB" : "\x1b[B";
    case Key::kTab:
      return "\t";
    case Key::kPgDn:
      return "\x1b[6~";
  }
  return "";
}

Figure FigureOfKey(Key key) {
  switch (key) {
    case Key::kTyped:
      return kTypedBytes;
    case Key::kDown:
      return kDownBytes;
    case Key::kTab:
      return kTabBytes;
    case Key::kPgDn:
      return kPgDnBytes;
  }
  return kTypedBytes;
}

// The key's bytes, then those of the whole update that answered it, then that update's floor.
Figure WholeOfKey(Key key) {
  return static_cast<Figure>(FigureOfKey(key) + 1);
}
Figure FloorOfKey(Key key) {
  return static_cast<Figure>(FigureOfKey(key) + 2);
}

struct Rival {
  std::string Name;               // the column's heading, and the command looked up
  std::vector<std::string> Argv;  // empty: moxsetup
  std::vector<Key> Keys;          // measured in this order, in one session
  bool FloorProgram = false;      // the idle floor: its idle CPU alone
};

// The first frame: the bytes and the time up to the read after which rows 2-25 stood as
// they then stayed for `settle`; false when the program showed nothing.
bool FirstFrame(Session& s, Clock::duration settle, Figures& f,
                const bench::EntryCosts* costs = nullptr) {
  struct Look {
    Clock::time_point Time;
    std::size_t Bytes;
    std::string Rows;
    bench::PtyScreen Screen;
  };
  std::vector<Look> looks;
  s.OnRead([&](Clock::time_point t) {
    looks.push_back({t, s.BytesRead(), RowsBelowTheFirst(s.Screen()), s.Screen()});
  });
  s.Pump(settle);
  s.OnRead(nullptr);
  if (looks.empty() || looks.back().Rows.find_first_not_of(" \n") == std::string::npos) {
    return false;
  }
  std::size_t first = looks.size() - 1;
  while (first > 0 && looks[first - 1].Rows == looks.back().Rows) --first;
  f[kFrameBytes] = static_cast<double>(looks[first].Bytes);
  f[kFrameMs] = Ms(looks[first].Time - s.Started());
  if (costs != nullptr && costs->Known()) {
    // From a blank screen, the cursor at the top left, to the frame as it then stood.
    const bench::PtyScreen blank(s.Screen().Columns(), s.Screen().Rows());
    f[kFrameFloor] = static_cast<double>(costs->Floor(blank, looks[first].Screen, 0).Bytes);
  }
  return true;
}

struct Answer {
  double Bytes = -1, Whole = -1;
  bench::UpdateFloor Floor;  // of the whole update
};

// The bytes that answer a key, and the floor of the update they made. With the marquee
// running, the key goes in just after a step and its answer is read before the next step
// is due (15 a second: 67 ms apart). The program draws a key's answer after as many asks as
// the marquee takes for a step, so the update that answers it nearly always carries a step
// too: the key's bytes leave out those that fall on row 1 (to compare with programs without
// a marquee), and the whole update, row 1 included, is weighed against its floor.
Answer AnswerBytes(Session& s, Key key, bool marquee, const bench::EntryCosts& costs) {
  Answer a;
  if (!marquee || !AfterMarqueeStep(s)) ReadUntilQuiet(s, 150ms, 2s);
  const bench::PtyScreen before = s.Screen();
  const std::size_t bytesBefore = s.BytesRead(), marqueeBefore = s.Screen().BytesOnRow(0);
  s.TakeRecorded();
  s.Write(KeyBytes(s.Screen(), key));
  if (marquee) {
    ReadUntilQuiet(s, 10ms, 45ms);
  } else {
    ReadUntilQuiet(s, 150ms, 2s);
  }
  a.Whole = static_cast<double>(s.BytesRead() - bytesBefore);
  if (const std::string answer = s.TakeRecorded(); !answer.empty()) {
    std::string shown;
    for (const char byte : answer) {
      const auto c = static_cast<unsigned char>(byte);
      if (c == 0x1B) {
        shown += "\\e";
      } else if (c < 0x20 || c >= 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += hex;
      } else {
        shown += static_cast<char>(c);
      }
    }
    std::fprintf(stderr, "%s: %s\n", KeyBytes(s.Screen(), key) == "\t" ? "Tab" : "key",
                 shown.c_str());
  }
  a.Bytes = a.Whole - static_cast<double>(s.Screen().BytesOnRow(0) - marqueeBefore);
  if (costs.Known()) a.Floor = costs.Floor(before, s.Screen(), 0);
  return a;
}

// The idle floor program on the terminal: its CPU share over `span`, once it has written.
double FloorIdleCpu(const std::string& folder, const TerminalKind& kind, Clock::duration span) {
  Session s({IDLE_FLOOR_BINARY}, folder, kind);
  if (!s.Running() || !s.Until([&] { return s.BytesRead() > 0; }, 2s)) return -1;
  s.Pump(200ms);
  const long long cpu0 = CpuNanoseconds(s.Pid());
  const Clock::time_point t0 = Clock::now();
  s.Pump(span);
  const long long cpu1 = CpuNanoseconds(s.Pid());
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (cpu0 < 0 || cpu1 < 0) return -1;
  return 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / seconds;
}

Figures MeasureRival(const Rival& rival, const std::string& program, const std::string& folder,
                     const TerminalKind& kind, Clock::duration idle,
                     const bench::EntryCosts& costs) {
  Figures f = Unmeasured();
  if (rival.FloorProgram) {
    if (!kind.FramesOnly) f[kIdleCpu] = FloorIdleCpu(folder, kind, idle);
    return f;
  }
  const bool ours = rival.Argv.empty();
  Session s(ours ? std::vector<std::string>{program} : rival.Argv, folder, kind);
  if (!s.Running() || !FirstFrame(s, 600ms, f, &costs)) return f;
  if (kind.FramesOnly) return f;
  if (ours) {
    if (!WaitForPageOne(s)) return f;
    IdleFigures i = IdleFor(s, idle);
    if (i.Ok) {
      f[kIdleCpu] = i.CpuPercent;
      f[kIdleWakeups] = i.WakeupsPerSecond;
      f[kMarqueeColumns] = i.MarqueePerSecond;
      f[kMarqueeBytes] = i.BytesPerStep;
    }
  }
  for (Key key : rival.Keys) {
    const Answer a = AnswerBytes(s, key, ours, costs);
    f[FigureOfKey(key)] = a.Bytes;
    f[WholeOfKey(key)] = a.Whole;
    if (costs.Known()) f[FloorOfKey(key)] = static_cast<double>(a.Floor.Bytes);
  }
  return f;
}

std::vector<std::string> WhiptailInput() {
  return {"whiptail", "--title", "General Configuration", "--inputbox", "Work Drive\\Path", "10",
          "60",       "C:\\WORK"};
}

// A text of 400 short lines for nano to page through.
std::string WriteNanoText(const std::string& folder) {
  const std::string path = folder + "/NOTES.TXT";
  std::ofstream out(path);
  for (int line = 1; line <= 400; ++line) {
    out << "Note " << line << ": upload " << (line % 7 == 0 ? "refused" : "accepted") << "\n";
  }
  return path;
}

bool Installed(const std::string& command) {
  return std::system(("command -v " + command + " > /dev/null 2>&1").c_str()) == 0;
}

std::string Shown(double value, int decimals) {
  if (value < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// What moxsetup's idle CPU may be at most, against the floor program's in the same runs.
constexpr double kIdleCpuOverFloor = 1.3;
// What a key's bytes may be at most, against the floor of its update (tmux-256color).
constexpr double kKeyOverFloor = 1.1;

// The figures and their targets, per terminal kind; true when every target is met.
bool WireFigures(const std::string& program, const std::string& folder, int runs,
                 Clock::duration idle) {
  const std::vector<Rival> rivals = {
      {"moxsetup", {}, {Key::kTab, Key::kTyped, Key::kDown, Key::kPgDn}},
      {"dialog", DialogForm(), {Key::kTyped, Key::kDown, Key::kTab}},
      {"whiptail", WhiptailInput(), {Key::kTyped, Key::kDown, Key::kTab}},
      {"nano", {"nano", "--ignorercfiles", WriteNanoText(folder)}, {Key::kPgDn}},
      {"floor", {IDLE_FLOOR_BINARY}, {}, true},
  };
  constexpr std::size_t kKinds = std::size(kWireKinds);
  std::vector<bench::EntryCosts> costs;
  for (const TerminalKind& kind : kWireKinds) costs.emplace_back(kind.Term, kind.Lang == "C.UTF-8");
  // samples[kind][rival][figure]: one value a run
  std::vector<std::vector<std::array<std::vector<double>, kFigureCount>>> samples(
      kKinds, std::vector<std::array<std::vector<double>, kFigureCount>>(rivals.size()));
  std::vector<bool> installed;
  for (const Rival& r : rivals) {
    installed.push_back(r.Argv.empty() || r.FloorProgram || Installed(r.Name));
  }

  std::printf("\nbytes on the wire: 80 x 25, medians of %d runs, the programs interleaved\n", runs);
  for (std::size_t r = 1; r < rivals.size(); ++r) {
    if (!installed[r]) {
      std::printf("  %s is not installed: its column stays empty\n", rivals[r].Name.c_str());
    }
  }
  for (int run = 0; run < runs; ++run) {
    for (std::size_t k = 0; k < kKinds; ++k) {
      for (std::size_t r = 0; r < rivals.size(); ++r) {
        if (!installed[r]) continue;
        if (kWireKinds[k].FramesOnly && r > 1) continue;
        Figures f = MeasureRival(rivals[r], program, folder, kWireKinds[k], idle, costs[k]);
        for (int i = 0; i < kFigureCount; ++i) {
          if (f[static_cast<std::size_t>(i)] >= 0) {
            samples[k][r][static_cast<std::size_t>(i)].push_back(f[static_cast<std::size_t>(i)]);
          }
        }
      }
    }
  }
  auto median = [&](std::size_t k, std::size_t r, int figure) {
    const std::vector<double>& v = samples[k][r][static_cast<std::size_t>(figure)];
    return v.empty() ? -1.0 : Median(v);
  };
  constexpr std::size_t kOurs = 0, kDialog = 1, kFloor = 4;
  bool met = true;
  for (std::size_t k = 0; k < kKinds; ++k) {
    const TerminalKind& kind = kWireKinds[k];
    const bool multiplexer = kind.Term.rfind("tmux", 0) == 0;
    std::printf("\n  TERM=%s LANG=%s%s\n  %-28s", kind.Term.c_str(), kind.Lang.c_str(),
                kind.FramesOnly ? " (first frames)" : "", "");
    for (const Rival& r : rivals) std::printf("%10s", r.Name.c_str());
    std::printf("   target for moxsetup\n");
    for (int i = 0; i < kFigureCount; ++i) {
      if (kind.FramesOnly && i != kFrameBytes && i != kFrameFloor && i != kFrameMs) continue;
      std::printf("  %-28s", kFigureNames[i].Label);
      for (std::size_t r = 0; r < rivals.size(); ++r) {
        std::printf("%10s", Shown(median(k, r, i), kFigureNames[i].Decimals).c_str());
      }
      const double ours = median(k, kOurs, i), theirs = median(k, kDialog, i);
      std::string target;
      bool ok = ours >= 0;
      char text[64];
      switch (i) {
        case kFrameMs:
          // Where only the first frames are measured, one start each run: the time is shown.
          if (kind.FramesOnly) {
            ok = true;
            break;
          }
          [[fallthrough]];
        case kFrameBytes:
          target = "<= dialog";
          ok = ok && (theirs < 0 || ours <= theirs);
          if (theirs < 0) target += " (no dialog)";
          break;
        case kTypedBytes:
        case kDownBytes:
        case kTabBytes:
        case kPgDnBytes: {
          // Under the multiplexer every key's update against the fewest bytes it can take
          // (on the rows below); elsewhere against dialog, with the floor printed beside.
          if (multiplexer) {
            ok = true;
          } else if (i == kPgDnBytes) {
            target = "<= 600";
            ok = ok && ours <= 600;
          } else {
            target = "<= dialog";
            ok = ok && (theirs < 0 || ours <= theirs);
            if (theirs < 0) target += " (no dialog)";
          }
          break;
        }
        case kTypedWhole:
        case kDownWhole:
        case kTabWhole:
        case kPgDnWhole: {
          const double floor = median(k, kOurs, i + 1);
          if (multiplexer) {
            std::snprintf(text, sizeof text, "<= %.1f x floor (%s)", kKeyOverFloor,
                          floor > 0 && ours >= 0 ? Shown(ours / floor, 2).c_str() : "-");
            target = text;
            ok = ok && floor > 0 && ours <= kKeyOverFloor * floor;
          } else {
            ok = true;
          }
          break;
        }
        case kFrameFloor:
        case kTypedFloor:
        case kDownFloor:
        case kTabFloor:
        case kPgDnFloor:
          ok = true;
          break;
        case kMarqueeBytes:
          target = "<= 30";
          ok = ok && ours <= 30;
          break;
        case kIdleCpu: {
          const double floor = median(k, kFloor, i);
          std::snprintf(text, sizeof text, "<= %.1f x floor (%s)", kIdleCpuOverFloor,
                        floor > 0 ? Shown(ours / floor, 2).c_str() : "-");
          target = text;
          ok = ok && floor > 0 && ours <= kIdleCpuOverFloor * floor;
          break;
        }
        case kIdleWakeups:
          target = "<= 16";
          ok = ok && ours <= 16;
          break;
        case kMarqueeColumns:
          target = "15";
          ok = ok && ours >= 14 && ours <= 16;
          break;
        default:
          break;
      }
      met = met && ok;
      std::printf("   %-22s %s\n", target.c_str(), target.empty() ? "" : Mark(ok));
    }
  }
  // Without UTF-8 the screen goes out in the terminal's own line drawing, and costs no more.
  std::printf("\n  moxsetup, LANG=C against LANG=C.UTF-8 (at most 1.10)\n");
  for (std::size_t k = 0; k < kKinds; ++k) {
    if (kWireKinds[k].Lang != "C" || kWireKinds[k].FramesOnly) continue;
    std::size_t u = 0;
    while (u < kKinds &&
           !(kWireKinds[u].Term == kWireKinds[k].Term && kWireKinds[u].Lang == "C.UTF-8")) {
      ++u;
    }
    if (u == kKinds) continue;
    std::printf("  TERM=%s\n", kWireKinds[k].Term.c_str());
    for (int i :
         {kFrameBytes, kMarqueeBytes, kTypedBytes, kDownBytes, kTabBytes, kPgDnBytes, kIdleCpu}) {
      const double c = median(k, kOurs, i), utf8 = median(u, kOurs, i);
      const bool measured = c >= 0 && utf8 >= 0;
      // Figures near nothing compare by what they add: a byte more of nothing, or a
      // hundredth of a per cent of a core, is no ratio.
      const double slack = i == kIdleCpu ? 0.01 : 1.0;
      // The CPU of each locale is judged against the floor program in its own runs above;
      // here it is only shown.
      const bool ok = i == kIdleCpu || (measured && (c <= 1.10 * utf8 || c - utf8 <= slack));
      met = met && ok;
      std::printf("    %-28s%10s%10s%8s   %s\n", kFigureNames[i].Label,
                  Shown(c, kFigureNames[i].Decimals).c_str(),
                  Shown(utf8, kFigureNames[i].Decimals).c_str(),
                  utf8 > 0 && c >= 0 ? Shown(c / utf8, 2).c_str() : "-",
                  i == kIdleCpu ? "(shown)" : Mark(ok));
    }
  }
  return met;
}
// --- Instructions of a marquee step, under callgrind ---
//
// moxsetup idle on page 1 under valgrind's callgrind, its counts zeroed once the page shows
// and read after a span: the user-space instructions per marquee step, all of them and those
// of the update that carries the step to the terminal (the machine's Refresh, with the
// screen's composition, the writer's diff and the write). The rest of a step is the field
// editor's 501 key-waiting asks between two steps, which keep the old program's pace; the
// floor program's step is counted beside.

constexpr double kMostStepInstructions = 5000;

struct StepInstructions {
  double All = -1, Update = -1, Floor = -1;
};

// The instructions the process has run since its counts were zeroed, from a dump of them.
long long DumpedInstructions(pid_t pid, const std::string& folder) {
  const std::string pidText = std::to_string(pid);
  if (std::system(("callgrind_control -d " + pidText + " > /dev/null 2>&1").c_str()) != 0) {
    return -1;
  }
  // The dump is written while callgrind_control waits; it is there when it returns.
  std::ifstream in(folder + "/callgrind." + pidText + ".1");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("summary: ", 0) == 0) return std::atoll(line.c_str() + 9);
  }
  return -1;
}

// Instructions per step under callgrind; `toggle` (a function, wildcards allowed) counts
// only what runs inside it. Negative when it could not be measured. `ours`: moxsetup, which
// is measured once page 1 shows.
double InstructionsPerStep(const std::vector<std::string>& command, const std::string& folder,
                           const TerminalKind& kind, const std::string& toggle, bool ours,
                           Clock::duration span) {
  std::vector<std::string> argv = {"valgrind", "--tool=callgrind",
                                   "--callgrind-out-file=" + folder + "/callgrind.%p"};
  if (!toggle.empty()) argv.push_back("--toggle-collect=" + toggle);
  argv.insert(argv.end(), command.begin(), command.end());
  Session s(argv, folder, kind);
  if (!s.Running()) return -1;
  if (ours ? !WaitForPageOne(s) : !s.Until([&] { return s.BytesRead() > 0; }, 10s)) return -1;
  s.Pump(1s);
  const std::string pidText = std::to_string(s.Pid());
  if (std::system(("callgrind_control -z " + pidText + " > /dev/null 2>&1").c_str()) != 0) {
    return -1;
  }
  // Each step reaches the terminal in one write of its own (15 a second, 67 ms apart), which
  // the benchmark reads as it comes: the steps are the reads.
  double steps = 0;
  s.OnRead([&](Clock::time_point) { ++steps; });
  s.Pump(span);
  s.OnRead(nullptr);
  const long long instructions = DumpedInstructions(s.Pid(), folder);
  if (instructions < 0 || steps <= 0) return -1;
  return static_cast<double>(instructions) / steps;
}

// The figures under each of the two terminals; true when the update's stays in bounds.
bool StepFigures(const std::string& program, const std::string& folder) {
  std::printf("\none marquee step under callgrind, user-space instructions (idle on page 1)\n");
  if (!Installed("valgrind") || !Installed("callgrind_control")) {
    std::printf("  valgrind is not installed: NOT MEASURED\n");
    return false;
  }
  bool met = true;
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    const TerminalKind kind{term, "C.UTF-8"};
    StepInstructions f;
    f.Update =
        InstructionsPerStep({program}, folder, kind, "*TerminalMachine::Refresh*", true, 10s);
    f.All = InstructionsPerStep({program}, folder, kind, "", true, 4s);
    f.Floor = InstructionsPerStep({IDLE_FLOOR_BINARY}, folder, kind, "", false, 4s);
    const bool ok = f.Update >= 0 && f.Update <= kMostStepInstructions;
    met = met && ok;
    std::printf("  TERM=%s\n", term);
    std::printf("    the update that carries it      %9s   (at most %.0f)  %s\n",
                Shown(f.Update, 0).c_str(), kMostStepInstructions, Mark(ok));
    std::printf("    all of a step, the asks between %9s\n", Shown(f.All, 0).c_str());
    std::printf("    the idle floor program's step   %9s\n", Shown(f.Floor, 0).c_str());
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is known
  std::string program = MOXSETUP_BINARY;
  double burstLimit = 30;
  int starts = 15, runs = 7;
  double idleSeconds = 3;
  bool wireOnly = false, framesOnly = false, stepsOnly = false;
  std::string besideProgram;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (a.rfind("--idle=", 0) == 0) idleSeconds = std::max(1.0, std::atof(argv[i] + 7));
    if (a == "--wire") wireOnly = true;
    if (a.rfind("--burst-limit=", 0) == 0) burstLimit = std::atof(argv[i] + 14);
    if (a.rfind("--starts=", 0) == 0) starts = std::max(1, std::atoi(argv[i] + 9));
    if (a.rfind("--program=", 0) == 0) program = argv[i] + 10;
    if (a.rfind("--beside=", 0) == 0) besideProgram = argv[i] + 9;
    if (a == "--frames") framesOnly = true;
    if (a == "--steps") stepsOnly = true;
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

  const auto wireIdle =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(idleSeconds));
  if (stepsOnly) {
    met = StepFigures(program, folder.path());
    std::printf("%s\n", met ? "figures met" : "FIGURES NOT MET");
    return met ? 0 : 1;
  }
  if (wireOnly) {
    met = WireFigures(program, folder.path(), runs, wireIdle);
    std::printf("%s\n", met ? "figures met" : "FIGURES NOT MET");
    return met ? 0 : 1;
  }

  std::printf("moxsetup on a pseudo-terminal, 80 x 25, TERM=xterm-256color\n");

  // First frame, interleaved with dialog's (and the other build's) so that all meet the same
  // machine.
  const bool dialog = Installed("dialog");
  std::vector<double> ours, theirs, beside;
  for (int i = 0; i < starts; ++i) {
    ours.push_back(FirstFrameMs({program}, folder.path(), 600ms));
    if (dialog) theirs.push_back(FirstFrameMs(DialogForm(), folder.path(), 600ms));
    if (!besideProgram.empty()) {
      beside.push_back(FirstFrameMs({besideProgram}, folder.path(), 600ms));
    }
  }
  const double oursMs = Median(ours);
  std::printf("  first frame (median of %d)        %7.2f ms\n", starts, oursMs);
  if (!besideProgram.empty()) {
    std::printf("  the same, %s  %7.2f ms\n", besideProgram.c_str(), Median(beside));
  }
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
  if (framesOnly) {
    std::printf("%s\n", met ? "figures met" : "FIGURES NOT MET");
    return met ? 0 : 1;
  }

  IdleFigures idle = MeasureIdle(program, folder.path());
  const double floorCpu = FloorIdleCpu(folder.path(), TerminalKind{}, 10s);
  met = met && idle.Ok && idle.WakeupsPerSecond <= 16 && idle.MarqueePerSecond >= 14 &&
        idle.MarqueePerSecond <= 16;
  std::printf("  idle wakeups per second           %7.1f      (at most 16)  %s\n",
              idle.WakeupsPerSecond, Mark(idle.Ok && idle.WakeupsPerSecond <= 16));
  // One span each: judged below, per terminal, against the floor in interleaved runs.
  std::printf("  idle CPU, share of one core       %7.3f %%    (the idle floor program %.3f %%)\n",
              idle.CpuPercent, floorCpu);
  std::printf("  marquee columns per second        %7.2f      (15)  %s\n", idle.MarqueePerSecond,
              Mark(idle.MarqueePerSecond >= 14 && idle.MarqueePerSecond <= 16));

  EchoFigures echo = MeasureEcho(program, folder.path());
  met = met && echo.Ok && echo.Worst <= 10;
  std::printf("  key echo, mean / worst            %5.2f / %5.2f ms  (at most 10 ms)  %s\n",
              echo.Mean, echo.Worst, Mark(echo.Ok && echo.Worst <= 10));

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
    const bool ok = b.AnswerMs >= 0 && b.AnswerMs <= 500 && b.FieldWhole;
    met = met && ok;
    char answer[64];
    if (b.AnswerMs >= 0) {
      std::snprintf(answer, sizeof answer, "%9.1f ms", b.AnswerMs);
    } else {
      std::snprintf(answer, sizeof answer, "  > %.0f s", burstLimit);
    }
    std::printf("  %-33s%s to the next key; field %s  (at most 0.5 s)  %s\n", b.Name.c_str(),
                answer, b.FieldWhole ? "whole" : "NOT WHOLE", Mark(ok));
  }
  met = StepFigures(program, folder.path()) && met;
  met = WireFigures(program, folder.path(), runs, wireIdle) && met;
  std::printf("%s\n", met ? "figures met" : "FIGURES NOT MET");
  return met ? 0 : 1;
}
