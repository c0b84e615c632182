// An advisory lock on a folder, so that one program at a time edits the files in it.
//
// The lock is flock() on a descriptor of the folder itself, opened for reading: it needs no
// write permission and puts no file into the folder, so a read-only folder is locked like
// any other, and the kernel drops it with the last descriptor, however the holder ends (a
// kill -9 included), so that no stale lock ever has to be cleared by hand. A flock lock
// carries no owner that a caller can ask for; the holder's process id is found in
// /proc/locks by the folder's device and inode. A file is locked the same way, on a descriptor
// of its own, so that the lock follows the file and not its name.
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

// Takes the lock on the file itself (its device and inode, whatever its name), without
// waiting: every hard link of one file then has one editor, as a save of such a file
// rewrites it in place and every name sees it. The record's Folder is the file's absolute
// path. kUnavailable when there is no regular file to lock (none, a folder, a device, a
// FIFO, which is never opened in a way that waits) or it cannot be opened for reading.
FolderLockResult LockFileItself(FolderLock& lock, const char* file);

// Gives the lock up; harmless when none is held.
void UnlockFolder(FolderLock& lock);

}  // namespace host
