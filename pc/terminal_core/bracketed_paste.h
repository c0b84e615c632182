// A paste that the terminal frames (bracketed paste, Esc [ 200 ~ ... Esc [ 201 ~) is text
// and nothing else until its end marker, however long it is and however slowly it comes:
// its printable characters come as typed characters, as they arrive, and its line ends,
// Tabs, Escs and other control characters are dropped, so that none acts as a key. A paste
// whose end never comes ends after kPasteQuiet of quiet; what it still held (a part of its
// end marker, a part of a character) is dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace pc::terminal {

// A paste without its end ends once nothing has come for this long: a link that stalls for
// seconds in the middle of a paste still brings the rest of it.
inline constexpr std::chrono::seconds kPasteQuiet{10};

inline constexpr std::string_view kPasteStart = "\x1b[200~";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

// Finds the end marker among a paste's bytes, held back until it is whole or is not.
class PasteEnd {
 public:
  struct Step {
    // The first bytes of kPasteEnd held back before this byte, which turned out to be text.
    std::size_t Released = 0;
    bool Text = false;   // the byte itself is text
    bool Ended = false;  // the byte completes the end marker
  };

  Step Byte(unsigned char b);
  void Reset() { matched_ = 0; }

 private:
  std::size_t matched_ = 0;  // bytes of the end marker seen so far
};

}  // namespace pc::terminal
