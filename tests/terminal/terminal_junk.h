// What a terminal (or whoever writes to it) may send that is no key: reports too long for any
// decoder, coordinates beyond every screen, sequences never finished, strings meant for the
// terminal's title or its graphics. None of it may end the program, read as Esc or type a
// character. Esc twice within the escape delay is the one key among them: Alt+Esc, which
// answers no question either.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace terminal_e2e {

struct Junk {
  const char* name;
  std::string bytes;
  std::string key = "";  // as the probe logs it: "" for none
};

inline std::vector<Junk> TerminalJunk() {
  std::string parameters;
  for (int i = 0; i < 39; ++i) parameters += "1;";
  return {
      {"mouse report of 40 parameters", "\x1b[<" + parameters + "M"},
      {"mouse report at huge coordinates", "\x1b[<0;2147483648;4294967296M"},
      {"sequence never finished", "\x1b[1;2;3"},
      {"mouse report that never comes", "\x1b[M"},
      {"window title", "\x1b]0;yes\x07"},
      {"device control string", "\x1bPq#0;2;0;0;0yn\x1b\\"},
      {"application program command", "\x1b_Gi=31;y\x1b\\"},
      {"Esc twice", "\x1b\x1b", "0,1"},
      {"5,000 digits", "\x1b[" + std::string(5000, '7')},
  };
}

// The user's next key comes later than the escape delay after what went before: the
// delay is part of the input here, not a wait for the program.
inline void PauseBeyondTheEscapeDelay() {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

}  // namespace terminal_e2e
