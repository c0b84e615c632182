/*
 * Feeds a pen writer made-up terminals and checks the exact bytes it sends to go from one pen to
 * another. Each case pairs a table of control strings with a starting state and a wanted pen; the
 * writer appends to an empty string and updates the state in place, and both are then compared.
 * The string tables are shared constants that the cases refer to and do not change.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "pc/terminal_core/pen.h"

namespace pc::terminal {
namespace {

// A terminal's pen strings, written out as their terminfo entries give them (the padding of
// vt220's rmacs as the NUL bytes it becomes), with setaf and setab for the 8 colours.
struct PenStrings final : ControlStrings {
  PenStrings(std::string reset, std::string bold, std::string enter, std::string exit) {
    Strings[static_cast<std::size_t>(Control::kResetAttributes)] = std::move(reset);
    Strings[static_cast<std::size_t>(Control::kBold)] = std::move(bold);
    // Blink and reverse are the same for every table here, so the constructor takes only the
    // strings that differ.
    Strings[static_cast<std::size_t>(Control::kBlink)] = "\033[5m";
    Strings[static_cast<std::size_t>(Control::kReverse)] = "\033[7m";
    Strings[static_cast<std::size_t>(Control::kEnterLineDrawing)] = std::move(enter);
    Strings[static_cast<std::size_t>(Control::kExitLineDrawing)] = std::move(exit);
  }
  const std::string& Get(Control control) const override {
    return Strings[static_cast<std::size_t>(control)];
  }
  bool Has(Parameterised control) const override {
    return control == Parameterised::kForeground || control == Parameterised::kBackground;
  }
  // Only the first parameter is used: foreground 1 gives "\033[31m", background 4 gives
  // "\033[44m". Anything but the foreground gets the background form, so Has must admit just these
  // two.
  std::string Format(Parameterised control, int first, int) const override {
    return (control == Parameterised::kForeground ? "\033[3" : "\033[4") + std::to_string(first) +
           "m";
  }
  // Indexed by the value of Control; an entry the constructor does not set stays empty.
  std::array<std::string, static_cast<std::size_t>(Control::kCount)> Strings;
};

const PenStrings kXterm{"\033[m", "\033[1m", "\033(0", "\033(B"};
const PenStrings kLinux{"\033[m\017", "\033[1m", "\016", "\017"};
// The length is given because a plain literal would end at its first NUL: three characters of
// sequence and four NULs make 7.
const PenStrings kVt220{"\033[0m\033(B", "\033[1m", "\033(0", std::string("\033(B\0\0\0\0", 7)};
const PenStrings kNoBold{"\033[m", "", "", ""};

Pen Colours(std::int16_t foreground, std::int16_t background, bool bold = false) {
  Pen pen;
  pen.Foreground = foreground;
  pen.Background = background;
  pen.Bold = bold;
  return pen;
}

Pen LineDrawing() {
  Pen pen;
  pen.LineDrawing = true;
  return pen;
}

// Both parts count as known, so no reset is needed merely to find out where the terminal stands.
PenState Known(const Pen& pen) {
  return PenState{true, true, pen};
}

// From the terminal's pen to another: the reset only where a flag or a colour must go back,
// and everything that follows it joined into the reset's own SGR.
TEST(PenWriter, SendsOnlyTheChangeInOneSgr) {
  struct Case {
    const char* What;
    const PenStrings& Strings;
    PenState From;
    Pen To;
    // The vt220 case shows the joining: in the reset "\033[0m\033(B", the codes 1, 37 and 40 go in
    // before the "m", and the tail follows unchanged.
    std::string Bytes;
  };
  // clang-format off
  const Case cases[] = {
      {"unknown: reset, flags and colours in one, the set chosen", kXterm, PenState{}, Colours(1, 4, true), "\033[0;1;31;44m\033(B"},
      {"the same pen again sends nothing",                          kXterm, Known(Colours(1, 4)), Colours(1, 4), ""},
      {"a new colour alone",                                        kXterm, Known(Colours(1, 4)), Colours(2, 4), "\033[32m"},
      {"a flag that goes off takes the reset, the colour again",    kXterm, Known(Colours(1, 4, true)), Colours(1, 4), "\033[0;31;44m"},
      {"back to the terminal's own colours is the reset alone",     kXterm, Known(Colours(1, 4)), Pen{}, "\033[m"},
      {"into the line-drawing set",                                 kXterm, Known(Pen{}), LineDrawing(), "\033(0"},
      {"the console's reset ends the set after the colours",        kLinux, PenState{}, Colours(2, 0), "\033[0;32;40m\017"},
      {"the console's reset, then into the set",                    kLinux, PenState{}, LineDrawing(), "\033[m\017\016"},
      {"vt220's padded exit is what its reset holds",               kVt220, PenState{}, Colours(7, 0, true), "\033[0;1;37;40m\033(B"},
      {"a terminal without bold sends no bold",                     kNoBold, Known(Pen{}), Colours(1, 0, true), "\033[31;40m"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PenWriter writer(c.Strings);
    // A copy, since Set writes the new state back and the case is const.
    PenState state = c.From;
    std::string out;
    writer.Set(out, state, c.To);
    EXPECT_EQ(out, c.Bytes) << c.What;
    EXPECT_TRUE(state.Known && state.LineDrawingKnown) << c.What;
    // The state holds the pen asked for, even where the terminal cannot show it: the case without
    // bold still ends with Bold set.
    EXPECT_EQ(state.Pen, c.To) << c.What;
  }
}

}  // namespace
}  // namespace pc::terminal
