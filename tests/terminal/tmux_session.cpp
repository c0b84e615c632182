/*
 * Drives a private tmux server by building shell command lines and running them through a pipe,
 * then turns captured pane output into rows of styled cells. The constructor starts the server,
 * and every later tmux call names the same socket, so tests in one or several processes don't
 * meet. Input goes out through send-keys. Screen state comes back as plain text or through the
 * escape-sequence parser, and the wait helpers poll because the pane's program runs on its own
 * schedule. Temporary folders are handled separately and share nothing with the session.
 */
#include "tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace terminal_e2e {

namespace {

// The lead byte alone gives the length: 0xC3 >> 5 is 6, so two bytes are taken. At the end of the
// input substr shortens the piece while i still moves by n, so callers must test i < size rather
// than equality.
void AppendCodePoint(std::string& out, std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
  out.append(s.substr(i, n));
  i += n;
}

void ApplySgr(Cell& state, const std::vector<int>& params) {
  // A bare ESC[m arrives here with no parameters and means a full reset, just like 0.
  if (params.empty()) {
    state = Cell{};
    return;
  }
  for (std::size_t k = 0; k < params.size(); ++k) {
    int p = params[k];
    if (p == 0) {
      state = Cell{};
    } else if (p == 1) {
      state.bold = true;
    } else if (p == 5) {
      state.blink = true;
    } else if (p == 7) {
      state.reverse = true;
    } else if (p == 22) {
      state.bold = false;
    } else if (p == 25) {
      state.blink = false;
    } else if (p == 27) {
      state.reverse = false;
    } else if (p >= 30 && p <= 37) {
      state.foreground = p - 30;
    } else if (p == 39) {
      state.foreground = -1;
    } else if (p >= 40 && p <= 47) {
      state.background = p - 40;
    } else if (p == 49) {
      state.background = -1;
    } else if (p >= 90 && p <= 97) {
      // Bright colours follow the eight basic ones in the palette: 90 becomes 8 and 97 becomes 15.
      state.foreground = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      state.background = p - 100 + 8;
    } else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
      (p == 38 ? state.foreground : state.background) = params[k + 2];
      // Steps over the operands so they aren't read as attributes. With 38;5;196;1 the foreground
      // becomes 196 and the loop goes on at 1, bold; without the skip, the 5 would turn on blink.
      k += 2;
    } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
      (p == 38 ? state.foreground : state.background) = 1000;  // direct colour: not ours
      k += 4;
    }
  }
}

// Together with the process id this makes each socket name unique, also when sessions are created
// from several threads.
std::atomic<int> sessionCount{0};

}  // namespace

Screen ParseCapture(const std::string& capture) {
  // Starts with one row so that back() is valid before the first newline.
  Screen screen(1);
  Cell state;
  bool lineDrawing = false;
  std::string_view s(capture);
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\n') {
      screen.emplace_back();
      ++i;
    } else if (c == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t j = i + 2;
      std::vector<int> params;
      int value = 0;
      bool any = false;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) {
        if (s[j] == ';') {
          // An empty parameter counts as 0, so ESC[;1m gives 0 then 1: reset, then bold.
          params.push_back(any ? value : 0);
          value = 0;
          any = false;
        } else {
          value = value * 10 + (s[j] - '0');
          any = true;
        }
        ++j;
      }
      // The last parameter has no ';' after it and is added here. ESC[m adds nothing and leaves
      // the list empty.
      if (any || !params.empty()) params.push_back(any ? value : 0);
      // Sequences with another final byte are consumed without changing the style or adding a
      // cell.
      if (j < s.size() && s[j] == 'm') ApplySgr(state, params);
      i = j + 1;
    } else if (c == '\x0e') {
      lineDrawing = true;
      ++i;
    } else if (c == '\x0f') {
      lineDrawing = false;
      ++i;
    } else {
      // The running state never holds a glyph, so the copy starts with an empty one and receives
      // exactly one character.
      Cell cell = state;
      if (lineDrawing) {
        cell.glyph = std::string("acs:") + c;
        ++i;
      } else {
        AppendCodePoint(cell.glyph, s, i);
      }
      screen.back().push_back(cell);
    }
  }
  // A newline opens a new row, so the one that ends the capture leaves an extra empty row. Only
  // that one is dropped; blank rows before it keep their place and row numbers stay right.
  if (!screen.empty() && screen.back().empty()) screen.pop_back();
  return screen;
}

std::string RowText(const Screen& screen, int row) {
  std::string text;
  if (row < 0 || row >= static_cast<int>(screen.size())) return text;
  for (const Cell& cell : screen[static_cast<std::size_t>(row)]) text += cell.glyph;
  return text;
}

// Nothing is special to the shell inside single quotes except the quote itself, which is written
// by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Reads to end of file before pclose, so a command with much output can't stall on a full pipe. A
// command that didn't exit normally, for instance one killed by a signal, reports -1.
std::string RunCommand(const std::string& command, int* status) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int raw = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

TmuxSession::TmuxSession(const std::string& term, const std::vector<std::string>& env, int columns,
                         int rows, const std::string& command)
    : socket_("mox-term-" + std::to_string(getpid()) + "-" + std::to_string(sessionCount++)) {
  // The escaped semicolons pass through the shell and separate commands within one tmux call. The
  // options come before new-session because a pane takes its TERM from default-terminal when it is
  // created.
  std::string start = "start-server \\; set -g default-terminal " + ShellQuote(term) +
                      " \\; set -g escape-time 0 \\; new-session -d -s app -x " +
                      std::to_string(columns) + " -y " + std::to_string(rows);
  for (const std::string& e : env) start += " -e " + ShellQuote(e);
  start += " " + ShellQuote(command);
  int status = 0;
  // The empty configuration file keeps the user's own tmux settings out of the test.
  RunCommand("tmux -u -L " + socket_ + " -f /dev/null " + start + " 2>&1", &status);
  if (status != 0) throw std::runtime_error("tmux would not start: " + start);
  socketPath_ = Tmux("display -p '#{socket_path}'");
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
}

TmuxSession::~TmuxSession() {
  // The server must be gone before its socket file is unlinked. The stored path is output from
  // tmux, which may also be an error message, so it is checked for the socket name prefix first.
  RunCommand("tmux -L " + socket_ + " kill-server 2>/dev/null");
  // The server leaves its socket behind; one per test would pile up.
  if (socketPath_.find("/mox-term-") != std::string::npos) unlink(socketPath_.c_str());
}

// Error output is merged in and the exit status is dropped, so a failed command shows only as text
// in the result.
std::string TmuxSession::Tmux(const std::string& arguments) const {
  return RunCommand("tmux -u -L " + socket_ + " " + arguments + " 2>&1");
}

// The keys are left unquoted so the shell splits them: C-a Enter becomes two arguments. A key with
// a meaning to the shell must be quoted by the caller.
void TmuxSession::SendKeys(const std::string& keys) const {
  Tmux("send-keys -t app " + keys);
}

void TmuxSession::SendLiteral(const std::string& text) const {
  // tmux takes an argument that ends in ';' for the end of its command, and a mouse report
  // for row 26 or column 26 ends so: the ';' is escaped to stay part of the text.
  std::string argument = text;
  // Only the final ';' needs this: "a;b;" is sent as "a;b\;".
  if (!argument.empty() && argument.back() == ';') argument.insert(argument.size() - 1, "\\");
  Tmux("send-keys -t app -l " + ShellQuote(argument));
}

std::string TmuxSession::Display(const std::string& format) const {
  std::string out = Tmux("display -p -t app " + ShellQuote(format));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

Screen TmuxSession::Capture() const {
  return ParseCapture(Tmux("capture-pane -t app -p -e -N"));
}

std::string TmuxSession::CaptureText() const {
  return Tmux("capture-pane -t app -p");
}

bool TmuxSession::WaitFor(const std::function<bool()>& predicate,
                          std::chrono::milliseconds limit) const {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Tested before the deadline, so the predicate runs at least once even with a zero limit. The
    // limit isn't checked while it runs, so a slow predicate can overrun it.
    if (predicate()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds limit) const {
  // Rows are separated by newlines in the capture, so text that wraps onto a second row isn't
  // found.
  return WaitFor([&] { return CaptureText().find(text) != std::string::npos; }, limit);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mox-term-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The overload taking an error code doesn't report filesystem errors by throwing, which would
  // end the program from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(File(name));
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(File(name));
}

}  // namespace terminal_e2e
