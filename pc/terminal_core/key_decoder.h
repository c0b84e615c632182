// From the bytes a terminal sends to what a PC keyboard and mouse driver report.
//
// The decoder is fed the terminal's bytes as they were read, each read with the time since
// the one before; Quiet tells it how long nothing has come since. Out come BIOS keystrokes,
// (character, scan code) as interrupt 16h gives them, and mouse reports: the terminal cell
// under the pointer and the buttons pressed and released.
//
// Esc is a key of its own and also the first byte of every sequence, so the decoder decides
// by time: Esc followed by nothing for the escape delay is Esc (27, 1); Esc followed within
// the delay by a character is Alt plus that key (Esc s is Alt+S, (0, 31)), and followed by
// the rest of a sequence it is that sequence. The sequences come in families, each with its
// own grammar: CSI (Esc [ ... ending in a final byte, among them the SGR mouse reports
// Esc [ < b ; x ; y M/m), SS3 (Esc O and a final byte), the Linux console's Esc [ [ and a
// letter, the old mouse reports Esc [ M and three bytes, and the strings (Esc ], Esc P, Esc _,
// Esc ^, Esc X) that end at BEL or Esc \. A finished sequence means what the key table says,
// or is a mouse report, or is nothing. What is no key never becomes one: a sequence of no
// known meaning, one longer than kLongestSequence, one broken off by a byte its grammar
// does not allow, and one left unfinished for the escape delay are dropped whole, and a
// string is dropped up to its terminator. Numbers in a sequence are cut to
// kLargestParameter before anything is computed from them.
//
// No clock, no terminal: a test feeds bytes and durations and looks at the events.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/terminal_core/key_tables.h"

namespace pc::terminal {

using Duration = std::chrono::microseconds;

// Escape delay unless the ESCDELAY variable says otherwise: no one types Esc and then a key
// within 25 ms, and a terminal sends a sequence's bytes far closer together than that.
inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{25};

// Bytes kept of one sequence after its Esc; the longest key is 7 and a mouse report on a
// terminal of 9,999 x 9,999 cells 17.
inline constexpr std::size_t kLongestSequence = 32;
// A number in a sequence is cut to this.
inline constexpr int kLargestParameter = 9999;

struct InputEvent {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  KeyStroke key;
  // A mouse report: the 0-based terminal cell (at most kLargestParameter - 1), and the
  // buttons it pressed and released (bit 0 left, 1 right, 2 middle); neither for motion.
  int column = 0, row = 0;
  std::uint16_t pressed = 0, released = 0;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(Duration escapeDelay = kDefaultEscapeDelay, KeyTable table = KeyTable());

  // Bytes read together, `elapsed` after the read before.
  void Feed(std::string_view bytes, Duration elapsed);
  // Nothing has come for this long since the last bytes.
  void Quiet(Duration quiet);
  // An Esc, an unfinished sequence or character waits for what follows; Quiet for the
  // escape delay settles it.
  bool Waiting() const { return state_ != State::kGround || utf8Left_ > 0; }

  bool HasEvent() const { return !events_.empty(); }
  bool HasKeyEvent() const { return keyEvents_ > 0; }
  InputEvent TakeEvent();
  const std::deque<InputEvent>& Events() const { return events_; }

  Duration EscapeDelay() const { return escapeDelay_; }

 private:
  enum class State {
    kGround,
    kEscape,      // Esc (and, with alt_, an Esc before it)
    kCsi,         // Esc [ and what followed, in sequence_
    kSs3,         // Esc O ...
    kConsoleKey,  // Esc [ [ and one letter to come
    kOldMouse,    // Esc [ M and three bytes to come
    kString,      // inside a string, up to BEL or Esc \ (stringEscape_ after its Esc)
    kOverlong,    // a CSI or SS3 past kLongestSequence, dropped up to its final byte
  };

  void Byte(unsigned char b);
  void Ground(unsigned char b);
  void AfterEscape(unsigned char b);
  void InCsi(unsigned char b);
  void InSs3(unsigned char b);
  void Settle();
  void Drop();
  void Restart(unsigned char b);  // the byte does not belong to the sequence before it
  void Append(unsigned char b);
  void Finish();
  bool MouseReport(std::string_view body, char final);
  void OldMouseReport();

  void Key(KeyStroke key);
  void Key(const SequenceKey& key, bool alt);
  void Plain(unsigned char c);
  void Alt(unsigned char c);
  void Typed(char32_t c);
  void Mouse(int column, int row, int button, bool press, bool release);

  Duration escapeDelay_;
  KeyTable table_;
  State state_ = State::kGround;
  bool alt_ = false;           // an Esc came before the one that starts the sequence
  std::string sequence_;       // after the Esc: '[' or 'O' and what followed
  bool stringBody_ = false;    // the string has more than its introducer
  bool stringEscape_ = false;  // an Esc inside a string, which may begin its terminator
  char32_t utf8_ = 0;          // a character assembled from bytes
  int utf8Left_ = 0;
  bool utf8Alt_ = false;  // the character follows an Esc
  std::deque<InputEvent> events_;
  std::size_t keyEvents_ = 0;
};

}  // namespace pc::terminal
