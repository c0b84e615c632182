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
// and nothing else until its end marker, however long it is and however slowly it comes:
// its printable characters come as typed characters, as they arrive, and its line ends,
// Tabs, Escs and other control characters are dropped, so that none acts as a key. A paste
// whose end never comes ends after kPasteQuiet of quiet; what it still held (a part of its
// end marker, a part of a character) is dropped.
//
// The progressive keyboard protocol's keys (Esc [ code ; modifiers u), which a terminal
// sends once asked to, give the same PC keystrokes as the older forms; Esc comes as one of
// them at once, without the escape delay.
//
// Answers to the questions that the terminal machine asks at start (terminal_answers.h)
// are no keys: they are noted in Answers(), up to the device attributes' answer, which the
// machine asks for last; later ones are no keys and are not noted. Once the machine has
// asked (AwaitAnswers), the answers are awaited until that last one has come, or for
// kAnswerPatience where it never comes: meanwhile nothing unfinished is settled by the
// escape delay, so that an answer split across reads, however far apart, stays whole; a
// sequence broken by a byte its grammar does not allow (a NUL, a character, a control
// character inside an answer) is dropped up to its final byte, the rest of it with it; and
// forms that may begin an answer as well as be a key (rxvt's Shift keys, Esc [ 2 $) are
// no key.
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
#include "pc/terminal_core/sequence_numbers.h"
#include "pc/terminal_core/terminal_answers.h"

namespace pc::terminal {

using Duration = std::chrono::microseconds;

// Escape delay unless the ESCDELAY variable says otherwise: no one types Esc and then a key
// within 25 ms, and a terminal sends a sequence's bytes far closer together than that.
inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{25};

// Bytes kept of one sequence after its Esc; the longest key is 7, a mouse report on a
// terminal of 9,999 x 9,999 cells 17, and xterm's device attributes, which list all it
// can do, 36.
inline constexpr std::size_t kLongestSequence = 64;

// A paste without its end ends once nothing has come for this long: a link that stalls for
// seconds in the middle of a paste still brings the rest of it.
inline constexpr std::chrono::seconds kPasteQuiet{10};

// How long after the questions the answers are awaited at most: a terminal across the
// slowest network has answered by then, and one that answers nothing holds an Esc typed at
// the start no longer than this.
inline constexpr std::chrono::seconds kAnswerPatience{2};

// Whether the terminal may send Alt as an 8-bit Meta byte (terminfo's km).
enum class EightBitMeta {
  kNone,        // no Meta key: high bytes are UTF-8 and nothing else
  kStrayBytes,  // a high byte that begins no character is Meta + key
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
  // for SettleDelay() settles it (the escape delay, or kPasteQuiet in a paste, and no
  // sooner than the answers' patience ends while they are awaited).
  bool Waiting() const { return pasting_ || state_ != State::kGround || utf8Left_ > 0; }
  Duration SettleDelay() const;
  bool Pasting() const { return pasting_; }

  // The start's questions have gone out, just after the last bytes fed.
  void AwaitAnswers();
  bool AnswersAwaited() const { return answersAwaited_; }

  bool HasEvent() const { return !events_.empty(); }
  bool HasKeyEvent() const { return keyEvents_ > 0; }
  InputEvent TakeEvent();
  const std::deque<InputEvent>& Events() const { return events_; }

  Duration EscapeDelay() const { return escapeDelay_; }
  const TerminalAnswers& Answers() const { return answers_; }
  // Typed characters that are also what xterm's 8-bit Meta sends for Alt with a letter
  // (U+00E1 for Alt+A ... U+00FA for Alt+Z, and their capitals), pastes aside.
  unsigned long EightBitAltForms() const { return eightBitAltForms_; }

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
    kBroken,      // a CSI broken while answers are awaited, dropped up to its final byte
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
  void InBroken(unsigned char b);
  // Whether quiet this long after the last bytes settles what waits.
  bool Settles(Duration quiet);
  void Settle();
  void Drop();
  void Restart(unsigned char b);  // the byte does not belong to the sequence before it
  void Append(unsigned char b);
  void Finish();
  bool MouseReport(std::string_view body, char final);
  void Answer(AnswerFamily family, std::string_view body);
  void EndString();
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
  bool stringLong_ = false;    // its body is longer than kLongestSequence and not kept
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
  std::size_t pasteEndMatched_ = 0;  // bytes of the paste's end marker seen so far
  bool answersAwaited_ = false;
  Duration sinceAsked_{0};  // from the questions to the last bytes fed
  TerminalAnswers answers_;
  unsigned long eightBitAltForms_ = 0;
  std::deque<InputEvent> events_;
  std::size_t keyEvents_ = 0;
};

}  // namespace pc::terminal
