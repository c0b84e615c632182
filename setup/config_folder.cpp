#include "setup/config_folder.h"

#include <string>
#include <string_view>

#include "host/dos_files.h"
#include "setup/config_file.h"

namespace setup {

namespace {

bool Refuse(const host::FolderLock& busy, std::string_view where, std::FILE* report) {
  std::string line = "moxsetup: " + std::string(ConfigFileName);
  if (!where.empty()) line += " in " + std::string(where);
  line += " is being edited by another moxsetup";
  if (busy.Holder > 0) line += " (process " + std::to_string(busy.Holder) + ")";
  line += "\n";
  std::fputs(line.c_str(), report);
  std::fflush(report);
  return false;
}

}  // namespace

namespace {

// The file's own lock, once its folders are held: a hard link elsewhere is another name of
// the same file, and the other editor's save would undo this one's under both names.
bool ClaimFileItself(host::FolderLock& lock, host::FolderLock& fileFolder, host::FolderLock& file,
                     std::FILE* report) {
  if (host::LockFileItself(file, std::string(ConfigFileName).c_str()) !=
      host::FolderLockResult::kBusy) {
    return true;
  }
  std::string where(lock.Folder.View());
  where += " (the same file as a " + std::string(ConfigFileName) + " of another folder)";
  host::UnlockFolder(fileFolder);
  host::UnlockFolder(lock);
  return Refuse(file, where, report);
}

}  // namespace

bool ClaimConfigFolder(host::FolderLock& lock, host::FolderLock& fileFolder, host::FolderLock& file,
                       std::FILE* report) {
  switch (host::LockFolder(lock, ".")) {
    case host::FolderLockResult::kLocked:
      host::RemoveStaleTemporaryFiles(lock, ConfigFileName);
      break;
    case host::FolderLockResult::kUnavailable:
      break;
    case host::FolderLockResult::kBusy:
      return Refuse(lock, lock.Folder.View(), report);
  }
  host::HostPath resolved;
  switch (host::LockFolderOfFile(fileFolder, std::string(ConfigFileName).c_str(), lock, resolved)) {
    case host::FolderLockResult::kLocked: {
      const std::string_view whole = resolved.View();
      host::RemoveStaleTemporaryFiles(fileFolder, whole.substr(whole.rfind('/') + 1));
      return ClaimFileItself(lock, fileFolder, file, report);
    }
    case host::FolderLockResult::kUnavailable:
      return ClaimFileItself(lock, fileFolder, file, report);
    case host::FolderLockResult::kBusy:
      break;
  }
  // Nothing of this run is to hold the first folder either.
  host::UnlockFolder(lock);
  std::string where(lock.Folder.View());
  if (!fileFolder.Folder.Empty())
    where += " (the file in " + std::string(fileFolder.Folder.View()) + ")";
  return Refuse(fileFolder, where, report);
}

}  // namespace setup
