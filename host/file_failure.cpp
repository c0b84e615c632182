#include "host/file_failure.h"

#include <unistd.h>

#include <cstring>

#include "host/visible_text.h"

namespace host {

namespace {
// One for the run, as errno is: the file services note their failure as they return it, and
// the caller that reports it reads it next.
FileFailure last;
}  // namespace

void NoteFileFailure(int dosCode, bool saving, int hostError, std::string_view path) {
  last.DosCode = dosCode;
  last.Saving = saving;
  last.HostError = hostError;
  last.Path.Clear();
  if (path.empty() || path.front() != '/') {
    char cwd[kHostPathCapacity];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      last.Path.Assign(cwd);
      if (last.Path.View() != "/") last.Path.Append('/');
    }
  }
  last.Path.Append(path);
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
  std::string text = failure.Saving ? "could not save " : "could not read ";
  text += VisibleText(failure.Path.View());
  text += ": ";
  text += HostReason(failure.HostError);
  return text;
}

}  // namespace host
