#include "setup/config_file.h"

#include <cstddef>

#include "host/dos_errors.h"
#include "host/dos_files.h"
#include "pc/clock.h"
#include "pc/exit_chain.h"
#include "screen/direct_video.h"
#include "setup/config_format.h"
#include "setup/shared_box.h"

namespace setup {

namespace {

// Large enough that a file of 36 full lines arrives in a few reads.
constexpr std::size_t kReadChunk = 1024;

}  // namespace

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
  if (code == host::kDosOk) code = host::WriteBytes(file, image.Bytes.data(), image.Length);
  if (code == host::kDosOk) code = host::CloseFile(file);
  // The record abandons a file still open as it goes, so the old MOXEL.CFG stays.
  if (code != host::kDosOk) pc::RunTimeError(code);
  // Only now: the old program announced the save before writing, so a failed save stood
  // on the screen as "Configuration Saved" beside the error report.
  screen::WriteCentred(40, "Configuration Saved");
}

}  // namespace setup
