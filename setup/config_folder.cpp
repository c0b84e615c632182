/*
 * Turns the result of locking the current folder into permission to edit or a one-line refusal;
 * only a busy folder reaches the message.
 */
#include "setup/config_folder.h"

#include <string>

#include "host/dos_files.h"
#include "setup/config_file.h"

namespace setup {

bool ClaimConfigFolder(host::FolderLock& lock, std::FILE* report) {
  switch (host::LockFolder(lock, ".")) {
    case host::FolderLockResult::kLocked:
      host::RemoveStaleTemporaryFiles(lock, ConfigFileName);
      return true;
    case host::FolderLockResult::kUnavailable:
      // No cleanup without the lock: a temporary file here may belong to a save still running.
      return true;
    case host::FolderLockResult::kBusy:
      break;
  }
  std::string line = "moxsetup: " + std::string(ConfigFileName);
  if (!lock.folder.Empty()) line += " in " + std::string(lock.folder.View());
  line += " is being edited by another moxsetup";
  // A holder of 412 adds " (process 412)"; zero or less adds nothing.
  if (lock.holder > 0) line += " (process " + std::to_string(lock.holder) + ")";
  line += "\n";
  std::fputs(line.c_str(), report);
  std::fflush(report);
  return false;
}

}  // namespace setup
