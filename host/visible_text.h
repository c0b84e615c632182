// A text from outside the program (an environment variable, a folder's name, a caller's
// parameter) as the user's terminal may show it. Taken as it is, a control character in it
// would be acted on by the terminal: an escape sequence could move the cursor, clear the
// screen, change the colours or retitle the window under the line that quotes it.
//
// Every control character gets a stand-in: the C0 controls and DEL in caret notation (ESC
// as ^[, DEL as ^?), and the C1 controls (80-9F, which 8-bit terminals obey as raw bytes and
// UTF-8 terminals in their two-byte form: the CSI of "\x9b?25l" hides the cursor as surely
// as ESC [ does) in the form's own way. Well-formed UTF-8 characters pass whole, also those
// with continuation bytes in 80-9F; overlong forms, surrogates and cut sequences are no
// UTF-8, and their bytes are judged one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

enum class VisibleForm {
  // For messages: a C1 control and any byte outside a well-formed UTF-8 character as \xNN,
  // so that the line is plain UTF-8 whatever the text held.
  kHexBytes,
  // As `cat -v` writes them, for the launcher's screen: a C1 control as M-^@ to M-^_;
  // other bytes of A0-FF outside UTF-8 pass as they are (Latin-1 or code page 437 text on
  // an 8-bit terminal).
  kMetaCarets,
};

namespace visible_detail {

// The length of the well-formed UTF-8 character at the start of text, or 0 when its first
// byte starts none (ASCII included).
constexpr std::size_t Utf8Length(std::string_view text) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = at(0);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  }
  return length;
}

}  // namespace visible_detail

// Hands the text to write(std::string_view) piece by piece, every control character
// replaced by its stand-in in the given form. Allocates nothing.
template <typename Write>
constexpr void WriteVisible(std::string_view text, VisibleForm form, Write&& write) {
  std::size_t plain = 0;  // start of the run not yet written
  std::size_t i = 0;
  auto replace = [&](std::size_t length, std::string_view standIn) {
    if (i > plain) write(text.substr(plain, i - plain));
    write(standIn);
    plain = i = i + length;
  };
  auto hex = [](char* out, std::uint8_t byte) {
    out[0] = '\\';
    out[1] = 'x';
    out[2] = "0123456789ABCDEF"[byte >> 4];
    out[3] = "0123456789ABCDEF"[byte & 15];
  };
  while (i < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7f) {
      const char caret[2] = {'^', static_cast<char>(byte ^ 0x40)};
      replace(1, std::string_view(caret, 2));
      continue;
    }
    if (byte < 0x80) {
      ++i;
      continue;
    }
    const std::size_t utf8 = visible_detail::Utf8Length(text.substr(i));
    const bool c1InUtf8 =
        utf8 == 2 && byte == 0xc2 && static_cast<std::uint8_t>(text[i + 1]) <= 0x9f;
    if (utf8 > 0 && !c1InUtf8) {
      i += utf8;
      continue;
    }
    const std::size_t length = c1InUtf8 ? 2 : 1;
    const auto control = static_cast<std::uint8_t>(text[i + length - 1]);
    if (form == VisibleForm::kMetaCarets) {
      if (control > 0x9f) {
        ++i;  // a byte of A0-FF that starts no UTF-8 character
        continue;
      }
      const char meta[4] = {'M', '-', '^', static_cast<char>((control & 0x7f) ^ 0x40)};
      replace(length, std::string_view(meta, 4));
    } else {
      char escapes[8] = {};
      for (std::size_t k = 0; k < length; ++k) {
        hex(escapes + 4 * k, static_cast<std::uint8_t>(text[i + k]));
      }
      replace(length, std::string_view(escapes, 4 * length));
    }
  }
  if (text.size() > plain) write(text.substr(plain));
}

// The text with its stand-ins, in the form for messages.
std::string VisibleText(std::string_view text);

}  // namespace host
