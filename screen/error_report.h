// The run-time error report: the exit hook that, when the program dies of a fatal run-time
// error, writes the error's message and types a contact notice in fading colours with a click
// per character. On an ordinary end it writes nothing. Either way it hands on to the hook it
// replaced, so the rest of the exit chain runs.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// Typing styles of TypeText: head white, then second and trail colours of
// 1 grey (7, 8), 2 blue (9, 1), 3 red (12, 4). Any other style types as style 1.
inline constexpr std::uint16_t kStyleGrey = 1;
inline constexpr std::uint16_t kStyleBlue = 2;
inline constexpr std::uint16_t kStyleRed = 3;

// The message of a run-time error number, or an empty text when the table has none.
std::string_view RunTimeErrorMessage(int code);

// The four lines of the contact notice; the support BBS name and telephone number are
// settings of the build, each shown behind four spaces.
std::string_view ContactLine();
std::string_view SupportBbsLine();
std::string_view SupportPhoneLine();
std::string_view LogonHintLine();

// Console output: types text at the cursor with a bright head and a two-character fading
// tail; each character clicks (a 1000 Hz tone for 1 ms, when click is 1), then waits 1 ms
// plus delay ms. The whole text ends in the trail colour (a two-character text keeps its
// first character in the second colour); the cursor ends behind the text. The text is
// expected to end before the window's right edge.
void TypeText(std::string_view text, std::uint16_t style, std::uint16_t delay, std::uint8_t click);
// TypeText, then the cursor to column 1 of the next row (ignored on the window's last row).
void TypeLine(std::string_view text, std::uint16_t style, std::uint16_t delay, std::uint8_t click);

// Saves the current exit hook and makes ReportRunTimeError current (InitScreenServices does
// this at start-up). Installing again while the report is already current keeps the hook
// saved the first time, so the chain can never loop back into the report.
void InstallRunTimeErrorReport();
// The exit hook.
void ReportRunTimeError();

}  // namespace screen
