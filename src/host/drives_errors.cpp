/*
 * Translates errno values through one switch; the write variant settles its single special case
 * first and leaves the rest to that switch.
 */
#include "host/drives_errors.h"

#include <cerrno>

#include "host/file_system.h"

namespace host {

int DosCodeOfErrno(int error, bool pathIsDirectory) {
  switch (error) {
    case 0:
      return kDosOk;
    case ENOENT:
      return pathIsDirectory ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EACCES:
    case EPERM:
    // EISDIR, EEXIST and ENOTEMPTY share this code, so a caller cannot tell them from a permission
    // refusal.
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case ENOTEMPTY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskWrite;
    case EROFS:
      return kDosWriteProtected;
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ENOMEDIUM:
      return kDosDriveNotReady;
    case EIO:
      return kDosGeneralFailure;
    default:
      // An errno not listed above, such as EINVAL, still comes out as an error, not as kDosOk.
      return kDosInvalidFunction;
  }
}

int DosCodeOfWriteRefusal(int error, bool networkDrive) {
  if (error == EROFS && networkDrive) return kDosAccessDenied;
  // pathIsDirectory stays false here, so ENOENT gives kDosFileNotFound even when a parent
  // directory is missing.
  return DosCodeOfErrno(error);
}

}  // namespace host
