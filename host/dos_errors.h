// DOS error codes, as the DOS services hand them to the programs, and their host causes.
#pragma once

namespace host {

inline constexpr int kDosOk = 0;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosNotEnoughMemory = 8;
inline constexpr int kDosBadFormat = 11;
inline constexpr int kDosReadFault = 100;
inline constexpr int kDosWriteFault = 101;
inline constexpr int kDosWriteProtected = 150;

// The kind of call that failed: the same host error means different things to DOS on an
// open, a read, a write, a directory creation and a program start.
enum class DosCall { kOpen, kRead, kWrite, kMakeDirectory, kStartProgram };

// The DOS error code for a host errno value; never 0.
int DosErrorFromErrno(int error, DosCall call);

}  // namespace host
