#include "pc/terminal/terminal_machine.h"

#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/terminal/code_page.h"
#include "pc/terminal/report_rows.h"
#include "pc/terminal/screen_placement.h"
#include "pc/terminal/terminal_output.h"
#include "pc/terminal/terminal_signals.h"
#include "pc/terminal/terminal_type.h"

namespace pc::terminal {

namespace {

using namespace std::chrono_literals;

// The key-waiting test's pace. The field editor's idle loop asks again and again, and its
// marquee steps once every 501 asks; one ask in kPassesPerWait waits for the terminal until
// the next tick of kWaitPeriod. An idle program so gets 30 answers every 4 ms, 7,500 a
// second, on any CPU (the marquee then moves 15 columns a second), sleeps in between, and
// sees a key at most one period after it arrives.
constexpr unsigned kPassesPerWait = 30;
constexpr auto kWaitPeriod = 4ms;
// Reads taken in one wait; a longer paste is taken in the next ones.
constexpr int kMostReadsPerWait = 256;
// A tone this long is a beep; shorter ones are clicks, which a terminal cannot make.
constexpr auto kShortestBell = 50ms;

TerminalMachine* active = nullptr;

void RestoreAtExit() {
  if (active != nullptr) active->Restore();
}

const char* Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

[[noreturn]] void Refuse(std::string_view programName, const std::string& what) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(programName.size()), programName.data(),
               what.c_str());
  std::exit(1);
}

Duration EscapeDelayOfEnvironment() {
  // The terminal library reads the same variable, so both agree on where Esc ends.
  if (const char* s = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    long ms = std::strtol(s, &end, 10);
    if (end != s && *end == '\0' && ms >= 0 && ms <= 10000) return std::chrono::milliseconds(ms);
  }
  return kDefaultEscapeDelay;
}

}  // namespace

std::unique_ptr<TerminalMachine> StartTerminalMachine(std::string_view programName,
                                                      VisibleTextCall visible) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse(programName, "needs a terminal on standard input and standard output");
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    Refuse(programName, "needs the TERM variable to name the terminal");
  }
  TerminalType type = LookUpTerminalType(STDOUT_FILENO);
  if (!type.known) {
    Refuse(programName, std::string("needs a terminal type that terminfo knows; TERM is \"") +
                            visible(term) + "\"");
  }
  if (!type.placesCursor) {
    Refuse(programName, std::string("needs a terminal that can place the cursor; TERM is \"") +
                            visible(term) + "\"");
  }
  std::setlocale(LC_CTYPE, "");
  const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::unique_ptr<TerminalMachine> machine(
      new TerminalMachine(std::string(programName), EscapeDelayOfEnvironment()));
  machine->Open(unicode);
  machine->WaitForRoom();
  return machine;
}

TerminalMachine::TerminalMachine(std::string programName, Duration escapeDelay)
    : programName_(std::move(programName)), decoder_(escapeDelay) {}

TerminalMachine::~TerminalMachine() {
  Restore();
  if (active == this) active = nullptr;
}

void TerminalMachine::Open(bool unicodeLocale) {
  unicode_ = unicodeLocale;
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  // Before the library starts, so that it leaves SIGINT and SIGTERM to us.
  CatchEndSignals();
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    ReleaseSignals();
    Refuse(programName_, "cannot start the terminal");
  }
  open_ = true;
  active = this;
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(RestoreAtExit);
    atExitRegistered = true;
  }
  set_escdelay(static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(decoder_.EscapeDelay()).count()));
  raw();  // Ctrl-C, Ctrl-Z, Ctrl-\ and the flow-control keys arrive as keys
  noecho();
  nonl();  // Enter reads as 13
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  curs_set(0);

  // TERM often names another terminal than the one in use: add what xterm, tmux, rxvt and
  // the console send where terminfo said nothing, and learn the codes of extended names.
  for (const ExtraKeySequence& extra : ExtraKeySequences()) {
    if (key_defined(extra.sequence.c_str()) == 0) define_key(extra.sequence.c_str(), extra.code);
  }
  for (int code = KEY_MAX + 1; code < KEY_MAX + 2048; ++code) {
    if (const char* name = keyname(code)) decoder_.NameKeyCode(code, name);
  }

  const char* term = std::getenv("TERM");
  xterm_ = term != nullptr && std::strncmp(term, "xterm", 5) == 0;
  if (xterm_) SendControl("\033[?1036s\033[?1036h");  // Alt sends Esc and the key, not an 8-bit one

  const char* kmous = Capability("kmous");
  mouseCapable_ = kmous != nullptr && *kmous != '\0';
  mouseSgr_ = kmous != nullptr && std::strcmp(kmous, "\033[<") == 0;
  mouse.installed = mouseCapable_;

  // What a crash writes before it dies: everything this machine switched on, off again.
  std::string restore;
  if (mouseCapable_) restore += "\033[?1003l\033[?1006l\033[?1000l";
  if (xterm_) restore += "\033[?1036r";
  if (const char* ss = Capability("Ss")) restore += tiparm(ss, 0);
  for (const char* name : {"rmkx", "sgr0", "cnorm", "rmcup"}) {
    if (const char* s = Capability(name)) restore += s;
  }
  PrepareCrashRestore(STDOUT_FILENO, restore, saved);
  CatchCrashSignals();

  screen_.Start(unicode_);
  screen_.OfferQuit(true);  // until the program runs
  start_ = Clock::now();
  deadline_ = start_;
  lastRead_ = start_;
  Refresh();
}

void TerminalMachine::WaitForRoom() {
  // The program starts only on a screen that the user can see, so a terminal too small at
  // start-up shows the notice until it is made larger. Esc or Ctrl-C there ends the
  // process before the program has run, as a refusal that leaves everything as it was.
  while (screen_.ShowsNotice()) {
    WaitForInput();
    ActOnSignal();
    while (decoder_.HasEvent()) {
      InputEvent e = decoder_.TakeEvent();
      if (e.kind != InputEvent::Kind::kKey || (e.key.character != 27 && e.key.character != 3)) {
        continue;
      }
      const std::string size = std::to_string(COLS) + " x " + std::to_string(LINES);
      Restore();
      Refuse(programName_, "needs a terminal of at least " + std::to_string(kLeastColumns) +
                               " columns and " + std::to_string(kLeastRows) +
                               " rows; this one has " + size);
    }
    Refresh();
  }
  screen_.OfferQuit(false);
}

void TerminalMachine::Restore() {
  if (!open_) return;
  open_ = false;
  if (mouseOn_) {
    SendControl(mouseSgr_ ? "\033[?1003l\033[?1006l" : "\033[?1003l");
    mousemask(0, nullptr);
    mouseOn_ = false;
  }
  if (xterm_) SendControl("\033[?1036r");
  screen_.RestoreCursor();
  attrset(A_NORMAL);
  endwin();
  delscreen(set_term(nullptr));
  ReleaseSignals();
  if (active == this) active = nullptr;
}

int TerminalMachine::Finish(const ProgramOutcome& outcome) {
  HandBack(outcome);
  return ExitStatus(outcome);
}

void TerminalMachine::HandBack(const ProgramOutcome& outcome) {
  // Taken while the end signals are still caught.
  endSignal_ = outcome.signal != 0 ? outcome.signal : TakeEndSignal();
  Restore();
  if (outcome.runTimeError) RepeatReport();
}

int TerminalMachine::ExitStatus(const ProgramOutcome& outcome) {
  const int sig = endSignal_;
  if (sig != 0) {
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    return 128 + sig;  // only when the signal's default is to go on
  }
  return outcome.exitCode & 0xFF;
}

void TerminalMachine::ExitChainStarts() {
  videoAtChainStart_ = video;
}

void TerminalMachine::RepeatReport() const {
  std::vector<std::string> rows = ReportRows(videoAtChainStart_, video);
  if (rows.empty()) return;
  std::string out;
  for (const std::string& text : rows) {
    out += unicode_ ? Cp437ToUtf8(text) : Cp437ToAscii(text);
    out += '\n';
  }
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

void TerminalMachine::ActOnSignal() {
  if (TakeContinued()) TakeTerminalBack();
  if (int sig = TakeEndSignal()) EndBySignal(sig);
}

void TerminalMachine::TakeTerminalBack() {
  // After a stop the shell has had the terminal: its modes are cooked again and its lines
  // stand on the screen. The library puts its own modes back only after a stop it handled
  // itself (SIGTSTP), and even then not what this machine switched on.
  reset_prog_mode();
  keypad(stdscr, TRUE);
  if (mouseOn_) SendControl(mouseSgr_ ? "\033[?1003h\033[?1006h" : "\033[?1003h");
  if (xterm_) SendControl("\033[?1036h");
  screen_.Invalidate();
  Refresh();
}

bool TerminalMachine::DeliverEvent() {
  while (decoder_.HasEvent()) {
    InputEvent e = decoder_.TakeEvent();
    if (e.kind == InputEvent::Kind::kMouse) {
      // Pointer motion comes by the dozen; of a run of pure moves only the last one counts.
      // A button change is never skipped and is the one event of this ask, so that a
      // program that polls the buttons sees even a quick click held for a moment.
      const auto& rest = decoder_.Events();
      if (!e.buttonsChanged && !rest.empty() && rest.front().kind == InputEvent::Kind::kMouse &&
          !rest.front().buttonsChanged) {
        continue;
      }
      if (!mouse.active) continue;
      std::optional<CellPosition> cell = PcCellAt(screen_.Placement(), e.column, e.row);
      if (!cell) {
        // Beside the screen, on the row left out or over the notice there is nothing to
        // point at. A button let go there still counts, so that none stays held.
        const std::uint16_t held = mouse.buttons & e.buttons;
        if (held == mouse.buttons) continue;
        SetMouseButtons(held);
        return true;
      }
      MoveMousePointer(8 * cell->column, 8 * cell->row);
      // Only a report of a button change presses one: a button pressed beside the screen
      // and dragged onto it is no click.
      SetMouseButtons(e.buttonsChanged ? e.buttons : (e.buttons & mouse.buttons));
      return true;
    }
    Refresh();  // the program sees the key on the screen it drew before reading it
    // Nothing is edited unseen: while the notice stands in for the screen, keys go nowhere.
    if (screen_.ShowsNotice()) continue;
    PutKeyStroke(e.key);
    return true;
  }
  return false;
}

void TerminalMachine::PumpInput() {
  ++counters_.pumps;
  ActOnSignal();
  if (DeliverEvent()) return;
  if (++passesSinceWait_ < kPassesPerWait) return;
  passesSinceWait_ = 0;
  Refresh();
  WaitForInput();
  ActOnSignal();
  DeliverEvent();
}

void TerminalMachine::WaitForInput() {
  ++counters_.waits;
  Clock::time_point now = Clock::now();
  deadline_ += kWaitPeriod;
  if (deadline_ <= now) {
    // Behind (the program was busy): start afresh rather than answer a burst of asks.
    if (now - deadline_ > 4 * kWaitPeriod) deadline_ = now;
    ReadInput(0);
    return;
  }
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now).count();
  ReadInput(static_cast<int>(ms));
}

void TerminalMachine::ReadInput(int firstTimeoutMilliseconds) {
  timeout(firstTimeoutMilliseconds);
  for (int n = 0; n < kMostReadsPerWait; ++n) {
    wint_t c = 0;
    int result;
    if (unicode_) {
      result = get_wch(&c);
    } else {
      int byte = getch();
      result = byte == ERR ? ERR : (byte >= KEY_MIN ? KEY_CODE_YES : OK);
      c = static_cast<wint_t>(byte);
    }
    Clock::time_point now = Clock::now();
    if (result == ERR) {
      if (decoder_.Waiting()) {
        auto quiet = std::chrono::duration_cast<Duration>(now - lastRead_);
        // The library hands out an Esc with nothing behind it only after it has waited the
        // escape delay itself.
        if (lastReadWasEscape_) quiet = std::max(quiet, decoder_.EscapeDelay());
        decoder_.Quiet(quiet);
      }
      break;
    }
    timeout(0);
    if (result == KEY_CODE_YES && c == KEY_RESIZE) {
      screen_.Invalidate();
      Refresh();
      continue;
    }
    TerminalRead read;
    read.elapsed = std::chrono::duration_cast<Duration>(now - lastRead_);
    lastRead_ = now;
    if (result == KEY_CODE_YES && c == KEY_MOUSE) {
      MEVENT event{};
      if (getmouse(&event) != OK) continue;
      read.kind = TerminalRead::Kind::kMouse;
      read.mouseColumn = event.x;
      read.mouseRow = event.y;
      read.mouseButtonState = event.bstate;
    } else if (result == KEY_CODE_YES) {
      read.kind = TerminalRead::Kind::kKeyCode;
      read.value = c;
    } else {
      read.kind = unicode_ ? TerminalRead::Kind::kCharacter : TerminalRead::Kind::kByte;
      read.value = c;
    }
    lastReadWasEscape_ = read.kind != TerminalRead::Kind::kKeyCode &&
                         read.kind != TerminalRead::Kind::kMouse && read.value == 27;
    decoder_.Feed(read);
  }
}

void TerminalMachine::Refresh() {
  if (open_ && screen_.Update(*this)) ++counters_.updates;
}

void TerminalMachine::Sleep(Milliseconds duration) {
  const Clock::time_point end = Clock::now() + duration;
  for (;;) {
    ActOnSignal();
    Clock::time_point now = Clock::now();
    if (now >= end) return;
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now).count();
    timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    nanosleep(&ts, nullptr);  // a signal ends it early, and the loop looks at the note
  }
}

Milliseconds TerminalMachine::Now() const {
  return std::chrono::duration_cast<Milliseconds>(Clock::now() - start_);
}

void TerminalMachine::ToneOn(unsigned) {
  if (toneOn_) return;
  toneOn_ = true;
  toneStart_ = Clock::now();
}

void TerminalMachine::ToneOff() {
  if (!toneOn_) return;
  toneOn_ = false;
  // Only now is the tone's length known: a beep rings the bell once, a click stays silent.
  if (open_ && Clock::now() - toneStart_ >= kShortestBell) beep();
}

bool TerminalMachine::ResetPointingDevice() {
  if (!open_ || !mouseCapable_) return false;
  if (!mouseOn_) {
    if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) == 0) return false;
    mouseinterval(0);  // presses and releases as they come, never folded into clicks
    // The library asks for presses and releases only; pointer motion is ours to ask for.
    SendControl(mouseSgr_ ? "\033[?1003h\033[?1006h" : "\033[?1003h");
    mouseOn_ = true;
  }
  return true;
}

}  // namespace pc::terminal
