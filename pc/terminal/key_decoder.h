// From what the terminal library reads to what a PC keyboard and mouse driver report.
//
// The decoder is fed one read at a time, in the order the terminal library gave them: a
// character, a byte (in a locale without UTF-8), a key code of the library (its KEY_ numbers,
// the private codes of ExtraKeySequences, or the run-time codes of extended key names), or a
// mouse report. Each read carries the time since the previous one, and Quiet tells how long
// nothing came. Out come BIOS keystrokes, (character, scan code) as interrupt 16h gives them,
// and mouse changes: the cell under the pointer and the buttons held.
//
// Esc is a key of its own and also the first byte of most key sequences, so the decoder
// decides by time: a read that follows Esc within the escape delay makes it Alt plus that
// key (Esc s is Alt+S, (0, 31)); Esc followed by nothing for the escape delay is Esc (27).
// Sequences that the library did not know (a TERM that does not match the terminal, SGR
// mouse reports on a terminal whose terminfo expects the old encoding) reach the decoder as
// loose characters after Esc; it holds them until the sequence is complete and decodes it,
// or drops it when it is of no known form, so that no part of a sequence leaks out as typed
// keys.
//
// No clock, no terminal: a test feeds reads and durations and looks at the events.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pc/machine.h"

namespace pc::terminal {

using Duration = std::chrono::microseconds;

// Escape delay unless the ESCDELAY variable says otherwise: no one types Esc and then a key
// within 25 ms, and a terminal sends a sequence's bytes far closer together than that.
inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{25};

struct TerminalRead {
  enum class Kind { kCharacter, kByte, kKeyCode, kMouse };
  Kind kind = Kind::kCharacter;
  std::uint32_t value = 0;  // the character (Unicode), the byte, or the key code
  // A mouse report as the library decoded it: 0-based cell and its button-state mask.
  int mouseColumn = 0, mouseRow = 0;
  std::uint64_t mouseButtonState = 0;
  Duration elapsed{0};  // since the previous read
};

struct InputEvent {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  KeyStroke key;
  // Mouse: the 0-based cell under the pointer and the buttons held (bit 0 left, 1 right,
  // 2 middle) after the report.
  int column = 0, row = 0;
  std::uint16_t buttons = 0;
  bool buttonsChanged = false;  // false for a pure motion report
};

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

// The key codes handed to the terminal library for sequences that its terminfo entry lacks.
// They lie far above the library's own and its run-time codes.
inline constexpr int kPrivateKeyCodeBase = 0x4000;
constexpr int PrivateKeyCode(GreyKey key, int modifiers) {
  return kPrivateKeyCodeBase + 8 * static_cast<int>(key) + (modifiers & 7);
}

struct ExtraKeySequence {
  std::string sequence;
  int code;  // a private key code
};

// The sequences that xterm, tmux, rxvt and the Linux console send for the grey keys and
// function keys, plain and with Shift, Alt and Ctrl, whatever TERM says. The terminal
// machine hands each one that terminfo did not claim to the library.
const std::vector<ExtraKeySequence>& ExtraKeySequences();

class KeyDecoder {
 public:
  explicit KeyDecoder(Duration escapeDelay = kDefaultEscapeDelay);

  // Extended key names (kUP5 is Ctrl+Up) get their codes only when the library starts; the
  // terminal machine tells the decoder each code and its name.
  void NameKeyCode(int code, std::string_view name);

  void Feed(const TerminalRead& read);
  // Nothing has come for this long since the last read.
  void Quiet(Duration quiet);
  // An Esc or part of a sequence waits for what follows.
  bool Waiting() const { return state_ != State::kIdle; }

  bool HasEvent() const { return !events_.empty(); }
  InputEvent TakeEvent();
  const std::deque<InputEvent>& Events() const { return events_; }

  Duration EscapeDelay() const { return escapeDelay_; }

 private:
  enum class State { kIdle, kEscape, kSequence };

  void FeedCharacter(char32_t c, Duration elapsed);
  void FeedKeyCode(int code, Duration elapsed);
  void FeedMouse(int column, int row, std::uint64_t buttonState);
  void SettleWaiting();  // the escape delay ran out
  void PlainCharacter(char32_t c);
  void AltCharacter(char32_t c);
  void AltKey(char32_t c);
  void SequenceCharacter(char32_t c);
  void DecodeSequence();
  void Mouse(int column, int row, std::uint16_t pressed, std::uint16_t released);
  void Key(KeyStroke key);

  Duration escapeDelay_;
  State state_ = State::kIdle;
  std::string sequence_;    // after Esc: '[' or 'O' and what followed
  std::uint32_t utf8_ = 0;  // a character assembled from bytes
  int utf8Left_ = 0;
  Duration utf8Elapsed_{0};
  std::uint16_t buttons_ = 0;
  std::unordered_map<int, int> namedKeys_;  // run-time code -> private code
  std::deque<InputEvent> events_;
};

}  // namespace pc::terminal
