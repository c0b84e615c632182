#include "pc/dos_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/dos_errors.h"
#include "pc/dos_paths.h"
#include "pc/file_failure.h"

namespace pc {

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

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void Reset(DosFile& file) {
  file.descriptor = -1;
  file.folder = -1;
  file.writing = false;
  file.mode = 0;
  file.keepMode = false;
  file.name[0] = '\0';
  file.tempName[0] = '\0';
}

// Removes the temporary file of a created file and closes the record.
void Discard(DosFile& file) {
  CloseQuietly(file.descriptor);
  if (file.folder >= 0 && file.tempName[0] != '\0') unlinkat(file.folder, file.tempName, 0);
  CloseQuietly(file.folder);
  Reset(file);
}

// Called straight after the failing call, so errno is still its own.
int Fail(DosFile& file, int code) {
  NoteFileFailure(code, true, errno, file.path.view());
  Discard(file);
  file.failure = code;
  return code;
}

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
    suffix[i] = "0123456789abcdef"[mix & 15];
    mix >>= 4;
  }
  suffix[8] = '\0';
  // ".~" + name + "." + 8 characters stays within a host name's 255 bytes.
  std::size_t keep = std::min<std::size_t>(std::strlen(name), 255 - 2 - 1 - 8);
  std::memcpy(out, ".~", 2);
  std::memcpy(out + 2, name, keep);
  out[2 + keep] = '.';
  std::memcpy(out + 3 + keep, suffix, 9);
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
  const std::size_t slash = path.view().rfind('/');
  if (slash == std::string_view::npos) return true;
  HostPath folder(path.view().substr(0, slash == 0 ? 1 : slash));
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DosFile::~DosFile() {
  AbandonFile(*this);
}

int OpenForReading(DosFile& file, std::string_view dosPath) {
  AbandonFile(file);
  file.failure = 0;
  HostPath& path = file.path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) {
    NoteFileFailure(code, false, ENOENT, dosPath);
    return code;
  }
  // Non-blocking, so that a FIFO under the name cannot hang the program before it is
  // refused below.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    int code = DosErrorFromErrno(error, DosCall::kOpen);
    if (error == ENOENT && !FolderExists(path)) code = kDosPathNotFound;
    NoteFileFailure(code, false, error, path.view());
    return code;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    NoteFileFailure(kDosAccessDenied, false, S_ISDIR(st.st_mode) ? EISDIR : EACCES, path.view());
    return kDosAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.descriptor = fd;
  file.writing = false;
  return kDosOk;
}

int ReadBytes(DosFile& file, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (!file.open()) return kDosInvalidHandle;
  if (file.writing) return kDosAccessDenied;
  auto* bytes = static_cast<char*>(buffer);
  while (got < count) {
    ssize_t n = read(file.descriptor, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      const int code = DosErrorFromErrno(error, DosCall::kRead);
      NoteFileFailure(code, false, error, file.path.view());
      return code;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int CreateForWriting(DosFile& file, std::string_view dosPath) {
  AbandonFile(file);
  file.failure = 0;
  HostPath path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) {
    NoteFileFailure(code, true, ENOENT, dosPath);
    return code;
  }
  if (path.view().back() == '/') {  // names a folder
    NoteFileFailure(kDosAccessDenied, true, EISDIR, path.view());
    return kDosAccessDenied;
  }

  // Through a symbolic link the file it leads to is replaced, not the link.
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      realpath(path.c_str(), resolved) != nullptr) {
    path.Assign(resolved);
  }
  file.path = path;
  // Every refusal from here on: the record let go, the failure noted.
  auto refuse = [&file](int code, int error) {
    NoteFileFailure(code, true, error, file.path.view());
    CloseQuietly(file.folder);
    Reset(file);
    return code;
  };

  const std::string_view whole = path.view();
  const std::size_t slash = whole.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  if (name.size() >= sizeof file.name) return refuse(kDosPathNotFound, ENAMETOOLONG);
  std::memcpy(file.name, name.data(), name.size());
  file.name[name.size()] = '\0';
  if (slash == std::string_view::npos) {
    path.Assign(".");
  } else {
    path.Truncate(slash == 0 ? 1 : slash);
  }

  file.folder = OpenFolder(path.c_str());
  if (file.folder < 0) {
    // A missing folder is "path not found", not "file not found".
    const int error = errno;
    return refuse(error == ENOENT ? kDosPathNotFound : DosErrorFromErrno(error, DosCall::kOpen),
                  error);
  }

  if (fstatat(file.folder, file.name, &st, 0) == 0) {
    // The rename would put a file in place of a folder or a device, or replace a file the
    // user may not write because the folder happens to allow it: all refused up front.
    if (!S_ISREG(st.st_mode)) {
      return refuse(kDosAccessDenied, S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    } else if ((st.st_mode & 0222) == 0) {
      // No write bit at all is the DOS read-only attribute, which holds for every user;
      // the access check below would let the superuser through.
      return refuse(kDosAccessDenied, EACCES);
    } else if (faccessat(file.folder, file.name, W_OK, 0) != 0) {
      const int error = errno;
      return refuse(DosErrorFromErrno(error, DosCall::kOpen), error);
    }
    file.mode = st.st_mode & 07777;
    file.keepMode = true;
  } else if (errno != ENOENT) {
    const int error = errno;
    return refuse(DosErrorFromErrno(error, DosCall::kOpen), error);
  }

  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(file.tempName, file.name, attempt);
    file.descriptor =
        openat(file.folder, file.tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.descriptor >= 0 || errno != EEXIST) break;
  }
  if (file.descriptor < 0) {
    const int error = errno;
    file.tempName[0] = '\0';
    return refuse(DosErrorFromErrno(error, DosCall::kOpen), error);
  }
  if (file.keepMode) {
    // The owner and group go first: a change of owner clears the set-id bits. Either may be
    // refused to an ordinary user; the file is still saved, as the old run-time would.
    if (st.st_uid != geteuid() || st.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(file.descriptor, st.st_uid, st.st_gid);
    }
    fchmod(file.descriptor, static_cast<mode_t>(file.mode));
  }
  file.writing = true;
  return kDosOk;
}

int WriteBytes(DosFile& file, const void* data, std::size_t count) {
  if (file.failure != kDosOk) return file.failure;
  if (!file.open()) return kDosInvalidHandle;
  if (!file.writing) return kDosAccessDenied;
  FileSizeSignalIgnored guard;
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = write(file.descriptor, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int CloseFile(DosFile& file) {
  if (!file.open()) {
    int code = file.failure != kDosOk ? file.failure : kDosInvalidHandle;
    file.failure = kDosOk;
    return code;
  }
  if (!file.writing) {
    int fd = file.descriptor;
    Reset(file);
    return close(fd) == 0 ? kDosOk : DosErrorFromErrno(errno, DosCall::kRead);
  }
  {
    FileSizeSignalIgnored guard;
    if (fsync(file.descriptor) != 0) return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
  }
  // Some file systems report a lost write only when the file is closed.
  int fd = file.descriptor;
  file.descriptor = -1;
  if (close(fd) != 0 && errno != EINTR) {
    return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
  }
  if (renameat(file.folder, file.tempName, file.folder, file.name) != 0) {
    return Fail(file, DosErrorFromErrno(errno, DosCall::kWrite));
  }
  // The new name is on the disk only once the folder is; a folder opened for search only
  // cannot be flushed, and the file itself is safe either way.
  fsync(file.folder);
  CloseQuietly(file.folder);
  Reset(file);
  file.failure = kDosOk;
  return kDosOk;
}

void AbandonFile(DosFile& file) {
  if (file.writing) {
    Discard(file);
  } else {
    CloseQuietly(file.descriptor);
    Reset(file);
  }
  file.failure = kDosOk;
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
  return stat(path.c_str(), &st) == 0;
}

int MakeDirectory(std::string_view dosPath) {
  HostPath path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) return code;
  if (mkdir(path.c_str(), 0777) != 0) return DosErrorFromErrno(errno, DosCall::kMakeDirectory);
  return kDosOk;
}

int CheckMakeDirectory(std::string_view dosPath) {
  HostPath path;
  if (int code = MapDosPath(dosPath, path); code != kDosOk) return code;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return DosErrorFromErrno(EEXIST, DosCall::kMakeDirectory);
  std::string_view whole = path.view();
  while (whole.size() > 1 && whole.back() == '/') whole.remove_suffix(1);
  const std::size_t slash = whole.rfind('/');
  const HostPath parent(slash == std::string_view::npos ? std::string_view(".")
                                                        : whole.substr(0, slash == 0 ? 1 : slash));
  if (stat(parent.c_str(), &st) != 0) return DosErrorFromErrno(errno, DosCall::kMakeDirectory);
  if (!S_ISDIR(st.st_mode)) return kDosPathNotFound;
  if (access(parent.c_str(), W_OK | X_OK) != 0) {
    return DosErrorFromErrno(errno, DosCall::kMakeDirectory);
  }
  return kDosOk;
}

}  // namespace pc
