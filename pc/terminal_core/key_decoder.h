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
// Characters come as UTF-8, and only well-formed UTF-8 becomes one: the shortest form of a
// code point that is no surrogate and not past U+10FFFF. An ill-formed sequence (an
// overlong form, a surrogate, a code point out of range, a lead byte that may begin none,
// a stray continuation byte) is dropped whole, with every continuation byte behind it.
// Where terminfo says the terminal has a Meta key (km), its Alt may still come as a byte
// with the eighth bit set (EightBitMeta): such a byte is Meta + the key of its low 7 bits
// where it begins no character, so that well-formed UTF-8 stays a character.
//
// A paste that the terminal frames (bracketed paste, Esc [ 200 ~ ... Esc [ 201 ~) is text
// and nothing else: its printable characters come as typed characters, and its line ends,
// Tabs, Escs and other control characters are dropped, so that none acts as a key. A paste
// whose end does not come ends after kLongestPaste bytes or kPasteQuiet of quiet, as if its
// end had come.
//
// The progressive keyboard protocol's keys (Esc [ code ; modifiers u), which a terminal
// sends once asked to, give the same PC keystrokes as the older forms; Esc comes as one of
// them at once, without the escape delay. Answers to the questions that the terminal
// machine asks at start (device attributes, the keyboard protocol's flags, the state of a
// private mode) are no keys: they are noted in Answers(), up to the device attributes'
// answer, which the machine asks for last; later ones are no keys and are not noted.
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

// Bytes kept of one sequence after its Esc; the longest key is 7, a mouse report on a
// terminal of 9,999 x 9,999 cells 17, and xterm's device attributes, which list all it
// can do, 36.
inline constexpr std::size_t kLongestSequence = 64;
// A number in a sequence is cut to this.
inline constexpr int kLargestParameter = 9999;

// A paste without its end ends after this many bytes, or once nothing has come for this
// long; a terminal writes a paste far faster than that, in reads close together.
inline constexpr std::size_t kLongestPaste = 64 * 1024;
inline constexpr std::chrono::milliseconds kPasteQuiet{500};

// Whether the terminal may send Alt as an 8-bit Meta byte (terminfo's km).
enum class EightBitMeta {
  kNone,        // no Meta key: high bytes are UTF-8 and nothing else
  kStrayBytes,  // a high byte that begins no character is Meta + key
};

// What the terminal answered to the questions asked at start.
struct TerminalAnswers {
  bool deviceAttributes = false;  // Esc [ ? ... c, which every terminal of the kind answers
  bool keyboardProtocol = false;  // Esc [ ? flags u: it has the progressive keyboard protocol
  // Esc [ ? mode ; state $ y, by private mode: 0 not known to it, 1 set, 2 reset, 3 set for
  // good, 4 reset for good.
  std::vector<std::pair<int, int>> modeStates;
  // The answered state of a mode, or -1 when it gave none.
  int ModeState(int mode) const;
};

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
  explicit KeyDecoder(Duration escapeDelay = kDefaultEscapeDelay, KeyTable table = KeyTable(),
                      EightBitMeta meta = EightBitMeta::kNone);

  // Bytes read together, `elapsed` after the read before.
  void Feed(std::string_view bytes, Duration elapsed);
  // Nothing has come for this long since the last bytes.
  void Quiet(Duration quiet);
  // An Esc, an unfinished sequence or character, or a paste waits for what follows; Quiet
  // for SettleDelay() settles it (the escape delay, or kPasteQuiet in a paste).
  bool Waiting() const { return pasting_ || state_ != State::kGround || utf8Left_ > 0; }
  Duration SettleDelay() const { return pasting_ ? Duration(kPasteQuiet) : escapeDelay_; }
  bool Pasting() const { return pasting_; }

  bool HasEvent() const { return !events_.empty(); }
  bool HasKeyEvent() const { return keyEvents_ > 0; }
  InputEvent TakeEvent();
  const std::deque<InputEvent>& Events() const { return events_; }

  Duration EscapeDelay() const { return escapeDelay_; }
  const TerminalAnswers& Answers() const { return answers_; }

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
  void InConsoleKey(unsigned char b);
  void InOldMouse(unsigned char b);
  void InString(unsigned char b);
  void InOverlong(unsigned char b);
  void Settle();
  void Drop();
  void Restart(unsigned char b);  // the byte does not belong to the sequence before it
  void Append(unsigned char b);
  void Finish();
  bool MouseReport(std::string_view body, char final);
  void Answer(std::string_view body);
  void ProtocolKey(std::string_view parameters, bool alt);
  // A printable character of the keyboard protocol, with its modifiers.
  void ProtocolCharacter(unsigned char c, bool shift, bool ctrl, bool withAlt);
  void StartPaste();
  void EndPaste();
  void PasteByte(unsigned char b);
  void Text(unsigned char b);
  void Character(unsigned char c);
  void Meta(unsigned char b);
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
  EightBitMeta meta_;
  char32_t utf8_ = 0;  // a character assembled from bytes
  int utf8Left_ = 0;   // its bytes to come
  unsigned char utf8Lead_ = 0;
  bool utf8Got_ = false;  // a continuation byte has come after the lead
  // The range that the next continuation byte must lie in, so that the form is the
  // shortest one and the code point neither a surrogate nor past U+10FFFF; empty after a
  // byte that begins no character.
  unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF;
  bool utf8Alt_ = false;     // the character follows an Esc
  bool utf8Broken_ = false;  // continuation bytes after an ill-formed start are dropped
  bool pasting_ = false;
  std::size_t pasteLength_ = 0;
  std::size_t pasteEndMatched_ = 0;  // bytes of the paste's end marker seen so far
  TerminalAnswers answers_;
  std::deque<InputEvent> events_;
  std::size_t keyEvents_ = 0;
};

}  // namespace pc::terminal
