#include "pc/terminal_core/pen.h"

#include <string_view>

#include "pc/terminal_core/cell_style.h"

namespace pc::terminal {

namespace {

// A bright background on 8 colours: its own hue where that differs from the dark one the
// PC pairs it with, so that a chosen value keeps standing out (light blue behind a value on
// a blue page becomes cyan); dark grey and white become light grey. Curses numbers.
constexpr std::int16_t kEightOfBrightBackground[8] = {7, 1, 2, 3, 6, 5, 6, 7};

// The length of the SGR (CSI parameters m) that `s` ends with, 0 for none.
std::size_t TrailingSgr(std::string_view s) {
  if (s.empty() || s.back() != 'm') return 0;
  std::size_t i = s.size() - 1;
  while (i > 0 && ((s[i - 1] >= '0' && s[i - 1] <= '9') || s[i - 1] == ';')) --i;
  return i >= 2 && s[i - 1] == '[' && s[i - 2] == '\033' ? s.size() - (i - 2) : 0;
}

// Appends `piece` to the pen's bytes so far (`sgrStart` on in out): an SGR right after an SGR
// joins it, one sequence with both parameter lists.
void AppendPen(std::string& out, std::size_t sgrStart, std::string_view piece) {
  // A terminal without the attribute (sun has no bold) has no string for it: nothing to join.
  if (piece.empty()) return;
  const std::size_t previous = TrailingSgr(std::string_view(out).substr(sgrStart));
  if (previous > 0 && TrailingSgr(piece) == piece.size()) {
    // An empty list is 0 (sgr0's CSI m), written out so that the lists join.
    if (previous == 3) out.insert(out.end() - 1, '0');
    out.back() = ';';
    out.append(piece.substr(2));
  } else {
    out.append(piece);
  }
}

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
      pen.Blink = true;
    } else {
      background |= 8;
    }
  }
  switch (mode) {
    case ColourMode::kPalette:
      pen.Foreground = PaletteOfPc(foreground);
      pen.Background = PaletteOfPc(background);
      break;
    case ColourMode::kSixteen:
      pen.Foreground = static_cast<std::int16_t>(AnsiColourOfPc(foreground));
      pen.Background = static_cast<std::int16_t>(AnsiColourOfPc(background));
      break;
    case ColourMode::kEight:
      pen.Foreground = static_cast<std::int16_t>(AnsiColourOfPc(foreground & 7));
      pen.Bold = (foreground & 8) != 0;
      pen.Background = (background & 8) != 0
                           ? kEightOfBrightBackground[AnsiColourOfPc(background & 7)]
                           : static_cast<std::int16_t>(AnsiColourOfPc(background));
      break;
    case ColourMode::kNone:
      pen.Bold = (foreground & 8) != 0;
      pen.Reverse = (background & 7) != 0;
      break;
  }
  return pen;
}

PenWriter::PenWriter(const ControlStrings& strings) : strings_(strings) {
  const std::string& reset = strings_.Get(Control::kResetAttributes);
  // The strings come padded for their delays (vt220's rmacs is `ESC ( B` and 4 ms of NUL
  // bytes, which its sgr0 holds without them): the padding says nothing of what they do.
  std::string exit = strings_.Get(Control::kExitLineDrawing);
  while (!exit.empty() && exit.back() == '\0') exit.pop_back();
  resetEndsLineDrawing_ = !exit.empty() && reset.find(exit) != std::string::npos;
  // An SGR at the reset's start with more after it.
  if (reset.size() > 3 && reset.compare(0, 2, "\033[") == 0) {
    std::size_t end = 2;
    while (end < reset.size() && ((reset[end] >= '0' && reset[end] <= '9') || reset[end] == ';')) {
      ++end;
    }
    if (end < reset.size() - 1 && reset[end] == 'm') resetSgrLength_ = end + 1;
  }
}

void PenWriter::Set(std::string& out, PenState& state, const Pen& pen) const {
  const std::size_t start = out.size();
  const Pen& now = state.Pen;
  const bool reset = !state.Known || (now.Bold && !pen.Bold) || (now.Blink && !pen.Blink) ||
                     (now.Reverse && !pen.Reverse) ||
                     (pen.Foreground == kDefaultColour && now.Foreground != kDefaultColour) ||
                     (pen.Background == kDefaultColour && now.Background != kDefaultColour);
  // A reset that is an SGR and then something else (the Linux console's and vt220's end the
  // line drawing too) goes out with that something after the pen's SGR, so that the colours
  // and flags join the reset's SGR.
  std::string_view resetTail;
  if (reset) {
    const std::string& resetString = strings_.Get(Control::kResetAttributes);
    out.append(resetString, 0, resetSgrLength_ > 0 ? resetSgrLength_ : resetString.size());
    if (resetSgrLength_ > 0) resetTail = std::string_view(resetString).substr(resetSgrLength_);
    const bool lineDrawing = state.Pen.LineDrawing;
    state.Pen = Pen{};
    state.Pen.LineDrawing = lineDrawing;
    state.Known = true;
    if (resetEndsLineDrawing_) {
      state.Pen.LineDrawing = false;
      state.LineDrawingKnown = true;
    }
  }
  if (pen.Bold && !state.Pen.Bold) AppendPen(out, start, strings_.Get(Control::kBold));
  if (pen.Blink && !state.Pen.Blink) AppendPen(out, start, strings_.Get(Control::kBlink));
  if (pen.Reverse && !state.Pen.Reverse) AppendPen(out, start, strings_.Get(Control::kReverse));
  if (pen.Foreground != state.Pen.Foreground && pen.Foreground != kDefaultColour) {
    AppendPen(out, start, strings_.Format(Parameterised::kForeground, pen.Foreground));
  }
  if (pen.Background != state.Pen.Background && pen.Background != kDefaultColour) {
    AppendPen(out, start, strings_.Format(Parameterised::kBackground, pen.Background));
  }
  out += resetTail;
  if (!state.LineDrawingKnown || pen.LineDrawing != state.Pen.LineDrawing) {
    out += strings_.Get(pen.LineDrawing ? Control::kEnterLineDrawing : Control::kExitLineDrawing);
    state.LineDrawingKnown = true;
  }
  state.Pen = pen;
}

}  // namespace pc::terminal
