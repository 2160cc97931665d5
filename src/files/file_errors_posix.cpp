/*
 * Maps the errno of a failed POSIX file call to a run-time error number; the kind of access
 * matters for ENOENT alone.
 */
#include <cerrno>

#include "files/file_errors.h"
#include "runtime/errors.h"

namespace pathinc {

int ErrorNumberForErrno(int errno_value, FileAccess access) {
  switch (errno_value) {
    case ENOENT:
      // An open that may create the file fails with ENOENT only when part of its path is missing,
      // hence the path error for kCreate.
      return access == FileAccess::kRead ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EIO:
      return kDeviceIoError;
    case ENOMEM:
      return kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EINVAL:
      return kIllegalFunctionCall;
    default:
      return kPathFileAccessError;
  }
}

}  // namespace pathinc
