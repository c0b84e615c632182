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

// What a multiplexer passes on to the terminal outside it, or nothing for none.
std::string PassedOn(Multiplexer multiplexer, const std::string& text) {
  switch (multiplexer) {
    case Multiplexer::kGnuScreen:
      return "\033P" + text + "\033\\";
    case Multiplexer::kTmux: {
      // Each Esc inside is doubled.
      std::string doubled;
      for (char c : text) {
        if (c == '\033') doubled += c;
        doubled += c;
      }
      return "\033Ptmux;" + doubled + "\033\\";
    }
    case Multiplexer::kNone:
      break;
  }
  return {};
}

}  // namespace

std::string_view InputModesQuery() {
  return "\033[?1036$p\033[?1039$p\033[?u\033[c";
}

EightBitMeta MetaOfTerminal(bool hasMetaKey) {
  return hasMetaKey ? EightBitMeta::kStrayBytes : EightBitMeta::kNone;
}

Multiplexer MultiplexerOf(const char* tmux, const char* sty, std::string_view term) {
  const bool inTmux = tmux != nullptr && *tmux != '\0';
  const bool inScreen = sty != nullptr && *sty != '\0';
  // One inside the other leaves both variables set: tmux's TERM tells the inner one.
  if (inTmux && (!inScreen || term.starts_with("tmux"))) return Multiplexer::kTmux;
  if (inScreen || term.starts_with("screen")) return Multiplexer::kGnuScreen;
  return Multiplexer::kNone;
}

bool MouseWanted(const char* setting, Multiplexer multiplexer) {
  const std::string_view s = setting != nullptr ? setting : "";
  if (s == "on") return true;
  if (s == "off") return false;
  return multiplexer != Multiplexer::kGnuScreen;
}

InputModes::InputModes(const TerminalAnswers& answers, Multiplexer multiplexer) {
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
  if (multiplexer != Multiplexer::kNone) {
    // The terminal outside answered nothing: its state is saved and restored.
    std::string on, off;
    for (int mode : kAltModes) {
      on += Private(mode, 's') + Private(mode, 'h');
      off = Private(mode, 'r') + off;
    }
    add(PassedOn(multiplexer, on), PassedOn(multiplexer, off));
  }
  add(Private(kBracketedPaste, 'h'), Private(kBracketedPaste, 'l'));
  if (answers.KeyboardProtocol) {
    keyboardProtocol_ = true;
    add("\033[>1u", "\033[<u");
  }
}

}  // namespace pc::terminal
