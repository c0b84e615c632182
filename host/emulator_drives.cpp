#include "host/emulator_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/file_failure.h"

namespace host {

namespace {

// The drives of the emulator's configuration taken for this run, which the DOS paths fall
// back on for a drive with no variable of its own.
EmulatorDrives inUse;

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Walks a command line as the shell splits it into words (double quotes group blanks into
// a word and are dropped): onCharacter(c) for each character of a word, onEnd() at the end
// of each word; either stops the walk by returning false.
template <typename OnCharacter, typename OnEnd>
void WalkWords(std::string_view line, OnCharacter onCharacter, OnEnd onEnd) {
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (IsBlank(c) && !quoted) {
      if (inWord && !onEnd()) return;
      inWord = false;
    } else {
      inWord = true;
      if (!onCharacter(c)) return;
    }
  }
  if (inWord) onEnd();
}

// The words of a command line.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  // A mount line has a handful of words: one allocation for them all.
  words.reserve(8);
  std::string word;
  WalkWords(
      line,
      [&word](char c) {
        word += c;
        return true;
      },
      [&words, &word] {
        words.push_back(word);
        word.clear();
        return true;
      });
  return words;
}

// Whether the first of the line's Words is `word`, without regard to case; makes no word,
// as most lines of the section are other commands.
bool FirstWordIs(std::string_view line, std::string_view word) {
  std::size_t matched = 0;
  bool same = true, ended = false;
  WalkWords(
      line,
      [&](char c) {
        same = matched < word.size() && LowerAscii(c) == LowerAscii(word[matched]);
        ++matched;
        return same;
      },
      [&ended] {
        ended = true;
        return false;
      });
  return same && ended && matched == word.size();
}

// The options of `mount` that take a value; every other option stands alone.
bool TakesValue(std::string_view option) {
  for (std::string_view o : {"-t", "-label", "-freesize", "-size", "-usecd"}) {
    if (SameWord(option, o)) return true;
  }
  return false;
}

// The drive's index 0-25 for "c" or "C:", or -1.
int DriveIndex(std::string_view word) {
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return -1;
  const char c = LowerAscii(word[0]);
  return (c >= 'a' && c <= 'z') ? c - 'a' : -1;
}

// Expands ~ before the test for a relative path, since the expansion normally makes the path
// absolute. When the home folder is not found, the ~ stays and the path is joined to configFolder
// like any relative one.
std::string HostFolder(std::string path, std::string_view configFolder) {
  if (!path.empty() && path[0] == '~') {
    const std::size_t slash = path.find('/');
    const std::string user =
        path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const char* home = nullptr;
    if (user.empty()) {
      home = std::getenv("HOME");
    } else if (const passwd* entry = getpwnam(user.c_str())) {
      home = entry->pw_dir;
    }
    if (home != nullptr) {
      // Only the part before the slash is replaced: "~/dos files" with HOME=/home/bbs becomes
      // "/home/bbs/dos files".
      path.replace(0, slash == std::string::npos ? path.size() : slash, home);
    }
  }
  if (!path.empty() && path[0] != '/' && !configFolder.empty()) {
    std::string joined(configFolder);
    if (joined.back() != '/') joined += '/';
    path = joined + path;
  }
  return path;
}

void ApplyMount(const std::vector<std::string>& words, std::string_view configFolder,
                EmulatorDrives& drives) {
  std::vector<std::string_view> operands;
  operands.reserve(words.size());
  std::string_view type;
  bool release = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word.size() > 1 && word[0] == '-') {
      if (SameWord(word, "-u")) release = true;
      if (TakesValue(word) && i + 1 < words.size()) {
        if (SameWord(word, "-t")) type = words[i + 1];
        ++i;
      }
      continue;
    }
    operands.push_back(word);
  }
  if (operands.empty()) return;
  const int drive = DriveIndex(operands[0]);
  if (drive < 0) return;
  std::string& folder = drives.Folders[static_cast<std::size_t>(drive)];
  if (release) {
    folder.clear();
    return;
  }
  if (operands.size() < 2 || operands[1].empty()) return;
  if (!type.empty() && !SameWord(type, "dir")) return;
  if (!folder.empty()) return;  // the emulator refuses to mount a drive twice
  folder = HostFolder(std::string(operands[1]), configFolder);
}

}  // namespace

EmulatorDrives ParseEmulatorDrives(std::string_view configText, std::string_view configFolder) {
  EmulatorDrives drives;
  bool autoexec = false;
  while (!configText.empty()) {
    const std::size_t end = configText.find('\n');
    std::string_view line = Trimmed(configText.substr(0, end));
    configText.remove_prefix(end == std::string_view::npos ? configText.size() : end + 1);
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      autoexec = close != std::string_view::npos &&
                 SameWord(Trimmed(line.substr(1, close - 1)), "autoexec");
      continue;
    }
    if (!autoexec || line.empty() || line.front() == '#') continue;
    // "@" only keeps the batch line from being echoed.
    while (!line.empty() && (line.front() == '@' || IsBlank(line.front()))) line.remove_prefix(1);
    if (FirstWordIs(line, "mount")) ApplyMount(Words(line), configFolder, drives);
  }
  return drives;
}

int LoadEmulatorDrives(std::string_view configPath) {
  const std::string path(configPath);
  if (path.empty()) return ENOENT;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile;
    close(fd);
    return error;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The size is only a first answer: the file may grow while it is read.
  std::string text;
  char buffer[4096];
  int failure = 0;
  while (failure == 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kLargestEmulatorConfig) failure = kFileTooLarge;
  }
  close(fd);
  if (failure != 0) return failure;

  std::string folder;
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) folder = path.substr(0, slash == 0 ? 1 : slash);
  if (folder.empty() || folder[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) {
      folder = folder.empty() ? std::string(here) : std::string(here) + "/" + folder;
    }
  }
  SetEmulatorDrives(ParseEmulatorDrives(text, folder));
  return 0;
}

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

// The version in a name dosbox-VERSION.conf, which begins with a digit; empty for any other
// name (dosbox.conf, a backup dosbox-0.74-3.conf~).
std::string_view VersionInName(std::string_view name) {
  constexpr std::string_view kPrefix = "dosbox-", kSuffix = ".conf";
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return {};
  }
  const std::string_view version =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  return version.front() >= '0' && version.front() <= '9' ? version : std::string_view();
}

}  // namespace

int FindDosboxConfig(std::string& path) {
  const std::string home = HomeFolder();
  std::string folder = (home == "/" ? std::string() : home) + "/.dosbox";
  path = folder;
  if (home.empty()) return ENOENT;
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return ENOENT;
  std::string best;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    const std::string_view version = VersionInName(name);
    if (version.empty()) continue;
    struct stat st;
    if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (best.empty() ||
        strverscmp(std::string(version).c_str(), std::string(VersionInName(best)).c_str()) > 0) {
      best = name;
    }
  }
  closedir(entries);
  if (best.empty()) return ENOENT;
  path = folder + "/" + best;
  return 0;
}

bool EmulatorDrivesHold(std::string_view folder) {
  char* real = realpath(std::string(folder).c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string place = real;
  std::free(real);
  for (const std::string& drive : inUse.Folders) {
    if (drive.empty()) continue;
    char* driveReal = realpath(drive.c_str(), nullptr);
    if (driveReal == nullptr) continue;
    std::string root = driveReal;
    std::free(driveReal);
    if (root.back() != '/') root += '/';
    if ((place + '/').compare(0, root.size(), root) == 0) return true;
  }
  return false;
}

void SetEmulatorDrives(const EmulatorDrives& drives) {
  inUse = drives;
}

std::string_view EmulatorDriveFolder(char letter) {
  const char c = LowerAscii(letter);
  if (c < 'a' || c > 'z') return {};
  return inUse.Folders[static_cast<std::size_t>(c - 'a')];
}

}  // namespace host
