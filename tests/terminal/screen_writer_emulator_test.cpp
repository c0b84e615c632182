// The screen writer's bytes, under real terminfo entries, read back by libvterm: thousands
// of random screens and changes, each update checked cell by cell and with the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pc/code_page.h"
#include "pc/terminal_core/glyph_table.h"
#include "tests/terminal/emulated_terminal.h"

namespace pc::terminal {
namespace {

using testing::Differences;
using testing::EmulatedTerminal;
using testing::LookOf;
using testing::SetUpTerminal;
using testing::TerminalUnderTest;
using testing::Visible;

struct Kind {
  const char* Term;
  bool Utf8;
  bool OwnColours = false;  // a 256-colour terminal's own 16 (MOXSETUP_COLOURS=terminal)
};

void PrintTo(const Kind& kind, std::ostream* out) {
  *out << kind.Term << (kind.Utf8 ? " UTF-8" : " C") << (kind.OwnColours ? " own colours" : "");
}

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  std::string name = info.param.Term;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name + (info.param.Utf8 ? "_utf8" : "_C") + (info.param.OwnColours ? "_own" : "");
}

std::vector<Kind> AllKinds() {
  std::vector<Kind> kinds;
  for (const char* term : testing::kTerminalTypes) {
    kinds.push_back({term, true});
    kinds.push_back({term, false});
  }
  for (const char* term : testing::kUtf8OnlyTerminalTypes) kinds.push_back({term, true});
  // The terminal's own 16 colours, through setaf's 8-15 forms, and a 16-colour entry.
  kinds.push_back({"xterm-256color", true, true});
  kinds.push_back({"tmux-256color", false, true});
  kinds.push_back({"xterm-16color", true});
  // A terminal of 8 colours and no more: bright foregrounds bold.
  kinds.push_back({"dtterm", true});
  kinds.push_back({"dtterm", false});
  return kinds;
}

// The end of a long update: where the fault lies is usually near it.
std::string Tail(const std::string& text) {
  return text.size() <= 1500 ? text : "..." + text.substr(text.size() - 1500);
}

// The seed of the random screens: fixed, so that a failure comes back; MOX_WRITER_SEED
// tries another.
unsigned Seed() {
  const char* s = std::getenv("MOX_WRITER_SEED");
  return s != nullptr ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 20270102u;
}

// Random cells as the terminal screen makes them: glyphs of code page 437 (or, outside
// UTF-8, ASCII and letters of the line-drawing set) in the pens of attribute bytes.
class RandomCells {
 public:
  RandomCells(unsigned seed, const TerminalUnderTest& t) : random_(seed), t_(t) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }

  Pen RandomPen() {
    // Mostly a few pens, as a page has, so that runs and shared pens occur.
    static constexpr std::uint8_t kCommon[] = {0x1F, 0x1E, 0x1B, 0x3F, 0x70, 0x07, 0x9F, 0x4E};
    const std::uint8_t attribute =
        OneIn(3) ? static_cast<std::uint8_t>(Below(256)) : kCommon[Below(8)];
    if (OneIn(12)) return Pen{};  // the terminal's own colours, as around the screen
    return PenOfAttribute(attribute, OneIn(2), t_.Mode);
  }

  Cell RandomCell() {
    Cell cell;
    cell.Pen = RandomPen();
    const int kind = Below(6);
    if (kind == 0) {
      cell.Glyph = U' ';
    } else if (kind <= 3) {
      cell.Glyph = static_cast<char32_t>(0x21 + Below(0x5E));
    } else if (t_.Utf8) {
      cell.Glyph = UnicodeOfCp437(static_cast<std::uint8_t>(Below(256)));
    } else if (!t_.LineDrawingSet) {
      cell.Glyph = static_cast<char32_t>(0x21 + Below(0x5E));  // a terminal without the set
    } else {
      static constexpr char kLetters[] = "`afgjklmnqtuvwx~{}yz0+,-.";
      cell.Glyph = static_cast<unsigned char>(kLetters[Below(sizeof kLetters - 1)]);
      cell.Pen.LineDrawing = true;
    }
    return cell;
  }

  CursorState RandomCursor(int columns, int rows) {
    CursorState cursor;
    const int shape = Below(5);
    if (shape == 0) return cursor;  // hidden
    cursor.Shape = shape <= 2 ? CursorShape::kNormal : CursorShape::kBlock;
    cursor.At = CellPosition{Below(columns), Below(rows)};
    return cursor;
  }

 private:
  std::mt19937 random_;
  const TerminalUnderTest& t_;
};

// One random change of the wanted screen, of the kinds that the programs make.
void RandomChange(RandomCells& r, ScreenWriter& writer, std::vector<Cell>& saved) {
  const int columns = writer.Columns(), rows = writer.Rows();
  const int row = r.Below(rows);
  switch (r.Below(9)) {
    case 0: {  // one cell, as a typed character
      writer.Want(row, r.Below(columns), r.RandomCell());
      break;
    }
    case 1: {  // a run of one cell, as a box's edge or a blank field
      const Cell cell = r.RandomCell();
      const int from = r.Below(columns);
      const int to = from + 1 + r.Below(columns - from);
      for (int c = from; c < to; ++c) writer.Want(row, c, cell);
      break;
    }
    case 2:
    case 3: {  // the row moved left by one from a column on, a new cell at its end (marquee)
      const int from = r.Below(columns);
      for (int c = from; c + 1 < columns; ++c) writer.Want(row, c, writer.Wanted(row, c + 1));
      writer.Want(row, columns - 1, r.RandomCell());
      break;
    }
    case 4: {  // moved right by one: a character inserted into a field
      const int from = r.Below(columns);
      const int end = from + r.Below(columns - from);
      for (int c = end; c > from; --c) writer.Want(row, c, writer.Wanted(row, c - 1));
      writer.Want(row, from, r.RandomCell());
      break;
    }
    case 5: {  // blanks to the end of the row in one pen
      Cell blank{U' ', r.RandomPen()};
      for (int c = r.Below(columns); c < columns; ++c) writer.Want(row, c, blank);
      break;
    }
    case 6: {  // a box opened over what is there, or the screen under it back
      if (saved.empty()) {
        for (int y = 0; y < rows; ++y) {
          for (int x = 0; x < columns; ++x) saved.push_back(writer.Wanted(y, x));
        }
        const int top = r.Below(rows), left = r.Below(columns);
        const int bottom = top + r.Below(rows - top), right = left + r.Below(columns - left);
        const Cell inside = r.RandomCell();
        for (int y = top; y <= bottom; ++y) {
          for (int x = left; x <= right; ++x) {
            writer.Want(
                y, x, y == top || y == bottom || x == left || x == right ? r.RandomCell() : inside);
          }
        }
      } else {
        for (int y = 0; y < rows; ++y) {
          for (int x = 0; x < columns; ++x) {
            writer.Want(y, x, saved[static_cast<std::size_t>(y * columns + x)]);
          }
        }
        saved.clear();
      }
      break;
    }
    case 7: {  // a whole row of random cells (a page's line)
      for (int c = 0; c < columns; ++c) writer.Want(row, c, r.RandomCell());
      break;
    }
    default: {  // a few scattered cells
      for (int i = 0; i < 1 + r.Below(6); ++i) {
        writer.Want(r.Below(rows), r.Below(columns), r.RandomCell());
      }
      break;
    }
  }
}

class WriterUnderEmulator : public ::testing::TestWithParam<Kind> {};

TEST_P(WriterUnderEmulator, RandomScreensAndChangesShowExactly) {
  std::optional<TerminalUnderTest> t =
      SetUpTerminal(GetParam().Term, GetParam().Utf8, GetParam().OwnColours);
  ASSERT_TRUE(t) << "no terminfo entry " << GetParam().Term
                 << " (scripts/bootstrap test installs ncurses-term and kitty-terminfo)";
  const unsigned seed = Seed() + static_cast<unsigned>(std::hash<std::string>{}(
                                     std::string(GetParam().Term) + (GetParam().Utf8 ? "u" : "c") +
                                     (GetParam().OwnColours ? "o" : "")));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (MOX_WRITER_SEED=" + std::to_string(Seed()) +
               ")");
  RandomCells r(seed, *t);

  // A small screen makes the right margin, the last row and whole-screen changes common; the
  // usual sizes come too.
  static constexpr int kSizes[][2] = {{80, 25}, {23, 6}, {100, 30}, {9, 3}};
  testing::ByteDigest digest;
  for (const auto& size : kSizes) {
    const int columns = size[0], rows = size[1];
    ScreenWriter writer(*t->Strings, t->Traits);
    writer.Resize(columns, rows);
    EmulatedTerminal vt(columns, rows, t->Utf8, t->Quirks);
    vt.Feed(t->Opening);
    std::vector<Cell> saved;
    CursorState cursor;
    for (int step = 0; step < 220; ++step) {
      if (step > 0) {
        for (int i = 1 + r.Below(3); i > 0; --i) RandomChange(r, writer, saved);
      } else {
        for (int y = 0; y < rows; ++y) {
          for (int x = 0; x < columns; ++x) writer.Want(y, x, r.RandomCell());
        }
      }
      if (r.OneIn(4)) cursor = r.RandomCursor(columns, rows);
      writer.WantCursor(cursor);
      if (r.OneIn(60)) {
        // After a stop the terminal may show anything: the next update starts afresh.
        vt.Feed("\033[m\033[2J\033[3;3Hjunk\033[?25h");
        writer.Forget();
      }
      const std::string bytes = writer.Update();
      digest.Add(bytes);
      vt.Feed(bytes);
      if (std::getenv("MOX_WRITER_TRACE") != nullptr) {
        std::fprintf(stderr, "update %d: %s\n", step, Visible(bytes).c_str());
      }
      const std::string wrong = Differences(
          vt, *t, [&](int y, int x) { return LookOf(writer.Wanted(y, x), *t); }, cursor);
      ASSERT_EQ(wrong, "") << t->Term << (t->Utf8 ? " UTF-8" : " C") << ", " << columns << "x"
                           << rows << ", update " << step << ": " << Tail(Visible(bytes));
      // Nothing changed, nothing sent.
      ASSERT_EQ(writer.Update(), "") << "update " << step;
    }
  }
  const std::string kind = t->Term;
  digest.PrintIfAsked("writer " + kind + (t->Utf8 ? " UTF-8" : " C") +
                      (GetParam().OwnColours ? " own" : ""));
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterUnderEmulator, ::testing::ValuesIn(AllKinds()), KindName);

}  // namespace
}  // namespace pc::terminal
