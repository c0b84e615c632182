/*
 * Small screen updates are gathered as a string of terminal bytes and written straight to standard
 * output, beside curses. Start asks terminfo for the control strings and decides whether this
 * terminal can be served; it has to run first, since the other methods use what it stores. MoveTo
 * and Put then append to bytes_, and Send writes the whole. shownAttributes_ links the Puts of one
 * update, so an attribute string goes out only where the attribute changes.
 */
#include "pc/terminal/direct_output.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/terminal_core/glyph_table.h"

namespace pc::terminal {

namespace {

std::string StringCapability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a string the terminal lacks and -1 for a name that is no string
  // capability; both become empty, which Start tests.
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? std::string() : std::string(s);
}

bool FlagCapability(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int length = 0;
  // The do-while makes 0 come out as one digit; n must not be negative.
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) out += digits[--length];
}

}  // namespace

bool DirectOutput::Start(ColourDepth depth, bool unicodeLocale) {
  depth_ = depth;
  cup_ = StringCapability("cup");
  sgr0_ = StringCapability("sgr0");
  bold_ = StringCapability("bold");
  blink_ = StringCapability("blink");
  reverse_ = StringCapability("rev");
  setForeground_ = StringCapability("setaf");
  setBackground_ = StringCapability("setab");
  plainCursorAddress_ = cup_ == "\033[%i%p1%d;%p2%dH";
  // Attributes that this terminal cannot show together with colours: the library leaves
  // them out, and this writer does not know which; such a terminal goes the library's way.
  const int noColourVideo = tigetnum(const_cast<char*>("ncv"));
  // In ncv, reverse counts 4, blink 8 and bold 32: the three attributes that Attributes can add.
  const bool attributesWithColours = noColourVideo <= 0 || (noColourVideo & (4 | 8 | 32)) == 0;
  // A terminal that wraps as soon as its last cell is written would scroll.
  const bool lastCellSafe = !FlagCapability("am") || FlagCapability("xenl");
  const bool colours =
      depth == ColourDepth::kNone || (!setForeground_.empty() && !setBackground_.empty());
  usable_ = unicodeLocale && !cup_.empty() && !sgr0_.empty() && lastCellSafe && colours &&
            attributesWithColours;
  attributesMade_.fill(false);
  shownAttributes_ = -1;
  bytes_.clear();
  return usable_;
}

void DirectOutput::MoveTo(int row, int column) {
  // Row 4, column 9 becomes ESC [ 5 ; 10 H; in the other branch the %i of the capability does the
  // adding of 1.
  if (plainCursorAddress_) {
    bytes_ += "\033[";
    AppendNumber(bytes_, row + 1);
    bytes_ += ';';
    AppendNumber(bytes_, column + 1);
    bytes_ += 'H';
  } else {
    bytes_ += tiparm(cup_.c_str(), row, column);
  }
}

const std::string& DirectOutput::Attributes(std::uint8_t attribute, bool blink) {
  const std::size_t index = attribute + (blink ? 256u : 0u);
  std::string& s = attributes_[index];
  if (attributesMade_[index]) return s;
  attributesMade_[index] = true;
  const CellStyle style = StyleOfAttribute(attribute, blink, depth_);
  // Starting from sgr0 makes each string complete in itself, so it can follow whatever attribute
  // was shown before.
  s = sgr0_;
  if (style.bold) s += bold_;
  if (style.blink) s += blink_;
  if (style.reverse) s += reverse_;
  if (depth_ != ColourDepth::kNone) {
    short foreground = 0, background = 0;
    pair_content(style.pair, &foreground, &background);
    // A negative colour is the terminal's default, which sgr0 has already brought back.
    if (foreground >= 0) s += tiparm(setForeground_.c_str(), static_cast<int>(foreground));
    if (background >= 0) s += tiparm(setBackground_.c_str(), static_cast<int>(background));
  }
  return s;
}

void DirectOutput::Put(char32_t glyph, std::uint8_t attribute, bool blink) {
  const int wanted = attribute + (blink ? 256 : 0);
  if (wanted != shownAttributes_) {
    bytes_ += Attributes(attribute, blink);
    shownAttributes_ = wanted;
  }
  AppendUtf8(bytes_, glyph);
}

void DirectOutput::Send() {
  if (bytes_.empty()) return;
  if (shownAttributes_ >= 0) bytes_ += sgr0_;
  shownAttributes_ = -1;
  // Whatever the library still holds goes first.
  std::fflush(stdout);
  std::size_t done = 0;
  while (done < bytes_.size()) {
    // write may take only part of the bytes, so the next turn goes on from done.
    ssize_t n = write(STDOUT_FILENO, bytes_.data() + done, bytes_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes_.clear();
}

}  // namespace pc::terminal
