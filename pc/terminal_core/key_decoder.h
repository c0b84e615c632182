// From the bytes a terminal sends to what a PC keyboard and mouse driver report.
//
// The words, as the decoder and the files of its families use them:
// - byte: one of the bytes that the terminal sends, as read.
// - sequence: an Esc and the bytes that its family's grammar lets follow it.
// - character: a Unicode code point, from an ASCII byte or a well-formed UTF-8 form.
// - key: what a sequence names (key_tables.h's SequenceKey): a grey key with its
//   modifiers, Shift+Tab, or a character of the keypad.
// - keystroke: what interrupt 16h hands the program, (character code, scan code); a key
//   that types no character has the code 0 (InputEvent's `key` is one).
// - Alt: the modifier, sent as an Esc before a key's bytes, or in a sequence's parameters.
// - Meta: only the 8-bit form of Alt, a high byte (EightBitMeta).
// - stray byte: a high byte that begins no character, which may be Meta (utf8_reader.h).
// - text: characters that are never keys, as a paste's (bracketed_paste.h).
//
// The decoder is fed the terminal's bytes as they were read, each read with the time since
// the one before; Quiet tells it how long nothing has come since. Out come keystrokes and
// mouse reports: the terminal cell under the pointer and the buttons pressed and released.
//
// Esc is a key of its own and also the first byte of every sequence, so the decoder decides
// by time: Esc followed by nothing for the escape delay is Esc (27, 1); Esc followed within
// the delay by a character is Alt plus that key (Esc s is Alt+S, (0, 31)), and followed by
// the rest of a sequence it is that sequence. The decoder is the state machine that hands
// each byte to the grammar of its sequence's family: CSI and SS3 (csi_grammar.h), among
// them the Linux console's Esc [ [ and a letter and the mouse reports (mouse_reports.h), the
// strings that end at BEL or Esc \ (control_strings.h), and outside any sequence UTF-8
// (utf8_reader.h). A finished sequence means what the key table says, or is a mouse
// report, a paste's start (bracketed_paste.h), a key of the progressive keyboard protocol
// (keyboard_protocol.h), an answer (terminal_answers.h), or nothing. What is no key never
// becomes one: a sequence of no known meaning, one longer than kLongestSequence, one broken
// off by a byte its grammar does not allow, and one left unfinished for the escape delay
// are dropped whole, and a string is dropped up to its terminator. Numbers in a sequence
// are cut to kLargestParameter before anything is computed from them.
//
// Where terminfo says the terminal has a Meta key (km), its Alt may still come as a byte
// with the eighth bit set (EightBitMeta): a stray byte is then Meta + the key of its low 7
// bits, so that well-formed UTF-8 stays a character.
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

#include "pc/machine.h"
#include "pc/terminal_core/bracketed_paste.h"
#include "pc/terminal_core/control_strings.h"
#include "pc/terminal_core/csi_grammar.h"
#include "pc/terminal_core/key_tables.h"
#include "pc/terminal_core/mouse_reports.h"
#include "pc/terminal_core/sequence_bytes.h"
#include "pc/terminal_core/sequence_numbers.h"
#include "pc/terminal_core/terminal_answers.h"
#include "pc/terminal_core/utf8_reader.h"

namespace pc::terminal {

using Duration = std::chrono::microseconds;

// Escape delay unless the ESCDELAY variable says otherwise: no one types Esc and then a key
// within 25 ms, and a terminal sends a sequence's bytes far closer together than that.
inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{25};

// How long after the questions the answers are awaited at most: a terminal across the
// slowest network has answered by then, and one that answers nothing holds an Esc typed at
// the start no longer than this.
inline constexpr std::chrono::seconds kAnswerPatience{2};

// Whether the terminal may send Alt as an 8-bit Meta byte (terminfo's km).
enum class EightBitMeta {
  kNone,        // no Meta key: high bytes are UTF-8 and nothing else
  kStrayBytes,  // a stray byte is Meta + key
};

struct InputEvent {
  enum class Kind { kKey, kMouse };
  Kind Kind = Kind::kKey;
  KeyStroke Key;
  // A mouse report: the 0-based terminal cell (at most kLargestParameter - 1), and the
  // buttons it pressed and released (bit 0 left, 1 right, 2 middle); neither for motion.
  int Column = 0, Row = 0;
  std::uint16_t Pressed = 0, Released = 0;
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
  bool Waiting() const { return pasting_ || state_ != State::kGround || utf8_.Unfinished(); }
  Duration SettleDelay() const;
  bool Pasting() const { return pasting_; }

  // The start's questions have gone out, just after the last bytes fed.
  void AwaitAnswers();

  bool HasEvent() const { return !events_.empty(); }
  bool HasKeyEvent() const { return keyEvents_ > 0; }
  InputEvent TakeEvent();
  const std::deque<InputEvent>& Events() const { return events_; }

  const TerminalAnswers& Answers() const { return answers_; }
  // Characters that are also what xterm's 8-bit Meta sends for Alt with a letter (U+00E1
  // for Alt+A ... U+00FA for Alt+Z, and their capitals), pastes aside.
  unsigned long EightBitAltForms() const { return eightBitAltForms_; }

 private:
  enum class State {
    kGround,
    kEscape,      // Esc (and, with alt_, an Esc before it)
    kCsi,         // Esc [ and what followed, in sequence_
    kSs3,         // Esc O ...
    kConsoleKey,  // Esc [ [ and one letter to come
    kOldMouse,    // Esc [ M and three bytes to come
    kString,      // inside a string, in string_
    kTooLong,     // a CSI or SS3 past kLongestSequence, dropped up to its final byte
    kBroken,      // a CSI broken while answers are awaited, dropped up to its final byte
  };

  void Byte(unsigned char b);
  void Ground(unsigned char b);
  void AfterEscape(unsigned char b);
  void Step(SequenceStep step, unsigned char b);
  void StringByte(unsigned char b);
  // Whether quiet this long after the last bytes settles what waits.
  bool Settles(Duration quiet);
  void Settle();
  void Drop();
  void Restart(unsigned char b);  // the byte does not belong to the sequence before it
  void Finish();
  void Answer(AnswerFamily family, std::string_view body);
  void StartPaste();
  void EndPaste();
  void PasteByte(unsigned char b);
  void CharacterByte(unsigned char b);  // a byte outside any sequence
  void Character(char32_t c);
  void StrayByte(unsigned char b);
  void Push(std::optional<KeyStroke> key);
  void Push(std::optional<MouseReport> report);

  Duration escapeDelay_;
  KeyTable table_;
  EightBitMeta meta_;
  State state_ = State::kGround;
  bool alt_ = false;      // an Esc came before the one that starts the sequence
  std::string sequence_;  // after the Esc: '[' or 'O' and what followed
  ControlString string_;
  Utf8Reader utf8_;
  bool pasting_ = false;
  PasteEnd pasteEnd_;
  bool answersAwaited_ = false;
  Duration sinceAsked_{0};  // from the questions to the last bytes fed
  TerminalAnswers answers_;
  unsigned long eightBitAltForms_ = 0;
  std::deque<InputEvent> events_;
  std::size_t keyEvents_ = 0;
};

}  // namespace pc::terminal
