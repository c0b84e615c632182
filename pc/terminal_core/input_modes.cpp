#include "pc/terminal_core/input_modes.h"

namespace pc::terminal {

namespace {

// The modes that make Alt send Esc and the key: xterm's and its kin's 8-bit Meta (1036)
// and its Alt key where Alt and Meta are two keys (1039).
constexpr int kAltModes[] = {1036, 1039};
constexpr int kBracketedPaste = 2004;

std::string Private(int mode, char final) {
  return "\033[?" + std::to_string(mode) + final;
}

}  // namespace

std::string_view InputModesQuery() {
  return "\033[?1036$p\033[?1039$p\033[?u\033[c";
}

EightBitMeta MetaOfTerminal(bool hasMetaKey) {
  return hasMetaKey ? EightBitMeta::kStrayBytes : EightBitMeta::kNone;
}

InputModes::InputModes(const TerminalAnswers& answers) {
  // Undone in the reverse order: each piece of disable_ goes in front.
  auto add = [this](const std::string& on, const std::string& off) {
    enable_ += on;
    disable_ = off + disable_;
  };
  for (int mode : kAltModes) {
    switch (answers.ModeState(mode)) {
      case 2:  // reset: set it, and reset it at the end
        add(Private(mode, 'h'), Private(mode, 'l'));
        break;
      case -1:  // no answer: saved, set, and the saved state back at the end
        add(Private(mode, 's') + Private(mode, 'h'), Private(mode, 'r'));
        break;
      default:  // set already, fixed, or not known to the terminal
        break;
    }
  }
  add(Private(kBracketedPaste, 'h'), Private(kBracketedPaste, 'l'));
  if (answers.keyboardProtocol) {
    keyboardProtocol_ = true;
    add("\033[>1u", "\033[<u");
  }
}

}  // namespace pc::terminal
