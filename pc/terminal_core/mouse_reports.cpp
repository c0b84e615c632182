#include "pc/terminal_core/mouse_reports.h"

#include <vector>

#include "pc/terminal_core/sequence_numbers.h"

namespace pc::terminal {

namespace {

// Mouse buttons as the driver numbers them, by the low bits of a report's button number.
constexpr std::uint16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr std::uint16_t kReportButtons[] = {kLeftButton, kMiddleButton, kRightButton, 0};
constexpr std::uint16_t kAllButtons = kLeftButton | kRightButton | kMiddleButton;

// Moves, with or without a button, and the wheel.
bool IsMotion(int button) {
  return (button & (32 | 64)) != 0;
}

MouseReport Report(int column, int row, int button, bool press, bool release) {
  MouseReport report;
  report.Column = column;
  report.Row = row;
  const std::uint16_t driverButton = kReportButtons[button & 3];
  if (press) report.Pressed = driverButton;
  if (release) report.Released = driverButton != 0 ? driverButton : kAllButtons;
  return report;
}

}  // namespace

std::optional<MouseReport> SgrMouseReport(std::string_view parameters, char final) {
  if (final != 'M' && final != 'm') return std::nullopt;
  std::optional<std::vector<int>> p = SequenceNumbers(parameters);
  if (!p || p->size() != 3 || (*p)[1] < 1 || (*p)[2] < 1) return std::nullopt;
  const int b = (*p)[0];
  const bool motion = IsMotion(b);
  return Report((*p)[1] - 1, (*p)[2] - 1, b, !motion && final == 'M', !motion && final == 'm');
}

SequenceStep OldMouseStep(std::string_view sequence, unsigned char b) {
  // Anything below the offset shows that this was no report.
  if (b < 0x20) return SequenceStep::kForeign;
  return sequence.size() == 4 ? SequenceStep::kEnds : SequenceStep::kGoesOn;
}

std::optional<MouseReport> OldMouseReport(std::string_view bytes) {
  const int b = static_cast<unsigned char>(bytes[0]) - 32;
  const int column = static_cast<unsigned char>(bytes[1]) - 33;
  const int row = static_cast<unsigned char>(bytes[2]) - 33;
  if (column < 0 || row < 0) return std::nullopt;
  const bool motion = IsMotion(b);
  // This encoding has no released button: 3 releases whatever was held.
  const bool release = !motion && (b & 3) == 3;
  return Report(column, row, b, !motion && !release, release);
}

}  // namespace pc::terminal
