// An advisory lock on a folder, so that one program at a time edits the files in it.
//
// The lock is flock() on a descriptor of the folder itself, opened for reading: it needs no
// write permission and puts no file into the folder, so a read-only folder is locked like
// any other, and the kernel drops it with the last descriptor, however the holder ends (a
// kill -9 included), so that no stale lock ever has to be cleared by hand. A flock lock
// carries no owner that a caller can ask for; the holder's process id is found in
// /proc/locks by the folder's device and inode.
#pragma once

#include "host/host_path.h"

namespace host {

struct FolderLock {
  int Descriptor = -1;  // the folder, open for as long as the lock is held
  HostPath Folder;      // the folder's absolute path, for messages; empty when unknown
  long Holder = 0;      // refused: the process that holds the lock, 0 when it cannot be told

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  bool Held() const { return Descriptor >= 0; }
};

enum class FolderLockResult {
  kLocked,       // held by this record until it is unlocked or the program ends
  kBusy,         // another open of the folder holds it: see Holder
  kUnavailable,  // the folder cannot be opened for reading, or takes no lock
};

// Takes the lock on the host folder without waiting.
FolderLockResult LockFolder(FolderLock& lock, const char* folder);

// Takes the lock on the folder of the file that `file` leads to through symbolic links
// (whose name goes into `resolved`), without waiting, unless that is the folder that `held`
// locks or tried to: a save replaces the file the link leads to, so two folders whose files
// lead to one are one file's editors. kUnavailable when there is nothing more to lock: the
// file does not exist, or lies in held's folder.
FolderLockResult LockFolderOfFile(FolderLock& lock, const char* file, const FolderLock& held,
                                  HostPath& resolved);

// Gives the lock up; harmless when none is held.
void UnlockFolder(FolderLock& lock);

}  // namespace host
