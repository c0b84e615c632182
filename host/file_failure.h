// The last failure of the DOS file services, in the host's own terms. The DOS code that the
// program sees says only "access denied" or "disk write error"; a program that ends on the
// failure names the file and the host's reason with this, after its own report.
#pragma once

#include <string>
#include <string_view>

#include "host/host_path.h"

namespace host {

// Reasons of our own beside the errno values, for files named from outside: a FIFO or a
// device is no file to read settings from, and would hang the program or feed it without
// end.
inline constexpr int kNotARegularFile = -1;
inline constexpr int kFileTooLarge = -2;  // past the bound of the file being read

// The reason as the user reads it: strerror's text, or one of the two above.
std::string HostReason(int hostError);

struct FileFailure {
  int DosCode = 0;      // the code the service returned; 0 when nothing has failed
  bool Saving = false;  // creating, writing or putting in place a file; otherwise reading one
  int HostError = 0;    // the errno value behind it, or one of the reasons above
  HostPath Path;        // the host file, absolute
};

// Noted by the file services as they fail. A relative path is made absolute against the
// current folder of this moment.
void NoteFileFailure(int dosCode, bool saving, int hostError, std::string_view path);
const FileFailure& LastFileFailure();
void ForgetFileFailure();

// "could not save /srv/bbs/MOXEL.CFG: Permission denied", the path's control characters
// made visible.
std::string DescribeFileFailure(const FileFailure& failure);

}  // namespace host
