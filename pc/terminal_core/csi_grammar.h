// The grammar of the control sequences that keys, mouse reports and answers come in: CSI
// (Esc [, parameter bytes, intermediate bytes and a final byte) with its two offshoots, the
// Linux console's function keys (Esc [ [ and a letter) and the old mouse reports (Esc [ M
// and three bytes, mouse_reports.h), and SS3 (Esc O, parameter bytes and a final byte).
//
// Each step says what one more byte does to the sequence read so far (`sequence`, the bytes
// after the Esc); the key decoder acts on it. A sequence longer than kLongestSequence, and
// one broken by junk while answers are awaited, are dropped up to their final byte, so that
// none of their bytes becomes a key.
#pragma once

#include <string_view>

namespace pc::terminal {

enum class SequenceStep {
  kGoesOn,      // the byte is the sequence's, and more is to come
  kEnds,        // the byte is its last: the sequence is read for what it means
  kForeign,     // the byte is none of its: the sequence is dropped, the byte begins anew
  kTooLong,     // past kLongestSequence: dropped up to its final byte
  kBroken,      // junk inside an awaited answer: dropped up to its final byte
  kConsoleKey,  // Esc [ [: the console's function key, one letter to come
  kOldMouse,    // Esc [ M: an old mouse report, three bytes to come
  kSkipped,     // a byte of a sequence being dropped
  kDropped,     // the last byte of a sequence being dropped
};

// A byte after Esc [ and `sequence`.
SequenceStep CsiStep(std::string_view sequence, unsigned char b, bool answersAwaited);
// A byte after Esc O and `sequence`.
SequenceStep Ss3Step(std::string_view sequence, unsigned char b);
// The letter after Esc [ [.
SequenceStep ConsoleKeyStep(unsigned char b);
// A byte of a CSI or SS3 that grew past kLongestSequence.
SequenceStep TooLongStep(unsigned char b);
// A byte of an awaited answer that junk broke; an Esc begins what follows.
SequenceStep BrokenStep(unsigned char b);

}  // namespace pc::terminal
