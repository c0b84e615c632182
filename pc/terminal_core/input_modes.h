// The terminal's input modes that the terminal machine switches on at start and off again on
// every way out (the end, a signal, a stop, the crash restore text), as byte strings.
//
// At start the machine asks (Query) for the state of the two modes that make Alt send Esc
// and the key (1036 metaSendsEscape, 1039 altSendsEscape), for the progressive keyboard
// protocol's flags, and for the device attributes last: every terminal of the kind answers
// that one, so its answer ends the answers. The program does not wait for them: it draws
// and reads keys meanwhile, and switches the modes on once that answer has come, or after
// kAnswerWait without it. From the answers:
// - each Alt mode the terminal says is reset is set, and reset again at the end; one it
//   says it does not know is left alone; where no answer came, the mode's state is saved
//   (XTSAVE), it is set, and the saved state comes back at the end (XTRESTORE), which a
//   terminal that knows neither ignores;
// - bracketed paste (2004) is switched on, and off at the end;
// - only a terminal that answered with its keyboard protocol flags gets the
//   "disambiguate" flag pushed (Esc [ > 1 u), popped again at the end (Esc [ < u).
// Disable undoes Enable in the reverse order; after a stop and continue Enable is sent
// again.
//
// A multiplexer (tmux, GNU screen) keeps the Alt modes to itself: the terminal outside,
// xterm among them, then sends Alt with a letter as a character of its own (Alt+S as
// U+00F3), which no program can tell from that letter typed. Inside one the Alt modes
// also go to the terminal outside, saved, set and restored, through the multiplexer's way
// of passing a string on (Esc P ... Esc \ in GNU screen; Esc P tmux; ... in tmux, which
// passes it only where its allow-passthrough option is on). Mouse tracking inside GNU
// screen makes screen hold a lone Esc until the next byte, so there the mouse is off
// unless the user asks for it (MouseWanted).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "pc/terminal_core/key_decoder.h"

namespace pc::terminal {

// Long enough for a terminal across a network to answer, short enough that a key typed at
// once after the start finds the modes on.
inline constexpr std::chrono::milliseconds kAnswerWait{200};

std::string_view InputModesQuery();

// Alt may come as an 8-bit byte only where terminfo says the terminal has a Meta key (km).
// The locale does not decide it: a terminal (tmux among them) sends UTF-8 whatever the
// program's locale says, so well-formed UTF-8 is a character in every locale, and only a
// high byte that begins none is Meta. The other 8-bit form, a character U+0080 + key (xterm
// and mlterm in a UTF-8 locale), is what typed letters are too (Alt+S and ó): those
// terminals are asked for Esc and the key instead (1036).
EightBitMeta MetaOfTerminal(bool hasMetaKey);

enum class Multiplexer { kNone, kTmux, kGnuScreen };

// From the variables TMUX and STY (null where unset) and TERM: tmux sets TMUX; GNU screen
// sets STY, and its TERM (screen, screen-256color, ...) says it over ssh too, where STY
// does not come. A TERM of screen inside tmux is tmux's. Where one runs inside the other
// both variables are set, and the inner one is tmux only where TERM names tmux.
Multiplexer MultiplexerOf(const char* tmux, const char* sty, std::string_view term);

// The user's setting ("on", "off"; anything else, or null, for the default) decides; by
// default the mouse is on except inside GNU screen.
bool MouseWanted(const char* setting, Multiplexer multiplexer);

class InputModes {
 public:
  // Before anything is known: nothing switched.
  InputModes() = default;
  explicit InputModes(const TerminalAnswers& answers, Multiplexer multiplexer = Multiplexer::kNone);

  const std::string& Enable() const { return enable_; }
  const std::string& Disable() const { return disable_; }
  bool KeyboardProtocol() const { return keyboardProtocol_; }

 private:
  std::string enable_, disable_;
  bool keyboardProtocol_ = false;
};

}  // namespace pc::terminal
