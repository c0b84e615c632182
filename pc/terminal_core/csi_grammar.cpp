#include "pc/terminal_core/csi_grammar.h"

#include "pc/terminal_core/sequence_bytes.h"

namespace pc::terminal {

SequenceStep CsiStep(std::string_view sequence, unsigned char b, bool answersAwaited) {
  if (sequence.size() == 1 && b == 'M') return SequenceStep::kOldMouse;
  if (sequence.size() == 1 && b == '[') return SequenceStep::kConsoleKey;
  if (IsFinalByte(b)) return SequenceStep::kEnds;
  if (!IsParameterByte(b) && !IsIntermediateByte(b)) {
    // An answer with junk inside: none of it may become keys.
    return answersAwaited && b != kEsc ? SequenceStep::kBroken : SequenceStep::kForeign;
  }
  if (sequence.size() >= kLongestSequence) return SequenceStep::kTooLong;
  // rxvt ends its Shift sequences with '$', which other terminals' sequences hold only
  // after more than digits; an answer awaited may go on after it.
  if (b == '$' && !answersAwaited && sequence.size() >= 2 &&
      sequence.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    return SequenceStep::kEnds;
  }
  return SequenceStep::kGoesOn;
}

SequenceStep Ss3Step(std::string_view sequence, unsigned char b) {
  if (IsFinalByte(b)) return SequenceStep::kEnds;
  if (!IsParameterByte(b)) return SequenceStep::kForeign;
  if (sequence.size() >= kLongestSequence) return SequenceStep::kTooLong;
  return SequenceStep::kGoesOn;
}

SequenceStep ConsoleKeyStep(unsigned char b) {
  return IsFinalByte(b) ? SequenceStep::kEnds : SequenceStep::kForeign;
}

SequenceStep TooLongStep(unsigned char b) {
  if (IsParameterByte(b) || IsIntermediateByte(b)) return SequenceStep::kSkipped;
  return IsFinalByte(b) ? SequenceStep::kDropped : SequenceStep::kForeign;
}

SequenceStep BrokenStep(unsigned char b) {
  if (b == kEsc) return SequenceStep::kForeign;
  return IsFinalByte(b) ? SequenceStep::kDropped : SequenceStep::kSkipped;
}

}  // namespace pc::terminal
