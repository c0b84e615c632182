#include "pc/terminal_core/utf8_reader.h"

#include "pc/terminal_core/sequence_bytes.h"

namespace pc::terminal {

Utf8Reader::Step Utf8Reader::Byte(unsigned char b) {
  Step step;
  const bool continuation = (b & 0xC0) == 0x80;
  if (left_ > 0) {
    if (b >= low_ && b <= high_) {
      code_ = (code_ << 6) | (b & 0x3F);
      got_ = true;
      low_ = 0x80, high_ = 0xBF;
      if (--left_ == 0 && !afterEsc_) step.Character = code_;
      return step;
    }
    left_ = 0;
    if (continuation) {
      // An overlong form, a surrogate, a code point past U+10FFFF or a lead byte that begins
      // nothing: the whole of it is dropped.
      broken_ = true;
      return step;
    }
    // Cut off by a byte that begins something else, which counts alone: the lead byte alone
    // is a stray byte, and an Esc begins a sequence, which is the decoder's to read.
    if (!got_ && !afterEsc_) step.Stray = lead_;
    if (b == kEsc) return step;
  }
  if (continuation) {
    if (!broken_) step.Stray = b;
    return step;
  }
  broken_ = false;
  if (b < 0x80) {
    step.Character = b;
    return step;
  }
  Lead(b);
  return step;
}

void Utf8Reader::Lead(unsigned char b) {
  lead_ = b, got_ = false, afterEsc_ = false;
  low_ = 0x80, high_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    code_ = b & 0x1F, left_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    code_ = b & 0x0F, left_ = 2;
    if (b == 0xE0) low_ = 0xA0;   // below: an overlong form
    if (b == 0xED) high_ = 0x9F;  // above: a surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    code_ = b & 0x07, left_ = 3;
    if (b == 0xF0) low_ = 0x90;   // below: an overlong form
    if (b == 0xF4) high_ = 0x8F;  // above: past U+10FFFF
  } else {
    // C0 and C1 begin only overlong forms, F5-FF only code points past U+10FFFF: no
    // continuation byte may follow.
    code_ = 0, left_ = 1, low_ = 0xFF, high_ = 0;
  }
}

std::optional<unsigned char> Utf8Reader::Cut() {
  if (left_ == 0) return std::nullopt;
  left_ = 0;
  if (got_ || afterEsc_) return std::nullopt;
  return lead_;
}

void Utf8Reader::Reset() {
  left_ = 0;
  broken_ = false;
}

}  // namespace pc::terminal
