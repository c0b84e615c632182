#include "host/dos_errors.h"

#include <cerrno>

namespace host {

int DosErrorFromErrno(int error, DosCall call) {
  switch (error) {
    case ENOENT:
      // DOS tells a missing parent folder (3) from a missing file (2); a directory that
      // cannot be made because its parent is missing is "path not found".
      return call == DosCall::kMakeDirectory ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case EROFS:
      return kDosWriteProtected;
    default:
      break;
  }
  switch (call) {
    case DosCall::kRead:
      return kDosReadFault;
    case DosCall::kWrite:
      return kDosWriteFault;
    case DosCall::kOpen:
      if (error == ENOSPC || error == EDQUOT) return kDosWriteFault;
      if (error == EIO) return kDosReadFault;
      return kDosAccessDenied;
    case DosCall::kMakeDirectory:
      return kDosAccessDenied;  // DOS answers a directory it cannot make with 5
    case DosCall::kStartProgram:
      if (error == ENOMEM || error == E2BIG || error == EAGAIN) return kDosNotEnoughMemory;
      if (error == ENOEXEC || error == ELIBBAD || error == EINVAL) return kDosBadFormat;
      return kDosAccessDenied;
  }
  return kDosAccessDenied;
}

}  // namespace host
