/*
 * Supplies the palette question and checks a reply strictly, eating the body from the front so
 * that each step sees only what is left.
 */
#include "pc/terminal_core/palette_answer.h"

namespace pc::terminal {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::string_view PaletteQuery() {
  return "\033]4;255;?\007";
}

bool AnswersPaletteQuery(std::string_view body) {
  constexpr std::string_view kLead = "4;255;rgb:";
  // substr stops at the body's end, so a shorter body just compares unequal, and remove_prefix
  // below never takes more than there is.
  if (body.substr(0, kLead.size()) != kLead) return false;
  body.remove_prefix(kLead.size());
  for (int field = 0; field < 3; ++field) {
    std::size_t digits = 0;
    while (digits < body.size() && IsHexDigit(body[digits])) ++digits;
    if (digits < 1 || digits > 4) return false;
    body.remove_prefix(digits);
    if (field < 2) {
      if (body.empty() || body.front() != '/') return false;
      body.remove_prefix(1);
    }
  }
  // Bytes left after the third field, such as a fourth "/ff", make it no answer.
  return body.empty();
}

}  // namespace pc::terminal
