#include "pc/terminal/terminal_machine.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/terminal/terminal_signals.h"
#include "pc/terminal/terminal_type.h"
#include "pc/terminal_core/glyph_table.h"
#include "pc/terminal_core/palette_answer.h"
#include "pc/terminal_core/report_rows.h"
#include "pc/terminal_core/screen_placement.h"

namespace pc::terminal {

namespace {

using namespace std::chrono_literals;

// The key-waiting test's pace as a program sees it: the machine answers 7,500 asks a second
// on any CPU, as the PC the programs were made on did, so that whatever a program counts in
// asks (a marquee's steps) goes at the old speed. It answers each wake's share of asks
// (kPassesPerWait) at once and then waits for the terminal until their time has passed, so
// that an idle program wakes kWakesPerSecond times a second; input ends a wait at once.
constexpr long long kAsksPerSecond = 7'500;
constexpr long long kWakesPerSecond = 15;
constexpr unsigned kPassesPerWait = static_cast<unsigned>(kAsksPerSecond / kWakesPerSecond);
static_assert(kAsksPerSecond % kWakesPerSecond == 0, "every wake answers the same share");
constexpr std::chrono::microseconds kWaitPeriod{1'000'000LL * kPassesPerWait / kAsksPerSecond};
// Bytes taken in one read. Input is read only while the decoder has handed out what it
// made of the last read, so the terminal's own buffer is the type-ahead and a paste of any
// size is taken a read at a time.
constexpr std::size_t kReadSize = 4096;
// A wait that must last (a pause with no tone) reads on while fewer events than this are
// queued, so that keys typed meanwhile keep their timing; past it the terminal holds them.
constexpr std::size_t kMostQueuedEvents = 1024;
// A tone this long is a beep; shorter ones are clicks, which a terminal cannot make.
constexpr auto kShortestBell = 50ms;

// Mouse reports: button presses and releases (1000), every motion (1003), coordinates as
// decimal numbers (1006) where the terminal knows them; the decoder reads both encodings.
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1003l\033[?1000l";

// The machine that has the terminal: exit() hands the terminal back through it, however the
// program ends.
TerminalMachine* active = nullptr;

void RestoreAtExit() {
  if (active != nullptr) active->Restore();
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
                                                      VisibleTextCall visible,
                                                      std::string_view withoutTerminal) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::string line = "needs a terminal on standard input and standard output";
    if (!withoutTerminal.empty()) line += "; " + std::string(withoutTerminal);
    Refuse(programName, line);
  }
  // Two types that every terminfo has: the one that terminal emulators and multiplexers
  // answer to, and the Linux console's.
  const std::string tryType = "; try TERM=xterm-256color, or TERM=linux on the Linux console";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    Refuse(programName, "needs the TERM variable to name the terminal" + tryType);
  }
  TerminalType type = LookUpTerminalType(nullptr, STDOUT_FILENO);
  if (!type.Known) {
    Refuse(programName, std::string("needs a terminal type that terminfo knows; TERM is \"") +
                            visible(term) + "\"" + tryType);
  }
  if (!type.PlacesCursor) {
    Refuse(programName, std::string("needs a terminal that can place the cursor; TERM is \"") +
                            visible(term) + "\"" + tryType);
  }
  std::setlocale(LC_CTYPE, "");
  const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The modes that the terminal is handed back in are those it has now.
  auto device = std::make_unique<StandardTerminal>();
  std::unique_ptr<TerminalMachine> machine = OpenTerminalMachine(
      programName, *device, unicode, {type.Columns, type.Rows}, EscapeDelayOfEnvironment());
  machine->ownDevice_ = std::move(device);
  machine->WaitForRoom();
  return machine;
}

std::unique_ptr<TerminalMachine> OpenTerminalMachine(std::string_view programName,
                                                     TerminalDevice& device, bool unicodeLocale,
                                                     TerminalSize size, Duration escapeDelay) {
  std::unique_ptr<TerminalMachine> machine(
      new TerminalMachine(std::string(programName), escapeDelay, device));
  machine->Open(unicodeLocale, size.Columns, size.Rows);
  return machine;
}

TerminalMachine::TerminalMachine(std::string programName, Duration escapeDelay,
                                 TerminalDevice& device)
    : device_(device),
      programName_(std::move(programName)),
      escapeDelay_(escapeDelay),
      decoder_(escapeDelay) {}

TerminalMachine::~TerminalMachine() {
  Restore();
  if (active == this) active = nullptr;
}

void TerminalMachine::Open(bool unicodeLocale, int columns, int rows) {
  unicode_ = unicodeLocale;
  columns_ = columns;
  rows_ = rows;
  CatchEndSignals();
  // The size was read before the resize signal was caught: a resize in between sent a
  // signal that nobody heard, so the size is read again now that every later one is heard.
  if (const std::optional<TerminalSize> now = device_.Size()) {
    columns_ = now->Columns;
    rows_ = now->Rows;
  }
  open_ = true;
  active = this;
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(RestoreAtExit);
    atExitRegistered = true;
  }
  const char* term = std::getenv("TERM");
  PrepareOutput(term != nullptr ? term : "");
  multiplexer_ =
      MultiplexerOf(std::getenv("TMUX"), std::getenv("STY"), term != nullptr ? term : "");
  mouseCapable_ = !StringCapability("kmous").empty() &&
                  MouseWanted(std::getenv(SettingVariable("MOUSE").c_str()), multiplexer_);
  Mouse.Installed = mouseCapable_;
  // A crash from here on gives the terminal back: the terminal's answers are read before
  // the input modes are known, and what is switched on later joins the restore text then.
  device_.PrepareCrashRestore(CrashRestoreText());
  CatchCrashSignals();
  device_.EnterProgramModes();
  device_.Send(opening_);

  StartDecoder();
  AskAboutInput();

  screen_.OfferQuit(true);  // until the program runs
  start_ = device_.Now();
  deadline_ = start_;
  // The first frame is the program's: nothing is drawn before it but the notice.
  if (screen_.ShowsNotice()) Refresh();
}

void TerminalMachine::PrepareOutput(const std::string& term) {
  const bool multiplexed = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
  strings_ = std::make_unique<TerminfoStrings>(term, multiplexed);
  term_ = term;
  const char* colours = std::getenv(SettingVariable("COLOURS").c_str());
  ownColours_ = colours != nullptr && std::strcmp(colours, "terminal") == 0;
  const ColourMode mode =
      ColourModeOfTerminal(ownColours_, term, DirectColourOfEnvironment(std::getenv("COLORTERM")));
  // A terminal that wraps as soon as its last cell is written is kept from wrapping, so
  // that the last cell can be written too.
  const bool wrapsAtOnce = FlagCapability("am") && !FlagCapability("xenl");
  const std::string noWrap = wrapsAtOnce ? StringCapability("rmam") : std::string();
  opening_.clear();
  closing_.clear();
  for (const char* name : {"smcup", "enacs"}) opening_ += Delayed(StringCapability(name));
  opening_ += Delayed(noWrap);
  opening_ += Delayed(StringCapability("civis"));
  // The keypad in the mode that the entry's key strings are written for: st, for one,
  // sends Insert and Delete in another form without it, Delete as a function key's.
  opening_ += Delayed(StringCapability("smkx"));
  if (!noWrap.empty()) closing_ += Delayed(StringCapability("smam"));
  for (const char* name : {"sgr0", "rmacs", "cnorm", "rmkx", "rmcup"}) {
    closing_ += Delayed(StringCapability(name));
  }
  rememberedStrings_ = std::make_unique<RememberedStrings>(*strings_);
  screen_.Start(*rememberedStrings_, TraitsOfTerminal(unicode_, mode), mode,
                StringCapability("acsc"));
  screen_.Resize(columns_, rows_);
}

std::string TerminalMachine::SettingVariable(std::string_view setting) const {
  // MOXSETUP_COLOURS for moxsetup: the program's name in capitals.
  std::string name;
  for (char c : programName_) {
    name += static_cast<char>(std::isalnum(static_cast<unsigned char>(c))
                                  ? std::toupper(static_cast<unsigned char>(c))
                                  : '_');
  }
  return name + "_" + std::string(setting);
}

std::string TerminalMachine::CursorStyleReset() const {
  return strings_->Has(Parameterised::kCursorStyle)
             ? strings_->Format(Parameterised::kCursorStyle, 0, 0)
             : std::string();
}

std::string TerminalMachine::CursorColourReset() const {
  // The terminal's own cursor colour back (OSC 112). Sent on every way out, whether a
  // colour went out yet or not: a stop or a crash may come before the first frame's.
  return strings_->Has(Parameterised::kCursorColour) ? "\033]112\007" : std::string();
}

std::string TerminalMachine::CrashRestoreText() const {
  // What a crash writes before it dies: everything this machine switched on, off again.
  std::string restore;
  if (mouseCapable_) restore += kMouseOff;
  restore += inputModes_.Disable();
  return restore + CursorStyleReset() + CursorColourReset() + closing_;
}

void TerminalMachine::StartDecoder() {
  // The built-in forms, and the terminal's own key strings where they say more.
  KeyTable keys;
  for (const KeyCapability& capability : KeyCapabilities()) {
    const std::string s = StringCapability(capability.Name.c_str());
    if (!s.empty()) keys.Add(s, capability.Key);
  }
  decoder_ = KeyDecoder(escapeDelay_, std::move(keys), MetaOfTerminal(FlagCapability("km")));
}

void TerminalMachine::AskAboutInput() {
  // In the program's own modes (set by now), so that the answers are neither echoed nor
  // held back for a line end. The program does not wait for them: its first frame goes out
  // at once, and the answers are read with the keys (TakeAnswers), so that a terminal that
  // answers nothing does not hold the start up. The palette's question goes first, ahead
  // of the device attributes that end the answers.
  // The decoder awaits the answers for longer than the modes wait for them: bytes of an
  // answer that comes late, or split, are never keys.
  device_.Send(std::string(PaletteQuery()) + std::string(InputModesQuery()));
  lastInput_ = device_.Now();
  decoder_.AwaitAnswers();
  answersDue_ = lastInput_ + kAnswerWait;
  modesPending_ = true;
}

void TerminalMachine::TakeAnswers(Clock::time_point now) {
  if (!decoder_.Answers().DeviceAttributes && now < answersDue_ && !inputClosed_) return;
  modesPending_ = false;
  if (!open_) return;
  inputModes_ = InputModes(decoder_.Answers(), multiplexer_);
  device_.Send(inputModes_.Enable());
  device_.PrepareCrashRestore(CrashRestoreText());
}

void TerminalMachine::TakePalette() {
  // Whenever the answer comes, also after the modes' wait: the screen is drawn again in the
  // palette once, and only where that changes how the PC's colours reach the terminal.
  if (paletteTaken_ || !open_ || !decoder_.Answers().Palette) return;
  paletteTaken_ = true;
  const ColourMode mode = ColourModeOfTerminal(ownColours_, term_, true);
  screen_.ChangeColours(TraitsOfTerminal(unicode_, mode), mode);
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
      if (e.Kind != InputEvent::Kind::kKey || (e.Key.Character != 27 && e.Key.Character != 3)) {
        continue;
      }
      const std::string size = std::to_string(columns_) + " x " + std::to_string(rows_);
      Restore();
      Refuse(programName_, "needs a terminal of at least " + std::to_string(kLeastColumns) +
                               " columns and " + std::to_string(kLeastRows) +
                               " rows; this one has " + size);
    }
    Refresh();
  }
  screen_.OfferQuit(false);
}

void TerminalMachine::GiveTerminalBack() {
  if (mouseOn_) device_.Send(kMouseOff);
  device_.Send(inputModes_.Disable());
  std::string closing;
  if (screen_.CursorStyled()) closing += CursorStyleReset();
  closing += CursorColourReset();
  // The shell's prompt comes below what stays on a terminal without a screen of its own.
  if (rows_ > 0) closing += strings_->Format(Parameterised::kCursorAddress, rows_ - 1, 0);
  device_.Send(closing + closing_);
  device_.RestoreModes();
}

void TerminalMachine::Restore() {
  if (!open_) return;
  open_ = false;
  GiveTerminalBack();
  mouseOn_ = false;
  ReleaseSignals();
  if (active == this) active = nullptr;
}

int TerminalMachine::Finish(const ProgramOutcome& outcome) {
  HandBack(outcome);
  return ExitStatus(outcome);
}

void TerminalMachine::HandBack(const ProgramOutcome& outcome) {
  // Taken while the end signals are still caught.
  endSignal_ = outcome.Signal != 0 ? outcome.Signal : TakeEndSignal();
  Restore();
  if (outcome.RunTimeError) RepeatReport();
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
  return outcome.ExitCode & 0xFF;
}

void TerminalMachine::ExitChainStarts() {
  videoAtChainStart_ = Video;
}

void TerminalMachine::RepeatReport() const {
  std::vector<std::string> rows = ReportRows(videoAtChainStart_, Video);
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
  if (!SignalNoted()) return;
  ClearSignalNoted();
  if (TakeStopRequest()) Suspend();
  if (TakeContinued()) TakeTerminalBack();
  if (TakeResized()) FollowResize();
  if (int sig = TakeEndSignal()) EndBySignal(sig);
}

void TerminalMachine::Suspend() {
  // As at the end: the shell gets the terminal without this machine's modes.
  GiveTerminalBack();
  device_.Stop();
  TakeContinued();
  TakeTerminalBack();
}

void TerminalMachine::TakeTerminalBack() {
  // After a stop the shell has had the terminal: its modes are cooked again and its lines
  // stand on the screen.
  device_.EnterProgramModes();
  device_.Send(opening_);
  if (mouseOn_) device_.Send(kMouseOn);
  device_.Send(inputModes_.Enable());
  screen_.Invalidate();
  Refresh();
}

void TerminalMachine::FollowResize() {
  // The screen redraws in the new place, or shows the notice. That update comes now, even
  // in a burst, so that the keys behind it are dropped or taken by what the terminal shows.
  if (const std::optional<TerminalSize> size = device_.Size()) {
    columns_ = size->Columns;
    rows_ = size->Rows;
  }
  screen_.Resize(columns_, rows_);
  Refresh();
}

bool TerminalMachine::PointAt(const InputEvent& report) {
  const PointerReport pointer = PointerAfterReport(screen_.Placement(), buttons_, report.Column,
                                                   report.Row, report.Pressed, report.Released);
  // Beside the screen, on the row left out or over the notice there is nothing to point at:
  // a report there that lets go of no button is nothing.
  if (!pointer.Cell && pointer.Buttons == buttons_) return false;
  buttons_ = pointer.Buttons;
  if (pointer.Cell) MoveMousePointer(8 * pointer.Cell->Column, 8 * pointer.Cell->Row);
  SetMouseButtons(buttons_);
  return true;
}

bool TerminalMachine::DeliverEvent() {
  while (decoder_.HasEvent()) {
    InputEvent e = decoder_.TakeEvent();
    if (e.Kind == InputEvent::Kind::kMouse) {
      // Pointer motion comes by the dozen; of a run of pure moves only the last one counts.
      // A button change is never skipped and is the one event of this ask, so that a
      // program that polls the buttons sees even a quick click held for a moment.
      const auto& rest = decoder_.Events();
      const bool move = e.Pressed == 0 && e.Released == 0;
      if (move && !rest.empty() && rest.front().Kind == InputEvent::Kind::kMouse &&
          rest.front().Pressed == 0 && rest.front().Released == 0) {
        continue;
      }
      if (!Mouse.Active) continue;
      if (PointAt(e)) return true;
      continue;
    }
    // Nothing is edited unseen: while the notice stands in for the screen, keys go nowhere.
    if (screen_.ShowsNotice()) continue;
    // The program sees the key on the screen it drew before reading it; keys of a burst
    // that wait behind this one see it once, after the last of them.
    if (!decoder_.HasKeyEvent()) Refresh();
    PutKeyStroke(e.Key);
    return true;
  }
  return false;
}

void TerminalMachine::PumpInput() {
  ++counters_.Pumps;
  if (SignalNoted()) ActOnSignal();
  if (decoder_.HasEvent() && DeliverEvent()) return;
  if (++passesSinceWait_ >= kPassesPerWait) {
    passesSinceWait_ = 0;
    Refresh();
    WaitForInput();
    if (DeliverEvent()) return;
  }
  AnswerAhead();
}

void TerminalMachine::AnswerAhead() {
  // Input is read only while waiting, and what was decoded goes out before anything else:
  // with nothing decoded, nothing in the buffer and no signal noted, every ask up to the
  // next wait would find nothing. They are answered at once, and the wait still comes after
  // as many asks as before, so the program keeps its pace (a signal that comes meanwhile is
  // seen at the last of them, microseconds later).
  if (decoder_.HasEvent() || !Keyboard.Buffer.empty() || SignalNoted()) return;
  const unsigned ahead = kPassesPerWait - 1 - passesSinceWait_;
  Keyboard.AnsweredAhead = ahead;
  passesSinceWait_ += ahead;
}

void TerminalMachine::WaitForInput() {
  ++counters_.Waits;
  Clock::time_point now = device_.Now();
  deadline_ += kWaitPeriod;
  if (deadline_ <= now && now - deadline_ > 4 * kWaitPeriod) {
    // Far behind (the program was busy): start afresh rather than answer a burst of asks.
    deadline_ = now;
  }
  AwaitInput(deadline_, WakeOn::kEvent);
}

void TerminalMachine::AwaitInput(Clock::time_point until, WakeOn wake) {
  bool lookedUntilThen = false;  // a poll has waited up to `until` with nothing read
  for (;;) {
    ActOnSignal();
    if (wake == WakeOn::kEvent && decoder_.HasEvent()) return;
    if (wake == WakeOn::kKey && (decoder_.HasKeyEvent() || KeyStrokeWaiting())) return;
    Clock::time_point now = device_.Now();
    if (modesPending_) TakeAnswers(now);
    // An Esc, an unfinished sequence or a paste is settled once nothing has followed it for
    // its delay (which the decoder makes longer while the start's answers are awaited), and
    // the wait ends no later than that.
    if (decoder_.Waiting() && now - lastInput_ >= decoder_.SettleDelay()) {
      decoder_.Quiet(std::chrono::duration_cast<Duration>(now - lastInput_));
      continue;
    }
    if (now >= until) {
      if (!lookedUntilThen && !inputClosed_ && decoder_.Events().size() < kMostQueuedEvents) {
        // What came meanwhile, without waiting.
        if (device_.AwaitBytes(0ms, true) == TerminalDevice::WaitEnd::kBytes) ReadInput();
      }
      return;
    }
    Clock::time_point wakeAt = until;
    if (modesPending_) wakeAt = std::min(wakeAt, answersDue_);
    if (decoder_.Waiting()) {
      wakeAt =
          std::min(wakeAt, lastInput_ + std::chrono::ceil<Clock::duration>(decoder_.SettleDelay()));
    }
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
    const bool reading = !inputClosed_ && decoder_.Events().size() < kMostQueuedEvents;
    // A signal ends the wait early, and the loop looks at its note.
    const TerminalDevice::WaitEnd end = device_.AwaitBytes(timeout, reading);
    if (end == TerminalDevice::WaitEnd::kBytes && reading) {
      ReadInput();
    } else if (end == TerminalDevice::WaitEnd::kTimeUp) {
      lookedUntilThen = reading && wakeAt == until;
    }
  }
}

void TerminalMachine::ReadInput() {
  char bytes[kReadSize];
  const std::ptrdiff_t n = device_.Read(bytes);
  if (n < 0) return;
  if (n == 0) {
    // The terminal has gone (its end of the line closed): nothing more can be shown or
    // typed, which is what a hang-up tells.
    inputClosed_ = true;
    EndBySignal(SIGHUP);
  }
  const Clock::time_point now = device_.Now();
  decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)),
                std::chrono::duration_cast<Duration>(now - lastInput_));
  lastInput_ = now;
  if (modesPending_) TakeAnswers(now);
  TakePalette();
}

void TerminalMachine::Refresh() {
  // A tone with keys waiting behind it gives way to them at once (Sleep): what it stands
  // for is shown when the burst has been worked off, not for each of its keys.
  if (toneOn_ && decoder_.HasKeyEvent()) return;
  if (!open_) return;
  const std::string bytes = screen_.Update(*this);
  if (bytes.empty()) return;
  device_.Send(bytes);  // one write for the whole update
  ++counters_.Updates;
}

void TerminalMachine::Sleep(Milliseconds duration) {
  // While a tone sounds, keys waiting behind it end the wait: a burst (a paste, a held key)
  // is worked off at once instead of one beep at a time, and rings the bell at most once,
  // at its end. A tone with nothing behind it, and every wait without one, lasts in full.
  AwaitInput(device_.Now() + duration, toneOn_ ? WakeOn::kKey : WakeOn::kNothing);
}

Milliseconds TerminalMachine::Now() const {
  return std::chrono::duration_cast<Milliseconds>(device_.Now() - start_);
}

void TerminalMachine::ToneOn(unsigned) {
  if (toneOn_) return;
  toneOn_ = true;
  toneStart_ = device_.Now();
}

void TerminalMachine::ToneOff() {
  if (!toneOn_) return;
  toneOn_ = false;
  // Only now is the tone's length known: a beep rings the bell once, a click stays silent.
  if (open_ && device_.Now() - toneStart_ >= kShortestBell) {
    device_.Send(Delayed(StringCapability("bel")));
  }
}

bool TerminalMachine::ResetPointingDevice() {
  if (!open_ || !mouseCapable_) return false;
  if (!mouseOn_) {
    device_.Send(kMouseOn);
    mouseOn_ = true;
  }
  return true;
}

}  // namespace pc::terminal
