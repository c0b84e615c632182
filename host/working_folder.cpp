/*
 * Wraps the host's chdir and getcwd.
 */
#include "host/working_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace host {

int ChangeWorkingFolder(std::string_view folder) {
  // A string_view need not end in NUL, as chdir requires, hence the copy.
  const std::string path(folder);
  if (path.empty()) return ENOENT;
  return chdir(path.c_str()) == 0 ? 0 : errno;
}

std::string WorkingFolder() {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return {};
  return here;
}

}  // namespace host
