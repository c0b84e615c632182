// A terminal that we did not write, for checking the screen writer's bytes: libvterm set to
// the terminal's size is fed every update, and each of its cells and its cursor is read back
// and compared with what the writer was asked to show.
//
// The terminal types are real terminfo entries, set up with the functions of
// pc/terminal/terminal_type.h as the terminal machine sets them up, so that the bytes are
// those a user's terminal gets. libvterm takes the xterm family's sequences; where an entry
// says more than libvterm can show, the comparison leaves it out and says so:
//   - bce: libvterm always erases in the current background, so a writer that erased a
//     coloured blank on a terminal without bce (tmux, screen, kitty) would pass here; the
//     writer's own unit tests hold that rule.
//   - a form feed that clears (sun's clear): libvterm takes it for a line feed, so for such
//     an entry it goes to libvterm as a clear.
//   - am without xenl (a write to the last column wraps at once, and in the bottom-right cell
//     scrolls the screen): libvterm always waits with the wrap, so for such an entry each
//     character written to the last column is followed by the wrap's own CR LF here. The
//     writer reaches the bottom-right cell of such a terminal by inserting a character; on
//     one that cannot insert (pcansi) it leaves that cell alone, and the comparison too.
//   - the Linux console's block cursor (cvvis `CSI ? 8 c`) and its cursor sizes: libvterm
//     ignores them, so under TERM=linux only the cursor's place and visibility are checked.
//   - vt100 has no civis: its cursor always shows, and only its place is checked.
//   - padding (`$<5>` in vt100's strings) is done by tputs before the writer sees a string,
//     at the speed of a usual terminal (TerminalDeviceAtSpeed); libvterm drops the NUL pad
//     bytes, as terminals do, so what the padded strings do is checked, not the wait.
//   - direct colour (xterm-direct's `CSI 38:2::r:g:b m`, the colour space left empty):
//     libvterm 0.1.4 reads the fields one place off, so no direct-colour entry is checked
//     here; the end-to-end tests read those colours through tmux.
//   - letters of the line-drawing set that libvterm's set lacks (`0`, `+`, `,`, `-`, `.`)
//     show as themselves in libvterm, so a missing switch to the set goes unseen for them.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/code_page.h"
#include "pc/terminal/terminal_type.h"
#include "pc/terminal_core/pen.h"
#include "pc/terminal_core/screen_writer.h"

namespace pc::terminal::testing {

// What one cell of libvterm shows.
struct Look {
  char32_t Glyph = U' ';
  int Foreground = kDefaultColour;  // a palette index, kDefaultColour for the terminal's own
  int Background = kDefaultColour;
  bool Bold = false, Blink = false, Reverse = false;
  friend bool operator==(const Look&, const Look&) = default;
};

inline std::string Describe(const Look& look) {
  std::string text = "'";
  AppendUtf8(text, look.Glyph);
  text += "' fg " + std::to_string(look.Foreground) + " bg " + std::to_string(look.Background);
  if (look.Bold) text += " bold";
  if (look.Blink) text += " blink";
  if (look.Reverse) text += " reverse";
  return text;
}

// A digest of every update's bytes in order (64-bit FNV-1a, each update's length mixed in so
// that where one ends counts), printed at the end of a run when MOX_WRITER_DIGEST is set: the
// writer's exact bytes, to compare before and after a change meant to leave them alone. A
// change of the cost model changes them on purpose; nothing pins them.
class ByteDigest {
 public:
  void Add(std::string_view bytes) {
    Mix(std::to_string(bytes.size()) + ":");
    Mix(bytes);
  }
  void PrintIfAsked(const std::string& what) const {
    if (std::getenv("MOX_WRITER_DIGEST") == nullptr) return;
    std::fprintf(stderr, "digest %s %016llx\n", what.c_str(),
                 static_cast<unsigned long long>(hash_));
  }

 private:
  void Mix(std::string_view bytes) {
    for (char ch : bytes) {
      hash_ ^= static_cast<unsigned char>(ch);
      hash_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Bytes with their control characters spelled out, for failure messages.
inline std::string Visible(std::string_view bytes) {
  std::string text;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x1B) {
      text += "\\e";
    } else if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      text += escaped;
    } else {
      text += ch;
    }
  }
  return text;
}

// Where a terminal does what libvterm does not.
struct Quirks {
  // It wraps as soon as a character is written to the last column (am without xenl), not
  // at the next character as libvterm does.
  bool WrapsAtOnce = false;
  // A form feed clears the screen and homes the cursor (sun's clear); libvterm takes it for
  // a line feed, as the xterm family does.
  bool FormFeedClears = false;
};

class EmulatedTerminal {
 public:
  EmulatedTerminal(int columns, int rows, bool utf8, Quirks quirks = {})
      : vt_(vterm_new(rows, columns)),
        columns_(columns),
        rows_(rows),
        utf8_(utf8),
        quirks_(quirks) {
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &EmulatedTerminal::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes) {
    const std::string fed = WithRepeatsWritten(bytes);
    if (!quirks_.WrapsAtOnce && !quirks_.FormFeedClears) {
      Write(fed);
    } else {
      for (std::size_t at = 0; at < fed.size();) {
        const std::size_t length = TokenLength(fed, at);
        const bool glyph = static_cast<unsigned char>(fed[at]) >= 0x20 && fed[at] != 0x7F;
        const bool lastColumn = Cursor().Column == columns_ - 1;
        if (quirks_.FormFeedClears && fed[at] == '\f') {
          Write("\033[H\033[2J");
        } else {
          Write(std::string_view(fed).substr(at, length));
        }
        // The wrap comes at once: the cursor to the next row's start, scrolling at the bottom.
        if (quirks_.WrapsAtOnce && glyph && lastColumn) Write("\r\n");
        at += length;
      }
    }
    vterm_screen_flush_damage(screen_);
  }
  // The window made larger or smaller: libvterm keeps what it can of the contents.
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
  }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  Look At(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    Look look;
    look.Glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    look.Foreground = ColourOf(cell.fg, true);
    look.Background = ColourOf(cell.bg, false);
    look.Bold = cell.attrs.bold != 0;
    look.Blink = cell.attrs.blink != 0;
    look.Reverse = cell.attrs.reverse != 0;
    return look;
  }
  CellPosition Cursor() const {
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
    return CellPosition{at.col, at.row};
  }
  bool CursorVisible() const { return cursorVisible_; }
  bool CursorBlinks() const { return cursorBlink_; }
  int CursorShapeProp() const { return cursorShape_; }

 private:
  // libvterm 0.1.4 leaves a wrap pending after a repeat (REP, `CSI n b`) that ends one
  // cell short of the right margin, so that the next character goes to the next row; xterm
  // and the others repeat as if the character had been typed again. A repeat that follows
  // its character at once (as terminfo's rep sends it) goes to libvterm as that character
  // typed n more times; any other repeat goes as it is.
  static std::string WithRepeatsWritten(std::string_view bytes) {
    std::string out;
    std::size_t glyphStart = std::string::npos;  // where the last character begins in out
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
        if (end < bytes.size() && bytes[end] == 'b' && end > i + 2 &&
            glyphStart != std::string::npos) {
          const int count = std::stoi(std::string(bytes.substr(i + 2, end - i - 2)));
          const std::string glyph = out.substr(glyphStart);
          for (int n = 0; n < count; ++n) out += glyph;
          i = end + 1;
          continue;
        }
      }
      if (b == 0x1B) {
        // Any other sequence goes whole: its letters are no characters to repeat.
        glyphStart = std::string::npos;
        out += bytes[i++];
        if (i < bytes.size() && bytes[i] == '[') {
          out += bytes[i++];
          while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) out += bytes[i++];
        } else {
          while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) out += bytes[i++];
        }
        if (i < bytes.size()) out += bytes[i++];
        continue;
      }
      if (b < 0x20 || b == 0x7F) {
        glyphStart = std::string::npos;
      } else if ((b & 0xC0) != 0x80) {
        glyphStart = out.size();  // a character's first byte (a UTF-8 one's continuation not)
      }
      out += bytes[i++];
    }
    return out;
  }

  void Write(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  }

  // The length of what starts at `at`: an escape sequence whole, one control character, or
  // one character (its UTF-8 bytes whole in UTF-8).
  std::size_t TokenLength(std::string_view bytes, std::size_t at) const {
    const auto b = static_cast<unsigned char>(bytes[at]);
    std::size_t end = at + 1;
    if (b == 0x1B) {
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      } else {
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
      }
      return std::min(end + 1, bytes.size()) - at;
    }
    if (utf8_ && b >= 0xC0) {
      while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
    }
    return end - at;
  }

  static int ColourOf(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
      return kDefaultColour;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    // A direct colour: none of the entries checked here sends one.
    return 1000 + (colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
  }
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int columns_, rows_;
  bool utf8_;
  Quirks quirks_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
};

// What a letter of the line-drawing set shows: libvterm's own answer to the set switched on
// the standard way, so that the writer's switching is what is checked.
inline char32_t LineDrawingGlyph(char32_t letter) {
  static const std::array<char32_t, 128> kGlyphs = [] {
    std::array<char32_t, 128> glyphs{};
    EmulatedTerminal reference(128, 1, false);
    std::string bytes = "\033(0";
    for (int c = 0x20; c < 0x7F; ++c) bytes += static_cast<char>(c);
    reference.Feed(bytes);
    for (int c = 0; c < 128; ++c) {
      glyphs[static_cast<std::size_t>(c)] =
          c >= 0x20 && c < 0x7F ? reference.At(0, c - 0x20).Glyph : static_cast<char32_t>(c);
    }
    return glyphs;
  }();
  return letter < 128 ? kGlyphs[letter] : letter;
}

// A terminal type as the terminal machine sets it up for its writer.
struct TerminalUnderTest {
  std::string Term;
  bool Utf8 = true;
  ColourMode Mode = ColourMode::kNone;
  std::unique_ptr<TerminfoStrings> Strings;
  TerminalTraits Traits;
  std::string LineDrawing;  // acsc
  std::string Opening;      // what goes out before the first update
  testing::Quirks Quirks;   // what it does that libvterm does not
  // It wraps at once and cannot insert a character: the writer cannot reach its bottom-right
  // cell.
  bool LastCellUnwritable = false;
  bool LineDrawingSet = false;  // smacs: the line-drawing set can be switched to
  bool Hides = false;           // civis: the cursor can be hidden
  bool Styles = false;          // the cursor's shape can be set (and libvterm shows it)
  // The attributes that the entry has strings for; one that it lacks never shows.
  bool Bold = false, Blink = false, Reverse = false;
};

// A terminal device of the usual speed (38400 baud), for terminfo to set up on: at that
// speed tputs pads the strings whose entries ask for delays (vt100's, vt220's) with NUL
// bytes, as a user's terminal gets them, and the writer must know them so padded.
inline int TerminalDeviceAtSpeed() {
  static const int device = [] {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const char* name = ptsname(master);
    const int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    termios modes{};
    if (slave >= 0 && tcgetattr(slave, &modes) == 0) {
      cfsetospeed(&modes, B38400);
      cfsetispeed(&modes, B38400);
      tcsetattr(slave, TCSANOW, &modes);
    }
    return slave;  // both ends stay open for the tests' lifetime
  }();
  return device;
}

// Empty when the entry is missing.
// `showsPalette`: the terminal has said that it shows the 256-colour palette.
inline std::optional<TerminalUnderTest> SetUpTerminal(const std::string& term, bool utf8,
                                                      bool ownColours = false,
                                                      bool showsPalette = false) {
  const TerminalType type = LookUpTerminalType(term.c_str(), TerminalDeviceAtSpeed());
  if (!type.Known) return std::nullopt;
  TerminalUnderTest t;
  t.Term = term;
  t.Utf8 = utf8;
  t.Mode = ColourModeOfTerminal(ownColours, term, showsPalette);
  t.Strings = std::make_unique<TerminfoStrings>(term, false);
  t.Traits = TraitsOfTerminal(utf8, t.Mode);
  t.LineDrawing = StringCapability("acsc");
  // As the terminal machine opens: a terminal that wraps at once is kept from wrapping where
  // it can be.
  const bool wraps = FlagCapability("am") && !FlagCapability("xenl");
  t.Opening += Delayed(StringCapability("smcup")) + Delayed(StringCapability("enacs"));
  if (wraps) t.Opening += Delayed(StringCapability("rmam"));
  t.Opening += Delayed(StringCapability("civis"));
  t.Quirks.WrapsAtOnce = wraps && StringCapability("rmam").empty();
  t.Quirks.FormFeedClears = StringCapability("clear") == "\f";
  t.LastCellUnwritable =
      t.Quirks.WrapsAtOnce && StringCapability("ich1").empty() && StringCapability("ich").empty();
  t.LineDrawingSet = !StringCapability("smacs").empty();
  t.Hides = !StringCapability("civis").empty();
  t.Styles = t.Strings->Has(Parameterised::kCursorStyle);
  t.Bold = !StringCapability("bold").empty();
  t.Blink = !StringCapability("blink").empty();
  t.Reverse = !StringCapability("rev").empty();
  return t;
}

// What a cell asked of the writer should look like on the terminal.
inline Look LookOf(const Cell& cell, const TerminalUnderTest& t) {
  Look look;
  look.Glyph = cell.Pen.LineDrawing ? LineDrawingGlyph(cell.Glyph) : cell.Glyph;
  look.Foreground = cell.Pen.Foreground;
  look.Background = cell.Pen.Background;
  look.Bold = cell.Pen.Bold && t.Bold;
  look.Blink = cell.Pen.Blink && t.Blink;
  look.Reverse = cell.Pen.Reverse && t.Reverse;
  return look;
}

// The cells and cursor that differ between what is expected and what libvterm shows; empty
// when they agree. `expected(row, column)` gives each cell's look.
template <typename Expected>
std::string Differences(const EmulatedTerminal& vt, const TerminalUnderTest& t, Expected&& expected,
                        const CursorState& cursor) {
  std::string out;
  int wrong = 0;
  for (int row = 0; row < vt.Rows(); ++row) {
    for (int column = 0; column < vt.Columns(); ++column) {
      // A terminal that wraps at once scrolls when its bottom-right cell is written: the
      // writer leaves that cell alone, and it shows what it showed.
      if (t.LastCellUnwritable && row == vt.Rows() - 1 && column == vt.Columns() - 1) continue;
      const Look want = expected(row, column);
      const Look got = vt.At(row, column);
      if (want == got) continue;
      if (++wrong <= 6) {
        out += "  row " + std::to_string(row) + " column " + std::to_string(column) + ": wanted " +
               Describe(want) + ", shows " + Describe(got) + "\n";
      }
    }
  }
  if (wrong > 6) out += "  ... " + std::to_string(wrong) + " cells wrong in all\n";
  const bool shown = cursor.At && cursor.Shape != CursorShape::kHidden;
  if (shown) {
    if (!(vt.Cursor() == *cursor.At)) {
      out += "  cursor at row " + std::to_string(vt.Cursor().Row) + " column " +
             std::to_string(vt.Cursor().Column) + ", wanted row " + std::to_string(cursor.At->Row) +
             " column " + std::to_string(cursor.At->Column) + "\n";
    }
    if (!vt.CursorVisible()) out += "  cursor hidden, wanted shown\n";
    if (t.Styles) {
      const int shape = cursor.Shape == CursorShape::kBlock ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                            : VTERM_PROP_CURSORSHAPE_UNDERLINE;
      if (vt.CursorShapeProp() != shape || !vt.CursorBlinks()) {
        out += "  cursor shape " + std::to_string(vt.CursorShapeProp()) +
               (vt.CursorBlinks() ? " blinking" : " steady") + ", wanted " + std::to_string(shape) +
               " blinking\n";
      }
    }
  } else if (t.Hides && vt.CursorVisible()) {
    out += "  cursor shown, wanted hidden\n";
  }
  return out;
}

// The terminal types checked, and the two kinds of locale. cons25 and sun wrap as soon as
// their last column is written (am without xenl) and have no way to stop that; sun has no
// colours and no bold.
inline constexpr const char* kTerminalTypes[] = {
    "xterm", "xterm-256color",        "tmux-256color", "screen",      "linux",     "vt100",
    "vt220", "rxvt-unicode-256color", "st-256color",   "xterm-kitty", "alacritty", "cons25",
    "sun"};
// Checked in UTF-8 alone: their line-drawing set is the PC's own font (SGR 11 or 12), which
// libvterm lacks, and in UTF-8 the lines go as characters. ansi's nel scrolls (CR and SU).
inline constexpr const char* kUtf8OnlyTerminalTypes[] = {"ansi", "pcansi"};

}  // namespace pc::terminal::testing
