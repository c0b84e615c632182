#include "host/dos_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/dos_errors.h"
#include "host/emulator_drives.h"
#include "host/real_path.h"
#include "host/visible_text.h"

namespace host {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// DOS folds only the ASCII letters; bytes above 127 are compared as they are, which keeps
// host names in UTF-8 intact.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

void AppendSeparator(HostPath& path) {
  if (!path.Empty() && path.View().back() != '/') path.Append('/');
}

// Finds in `folder` an entry whose name equals `name` but for letter case, into best.
// Reads the folder with getdents64 into a buffer on the stack: opendir would take its
// buffer from the heap.
bool FindIgnoringCase(const char* folder, std::string_view name, char (&best)[256]) {
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool found = false;
  alignas(8) char buffer[8192];
  for (;;) {
    ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      std::string_view entryName(entry->d_name);
      if (!SameIgnoringCase(entryName, name)) continue;
      if (!found || std::strcmp(entry->d_name, best) < 0) {
        std::memcpy(best, entry->d_name, entryName.size() + 1);
        found = true;
      }
    }
  }
  close(fd);
  return found;
}

// Takes the last component off a path below a drive's folder, never any of the folder.
void DropLastComponent(HostPath& path, std::size_t rootLength) {
  const std::size_t slash = path.View().rfind('/');
  path.Truncate(slash == std::string_view::npos || slash < rootLength ? rootLength : slash);
}

}  // namespace

bool AppendEntryName(HostPath& path, std::string_view name) {
  const std::size_t folderLength = path.Length();
  const bool folderGiven = !path.Empty();
  AppendSeparator(path);
  const std::size_t nameAt = path.Length();
  path.Append(name);
  if (!path.Usable() || name.empty()) return false;
  struct stat st;
  if (lstat(path.CString(), &st) == 0) return true;

  // No entry of exactly that spelling: look through the folder.
  path.Truncate(folderLength);
  char best[256];
  bool found =
      name.size() < sizeof best && FindIgnoringCase(folderGiven ? path.CString() : ".", name, best);
  AppendSeparator(path);
  path.Truncate(nameAt);
  path.Append(found ? std::string_view(best) : name);
  return found;
}

namespace {

void DriveVariableName(char letter, char (&variable)[17]) {
  std::memcpy(variable, "MOXSETUP_DRIVE_?", sizeof variable);
  variable[sizeof variable - 2] = UpperAscii(letter);
}

}  // namespace

void AnchorDriveFolders() {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char variable[17];
    DriveVariableName(letter, variable);
    const char* folder = std::getenv(variable);
    if (folder == nullptr || folder[0] == '\0' || folder[0] == '/') continue;
    std::string absolute(here);
    if (absolute != "/") absolute += '/';
    absolute += folder;
    setenv(variable, absolute.c_str(), 1);
  }
}

std::vector<std::string> UnusableDriveFolders() {
  std::vector<std::string> lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string folder(DriveFolder(letter));
    if (folder.empty()) continue;
    struct stat st;
    const char* why = nullptr;
    if (stat(folder.c_str(), &st) != 0) {
      why = errno == ENOENT ? "which does not exist" : "which cannot be reached";
    } else if (!S_ISDIR(st.st_mode)) {
      why = "which is not a folder";
    }
    if (why == nullptr) continue;
    char variable[17];
    DriveVariableName(letter, variable);
    const char* fromVariable = std::getenv(variable);
    std::string line = "drive ";
    line += letter;
    line += ": ";
    line += fromVariable != nullptr && fromVariable[0] != '\0'
                ? std::string(variable) + "="
                : std::string("the emulator configuration mounts ");
    line += VisibleText(folder) + ", " + why;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string_view DriveFolder(char letter) {
  if (!IsLetter(letter)) return {};
  char variable[17];
  DriveVariableName(letter, variable);
  // The variable wins over the emulator's configuration; an empty one counts as unset.
  const char* variableFolder = std::getenv(variable);
  std::string_view folder = variableFolder != nullptr ? variableFolder : "";
  if (folder.empty()) folder = EmulatorDriveFolder(letter);
  return folder;
}

namespace {

// The drive whose folder holds the current folder `cwd` (the innermost, when one drive's
// folder lies inside another's): its folder goes into hostPath, and the current folder's
// place below it is returned, as host components (a part of cwd). Outside every drive
// hostPath is left empty: the current folder is the drive, with nothing below it.
std::string_view StartOnCurrentDrive(std::string_view cwd, HostPath& hostPath) {
  std::string_view below;
  std::size_t best = 0;
  bool found = false;
  char real[PATH_MAX];
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string_view folder = DriveFolder(letter);
    if (folder.empty() || folder.size() >= sizeof real) continue;
    char given[PATH_MAX];
    std::memcpy(given, folder.data(), folder.size());
    given[folder.size()] = '\0';
    if (RealPath(given, real) == nullptr) continue;
    std::string_view root(real);
    if (root == "/") root = "";
    const bool holds = cwd.substr(0, root.size()) == root &&
                       (cwd.size() == root.size() || cwd[root.size()] == '/');
    if (holds && (!found || root.size() > best)) {
      found = true;
      best = root.size();
      hostPath.Assign(folder);
      below = cwd.substr(root.size());
    }
  }
  return below;
}

// Appends the current folder's components below its drive's folder, which exist and are
// spelt as the host spells them. Returns how many there are.
int AppendCurrentFolder(HostPath& hostPath, std::string_view below) {
  int count = 0;
  while (!below.empty()) {
    while (!below.empty() && below.front() == '/') below.remove_prefix(1);
    std::size_t end = below.find('/');
    if (end == std::string_view::npos) end = below.size();
    if (end == 0) break;
    AppendSeparator(hostPath);
    hostPath.Append(below.substr(0, end));
    below.remove_prefix(end);
    ++count;
  }
  return count;
}

// Appends the components of the DOS path `rest`. `depth` components stand below the
// drive's root (whose host path is rootLength long) already, all of them existing. Names are
// matched on the disk only while every component before them exists.
void AppendDosComponents(HostPath& hostPath, std::string_view rest, std::size_t rootLength,
                         int depth) {
  int existing = depth;
  while (!rest.empty()) {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end == 0) break;
    std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end);
    // "." and ".." work on the DOS path itself, as DOS resolves them, so that no ".." can
    // lead out of the drive's folder: at the root it stays at the root.
    if (component == ".") continue;
    if (component == "..") {
      if (depth > 0) {
        DropLastComponent(hostPath, rootLength);
        existing = std::min(existing, --depth);
      }
      continue;
    }
    if (existing == depth) {
      if (AppendEntryName(hostPath, component)) ++existing;
    } else {
      AppendSeparator(hostPath);
      hostPath.Append(component);
    }
    ++depth;
  }
}

}  // namespace

int MapDosPath(std::string_view dosPath, HostPath& hostPath) {
  hostPath.Clear();
  if (dosPath.empty()) return kDosPathNotFound;

  std::string_view rest = dosPath;
  // The current folder's place on its drive, as host components below the drive's folder.
  std::string_view below;
  char here[PATH_MAX];
  const bool drive = dosPath.size() >= 2 && IsLetter(dosPath[0]) && dosPath[1] == ':';
  if (drive) {
    const std::string_view folder = DriveFolder(dosPath[0]);
    if (folder.empty()) return kDosPathNotFound;
    hostPath.Assign(folder);
    rest.remove_prefix(2);
  } else if (getcwd(here, sizeof here) != nullptr) {
    below = StartOnCurrentDrive(here, hostPath);
  }
  // A path that begins with a separator begins at the drive's root.
  if (IsSeparator(rest.empty() ? '\0' : rest.front())) below = {};
  const std::size_t rootLength = hostPath.Length();
  AppendDosComponents(hostPath, rest, rootLength, AppendCurrentFolder(hostPath, below));
  // A path that names a folder by a trailing separator keeps it, so the host, like DOS,
  // refuses to take it for a file.
  if (IsSeparator(dosPath.back()) && !hostPath.Empty()) AppendSeparator(hostPath);
  if (hostPath.Empty()) hostPath.Assign(".");
  return hostPath.Usable() ? kDosOk : kDosPathNotFound;
}

}  // namespace host
