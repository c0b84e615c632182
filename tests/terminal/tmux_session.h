// A tmux server of its own for one end-to-end test: one session of one pane that runs a
// command, with ways to type into it, read its screen back and ask tmux about its state.
// The server is killed when the session object goes, whether the test passed or not.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace terminal_e2e {

// One cell as tmux shows it: its character (UTF-8, or the line-drawing letter after "acs:"
// in a non-UTF-8 pane) and its colours: 0-255, -1 for the terminal's default.
struct Cell {
  std::string glyph;
  int foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;
};
using Screen = std::vector<std::vector<Cell>>;

// Reads `capture-pane -p -e -N` output. tmux carries the SGR state from one line to the
// next, so the parse is stateful over the whole capture.
Screen ParseCapture(const std::string& capture);
std::string RowText(const Screen& screen, int row);  // 0-based row, glyphs joined

std::string ShellQuote(const std::string& s);
// Runs a shell command; returns its standard output and sets *status to its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

class TmuxSession {
 public:
  // term: TERM for the pane; env: extra NAME=value settings for it.
  TmuxSession(const std::string& term, const std::vector<std::string>& env, int columns, int rows,
              const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Tmux(const std::string& arguments) const;  // "tmux -L <socket> " + arguments
  void SendKeys(const std::string& keys) const;          // tmux key names, space-separated
  void SendLiteral(const std::string& text) const;       // send-keys -l
  std::string Display(const std::string& format) const;  // display -p, without the newline
  Screen Capture() const;
  std::string CaptureText() const;  // capture-pane -p

  // Polls until the predicate holds or the time is up; returns whether it held.
  bool WaitFor(const std::function<bool()>& predicate,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  bool WaitForText(const std::string& text,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  std::string socket_;
  std::string socketPath_;
};

// A fresh temporary folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Read(const std::string& name) const;  // empty when missing
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace terminal_e2e
