// The result code of the last file operation, in DOS error numbers. Every file
// or directory operation of this layer sets it; reading it clears it, so it is
// examined exactly once (by IoErrorText or by the caller).
#pragma once

namespace kvl::dos {

enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidAccessCode = 12,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,
  kNotSameDevice = 17,
  kDiskRead = 100,
  kDiskWrite = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kInvalidNumericFormat = 106,
};

// Reads and clears the result of the last file operation.
int TakeIoResult();
// Sets the result; the file layer calls it after every operation.
void SetIoResult(int code);
// Maps a host errno onto the DOS number a DOS program would have seen, and
// keeps it for TakeHostErrno.
int DosErrorFromErrno(int hostErrno, bool writing = false);
// Reads and clears the host errno of the last failure mapped above (0 when
// none since the last read, or when an operation succeeded since): the
// lines of a quiet run and of the set-up check add its text to a DOS path
// they name.
int TakeHostErrno();

// The two ends of every operation: the result is set and the answer given.
inline bool Fail(int code) {
  SetIoResult(code);
  return false;
}
inline bool Succeed() {
  SetIoResult(kOk);
  return true;
}

}  // namespace kvl::dos
