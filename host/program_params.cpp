#include "host/program_params.h"

#include <unistd.h>

#include <cstdio>

#include "host/host_path.h"

namespace host {

namespace {

int paramCount = 0;
char** paramValues = nullptr;
HostPath ownPath;

// The path as given, against the current folder; "." components and doubled slashes go,
// ".." stays, since removing it by hand would be wrong behind a linked folder.
void MakeAbsolute(std::string_view given, HostPath& out) {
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
    if (out.Empty() || out.View().back() != '/') out.Append('/');
    out.Append(part);
  }
  if (out.Empty()) out.Append('/');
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
  paramCount = argc > 1 ? argc - 1 : 0;
  paramValues = argv;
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
  if (i < 0 || i > paramCount || paramValues == nullptr || paramValues[i] == nullptr) return {};
  return paramValues[i];
}

int WriteAnswer(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace host
