// The keys that terminals send as sequences, and the PC keystrokes they stand for.
//
// The grey keys (cursor block, Ins/Del block, function keys) have a BIOS code for each
// modifier; a sequence names one of them with its modifiers, or Shift+Tab, or a character of
// the keypad. The key table holds every sequence the decoder knows by its bytes: the forms
// that xterm, rxvt, the Linux console, tmux and screen send, and what the terminal's own
// terminfo entry adds (KeyCapabilities names the capabilities worth asking for).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace pc::terminal {

// The grey keys and function keys, which have a code for each modifier.
enum class GreyKey {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPageUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPageDown,
  kInsert,
  kDelete,
};
inline constexpr int kGreyKeyCount = 22;

// Modifier bits as xterm counts them in its sequences (its parameter is 1 + these bits).
inline constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// The BIOS keystroke of a grey key with modifiers; Ctrl wins over Alt, Alt over Shift.
KeyStroke GreyKeyStroke(GreyKey key, int modifiers);

// What a key sequence stands for: a grey key with modifiers, Shift+Tab, or a character of
// the keypad (its digits, operators and Enter, sent as sequences in application mode).
struct SequenceKey {
  enum class Kind { kGrey, kShiftTab, kCharacter };
  Kind Kind = Kind::kGrey;
  GreyKey Grey = GreyKey::kF1;
  int Modifiers = 0;
  char Character = 0;

  static SequenceKey OfGrey(GreyKey key, int modifiers = 0) {
    return {Kind::kGrey, key, modifiers, 0};
  }
  static SequenceKey ShiftTab() { return {Kind::kShiftTab, GreyKey::kF1, 0, 0}; }
  static SequenceKey OfCharacter(char c) { return {Kind::kCharacter, GreyKey::kF1, 0, c}; }
};

// The keystroke of a sequence's key, with Alt where `alt` (an Esc came before the sequence);
// none for Alt with a keypad character that has no Alt code.
std::optional<KeyStroke> SequenceKeyStroke(const SequenceKey& key, bool alt);

// The terminfo key capabilities that a PC key answers to (kcuu1, kf13, kUP5, ...), with
// their keys; the terminal machine looks each one up for its terminal.
struct KeyCapability {
  std::string Name;
  SequenceKey Key;
};
const std::vector<KeyCapability>& KeyCapabilities();

// Every key sequence the decoder knows, by its bytes (Esc included), in byte order: a few
// hundred short strings, cheap to copy and to search.
class KeyTable {
 public:
  using Entry = std::pair<std::string, SequenceKey>;

  // The forms that xterm, rxvt, the Linux console, tmux and screen send, whatever TERM says.
  KeyTable();
  // A sequence of the terminal's own (from its terminfo entry). The built-in forms keep
  // their meaning, as TERM often names another terminal than the one in use; so does a
  // sequence that is no Esc sequence (terminfo's Backspace and Ctrl+Z, which the plain
  // bytes give anyway).
  void Add(std::string_view bytes, SequenceKey key);
  const SequenceKey* Find(std::string_view bytes) const;
  std::size_t Size() const { return keys_.size(); }
  const std::vector<Entry>& Keys() const { return keys_; }

 private:
  std::vector<Entry> keys_;
};

}  // namespace pc::terminal
