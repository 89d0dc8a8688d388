// The read-once result of the last file operation and the mapping of host
// errors onto the DOS error numbers the rest of the program knows.
#include "platform/io_result.h"

#include <cerrno>

namespace kvl::dos {

namespace {
int lastResult = kOk;
int lastHostErrno = 0;
}  // namespace

int TakeHostErrno() {
  const int error = lastHostErrno;
  lastHostErrno = 0;
  return error;
}

int TakeIoResult() {
  int result = lastResult;
  lastResult = kOk;
  return result;
}

// A success after a failure leaves no host error behind for a later line.
void SetIoResult(int code) {
  lastResult = code;
  if (code == kOk) lastHostErrno = 0;
}

int DosErrorFromErrno(int hostErrno, bool writing) {
  if (hostErrno != 0) lastHostErrno = hostErrno;
  switch (hostErrno) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return 8;  // insufficient memory
    case EXDEV:
      return kNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWrite;
    default:
      return writing ? kDiskWrite : kDiskRead;
  }
}

}  // namespace kvl::dos
