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

}  // namespace

std::string_view DefaultValue(int line) {
  return SettingOfLine(line).Default;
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
    if (end > i) {
      forms::Value& value = SlotValue(pages_, SlotOnLine(line_));
      const std::size_t room = forms::Value::kCapacity - value.Length();
      // The overflow of a long line is skipped, not carried into the next value: a full
      // value takes nothing more of its line, however many pieces the line comes in.
      value += bytes.substr(i, std::min(room, end - i));
    }
    if (end == bytes.size()) break;
    i = end + 1;
    const auto byte = static_cast<std::uint8_t>(bytes[end]);
    // Ctrl-Z ends the content wherever it stands, even in the part of a line past its 80
    // characters: every value after it stays empty.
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
    if (SettingOfLine(line).Stored == StoredForm::kFirstLetter) value = value.substr(0, 1);
    put(value);
    put("\r\n");
  }
  return image;
}

}  // namespace setup
