/*
 * Types a contact notice when the program ends by a run-time error, as a hook in the exit chain.
 * Installing keeps the displaced hook in savedHook; the report puts that hook back first, then
 * looks up the exit code and prints through TypeLine. TypeText fades the text by rewriting cells
 * it has just written, so the text must stay on one row.
 */
#include "screen/error_report.h"

#include <array>
#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/speaker.h"

#if !defined(MOX_SUPPORT_BBS) || !defined(MOX_SUPPORT_PHONE)
#error "the build defines MOX_SUPPORT_BBS and MOX_SUPPORT_PHONE (support BBS name and number)"
#endif

namespace screen {

namespace {

struct ErrorMessage {
  int Code;
  std::string_view Message;
};

// The size is stated by hand: more than 46 entries fail to compile, while fewer compile and leave
// entries with code 0 and an empty message.
constexpr std::array<ErrorMessage, 46> kMessages{{
    {1, "Invalid function number."},
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {18, "No more files."},
    {100, "Disk read error."},
    {101, "Disk write error."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
    {150, "Disk is write-protected."},
    {151, "Bad drive request struct length."},
    {152, "Drive not ready."},
    {154, "CRC error in data."},
    {156, "Disk seek error."},
    {157, "Unknown media type."},
    {158, "Sector Not Found."},
    {159, "Printer out of paper."},
    {160, "Device write fault."},
    {161, "Device read fault."},
    {162, "Hardware failure."},
    {200, "Division by zero."},
    {201, "Range check error."},
    {202, "Stack overflow error."},
    {203, "Heap overflow error."},
    {204, "Invalid pointer operation."},
    {205, "Floating point overflow."},
    {206, "Floating point underflow."},
    {207, "Invalid floating point operation."},
    {208, "Overlay manager not installed."},
    {209, "Overlay file read error."},
    {210, "Object not initialized."},
    {211, "Call to abstract method."},
    {212, "Stream registration error."},
    {213, "Collection index out of range."},
    {214, "Collection overflow error."},
    {215, "Arithmetic overflow error."},
    {216, "General Protection fault."},
}};

constexpr std::string_view kContactLine =
    "If this really pisses you off, contact Vorla Software at:";
// The literals are joined at compile time, so both build settings must expand to quoted strings.
constexpr std::string_view kSupportBbsLine = "    " MOX_SUPPORT_BBS;
constexpr std::string_view kSupportPhoneLine = "    " MOX_SUPPORT_PHONE;
constexpr std::string_view kLogonHintLine = "    You can just type COMMENT at the logon.";

// The typing trail walks back along the cursor row and cannot follow a line that wraps, so
// every notice line ends before column 80.
static_assert(kSupportBbsLine.size() < 80, "MOX_SUPPORT_BBS is longer than 75 characters");
static_assert(kSupportPhoneLine.size() < 80, "MOX_SUPPORT_PHONE is longer than 75 characters");

struct Style {
  int Head, Second, Trail;
};

constexpr Style kStyles[] = {{15, 7, 8}, {15, 9, 1}, {15, 12, 4}};

// Styles count from 1 and the table from 0, so kStyleRed, 3, picks entry 2; a style of 0 or 4
// becomes grey before it can index outside the table.
Style StyleOf(std::uint16_t style) {
  if (style < kStyleGrey || style > kStyleRed) style = kStyleGrey;
  return kStyles[style - 1];
}

// The cursor moves of the typing trail stay on the cursor row.
void CursorBy(int columns) {
  pc::MoveCursor(pc::WhereColumn() + columns, pc::WhereRow());
}

void Put(int colour, char character) {
  pc::SetTextColour(colour);
  pc::WriteChar(static_cast<std::uint8_t>(character));
}

pc::ExitHook savedHook = nullptr;

}  // namespace

std::string_view RunTimeErrorMessage(int code) {
  for (const ErrorMessage& entry : kMessages) {
    if (entry.Code == code) return entry.Message;
  }
  return {};
}

std::string_view ContactLine() {
  return kContactLine;
}
std::string_view SupportBbsLine() {
  return kSupportBbsLine;
}
std::string_view SupportPhoneLine() {
  return kSupportPhoneLine;
}
std::string_view LogonHintLine() {
  return kLogonHintLine;
}

// Each pass puts the head at the cursor, then steps back to dim the one or two characters before
// it and returns. With ABC from column 1, the third pass writes C at 3, goes from 4 back to 2 for
// B, returns to 4, goes to 1 for A and ends at 4 again.
void TypeText(std::string_view text, std::uint16_t style, std::uint16_t delay, std::uint8_t click) {
  if (text.empty()) return;
  const Style colours = StyleOf(style);
  const std::size_t n = text.size();
  for (std::size_t i = 1; i <= n; ++i) {
    Put(colours.Head, text[i - 1]);
    if (i > 1) {
      CursorBy(-2);
      Put(colours.Second, text[i - 2]);
      CursorBy(1);
    }
    if (i > 2) {
      CursorBy(-3);
      Put(colours.Trail, text[i - 3]);
      CursorBy(2);
    }
    if (click != 0) pc::StartTone(1000);
    // This pause and StopTone run with the click off too, so silent typing keeps the same pace.
    pc::Pause(1);
    pc::StopTone();
    pc::Pause(delay);
  }
  // The loop leaves the last character in the head colour and the one before it in the second. For
  // ABC this goes from column 4 to 2, turns B to trail and C to second; the final step fades C.
  if (n > 2) {
    CursorBy(-2);
    Put(colours.Trail, text[n - 2]);
    Put(colours.Second, text[n - 1]);
    pc::Pause(delay);
  }
  CursorBy(-1);
  Put(colours.Trail, text[n - 1]);
}

void TypeLine(std::string_view text, std::uint16_t style, std::uint16_t delay, std::uint8_t click) {
  TypeText(text, style, delay, click);
  pc::MoveCursor(1, pc::WhereRow() + 1);
}

void InstallRunTimeErrorReport() {
  pc::ExitHook current = pc::CurrentExitHook();
  if (current != &ReportRunTimeError) savedHook = current;
  pc::SetExitHook(&ReportRunTimeError);
}

void ReportRunTimeError() {
  // The saved hook goes back first, on every end: an ordinary end returns early, and the
  // hooks installed before this one must still run.
  pc::SetExitHook(savedHook);
  if (!pc::EndedByRunTimeError()) return;

  // The program may end with a smaller window; the full width keeps the notice lines from
  // wrapping.
  pc::SetWindow(1, 1, 80, 25);
  pc::SetTextColour(15);
  pc::SetTextBackground(0);
  pc::EndLine();
  pc::SetTextColour(15);
  const int code = pc::ExitCode();
  std::string_view message = RunTimeErrorMessage(code);
  // A code without a table entry, such as 7, prints neither number nor message, but the contact
  // notice still follows.
  if (!message.empty()) {
    pc::WriteText("Runtime Error " + std::to_string(code) + ": ");
    pc::WriteText(message);
    pc::EndLine();
  }
  pc::EndLine();
  TypeLine(kContactLine, kStyleGrey, 10, 1);
  TypeLine(kSupportBbsLine, kStyleRed, 10, 1);
  TypeLine(kSupportPhoneLine, kStyleRed, 10, 1);
  pc::EndLine();
  TypeLine(kLogonHintLine, kStyleRed, 10, 1);
}

}  // namespace screen
