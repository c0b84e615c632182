// The strings that a terminal sends after Esc ] (a system command), Esc P (device control),
// Esc _, Esc ^ and Esc X: everything up to BEL or Esc \ belongs to the string, whatever it
// is. Some answers come as strings (terminal_answers.h); nothing else a string holds is a
// key, so a string is dropped up to its terminator however long it is, and only a body
// short enough to be an answer is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pc/terminal_core/terminal_answers.h"

namespace pc::terminal {

class ControlString {
 public:
  enum class Step {
    kGoesOn,
    kEnds,          // BEL, or the \ of Esc \ .
    kEscapeBegins,  // an Esc that is no terminator's: the string ends there, and that Esc
                    // with this byte begins what follows
  };

  // Esc and the introducer have come.
  void Begin(unsigned char introducer);
  Step Byte(unsigned char b);
  unsigned char Introducer() const { return introducer_; }
  // Nothing has come after the introducer, not even an Esc: Esc and the introducer alone
  // are what Alt with that key sends.
  bool Bare() const { return !body_ && !escape_; }
  // What a whole string may answer: its family and body; none for a body too long to be an
  // answer, or a family that answers nothing asked.
  std::optional<std::pair<AnswerFamily, std::string_view>> Answer() const;

 private:
  unsigned char introducer_ = 0;
  std::string kept_;     // the body, while it is short enough to be an answer
  bool body_ = false;    // the string has more than its introducer
  bool long_ = false;    // its body is longer than kLongestSequence and not kept
  bool escape_ = false;  // an Esc inside the string, which may begin its terminator
};

}  // namespace pc::terminal
