#include "pc/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>
// The record's fields share these capability names.
#undef columns
#undef lines

#include <cstring>

namespace pc::terminal {

namespace {

// tputs hands its bytes to a function of one character: they gather here.
std::string* delayedInto = nullptr;

int GatherDelayed(int c) {
  *delayedInto += static_cast<char>(c);
  return c;
}

// Terminals that take the xterm cursor style though their entries do not say so, known by
// the TERM that they set (the terminals do not tell it in any answer to the start's
// questions): mlterm's own entry has no cursor style, yet mlterm draws all of them.
bool TakesCursorStyle(std::string_view term) {
  for (std::string_view family :
       {"xterm", "rxvt-unicode", "alacritty", "st-", "foot", "kitty", "tmux", "vte", "gnome",
        "konsole", "contour", "wezterm", "mlterm"}) {
    if (term.substr(0, family.size()) == family) return true;
  }
  return term == "st";
}

// Terminals that draw their cursor by reversing the cell, which shows nothing where the
// program gave the cell its colours (rxvt-unicode 9.30 on a field's black cells, a block and
// an underline alike), unless the cursor has a colour of its own (OSC 12).
bool ReversesCursorCell(std::string_view term) {
  return term.substr(0, 4) == "rxvt";
}

// Terminals whose 8-colour entries leave out the bright colours that they take all the same
// (SGR 90-97 and 100-107): xterm and the many that call themselves xterm, mlterm, rxvt,
// screen and tmux, PuTTY, Konsole and the VTE terminals. There a bright colour goes as that
// colour; bold, which xterm and mlterm draw by striking the glyph again a pixel to the
// right, into the next cell, would only stand in for it. Other 8-colour entries keep bold
// for the bright foregrounds: the Linux console among them, which draws bold as the bright
// colour (no wider) and takes 100-107 for the dark backgrounds, where the nearest of the 8
// keeps a chosen value standing out.
bool TakesBrightColours(std::string_view term) {
  for (std::string_view family :
       {"xterm", "rxvt", "mlterm", "screen", "tmux", "putty", "konsole", "gnome", "vte", "Eterm"}) {
    if (term.substr(0, family.size()) == family) return true;
  }
  return false;
}

// An entry of 8 colours in the plain ANSI forms, which the bright ones extend.
bool AnsiEightColours() {
  return NumberCapability("colors") == 8 && StringCapability("setaf") == "\033[3%p1%dm" &&
         StringCapability("setab") == "\033[4%p1%dm";
}

// The 24-bit colour of a palette entry (16-255): the 6 x 6 x 6 cube, then the grey ramp.
int RgbOfPalette(int entry) {
  if (entry >= 232) {
    const int grey = 8 + 10 * (entry - 232);
    return grey << 16 | grey << 8 | grey;
  }
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = entry - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

}  // namespace

TerminalType LookUpTerminalType(const char* term, int fd) {
  TerminalType type;
  if (cur_term != nullptr) {
    del_curterm(cur_term);
    cur_term = nullptr;
  }
  int error = 0;
  if (setupterm(term, fd, &error) != OK) return type;
  type.Known = true;
  // setupterm has put the size it found into the size capabilities.
  type.Columns = NumberCapability("cols");
  type.Rows = NumberCapability("lines");
  type.PlacesCursor = !StringCapability("cup").empty();
  return type;
}

std::string StringCapability(const char* name) {
  // terminfo answers a capability that the entry leaves out or cancels with nullptr, and a
  // name that is no string capability with (char*)-1.
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? std::string() : std::string(s);
}

int NumberCapability(const char* name) {
  const int n = tigetnum(const_cast<char*>(name));
  return n > 0 ? n : 0;
}

bool FlagCapability(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

std::string Delayed(std::string_view sequence) {
  std::string text(sequence);
  std::string out;
  delayedInto = &out;
  tputs(text.c_str(), 1, GatherDelayed);
  delayedInto = nullptr;
  return out;
}

ColourMode ColourModeOfTerminal(bool ownColours, std::string_view term, bool showsPalette) {
  if (StringCapability("setaf").empty() || StringCapability("setab").empty()) {
    return ColourMode::kNone;
  }
  const int colours = NumberCapability("colors");
  // The palette goes out in the SGR forms that every terminal of the palette takes (38;5
  // and 48;5), so only an entry whose colours are SGRs too is trusted to have them.
  const bool sgrColours = StringCapability("setaf").rfind("\033[", 0) == 0 &&
                          StringCapability("setab").rfind("\033[", 0) == 0;
  if (showsPalette && sgrColours && colours >= 8 && !ownColours) return ColourMode::kPalette;
  if (AnsiEightColours() && TakesBrightColours(term)) return ColourMode::kSixteen;
  if (colours >= 256) return ownColours ? ColourMode::kSixteen : ColourMode::kPalette;
  if (colours >= 16) return ColourMode::kSixteen;
  if (colours >= 8) return ColourMode::kEight;
  return ColourMode::kNone;
}

bool DirectColourOfEnvironment(const char* colorterm) {
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

TerminfoStrings::TerminfoStrings(std::string_view term, bool insideMultiplexer) {
  static constexpr const char* kControlNames[] = {
      "sgr0", "bold", "blink", "rev",  "smacs", "rmacs", "clear", "el",
      "cr",   "cub1", "dch1",  "ich1", "civis", "cnorm", "cvvis", "nel"};
  static_assert(std::size(kControlNames) == static_cast<std::size_t>(Control::kCount));
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    controls_[i] = Delayed(StringCapability(kControlNames[i]));
  }
  // The writer takes nel for a move to the next row's first cell. Some entries' nel does more:
  // ansi's is CR and a scroll of the whole screen (SU). Only the known moves are kept.
  std::string& next = controls_[static_cast<std::size_t>(Control::kNextLine)];
  std::string nextMove = next;
  while (!nextMove.empty() && nextMove.back() == '\0') nextMove.pop_back();  // its padding
  if (nextMove != "\r\n" && nextMove != "\033E" && nextMove != "\033[E") next.clear();
  static constexpr const char* kTemplateNames[] = {"cup",   "hpa",   "vpa", "cuf", "cub",
                                                   "cud",   "cuu",   "dch", "ich", "rep",
                                                   "setaf", "setab", "Ss",  "Cs"};
  static_assert(std::size(kTemplateNames) == static_cast<std::size_t>(Parameterised::kCount));
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    templates_[i] = StringCapability(kTemplateNames[i]);
  }
  std::string& style = templates_[static_cast<std::size_t>(Parameterised::kCursorStyle)];
  if (style.empty() && TakesCursorStyle(term)) style = "\033[%p1%d q";
  // Cs is tmux's name for the cursor colour; only a terminal that cannot show its cursor
  // without one gets it, whatever its entry says.
  std::string& cursorColour = templates_[static_cast<std::size_t>(Parameterised::kCursorColour)];
  cursorColour = ReversesCursorCell(term) ? "\033]12;#%p1%06x\007" : "";
  // A line feed that moves down is also a line feed: the writer never needs one.
  for (Parameterised p : {Parameterised::kCursorDown}) {
    std::string& t = templates_[static_cast<std::size_t>(p)];
    if (t == "\n") t.clear();
  }
  // tmux and screen pass a pane's output through their own emulation, which does not repeat
  // characters, whatever TERM the pane was given.
  if (insideMultiplexer) templates_[static_cast<std::size_t>(Parameterised::kRepeat)].clear();
  directColour_ = NumberCapability("colors") > 256;
  brightColours_ = AnsiEightColours() && TakesBrightColours(term);
  paletteBeyondEntry_ = NumberCapability("colors") < 256;
}

const std::string& TerminfoStrings::Get(Control control) const {
  return controls_[static_cast<std::size_t>(control)];
}

bool TerminfoStrings::Has(Parameterised control) const {
  return !templates_[static_cast<std::size_t>(control)].empty();
}

std::string TerminfoStrings::Format(Parameterised control, int first, int second) const {
  const std::string& t = templates_[static_cast<std::size_t>(control)];
  if (t.empty()) return std::string();
  const bool colour =
      control == Parameterised::kForeground || control == Parameterised::kBackground;
  if (colour && directColour_ && first >= 16) {
    // A direct-colour entry takes 0-7 for the theme's own first 8 colours, so that black
    // (#000000) would come out as the theme's black: the blue nearest it (#000008), which
    // no eye tells from black, goes instead.
    first = RgbOfPalette(first);
    if (first < 8) first = 8;
  }
  if (colour && brightColours_ && first >= 8 && first < 16) {
    return (control == Parameterised::kForeground ? "\033[9" : "\033[10") +
           std::to_string(first - 8) + "m";
  }
  if (colour && paletteBeyondEntry_ && first >= 16) {
    // Only where the terminal has said that it shows the palette (ColourModeOfTerminal).
    return (control == Parameterised::kForeground ? "\033[38;5;" : "\033[48;5;") +
           std::to_string(first) + "m";
  }
  const char* s = tiparm(t.c_str(), first, second);
  return s == nullptr ? std::string() : Delayed(s);
}

TerminalTraits TraitsOfTerminal(bool utf8, ColourMode mode) {
  TerminalTraits traits;
  traits.Utf8 = utf8;
  traits.BackgroundErase = FlagCapability("bce");
  traits.LastCellScrolls =
      FlagCapability("am") && !FlagCapability("xenl") && StringCapability("rmam").empty();
  traits.WrapWaits = FlagCapability("am") && FlagCapability("xenl");
  traits.BoldSmears = mode == ColourMode::kEight || mode == ColourMode::kNone;
  return traits;
}

}  // namespace pc::terminal
