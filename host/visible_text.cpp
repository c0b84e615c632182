#include "host/visible_text.h"

#include <cstdint>

namespace host {

namespace {

void AppendHex(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += "0123456789ABCDEF"[byte >> 4];
  out += "0123456789ABCDEF"[byte & 15];
}

// The length of the well-formed UTF-8 character at the start of s and its code point, or 0
// when it is not one (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate).
std::size_t Utf8Character(std::string_view s, char32_t& code) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(s[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
      text.remove_prefix(1);
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      text.remove_prefix(1);
      continue;
    }
    char32_t code = 0;
    std::size_t length = Utf8Character(text, code);
    if (length == 0) {
      AppendHex(out, byte);
      text.remove_prefix(1);
    } else if (code <= 0x9F) {
      // A C1 control: some terminals take U+009B as the start of a sequence.
      for (std::size_t i = 0; i < length; ++i) AppendHex(out, static_cast<std::uint8_t>(text[i]));
      text.remove_prefix(length);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace host
