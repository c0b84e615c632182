#include "host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/real_path.h"

namespace host {

namespace {

// The process whose flock lock on the given file is in /proc/locks, or 0. Lines read
// "1: FLOCK  ADVISORY  WRITE 1234 fe:00:247066 0 EOF", the device as major:minor in hex; a
// process waiting for a lock has "->" before FLOCK and does not match.
long FindFlockHolder(const struct stat& st) {
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  long holder = 0;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    long pid = 0;
    unsigned deviceMajor = 0, deviceMinor = 0;
    unsigned long inode = 0;
    if (std::sscanf(line, "%*d: FLOCK %*s WRITE %ld %x:%x:%lu", &pid, &deviceMajor, &deviceMinor,
                    &inode) == 4 &&
        deviceMajor == major(st.st_dev) && deviceMinor == minor(st.st_dev) && inode == st.st_ino) {
      holder = pid;
    }
  }
  std::fclose(locks);
  return holder;
}

}  // namespace

FolderLock::~FolderLock() {
  UnlockFolder(*this);
}

namespace {

// The lock on the open descriptor fd, which the record keeps when it is taken and which is
// closed otherwise.
FolderLockResult TakeLock(FolderLock& lock, int fd) {
  int locked = 0;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    lock.Descriptor = fd;
    return FolderLockResult::kLocked;
  }
  const bool busy = errno == EWOULDBLOCK;
  struct stat st;
  if (busy && fstat(fd, &st) == 0) lock.Holder = FindFlockHolder(st);
  close(fd);
  return busy ? FolderLockResult::kBusy : FolderLockResult::kUnavailable;
}

void NameLocked(FolderLock& lock, const char* path) {
  UnlockFolder(lock);
  lock.Holder = 0;
  char resolved[PATH_MAX];
  if (RealPath(path, resolved) != nullptr) {
    lock.Folder.Assign(resolved);
  } else {
    lock.Folder.Clear();
  }
}

}  // namespace

FolderLockResult LockFolder(FolderLock& lock, const char* folder) {
  NameLocked(lock, folder);
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLockResult::kUnavailable;
  return TakeLock(lock, fd);
}

FolderLockResult LockFileItself(FolderLock& lock, const char* file) {
  NameLocked(lock, file);
  // A device is not even opened: opening some (a tape) does something.
  struct stat st;
  if (stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return FolderLockResult::kUnavailable;
  const int fd = open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FolderLockResult::kUnavailable;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FolderLockResult::kUnavailable;
  }
  return TakeLock(lock, fd);
}

FolderLockResult LockFolderOfFile(FolderLock& lock, const char* file, const FolderLock& held,
                                  HostPath& resolved) {
  UnlockFolder(lock);
  lock.Holder = 0;
  resolved.Clear();
  char path[PATH_MAX];
  if (RealPath(file, path) == nullptr) return FolderLockResult::kUnavailable;
  resolved.Assign(path);
  const std::string_view whole = resolved.View();
  const std::size_t slash = whole.rfind('/');
  const HostPath folder(whole.substr(0, slash == 0 ? 1 : slash));
  if (folder.View() == held.Folder.View()) return FolderLockResult::kUnavailable;
  return LockFolder(lock, folder.CString());
}

void UnlockFolder(FolderLock& lock) {
  // Closing the only descriptor of the open folder drops the lock.
  if (lock.Descriptor >= 0) close(lock.Descriptor);
  lock.Descriptor = -1;
}

}  // namespace host
