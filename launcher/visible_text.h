// The BBS's parameters as the sysop's screen may show them. They come from callers (an
// uploaded file's name among them), so a control character in them would reach the
// terminal as a command: clear the screen, retitle the window, answer back. On the screen
// each one shows as a caret stand-in, as `cat -v` writes them; the program started gets
// the bytes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace launcher {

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

// Hands text to write(std::string_view) piece by piece, with every control character
// replaced: ^@ to ^_ for 0-31, ^? for 127, and M-^@ to M-^_ for the C1 controls 128-159,
// whether they come as one raw byte (which an 8-bit terminal obeys) or as the two bytes
// of their UTF-8 form (which a UTF-8 terminal obeys). Well-formed UTF-8 characters pass
// whole, so a name in UTF-8 stays readable although its continuation bytes may lie in
// 128-159; other bytes of 160-255 pass as they are (Latin-1 or code page 437 text).
template <typename Write>
constexpr void WriteVisible(std::string_view text, Write&& write) {
  std::size_t plain = 0;  // start of the run not yet written
  std::size_t i = 0;
  auto standIn = [&](std::size_t at, std::size_t length, std::uint8_t control) {
    if (at > plain) write(text.substr(plain, at - plain));
    const char caret[4] = {'M', '-', '^', static_cast<char>((control & 0x7f) ^ 0x40)};
    write(control >= 0x80 ? std::string_view(caret, 4) : std::string_view(caret + 2, 2));
    plain = i = at + length;
  };
  while (i < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    const std::size_t utf8 = visible_detail::Utf8Length(text.substr(i));
    if (utf8 == 2 && byte == 0xc2 && static_cast<std::uint8_t>(text[i + 1]) <= 0x9f) {
      standIn(i, 2, static_cast<std::uint8_t>(text[i + 1]));
    } else if (utf8 > 0) {
      i += utf8;
    } else if (byte < 0x20 || (byte >= 0x7f && byte <= 0x9f)) {
      standIn(i, 1, byte);
    } else {
      ++i;
    }
  }
  if (text.size() > plain) write(text.substr(plain));
}

}  // namespace launcher
