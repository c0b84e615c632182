// The mouse reports that a terminal sends once asked to, in its two encodings: the SGR one,
// Esc [ < button ; column ; row and M for a press or m for a release, and the old one,
// Esc [ M and three bytes (button, column, row), each offset by 32 so that it is printable,
// whose release names no button. Both give the 0-based terminal cell and the buttons as the
// PC's mouse driver numbers them; motion and the wheel press and release none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/terminal_core/csi_grammar.h"

namespace pc::terminal {

struct MouseReport {
  // At most kLargestParameter - 1 (sequence_numbers.h) in the SGR encoding, 222 in the old.
  int Column = 0, Row = 0;
  std::uint16_t Pressed = 0, Released = 0;  // bit 0 left, 1 right, 2 middle
};

// Esc [ < `parameters` `final`; none when it is no report.
std::optional<MouseReport> SgrMouseReport(std::string_view parameters, char final);

// A byte after Esc [ M and `sequence` (the bytes after the Esc, "[M" among them).
SequenceStep OldMouseStep(std::string_view sequence, unsigned char b);
// The old encoding's three bytes; none for a cell before the first.
std::optional<MouseReport> OldMouseReport(std::string_view bytes);

}  // namespace pc::terminal
