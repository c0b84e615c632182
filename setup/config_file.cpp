#include "setup/config_file.h"

#include <cstdint>

#include "forms/window_box.h"
#include "host/dos_errors.h"
#include "host/dos_files.h"
#include "pc/clock.h"
#include "pc/exit_chain.h"
#include "screen/direct_video.h"
#include "setup/shared_box.h"

namespace setup {

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCtrlZ = 26;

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

// Large enough that a file of 36 full lines arrives in a few reads.
constexpr std::size_t kReadChunk = 1024;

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
  for (std::size_t i = 0; i < bytes.size() && state_ != State::kEnded; ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (state_ == State::kAfterCr) {
      // One LF directly after the CR belongs to the line end; anything else starts the
      // next value.
      EndLine();
      if (byte == kLf || state_ == State::kEnded) continue;
    }
    // Ctrl-Z ends the content wherever it stands, even in the part of a line that is being
    // skipped: every value after it stays empty.
    if (byte == kCtrlZ) {
      state_ = State::kEnded;
      break;
    }
    if (byte == kCr) {
      state_ = State::kAfterCr;
      continue;
    }
    if (state_ == State::kValue) {
      forms::Value& value = SlotValue(pages_, SlotOnLine(line_));
      if (value.Full()) {
        // The overflow of a long line is skipped, not carried into the next value.
        state_ = State::kSkipping;
      } else {
        value += static_cast<char>(byte);
      }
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
    for (char c : text) image.bytes[image.length++] = c;
  };
  for (int line = 1; line <= kConfigLines; ++line) {
    std::string_view value = SlotValue(pages, SlotOnLine(line)).View();
    if (line >= kFirstShortSwitch && line <= kLastShortSwitch) value = value.substr(0, 1);
    put(value);
    put("\r\n");
  }
  return image;
}

int ReadConfigFile(ConfigPageTable& pages, bool& usedDefaults) {
  host::DosFile file;
  usedDefaults = host::OpenForReading(file, ConfigFileName) != host::kDosOk;
  if (usedDefaults) {
    AssignDefaults(pages);
    return host::kDosOk;
  }
  ClearPages(pages);
  ConfigReader reader(pages);
  char buffer[kReadChunk];
  while (!reader.Complete()) {
    std::size_t got = 0;
    int code = host::ReadBytes(file, buffer, sizeof buffer, got);
    if (code != host::kDosOk) return code;
    if (got == 0) break;
    reader.Feed(std::string_view(buffer, got));
  }
  return host::CloseFile(file);
}

void LoadConfig(ConfigPageTable& pages) {
  bool usedDefaults = false;
  int code = ReadConfigFile(pages, usedDefaults);
  if (code != host::kDosOk) pc::RunTimeError(code);
}

void SaveConfig(const ConfigPageTable& pages, forms::BoxRecord& sharedBox) {
  forms::DefineBox(kSavedBox, sharedBox);
  forms::OpenBox(sharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, sharedBox);
  pc::Pause(200);

  const ConfigFileImage image = FormatConfig(pages);
  host::DosFile file;
  int code = host::CreateForWriting(file, ConfigFileName);
  if (code == host::kDosOk) code = host::WriteBytes(file, image.bytes.data(), image.length);
  if (code == host::kDosOk) code = host::CloseFile(file);
  // The record abandons a file still open as it goes, so the old MOXEL.CFG stays.
  if (code != host::kDosOk) pc::RunTimeError(code);
  // Only now: the old program announced the save before writing, so a failed save stood
  // on the screen as "Configuration Saved" beside the error report.
  screen::WriteCentred(40, "Configuration Saved");
}

}  // namespace setup
