#include "host/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "host/dos_errors.h"
#include "host/dos_paths.h"
#include "host/file_failure.h"
#include "host/real_path.h"

namespace host {

namespace {

// A write past the file-size limit raises SIGXFSZ, whose default action ends the program
// with the temporary file left behind; ignored, the write fails with EFBIG instead and the
// caller gets its DOS code.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

int HostChangeMode(int descriptor, unsigned mode) {
  return fchmod(descriptor, static_cast<mode_t>(mode));
}

ChangeModeCall changeMode = HostChangeMode;

int HostSync(int descriptor) {
  return fsync(descriptor);
}

SyncCall syncFile = HostSync;

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void Reset(DosFile& file) {
  file.Descriptor = -1;
  file.Folder = -1;
  file.Writing = false;
  file.KeepMode = false;
  file.InPlace = false;
  std::vector<char>().swap(file.Pending);
  file.Name[0] = '\0';
  file.TempName[0] = '\0';
}

// Removes the temporary file of a created file and closes the record.
void Discard(DosFile& file) {
  CloseQuietly(file.Descriptor);
  if (file.Folder >= 0 && file.TempName[0] != '\0') unlinkat(file.Folder, file.TempName, 0);
  CloseQuietly(file.Folder);
  Reset(file);
}

// Called straight after the failing call, so errno is still its own.
int Fail(DosFile& file, int code) {
  NoteFileFailure(code, true, errno, file.Path.View());
  Discard(file);
  file.Failure = code;
  return code;
}

// What a temporary file's name keeps of the target's: ".~" + name + "." + 8 characters
// stays within a host name's 255 bytes.
constexpr std::size_t kTempNameKeep = 255 - 2 - 1 - 8;
constexpr std::string_view kTempDigits = "0123456789abcdef";

// A name for the temporary file next to the target: hidden, recognisably the target's, and
// unique enough that O_EXCL rarely has to try again.
void MakeTempName(char (&out)[256], const char* name, unsigned attempt) {
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                      (static_cast<unsigned long>(getpid()) << 16) ^ (++counter * 2654435761u) ^
                      attempt;
  char suffix[16];
  for (int i = 0; i < 8; ++i) {
    suffix[i] = kTempDigits[mix & 15];
    mix >>= 4;
  }
  suffix[8] = '\0';
  std::size_t keep = std::min(std::strlen(name), kTempNameKeep);
  std::memcpy(out, ".~", 2);
  std::memcpy(out + 2, name, keep);
  out[2 + keep] = '.';
  std::memcpy(out + 3 + keep, suffix, 9);
}

bool Interrupted(ssize_t n) {
  return n < 0 && errno == EINTR;
}

// Writes all count bytes at offset; false with errno on a failure.
bool WriteAt(int fd, const char* bytes, std::size_t count, off_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pwrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (Interrupted(n)) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies count bytes from offset `from` of one file to offset `to` of another, in the
// kernel where it can, otherwise through a buffer of fixed size: the length of a file's
// tail never decides how much memory the copy takes. False with errno on a failure.
bool CopyRange(int in, off_t from, int out, off_t to, off_t count) {
  bool inKernel = true;
  while (count > 0) {
    if (inKernel) {
      loff_t inAt = from, outAt = to;
      const ssize_t n = copy_file_range(in, &inAt, out, &outAt, static_cast<std::size_t>(count), 0);
      if (Interrupted(n)) continue;
      if (n > 0) {
        from += n;
        to += n;
        count -= n;
        continue;
      }
      if (n == 0) {  // the file ended early
        errno = EIO;
        return false;
      }
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
      inKernel = false;
    }
    char buffer[64 * 1024];
    const ssize_t n =
        pread(in, buffer, static_cast<std::size_t>(std::min<off_t>(count, sizeof buffer)), from);
    if (Interrupted(n)) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    if (!WriteAt(out, buffer, static_cast<std::size_t>(n), to)) return false;
    from += n;
    to += n;
    count -= n;
  }
  return true;
}

// An unnamed file for a copy of a file's tail, readable by its maker alone, gone with its
// descriptor; -1 with errno when none can be made.
int OpenUnnamedFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] != '/') folder = "/tmp";
  int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  char name[PATH_MAX];
  if (std::snprintf(name, sizeof name, "%s/.~moxel-tail.XXXXXX", folder) >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  fd = mkostemp(name, O_CLOEXEC);
  if (fd >= 0) unlink(name);
  return fd;
}

// What the in-place rewrite of a file needs to put the old content back: the old bytes that
// the new ones overwrite (no more than the new content's length), and a copy of the tail
// past them, which the cut to the new length takes away.
class OldContent {
 public:
  OldContent() = default;
  OldContent(const OldContent&) = delete;
  OldContent& operator=(const OldContent&) = delete;
  ~OldContent() {
    if (tail_ >= 0) close(tail_);
  }

  // Keeps what a rewrite of fd with newLength bytes would lose. Returns the DOS code.
  int Keep(int fd, std::size_t newLength) {
    struct stat st;
    if (fstat(fd, &st) != 0) return DosErrorFromErrno(errno, DosCall::kRead);
    size_ = st.st_size;
    const std::size_t overwritten =
        static_cast<std::size_t>(std::min<off_t>(size_, static_cast<off_t>(newLength)));
    try {
      head_.resize(overwritten);
    } catch (const std::bad_alloc&) {
      return kDosNotEnoughMemory;
    }
    std::size_t got = 0;
    while (got < overwritten) {
      const ssize_t n = pread(fd, head_.data() + got, overwritten - got, static_cast<off_t>(got));
      if (Interrupted(n)) continue;
      if (n < 0) return DosErrorFromErrno(errno, DosCall::kRead);
      if (n == 0) break;  // shorter than it said: what is there is all there is
      got += static_cast<std::size_t>(n);
    }
    head_.resize(got);
    tailAt_ = static_cast<off_t>(got);
    if (size_ > tailAt_) {
      tail_ = OpenUnnamedFile();
      // Nothing is written yet: the save is refused, as a disk too full for the copy would
      // be for the file's own bytes.
      if (tail_ < 0 || !CopyRange(fd, tailAt_, tail_, 0, size_ - tailAt_)) return kDosWriteFault;
    }
    return kDosOk;
  }

  // Puts the old content back, as far as the file lets it.
  void PutBack(int fd) const {
    WriteAt(fd, head_.data(), head_.size(), 0);
    if (tail_ >= 0) CopyRange(tail_, 0, fd, tailAt_, size_ - tailAt_);
    if (ftruncate(fd, size_) == 0) syncFile(fd);
  }

 private:
  std::vector<char> head_;
  off_t size_ = 0;
  off_t tailAt_ = 0;
  int tail_ = -1;
};

// The new content over the old in the same file, on the disk.
//
// The new bytes go over the old first and the file is cut to their length after: a program
// ended between the two (a kill, a power cut) leaves the new content followed by the old
// file's tail. MOXEL.CFG, the file rewritten so, is read to its 36th line only, by this
// program and by the archive processor, so the values read are the new ones. Cut first, the
// same window would leave a short or empty file and every setting lost; and no order of the
// two is safer in every window, as the writing itself can be cut off in either.
//
// What the rewrite loses is kept first and put back when any step fails, so that a failure
// leaves the file as it was; only an end of the program in the middle can leave it
// half-written, the price of a file that is not replaced.
int RewriteInPlace(int fd, const std::vector<char>& content) {
  // The copy of the tail is a write too, which a file-size limit may stop.
  FileSizeSignalIgnored guard;
  OldContent old;
  if (int code = old.Keep(fd, content.size()); code != kDosOk) return code;
  const bool written = WriteAt(fd, content.data(), content.size(), 0) && syncFile(fd) == 0 &&
                       ftruncate(fd, static_cast<off_t>(content.size())) == 0 && syncFile(fd) == 0;
  if (written) return kDosOk;
  // The first failure is the one to report, whatever the way back gives.
  const int error = errno;
  old.PutBack(fd);
  errno = error;  // the reason that the failure note gives
  return DosErrorFromErrno(error, DosCall::kWrite);
}

// Gives the replacing file the old one's owner, group and permission bits, before anything
// is written to it. Owner and group go first: a change of owner clears the set-id bits. An
// ordinary user may give a file neither to another user nor to a group he is not in; the
// file is then his, and when its group could not be kept either, the group it has gets no
// more than others had, so that nobody may read it who could not read the old one.
int GiveOldAttributes(int descriptor, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
      mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
    }
  }
  // Saved with wider bits than the old file, the settings would be open to others.
  return changeMode(descriptor, mode) == 0 ? kDosOk : kDosAccessDenied;
}

// Whether entry is a name that MakeTempName gives for a target called name, in any case.
bool IsTempNameOf(std::string_view entry, std::string_view name) {
  name = name.substr(0, std::min(name.size(), kTempNameKeep));
  if (entry.size() != 2 + name.size() + 1 + 8 || entry.substr(0, 2) != ".~" ||
      entry[2 + name.size()] != '.') {
    return false;
  }
  if (strncasecmp(entry.data() + 2, name.data(), name.size()) != 0) return false;
  for (char c : entry.substr(3 + name.size())) {
    if (kTempDigits.find(c) == std::string_view::npos) return false;
  }
  return true;
}

int OpenFolder(const char* folder) {
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written and searched but not listed still takes a new file.
  if (fd < 0 && errno == EACCES) fd = open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// Whether the folder part of the path exists: DOS tells a missing folder (3) from a
// missing file (2).
bool FolderExists(const HostPath& path) {
  const std::size_t slash = path.View().rfind('/');
  if (slash == std::string_view::npos) return true;
  HostPath folder(path.View().substr(0, slash == 0 ? 1 : slash));
  struct stat st;
  return stat(folder.CString(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host file that a created file replaces: the DOS path mapped, a folder refused, and
// through a symbolic link the file it leads to, which is replaced instead of the link.
int ResolveTarget(std::string_view dosPath, HostPath& path) {
  if (int code = MapDosPath(dosPath, path); code != kDosOk) {
    NoteFileFailure(code, true, ENOENT, dosPath);
    return code;
  }
  if (path.View().back() == '/') {  // names a folder
    NoteFileFailure(kDosAccessDenied, true, EISDIR, path.View());
    return kDosAccessDenied;
  }
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.CString(), &st) == 0 && S_ISLNK(st.st_mode) &&
      RealPath(path.CString(), resolved) != nullptr) {
    path.Assign(resolved);
  }
  return kDosOk;
}

// Every refusal once the record names its target: the record let go, the failure noted.
int RefuseCreate(DosFile& file, int code, int error) {
  NoteFileFailure(code, true, error, file.Path.View());
  CloseQuietly(file.Folder);
  Reset(file);
  return code;
}

// The target's name into the record, and its folder opened, to be held until the rename.
int OpenTargetFolder(DosFile& file) {
  const std::string_view whole = file.Path.View();
  const std::size_t slash = whole.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  if (name.size() >= sizeof file.Name) return RefuseCreate(file, kDosPathNotFound, ENAMETOOLONG);
  std::memcpy(file.Name, name.data(), name.size());
  file.Name[name.size()] = '\0';
  const HostPath folder(slash == std::string_view::npos ? "."
                                                        : whole.substr(0, slash == 0 ? 1 : slash));
  file.Folder = OpenFolder(folder.CString());
  if (file.Folder < 0) {
    // A missing folder is "path not found", not "file not found".
    const int error = errno;
    return RefuseCreate(
        file, error == ENOENT ? kDosPathNotFound : DosErrorFromErrno(error, DosCall::kOpen), error);
  }
  return kDosOk;
}

// An existing target, whose status goes into `st`, must be a plain file the user may write:
// its owner and mode are then kept. No target at all is a new file.
int CheckExistingTarget(DosFile& file, struct stat& st) {
  if (fstatat(file.Folder, file.Name, &st, 0) == 0) {
    // The rename would put a file in place of a folder or a device, or replace a file the
    // user may not write because the folder happens to allow it: all refused up front.
    if (!S_ISREG(st.st_mode)) {
      return RefuseCreate(file, kDosAccessDenied, S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile);
    } else if ((st.st_mode & 0222) == 0) {
      // No write bit at all is the DOS read-only attribute, which holds for every user;
      // the access check below would let the superuser through.
      return RefuseCreate(file, kDosAccessDenied, EACCES);
    } else if (faccessat(file.Folder, file.Name, W_OK, 0) != 0) {
      const int error = errno;
      return RefuseCreate(file, DosErrorFromErrno(error, DosCall::kOpen), error);
    }
    file.KeepMode = true;
  } else if (errno != ENOENT) {
    const int error = errno;
    return RefuseCreate(file, DosErrorFromErrno(error, DosCall::kOpen), error);
  }
  return kDosOk;
}

// The target itself, to be rewritten in place at the close.
int OpenInPlace(DosFile& file) {
  file.Descriptor = openat(file.Folder, file.Name, O_RDWR | O_CLOEXEC);
  if (file.Descriptor < 0) {
    const int error = errno;
    return RefuseCreate(file, DosErrorFromErrno(error, DosCall::kOpen), error);
  }
  CloseQuietly(file.Folder);
  file.InPlace = true;
  return kDosOk;
}

// The temporary file beside the target, which the close renames over it; where the folder
// takes no new file, the target itself, rewritten in place at the close. `old` is the
// status of the target that is kept.
int OpenReplacement(DosFile& file, const struct stat& old) {
  // A file of more than one name is the same file under each of them: a new file in its
  // place would leave the other names with the old content.
  if (file.KeepMode && old.st_nlink > 1) return OpenInPlace(file);
  // A file that replaces another is its maker's alone until it has the old one's mode: the
  // old file may be readable by fewer. A new file is made as any editor makes one.
  const mode_t createMode = file.KeepMode ? 0600 : 0666;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(file.TempName, file.Name, attempt);
    file.Descriptor =
        openat(file.Folder, file.TempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (file.Descriptor >= 0 || errno != EEXIST) break;
  }
  if (file.Descriptor < 0) {
    int error = errno;
    file.TempName[0] = '\0';
    // The folder takes no new file, but the file itself may be written (checked above):
    // it is rewritten in place at the close, as the DOS "create or truncate" would.
    if (file.KeepMode && (error == EACCES || error == EPERM)) return OpenInPlace(file);
    return RefuseCreate(file, DosErrorFromErrno(error, DosCall::kOpen), error);
  }
  if (file.KeepMode) {
    if (int code = GiveOldAttributes(file.Descriptor, old); code != kDosOk) {
      NoteFileFailure(code, true, errno, file.Path.View());
      Discard(file);
      return code;
    }
  }
  return kDosOk;
}

}  // namespace

DosFile::~DosFile() {
  AbandonFile(*this);
}

int OpenForReading(DosFile& file, std::string_view dosPath) {
  AbandonFile(file);
  file.Failure = 0;
  HostPath& path = file.Path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) {
    NoteFileFailure(code, false, ENOENT, dosPath);
    return code;
  }
  // Non-blocking, so that a FIFO under the name cannot hang the program before it is
  // refused below.
  int fd = open(path.CString(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    int code = DosErrorFromErrno(error, DosCall::kOpen);
    if (error == ENOENT && !FolderExists(path)) code = kDosPathNotFound;
    NoteFileFailure(code, false, error, path.View());
    return code;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    NoteFileFailure(kDosAccessDenied, false, S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile,
                    path.View());
    return kDosAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.Descriptor = fd;
  file.Writing = false;
  return kDosOk;
}

int ReadBytes(DosFile& file, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (!file.IsOpen()) return kDosInvalidHandle;
  if (file.Writing) return kDosAccessDenied;
  auto* bytes = static_cast<char*>(buffer);
  while (got < count) {
    ssize_t n = read(file.Descriptor, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      const int code = DosErrorFromErrno(error, DosCall::kRead);
      NoteFileFailure(code, false, error, file.Path.View());
      return code;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

std::uint64_t FileSize(const DosFile& file) {
  struct stat st {};
  if (!file.IsOpen() || fstat(file.Descriptor, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

namespace {

// What a save and its check both do first: the target resolved, its folder opened and what
// stands there under its name checked.
int PrepareTarget(DosFile& file, std::string_view dosPath, struct stat& st) {
  HostPath path;
  if (int code = ResolveTarget(dosPath, path); code != kDosOk) return code;
  file.Path = path;
  if (int code = OpenTargetFolder(file); code != kDosOk) return code;
  return CheckExistingTarget(file, st);
}

}  // namespace

int CreateForWriting(DosFile& file, std::string_view dosPath) {
  AbandonFile(file);
  file.Failure = 0;
  struct stat st {};
  if (int code = PrepareTarget(file, dosPath, st); code != kDosOk) return code;
  if (int code = OpenReplacement(file, st); code != kDosOk) return code;
  file.Writing = true;
  return kDosOk;
}

int CheckCreateForWriting(std::string_view dosPath) {
  DosFile file;
  struct stat st {};
  if (int code = PrepareTarget(file, dosPath, st); code != kDosOk) return code;
  // A new file needs a folder that takes one; an existing file that may be written is saved
  // whatever its folder allows.
  if (!file.KeepMode && faccessat(file.Folder, ".", W_OK | X_OK, 0) != 0) {
    const int error = errno;
    return RefuseCreate(file, DosErrorFromErrno(error, DosCall::kOpen), error);
  }
  CloseQuietly(file.Folder);
  Reset(file);
  return kDosOk;
}

int WriteBytes(DosFile& file, const void* data, std::size_t count) {
  if (file.Failure != kDosOk) return file.Failure;
  if (!file.IsOpen()) return kDosInvalidHandle;
  if (!file.Writing) return kDosAccessDenied;
  const auto* bytes = static_cast<const char*>(data);
  if (file.InPlace) {
    try {
      file.Pending.insert(file.Pending.end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
      return Fail(file, kDosNotEnoughMemory);
    }
    return kDosOk;
  }
  FileSizeSignalIgnored guard;
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = write(file.Descriptor, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

namespace {

// A created file rewritten in place: its whole new content written over the old.
int CloseRewrittenInPlace(DosFile& file) {
  int code = RewriteInPlace(file.Descriptor, file.Pending);
  if (code != kDosOk) return Fail(file, code);
  int fd = file.Descriptor;
  Reset(file);
  file.Failure = kDosOk;
  return close(fd) == 0 || errno == EINTR ? kDosOk : DosErrorFromErrno(errno, DosCall::kWrite);
}

// A created file's temporary file, on the disk and closed, renamed over the target.
int PutReplacementInPlace(DosFile& file) {
  {
    FileSizeSignalIgnored guard;
    if (syncFile(file.Descriptor) != 0) {
      return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
    }
  }
  // Some file systems report a lost write only when the file is closed.
  int fd = file.Descriptor;
  file.Descriptor = -1;
  if (close(fd) != 0 && errno != EINTR) {
    return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
  }
  if (renameat(file.Folder, file.TempName, file.Folder, file.Name) != 0) {
    return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
  }
  // The new name is on the disk only once the folder is; a folder opened for search only
  // cannot be flushed, and the file itself is safe either way.
  syncFile(file.Folder);
  CloseQuietly(file.Folder);
  Reset(file);
  file.Failure = kDosOk;
  return kDosOk;
}

}  // namespace

int CloseFile(DosFile& file) {
  if (!file.IsOpen()) {
    int code = file.Failure != kDosOk ? file.Failure : kDosInvalidHandle;
    file.Failure = kDosOk;
    return code;
  }
  if (!file.Writing) {
    int fd = file.Descriptor;
    Reset(file);
    return close(fd) == 0 ? kDosOk : DosErrorFromErrno(errno, DosCall::kRead);
  }
  return file.InPlace ? CloseRewrittenInPlace(file) : PutReplacementInPlace(file);
}

void AbandonFile(DosFile& file) {
  if (file.Writing) {
    Discard(file);
  } else {
    CloseQuietly(file.Descriptor);
    Reset(file);
  }
  file.Failure = kDosOk;
}

int RemoveStaleTemporaryFiles(const FolderLock& lock, std::string_view name) {
  if (!lock.Held() || name.empty()) return 0;
  // A descriptor of its own: reading the folder moves the offset of the one it is read by.
  const int fd = openat(lock.Descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    close(fd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = readdir(folder)) {
    if (!IsTempNameOf(entry->d_name, name)) continue;
    // Only what a save makes: a folder, a link or a device of such a name is somebody's.
    struct stat st;
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    if (unlinkat(fd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(folder);
  return removed;
}

SyncCall SetSyncCall(SyncCall call) {
  SyncCall previous = syncFile;
  syncFile = call != nullptr ? call : HostSync;
  return previous;
}

ChangeModeCall SetChangeModeCall(ChangeModeCall call) {
  ChangeModeCall previous = changeMode;
  changeMode = call != nullptr ? call : HostChangeMode;
  return previous;
}

bool EntryExists(std::string_view dosPath) {
  // A drive's root directory has no directory entry of its own on DOS: "C:" and "C:\" name
  // nothing that a search finds, whatever the drive holds.
  const bool driveRoot = dosPath.size() >= 2 && dosPath.size() <= 3 && dosPath[1] == ':' &&
                         (dosPath.size() == 2 || dosPath[2] == '\\' || dosPath[2] == '/');
  if (driveRoot) return false;
  HostPath path;
  if (MapDosPath(dosPath, path) != kDosOk) return false;
  struct stat st;
  return stat(path.CString(), &st) == 0;
}

int MakeDirectory(std::string_view dosPath) {
  HostPath path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) return code;
  if (mkdir(path.CString(), 0777) != 0) return DosErrorFromErrno(errno, DosCall::kMakeDirectory);
  return kDosOk;
}

int CheckMakeDirectory(std::string_view dosPath) {
  HostPath path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) return code;
  struct stat st;
  if (lstat(path.CString(), &st) == 0) return DosErrorFromErrno(EEXIST, DosCall::kMakeDirectory);
  std::string_view whole = path.View();
  while (whole.size() > 1 && whole.back() == '/') whole.remove_suffix(1);
  const std::size_t slash = whole.rfind('/');
  const HostPath parent(slash == std::string_view::npos ? std::string_view(".")
                                                        : whole.substr(0, slash == 0 ? 1 : slash));
  if (stat(parent.CString(), &st) != 0) return DosErrorFromErrno(errno, DosCall::kMakeDirectory);
  if (!S_ISDIR(st.st_mode)) return kDosPathNotFound;
  if (access(parent.CString(), W_OK | X_OK) != 0) {
    return DosErrorFromErrno(errno, DosCall::kMakeDirectory);
  }
  return kDosOk;
}

}  // namespace host
