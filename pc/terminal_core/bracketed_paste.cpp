#include "pc/terminal_core/bracketed_paste.h"

#include "pc/terminal_core/sequence_bytes.h"

namespace pc::terminal {

PasteEnd::Step PasteEnd::Byte(unsigned char b) {
  Step step;
  if (b == static_cast<unsigned char>(kPasteEnd[matched_])) {
    if (++matched_ == kPasteEnd.size()) {
      matched_ = 0;
      step.Ended = true;
    }
    return step;
  }
  // What looked like the end was text; an Esc may begin the end afresh.
  step.Released = matched_;
  matched_ = b == kEsc ? 1 : 0;
  step.Text = b != kEsc;
  return step;
}

}  // namespace pc::terminal
