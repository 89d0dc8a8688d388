// Byte files and files of fixed-size records over host file descriptors.
#include "platform/byte_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/host_calls.h"
#include "platform/host_file.h"
#include "platform/io_result.h"

namespace kvl::dos {

namespace {

// Reads until size bytes or the end; the count, or -1 on a read error.
long ReadFully(int fd, char* buffer, std::size_t size, bool positioned, off_t offset) {
  // A read may return fewer bytes than asked before the end is reached, so the loop continues
  // until size is met or a count of 0 marks the end.
  std::size_t done = 0;
  while (done < size) {
    // The positioned form leaves the descriptor's own position alone. If a 128-byte record at
    // offset 256 first yields 100 bytes, the next call asks for 28 at 356.
    ssize_t count = positioned ? pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done))
                               : read(fd, buffer + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return static_cast<long>(done);
}

}  // namespace

ByteFile::~ByteFile() {
  // Errors from this close are lost and nothing is synced; a writer that must know its data
  // arrived calls Close itself.
  if (fd_ >= 0) close(fd_);
}

bool ByteFile::OpenRead(const std::string& dosPath, Reach reach) {
  if (fd_ >= 0) close(fd_);
  name_ = dosPath;
  writing_ = false;
  seen_ = SeenFile{};
  struct stat opened;
  int error = detail::OpenExisting(dosPath, O_RDONLY, fd_, &seen_.host_, true, &opened, reach);
  if (error != kOk) {
    // Drops whatever the failed open may have filled in, so Seen() does not describe a file that
    // is not open.
    seen_ = SeenFile{};
    return Fail(error);
  }
  seen_.mode_ = static_cast<unsigned>(opened.st_mode);
  return Succeed();
}

bool ByteFile::Create(const std::string& dosPath, NewName naming) {
  if (fd_ >= 0) close(fd_);
  name_ = dosPath;
  writing_ = true;
  seen_ = SeenFile{};
  int error = detail::CreateNew(dosPath, fd_, naming);
  return error == kOk ? Succeed() : Fail(error);
}

bool ByteFile::Seek(uint64_t offset) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  // off_t is signed, so an offset above INT64_MAX would turn negative in the cast.
  if (offset > static_cast<uint64_t>(INT64_MAX) || lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return Fail(writing_ ? kDiskWrite : kDiskRead);
  }
  return Succeed();
}

long ByteFile::Read(void* buffer, std::size_t size) {
  int error = fd_ < 0 ? kFileNotOpen : writing_ ? kNotOpenForInput : kOk;
  long count = error == kOk ? ReadFully(fd_, static_cast<char*>(buffer), size, false, 0) : -1;
  if (error == kOk && count < 0) error = kDiskRead;
  SetIoResult(error);
  return error == kOk ? count : -1;
}

bool ByteFile::ReadExact(void* buffer, std::size_t size) {
  long count = Read(buffer, size);
  // Read has already set the I/O result here. A short count, though, left it at success, so the
  // next line replaces it.
  if (count < 0) return false;
  if (static_cast<std::size_t>(count) != size) return Fail(kDiskRead);
  return true;
}

bool ByteFile::ReadRecord(std::size_t recordSize, uint64_t n, void* buffer) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (writing_) return Fail(kNotOpenForInput);
  // Dividing keeps n * recordSize from overflowing: with 128-byte records the largest n accepted
  // is 2^56 - 1. The zero test guards the division.
  if (recordSize != 0 && n > static_cast<uint64_t>(INT64_MAX) / recordSize) return Fail(kDiskRead);
  off_t offset = static_cast<off_t>(n * recordSize);
  long count = ReadFully(fd_, static_cast<char*>(buffer), recordSize, true, offset);
  if (count < 0 || static_cast<std::size_t>(count) != recordSize) return Fail(kDiskRead);
  return Succeed();
}

bool ByteFile::Write(const void* buffer, std::size_t size) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  if (!writing_) return Fail(kNotOpenForOutput);
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t count = detail::WriteCall(fd_, bytes + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 sets no errno, so it gets a fixed error instead of looping forever.
    if (count <= 0) return Fail(count < 0 ? DosErrorFromErrno(errno, true) : kDiskWrite);
    done += static_cast<std::size_t>(count);
  }
  return Succeed();
}

bool ByteFile::SetTime(uint32_t packed) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; only the modification time changes.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = HostTimeFromDos(packed);
  times[1].tv_nsec = 0;
  if (futimens(fd_, times) != 0) return Fail(DosErrorFromErrno(errno, true));
  return Succeed();
}

bool ByteFile::Close(bool durable) {
  if (fd_ < 0) return Fail(kFileNotOpen);
  int error = kOk;
  // EINVAL and EROFS mean the descriptor cannot be synced, which is not counted as lost data.
  if (durable && writing_ && detail::FsyncCall(fd_) != 0 && errno != EINVAL && errno != EROFS) error = kDiskWrite;
  if ((writing_ ? detail::CloseCall(fd_) : close(fd_)) != 0 && writing_) error = kDiskWrite;
  // Cleared even after a failed close, so the destructor cannot close a number that may since
  // belong to another file.
  fd_ = -1;
  return error == kOk ? Succeed() : Fail(error);
}

}  // namespace kvl::dos
