#include "pc/terminal_core/pen.h"

#include "pc/terminal_core/cell_style.h"

namespace pc::terminal {

namespace {

// A bright background on 8 colours: its own hue where that differs from the dark one the
// PC pairs it with, so that a chosen value keeps standing out (light blue behind a value on
// a blue page becomes cyan); dark grey and white become light grey. Curses numbers.
constexpr std::int16_t kEightOfBrightBackground[8] = {7, 1, 2, 3, 6, 5, 6, 7};

}  // namespace

std::int16_t PaletteOfPc(int pcColour) {
  // The PC's colours are 0, AA or 55/FF per channel (brown's green 55); each lies nearest
  // the 6 x 6 x 6 cube's 0, 175, 95 and 255, the greys nearest the grey ramp.
  static constexpr std::int16_t kPalette[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                                240, 63, 83, 87, 203, 207, 227, 231};
  return kPalette[pcColour & 15];
}

std::int32_t RgbOfPc(int pcColour) {
  static constexpr std::int32_t kRgb[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kRgb[pcColour & 15];
}

Pen PenOfAttribute(std::uint8_t attribute, bool blinkSwitch, ColourMode mode) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  Pen pen;
  if (attribute & 0x80) {
    if (blinkSwitch) {
      pen.blink = true;
    } else {
      background |= 8;
    }
  }
  switch (mode) {
    case ColourMode::kPalette:
      pen.foreground = PaletteOfPc(foreground);
      pen.background = PaletteOfPc(background);
      break;
    case ColourMode::kSixteen:
      pen.foreground = static_cast<std::int16_t>(AnsiColourOfPc(foreground));
      pen.background = static_cast<std::int16_t>(AnsiColourOfPc(background));
      break;
    case ColourMode::kEight:
      pen.foreground = static_cast<std::int16_t>(AnsiColourOfPc(foreground & 7));
      pen.bold = (foreground & 8) != 0;
      pen.background = (background & 8) != 0
                           ? kEightOfBrightBackground[AnsiColourOfPc(background & 7)]
                           : static_cast<std::int16_t>(AnsiColourOfPc(background));
      break;
    case ColourMode::kNone:
      pen.bold = (foreground & 8) != 0;
      pen.reverse = (background & 7) != 0;
      break;
  }
  return pen;
}

}  // namespace pc::terminal
