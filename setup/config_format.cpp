#include "setup/config_format.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace setup {

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCtrlZ = 26;

// The bytes that end a run of a value's characters: the line ends and Ctrl-Z. In a file
// whose lines end in CR, an LF alone is one of the value's characters.
constexpr std::array<bool, 256> kEndsARun = [] {
  std::array<bool, 256> ends{};
  ends[kCr] = ends[kLf] = ends[kCtrlZ] = true;
  return ends;
}();
constexpr std::array<bool, 256> kEndsARunOfCrLines = [] {
  std::array<bool, 256> ends{};
  ends[kCr] = ends[kCtrlZ] = true;
  return ends;
}();

// The page-4 switches that the file keeps as one character.
constexpr int kFirstShortSwitch = kTestAgainstAge;
constexpr int kLastShortSwitch = kInternalFileId;

constexpr std::array<std::string_view, kConfigLines + 1> kDefaults = {
    "",
    // Page 1: general
    "1", "C:\\WORK", "C:\\BBS\\BANNER.TXT", "C:\\BBS\\COMMENT.TXT", "C:\\BBS\\SCAN.EXE",
    "/A /NOMEM /NOEXPIRE /SUB", "C:\\BBS\\BAD", "C:\\BBS\\DOOR.SYS",
    // Page 2: archivers
    "C:\\BBS\\PKZIP.EXE", "C:\\BBS\\PKUNZIP.EXE", "-m -q -r -p", "C:\\BBS\\ARJ.EXE", "m -r",
    "C:\\BBS\\LHA.EXE", "m -r",
    // Page 3: GIF tests
    "Y", "640", "480", "256", "Y",
    // Page 4: age and miscellaneous
    "01", "01", "1993", "Y", "Y", "Y", "N", "Y", "Y", "10",
    // Page 5: extended features
    "", "", "", "", "N", ""};

}  // namespace

std::string_view DefaultValue(int line) {
  return kDefaults[static_cast<std::size_t>(line)];
}

void ClearPages(ConfigPageTable& pages) {
  for (PageValues& page : pages) {
    for (forms::Value& value : page) value.Clear();
  }
}

void AssignDefaults(ConfigPageTable& pages) {
  ClearPages(pages);
  for (int line = 1; line <= kConfigLines; ++line) {
    SlotValue(pages, SlotOnLine(line)) = DefaultValue(line);
  }
}

void ConfigReader::EndLine() {
  if (line_ == kConfigLines) {
    state_ = State::kEnded;
    return;
  }
  ++line_;
  state_ = State::kValue;
}

void ConfigReader::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && state_ != State::kEnded) {
    if (state_ == State::kAfterCr) {
      // One LF directly after the CR belongs to the line end; anything else starts the
      // next value.
      EndLine();
      if (static_cast<std::uint8_t>(bytes[i]) == kLf) ++i;
      continue;
    }
    // The run of ordinary characters up to the next line end or Ctrl-Z goes in at once.
    const std::array<bool, 256>& endsARun =
        lineEnds_ == LineEnds::kCr ? kEndsARunOfCrLines : kEndsARun;
    std::size_t end = i;
    while (end < bytes.size() && !endsARun[static_cast<std::uint8_t>(bytes[end])]) ++end;
    if (state_ == State::kValue && end > i) {
      forms::Value& value = SlotValue(pages_, SlotOnLine(line_));
      const std::size_t room = forms::Value::kCapacity - value.Length();
      value += bytes.substr(i, std::min(room, end - i));
      // The overflow of a long line is skipped, not carried into the next value.
      if (end - i > room) state_ = State::kSkipping;
    }
    if (end == bytes.size()) break;
    i = end + 1;
    const auto byte = static_cast<std::uint8_t>(bytes[end]);
    // Ctrl-Z ends the content wherever it stands, even in the part of a line that is being
    // skipped: every value after it stays empty.
    if (byte == kCtrlZ) {
      state_ = State::kEnded;
    } else if (byte == kCr) {
      // The first line end tells how the file ends its lines: one that ends them in CR (with
      // its LF or without) keeps an LF alone as a character of the value, as the archive
      // processor reads it, so that a stray LF does not move every later value up a line.
      if (lineEnds_ == LineEnds::kUnknown) lineEnds_ = LineEnds::kCr;
      state_ = State::kAfterCr;
    } else {
      // An LF alone ends a line in a file whose lines end in LF alone: one passed through a
      // Unix editor would otherwise be read as one value, and the next save would lose
      // every setting. What is written is CR LF as ever.
      lineEnds_ = LineEnds::kLf;
      EndLine();
    }
  }
}

void ParseConfig(std::string_view bytes, ConfigPageTable& pages) {
  ClearPages(pages);
  ConfigReader reader(pages);
  reader.Feed(bytes);
}

ConfigFileImage FormatConfig(const ConfigPageTable& pages) {
  ConfigFileImage image;
  auto put = [&image](std::string_view text) {
    for (char c : text) image.Bytes[image.Length++] = c;
  };
  for (int line = 1; line <= kConfigLines; ++line) {
    std::string_view value = SlotValue(pages, SlotOnLine(line)).View();
    if (line >= kFirstShortSwitch && line <= kLastShortSwitch) value = value.substr(0, 1);
    put(value);
    put("\r\n");
  }
  return image;
}

}  // namespace setup
