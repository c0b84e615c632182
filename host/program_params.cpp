#include "host/program_params.h"

#include <unistd.h>

#include <cstdio>

#include "host/host_path.h"

namespace host {

namespace {

int argumentCount = 0;
char** argumentValues = nullptr;
int paramCount = 0;
HostPath ownPath;

bool SeparatesWords(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Where the last word found lies, so that reading the words in order scans the arguments
// once, however many separators a caller packs between them.
struct WordCursor {
  int Found = 0;     // words before the place below
  int Argument = 1;  // the argument the place lies in
  std::size_t Offset = 0;
} cursor;

// Word `wanted` (from 1) of the arguments joined into one command tail, or the number of
// words when there are fewer. The space that the join puts between two arguments separates
// words like any other, so no word runs from one argument into the next and each argument
// can be split on its own.
int FindWord(int wanted, std::string_view& word) {
  if (wanted <= cursor.Found) cursor = WordCursor{};
  for (; cursor.Argument <= argumentCount && argumentValues != nullptr;
       ++cursor.Argument, cursor.Offset = 0) {
    if (argumentValues[cursor.Argument] == nullptr) break;
    const std::string_view argument = argumentValues[cursor.Argument];
    std::size_t& i = cursor.Offset;
    while (i < argument.size()) {
      if (SeparatesWords(argument[i])) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < argument.size() && !SeparatesWords(argument[i])) ++i;
      if (++cursor.Found == wanted) {
        word = argument.substr(start, i - start);
        return cursor.Found;
      }
    }
  }
  return cursor.Found;
}

// The path as given, against the current folder; "." components and doubled slashes go,
// ".." stays, since removing it by hand would be wrong behind a linked folder.
void MakeAbsolute(std::string_view given, HostPath& out) {
  // The caller passes only text that holds a '/', so front() has a character to read.
  out.Clear();
  if (given.front() != '/') {
    char cwd[kHostPathCapacity];
    if (getcwd(cwd, sizeof cwd) == nullptr) return;
    out.Append(cwd);
  }
  while (!given.empty()) {
    std::size_t end = given.find('/');
    std::string_view part = given.substr(0, end);
    given.remove_prefix(end == std::string_view::npos ? given.size() : end + 1);
    if (part.empty() || part == ".") continue;
    // A current folder of "/" already ends in a slash. From "/home", "./bin//x" becomes
    // "/home/bin/x".
    if (out.Empty() || out.View().back() != '/') out.Append('/');
    out.Append(part);
  }
  if (out.Empty()) out.Append('/');
  // An overflowed path becomes empty, so parameter 0 never shows the part that fitted.
  if (!out.Usable()) out.Clear();
}

void FindOwnExecutable(HostPath& out) {
  out.Clear();
  char target[kHostPathCapacity];
  const ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
  if (n <= 0) return;
  out.Assign(std::string_view(target, static_cast<std::size_t>(n)));
}

}  // namespace

void SetProgramParams(int argc, char** argv) {
  argumentCount = argc > 1 ? argc - 1 : 0;
  argumentValues = argv;
  cursor = WordCursor{};
  std::string_view unused;
  paramCount = FindWord(0, unused);
  std::string_view given = (argc > 0 && argv[0] != nullptr) ? argv[0] : "";
  if (given.find('/') != std::string_view::npos) {
    MakeAbsolute(given, ownPath);
  } else {
    FindOwnExecutable(ownPath);
  }
}

int ParamCount() {
  return paramCount;
}

std::string_view ParamStr(int i) {
  if (i == 0) return ownPath.View();
  std::string_view word;
  if (i < 1 || i > paramCount || FindWord(i, word) != i) return {};
  return word;
}

int WriteAnswer(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace host
