#include "setup/config_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "host/dos_errors.h"
#include "host/dos_files.h"
#include "host/file_failure.h"
#include "host/visible_text.h"
#include "pc/clock.h"
#include "pc/exit_chain.h"
#include "screen/direct_video.h"
#include "screen/error_report.h"
#include "setup/config_format.h"
#include "setup/shared_box.h"

namespace setup {

namespace {

// Large enough that a file of 36 full lines arrives in a few reads.
constexpr std::size_t kReadChunk = 1024;

// A file may say it holds nothing and yet read on without end (a file of the kernel's):
// such a file is read no further than this for its 36 lines. A real MOXEL.CFG holds under
// 3 KiB.
constexpr std::uint64_t kLeastBound = 1 << 20;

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
  // Read as far as the file reached when it was opened, however long its lines: the reader
  // keeps only the first 80 characters of each. What the file gains meanwhile is not
  // waited for.
  const std::uint64_t bound = std::max(host::FileSize(file), kLeastBound);
  char buffer[kReadChunk];
  std::uint64_t total = 0;
  // Whole pieces, until one goes past the bound: a CR that ends line 36 on the bound's
  // last byte is followed by the byte that tells whether an LF belongs to it.
  while (!reader.Complete() && total <= bound) {
    std::size_t got = 0;
    int code = host::ReadBytes(file, buffer, sizeof buffer, got);
    if (code != host::kDosOk) return code;
    if (got == 0) break;
    total += got;
    reader.Feed(std::string_view(buffer, got));
  }
  if (!reader.Complete() && total > bound) {
    host::NoteFileFailure(host::kDosReadFault, false, host::kFileTooLarge, file.Path.View());
    return host::kDosReadFault;
  }
  return host::CloseFile(file);
}

void LoadConfig(ConfigPageTable& pages) {
  bool usedDefaults = false;
  int code = ReadConfigFile(pages, usedDefaults);
  if (code != host::kDosOk) pc::RunTimeError(code);
}

std::string ConfigSaveRefusal() {
  host::ForgetFileFailure();
  const int code = host::CheckCreateForWriting(ConfigFileName);
  if (code == host::kDosOk) return {};
  const host::FileFailure failure = host::LastFileFailure();
  // What the check noted is no failure of the run's: a later one is told on its own.
  host::ForgetFileFailure();
  if (failure.DosCode != code) {
    return std::string(ConfigFileName) + ": " + std::string(screen::RunTimeErrorMessage(code));
  }
  return host::VisibleText(failure.Path.View()) + ": " + host::HostReason(failure.HostError);
}

int WriteConfigImage(const ConfigFileImage& image) {
  host::DosFile file;
  int code = host::CreateForWriting(file, ConfigFileName);
  if (code == host::kDosOk) code = host::WriteBytes(file, image.Bytes.data(), image.Length);
  if (code == host::kDosOk) code = host::CloseFile(file);
  // The record abandons a file still open as it goes, so the old MOXEL.CFG stays.
  return code;
}

void SaveConfig(const ConfigPageTable& pages, forms::BoxRecord& sharedBox) {
  forms::DefineBox(kSavedBox, sharedBox);
  forms::OpenBox(sharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, sharedBox);
  pc::Pause(200);

  if (const int code = WriteConfigImage(FormatConfig(pages)); code != host::kDosOk) {
    pc::RunTimeError(code);
  }
  // Only now: the old program announced the save before writing, so a failed save stood
  // on the screen as "Configuration Saved" beside the error report.
  screen::WriteCentred(40, "Configuration Saved");
}

}  // namespace setup
