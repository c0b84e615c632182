// How an attribute byte of the PC looks on a terminal: the pen (colours and flags) that the
// terminal draws the cell with. Pure, so that the colour mapping is tested without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "pc/terminal_core/terminal_strings.h"

namespace pc::terminal {

// What the terminal can colour, and how the PC's 16 colours reach it.
enum class ColourMode {
  kNone,     // no colours: bright foregrounds bold, light backgrounds reverse video
  kEight,    // 8 colours: bright foregrounds bold, bright backgrounds the nearest of the 8
  kSixteen,  // 16 or more: the terminal's own 16 colours (its theme decides their look)
  kPalette,  // 256 or more: the palette entries nearest the PC's own colours
};

// A colour number as setaf/setab take it; kDefaultColour is the terminal's own.
inline constexpr std::int16_t kDefaultColour = -1;

struct Pen {
  std::int16_t Foreground = kDefaultColour;
  std::int16_t Background = kDefaultColour;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool LineDrawing = false;  // the alternate (line-drawing) character set
  // All fields at once: the screen writer compares pens (and cells) by the thousand for
  // each update, and a member-by-member test is a branch for each field.
  friend bool operator==(const Pen& a, const Pen& b) {
    return std::memcmp(&a, &b, sizeof(Pen)) == 0;
  }
  bool Flagged() const { return Bold || Blink || Reverse; }
};
// The byte-wise comparison is a comparison of the fields only while there is no padding.
static_assert(std::has_unique_object_representations_v<Pen>);

// The 256-colour palette entry nearest a PC colour 0-15 (from 16 on: entries 0-15 are the
// user's theme, which is what the palette is there to avoid).
std::int16_t PaletteOfPc(int pcColour);

// The colour (0xRRGGBB) that the PC's colour adapter shows for a PC colour 0-15.
std::int32_t RgbOfPc(int pcColour);

// The pen of an attribute byte. Bit 7 blinks while the blink switch is on and selects the
// bright backgrounds while it is off.
Pen PenOfAttribute(std::uint8_t attribute, bool blinkSwitch, ColourMode mode);

// The terminal's pen as far as the bytes so far have set it.
struct PenState {
  bool Known = false;
  bool LineDrawingKnown = false;
  terminal::Pen Pen;
};

// Writes the change from the terminal's pen to another: only what changes is sent, and the
// colours and flags in one SGR where the terminal's strings are SGRs.
class PenWriter {
 public:
  explicit PenWriter(const ControlStrings& strings);
  void Set(std::string& out, PenState& state, const Pen& pen) const;

 private:
  const ControlStrings& strings_;
  bool resetEndsLineDrawing_ = false;
  std::size_t resetSgrLength_ = 0;  // of an SGR that the reset starts with, where more follows
};

}  // namespace pc::terminal
