// The screen writer's bytes for a terminal whose strings are written out here (an ANSI
// terminal as xterm's entry has it), without terminfo or an emulator: the same bytes on
// every CPU, so that a build for another one (a big-endian s390x has no terminfo of its own
// in the matrix) shows where its writer goes another way.
#include "pc/terminal_core/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace pc::terminal {
namespace {

class AnsiStrings final : public ControlStrings {
 public:
  AnsiStrings() {
    controls_[static_cast<std::size_t>(Control::kResetAttributes)] = "\x1b[0m";
    controls_[static_cast<std::size_t>(Control::kBold)] = "\x1b[1m";
    controls_[static_cast<std::size_t>(Control::kBlink)] = "\x1b[5m";
    controls_[static_cast<std::size_t>(Control::kReverse)] = "\x1b[7m";
    controls_[static_cast<std::size_t>(Control::kEnterLineDrawing)] = "\x1b(0";
    controls_[static_cast<std::size_t>(Control::kExitLineDrawing)] = "\x1b(B";
    controls_[static_cast<std::size_t>(Control::kClearScreen)] = "\x1b[H\x1b[2J";
    controls_[static_cast<std::size_t>(Control::kClearToEndOfLine)] = "\x1b[K";
    controls_[static_cast<std::size_t>(Control::kCarriageReturn)] = "\r";
    controls_[static_cast<std::size_t>(Control::kCursorLeft)] = "\b";
    controls_[static_cast<std::size_t>(Control::kDeleteCharacter)] = "\x1b[P";
    controls_[static_cast<std::size_t>(Control::kInsertCharacter)] = "\x1b[@";
    controls_[static_cast<std::size_t>(Control::kHideCursor)] = "\x1b[?25l";
    controls_[static_cast<std::size_t>(Control::kShowCursor)] = "\x1b[?12l\x1b[?25h";
    controls_[static_cast<std::size_t>(Control::kNextLine)] =
        "\x1b"
        "E";
  }
  const std::string& Get(Control control) const override {
    return controls_[static_cast<std::size_t>(control)];
  }
  bool Has(Parameterised control) const override {
    return control != Parameterised::kRepeat && control != Parameterised::kCursorStyle;
  }
  std::string Format(Parameterised control, int first, int second) const override {
    const std::string n = std::to_string(first);
    switch (control) {
      case Parameterised::kCursorAddress:
        return "\x1b[" + std::to_string(first + 1) + ";" + std::to_string(second + 1) + "H";
      case Parameterised::kColumnAddress:
        return "\x1b[" + std::to_string(first + 1) + "G";
      case Parameterised::kRowAddress:
        return "\x1b[" + std::to_string(first + 1) + "d";
      case Parameterised::kCursorRight:
        return "\x1b[" + n + "C";
      case Parameterised::kCursorLeft:
        return "\x1b[" + n + "D";
      case Parameterised::kCursorDown:
        return "\x1b[" + n + "B";
      case Parameterised::kCursorUp:
        return "\x1b[" + n + "A";
      case Parameterised::kDeleteCharacters:
        return "\x1b[" + n + "P";
      case Parameterised::kInsertCharacters:
        return "\x1b[" + n + "@";
      case Parameterised::kForeground:
        return first < 8 ? "\x1b[3" + n + "m" : "\x1b[9" + std::to_string(first - 8) + "m";
      case Parameterised::kBackground:
        return first < 8 ? "\x1b[4" + n + "m" : "\x1b[10" + std::to_string(first - 8) + "m";
      default:
        return "";
    }
  }

 private:
  std::array<std::string, static_cast<std::size_t>(Control::kCount)> controls_;
};

Cell At(char32_t glyph, std::int16_t foreground, std::int16_t background) {
  Cell cell;
  cell.Glyph = glyph;
  cell.Pen.Foreground = foreground;
  cell.Pen.Background = background;
  return cell;
}

void WantText(ScreenWriter& writer, int row, int column, std::u32string_view text,
              std::int16_t foreground, std::int16_t background) {
  for (char32_t glyph : text) writer.Want(row, column++, At(glyph, foreground, background));
}

// A cell of the frame line: U+2500 in UTF-8; otherwise the line-drawing set's letter q.
Cell Line(bool utf8, char32_t letter, std::int16_t foreground, std::int16_t background) {
  if (utf8) return At(letter == U'q' ? U'─' : U'┼', foreground, background);
  Cell cell = At(letter, foreground, background);
  cell.Pen.LineDrawing = true;
  return cell;
}

// A 12 x 3 screen: a title in bright white on blue, below it a frame line in grey on black,
// the cursor at the start of the last row.
void FirstFrame(ScreenWriter& writer, bool utf8) {
  WantText(writer, 0, 0, U"Title", 15, 4);
  for (int column = 0; column < 12; ++column) writer.Want(1, column, Line(utf8, U'q', 7, 0));
  writer.WantCursor({CellPosition{0, 2}, CursorShape::kNormal});
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  while (times-- > 0) repeated += text;
  return repeated;
}

// ESC as \e, for readable failures.
std::string Visible(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return shown;
}

struct Case {
  const char* What;
  bool Utf8;
  std::function<void(ScreenWriter&)> Change;
  std::string Update;
};

TEST(ScreenWriterBytes, FirstFrameAndOneUpdateAsSpelledOut) {
  // Everything reset, the screen cleared, the title, the next line, the frame line, and
  // the cursor shown where it was asked for.
  const std::string utf8First =
      "\x1b[0m\x1b(B\x1b[H\x1b[2J\x1b[97;44mTitle\x1b"
      "E\x1b[37;40m" +
      Repeated("\xE2\x94\x80", 12) + "\x1b[3;1H\x1b[?12l\x1b[?25h";
  const std::string lineDrawingFirst =
      "\x1b[0m\x1b(B\x1b[H\x1b[2J\x1b[97;44mTitle\x1b"
      "E"
      "\x1b[37;40m\x1b(0qqqqqqqqqqqq\x1b[3;1H\x1b[?12l\x1b[?25h";
  // clang-format off
  const Case cases[] = {
      {"a letter of the title", true,
       [](ScreenWriter& w) { w.Want(0, 1, At(U'I', 15, 4)); },
       "\x1b[1;2H\x1b[97;44mI\x1b[3;1H"},
      // Five cells written over are shorter than a delete, a move and the one new cell.
      {"the title one cell to the left (a marquee step)", true,
       [](ScreenWriter& w) { WantText(w, 0, 0, U"itle ", 15, 4); },
       "\x1b[1d\x1b[97;44mitle \x1b[3;1H"},
      // After the cell the cursor is one row above and right of where it goes: a new line.
      {"a cell of the line in other colours", true,
       [](ScreenWriter& w) { w.Want(1, 6, Line(true, U'q', 14, 1)); },
       "\x1b[2;7H\x1b[96;41m\xE2\x94\x80\x1b" "E"},
      // The last column leaves the cursor at the margin, where only an address is sure.
      {"a crossing on the line, in UTF-8", true,
       [](ScreenWriter& w) { w.Want(1, 11, Line(true, U'n', 7, 0)); },
       "\x1b[2;12H\xE2\x94\xBC\x1b[3;1H"},
      // The line-drawing set is still in use from the frame: the letter alone.
      {"a crossing on the line, in the line-drawing set", false,
       [](ScreenWriter& w) { w.Want(1, 11, Line(false, U'n', 7, 0)); },
       "\x1b[2;12Hn\x1b[3;1H"},
  };
  // clang-format on
  for (const Case& c : cases) {
    AnsiStrings strings;
    TerminalTraits traits;
    traits.Utf8 = c.Utf8;
    traits.BackgroundErase = true;
    ScreenWriter writer(strings, traits);
    writer.Resize(12, 3);
    FirstFrame(writer, c.Utf8);
    EXPECT_EQ(Visible(writer.Update()), Visible(c.Utf8 ? utf8First : lineDrawingFirst)) << c.What;
    c.Change(writer);
    EXPECT_EQ(Visible(writer.Update()), Visible(c.Update)) << c.What;
    EXPECT_EQ(writer.Update(), "") << c.What << ": nothing more to send";
  }
}

}  // namespace
}  // namespace pc::terminal
