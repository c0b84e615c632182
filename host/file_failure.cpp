#include "host/file_failure.h"

#include <unistd.h>

#include <cstring>

#include "host/visible_text.h"

namespace host {

namespace {
FileFailure last;
}  // namespace

void NoteFileFailure(int dosCode, bool saving, int hostError, std::string_view path) {
  last.dosCode = dosCode;
  last.saving = saving;
  last.hostError = hostError;
  last.path.Clear();
  if (path.empty() || path.front() != '/') {
    char cwd[kHostPathCapacity];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      last.path.Assign(cwd);
      if (last.path.View() != "/") last.path.Append('/');
    }
  }
  last.path.Append(path);
}

const FileFailure& LastFileFailure() {
  return last;
}

void ForgetFileFailure() {
  last = FileFailure{};
}

std::string HostReason(int hostError) {
  if (hostError == kNotARegularFile) return "not a regular file";
  if (hostError == kFileTooLarge) return "larger than 1 MiB";
  return std::strerror(hostError);
}

std::string DescribeFileFailure(const FileFailure& failure) {
  std::string text = failure.saving ? "could not save " : "could not read ";
  text += VisibleText(failure.path.View());
  text += ": ";
  text += HostReason(failure.hostError);
  return text;
}

}  // namespace host
