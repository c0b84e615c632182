// Characters from the bytes outside any sequence, which come as UTF-8. Only well-formed
// UTF-8 becomes a character: the shortest form of a code point that is no surrogate and not
// past U+10FFFF. An ill-formed form (an overlong one, a surrogate, a code point out of
// range, a lead byte that may begin none, a stray continuation byte) is dropped whole, with
// every continuation byte behind it.
//
// A high byte that begins no character (a lead byte cut off alone, a continuation byte with
// nothing before it) is a stray byte: it is what a terminal's 8-bit Meta sends for Alt with
// a key, so the reader hands it out and the key decoder decides what it is.
#pragma once

#include <optional>

namespace pc::terminal {

class Utf8Reader {
 public:
  // What one byte completes: a stray byte first, then a character, either, both or neither.
  struct Step {
    std::optional<unsigned char> Stray;
    std::optional<char32_t> Character;  // an ASCII byte is one at once
  };

  Step Byte(unsigned char b);
  // The character that the byte just read begins follows an Esc: Alt with a character that
  // no PC key types, which becomes nothing, and leaves no stray byte if it is cut off.
  void FollowsEsc() { afterEsc_ = true; }
  // Nothing more comes for the character begun: it is dropped, and its lead byte alone is
  // a stray byte.
  std::optional<unsigned char> Cut();
  // Forgets a character begun and the continuation bytes being dropped.
  void Reset();
  bool Unfinished() const { return left_ > 0; }

 private:
  // A byte of 0x80 or more that is no continuation byte, which begins a character or an
  // ill-formed form.
  void Lead(unsigned char b);

  char32_t code_ = 0;  // the code point assembled so far
  int left_ = 0;       // its bytes to come
  unsigned char lead_ = 0;
  bool got_ = false;  // a continuation byte has come after the lead
  // The range that the next continuation byte must lie in, so that the form is the
  // shortest one and the code point neither a surrogate nor past U+10FFFF; empty after a
  // byte that begins no character.
  unsigned char low_ = 0x80, high_ = 0xBF;
  bool afterEsc_ = false;
  bool broken_ = false;  // continuation bytes after an ill-formed start are dropped
};

}  // namespace pc::terminal
