/*
 * Gathers a string byte by byte: Begin clears the state, Byte tells when the string ends, and
 * Answer sorts the kept body by its introducer.
 */
#include "pc/terminal_core/control_strings.h"

#include "pc/terminal_core/sequence_bytes.h"

namespace pc::terminal {

void ControlString::Begin(unsigned char introducer) {
  introducer_ = introducer;
  kept_.clear();
  body_ = false;
  long_ = false;
  escape_ = false;
}

ControlString::Step ControlString::Byte(unsigned char b) {
  // escape_ stays set until Begin, which must run before the next string.
  if (escape_) return b == '\\' ? Step::kEnds : Step::kEscapeBegins;
  if (b == kEsc) {
    escape_ = true;
    return Step::kGoesOn;
  }
  if (b == 0x07) return Step::kEnds;
  body_ = true;
  // The rest of a body too long to be an answer is dropped as it comes.
  if (kept_.size() < kLongestSequence) {
    kept_ += static_cast<char>(b);
  } else {
    long_ = true;
  }
  return Step::kGoesOn;
}

std::optional<std::pair<AnswerFamily, std::string_view>> ControlString::Answer() const {
  if (long_) return std::nullopt;
  // The view points into kept_, so it must be used before the next Begin or Byte.
  if (introducer_ == 'P') return std::pair{AnswerFamily::kDeviceControl, std::string_view(kept_)};
  if (introducer_ == ']') return std::pair{AnswerFamily::kSystemCommand, std::string_view(kept_)};
  return std::nullopt;
}

}  // namespace pc::terminal
