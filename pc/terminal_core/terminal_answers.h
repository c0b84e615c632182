// What the terminal answered to the questions that the terminal machine asks at start, and
// the forms of those answers.
//
// An answer comes in one of the families of sequences that the key decoder reads: a CSI
// that begins with '?' (the device attributes, the keyboard protocol's flags, the state of
// a private mode), or a string (Esc P ... or Esc ] ..., ended by Esc \ or BEL). The decoder
// hands each finished one of these to NoteAnswer, which knows the forms: a new question's
// answer is one more row in its table (terminal_answers.cpp) and a field here.
//
// The device attributes' question is asked last and every terminal of the kind answers it,
// so its answer ends the answers.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace pc::terminal {

enum class AnswerFamily {
  kPrivateCsi,     // Esc [ ? ... and a final byte; the body is what follows the '?'
  kDeviceControl,  // Esc P ...; the body is what lies between the P and the terminator
  kSystemCommand,  // Esc ] ...; the same
};

struct TerminalAnswers {
  bool DeviceAttributes = false;  // Esc [ ? ... c, which every terminal of the kind answers
  bool KeyboardProtocol = false;  // Esc [ ? flags u: it has the progressive keyboard protocol
  bool Palette = false;           // Esc ] 4 ; 255 ; rgb:... : it shows the palette of 256 colours
  // Esc [ ? mode ; state $ y, by private mode: 0 not known to it, 1 set, 2 reset, 3 set for
  // good, 4 reset for good.
  std::vector<std::pair<int, int>> ModeStates;
  // The answered state of a mode, or -1 when it gave none.
  int ModeState(int mode) const;
};

// Notes what a finished sequence of the family answers; false when it is of no answer's
// form (it is then nothing at all: no answer, and no key either).
bool NoteAnswer(AnswerFamily family, std::string_view body, TerminalAnswers& answers);

}  // namespace pc::terminal
