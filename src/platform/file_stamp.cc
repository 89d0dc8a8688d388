// File stamps and digests of a file's first bytes.
#include "platform/file_stamp.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utility/digest.h"
#include "platform/host_file.h"
#include "platform/io_result.h"
#include "platform/stop_check.h"

namespace kvl::dos {

constexpr int kCtrlZByte = 26;

namespace detail {

// The digest of the first `length` bytes of an open file, and of all of them
// but the last; false when the file is shorter or cannot be read.
bool DigestsOfStart(int fd, uint64_t length, RunningDigest& digest) {
  char buffer[64 * 1024];
  uint64_t done = 0;
  while (done < length) {
    const uint64_t left = length - done;
    // pread takes its own offset and leaves the descriptor's position alone, so the caller's place
    // in the file does not matter. For a length of 100000 the rounds ask for 65536 and then 34464
    // bytes.
    const ssize_t count = pread(fd, buffer, left < sizeof buffer ? left : sizeof buffer, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    // End of file before length means the file is shorter; digest then covers only part of the
    // bytes.
    if (count <= 0) return false;
    digest.Add(std::string_view(buffer, static_cast<std::size_t>(count)));
    done += static_cast<uint64_t>(count);
  }
  return true;
}

}  // namespace detail

FileStamp StampOf(const std::string& dosPath) {
  int fd = -1;
  FileStamp stamp;
  const int saved = TakeIoResult();
  if (detail::OpenExisting(dosPath, O_RDONLY, fd) == kOk) {
    stamp = detail::StampOfDescriptor(fd);
    close(fd);
  }
  SetIoResult(saved);
  return stamp;
}

bool DigestOfStart(const std::string& dosPath, uint64_t length, uint64_t& digest) {
  int fd = -1;
  const int saved = TakeIoResult();
  const int error = detail::OpenExisting(dosPath, O_RDONLY, fd);
  SetIoResult(saved);
  if (error != kOk) return false;
  digest = kDigestStart;
  char buffer[64 * 1024];
  uint64_t left = length;
  while (left > 0) {
    CheckForStop();
    const ssize_t count = read(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    digest = AddToDigest(digest, std::string_view(buffer, static_cast<std::size_t>(count)));
    left -= static_cast<uint64_t>(count);
  }
  close(fd);
  return left == 0;
}

FileOrigin OriginOf(const std::string& dosPath) {
  FileOrigin origin;
  int fd = -1;
  const int saved = TakeIoResult();
  const int error = detail::OpenExisting(dosPath, O_RDONLY, fd);
  SetIoResult(saved);
  if (error != kOk) return origin;
  // The stamp is taken before the bytes are read and fixes how many are read, so lines added
  // meanwhile are left out of the digest and show up in a later comparison.
  origin.stamp = detail::StampOfDescriptor(fd);
  origin.length = origin.stamp.size;
  RunningDigest digest;
  // The digest is incomplete here, so the stamp gets a time that an ordinary file does not have.
  // CompareDescriptor then cannot answer Unchanged from the stamp alone.
  if (!detail::DigestsOfStart(fd, origin.length, digest)) origin.stamp.modifiedNs = -1;
  close(fd);
  origin.digest = digest.all;
  origin.finalCtrlZ = digest.last == kCtrlZByte;
  origin.digestBeforeCtrlZ = digest.beforeLast;
  return origin;
}

FileChange CompareWithOrigin(const std::string& dosPath, const FileOrigin& origin, uint64_t* appendedAt) {
  if (appendedAt != nullptr) *appendedAt = 0;
  int fd = -1;
  const int saved = TakeIoResult();
  const int error = detail::OpenExisting(dosPath, O_RDONLY, fd);
  SetIoResult(saved);
  // A file that cannot be opened is treated as absent: no change if there was none before,
  // otherwise Other.
  if (error != kOk) return origin.stamp.exists ? FileChange::Other : FileChange::Unchanged;
  const FileChange change = detail::CompareDescriptor(fd, origin, appendedAt);
  close(fd);
  return change;
}

namespace detail {


FileChange CompareDescriptor(int fd, const FileOrigin& origin, uint64_t* appendedAt) {
  if (appendedAt != nullptr) *appendedAt = 0;
  const FileStamp now = StampOfDescriptor(fd);
  if (!origin.stamp.exists) return now.exists ? FileChange::Grown : FileChange::Unchanged;
  if (!now.exists) return FileChange::Other;
  if (appendedAt != nullptr) *appendedAt = origin.length;
  if (now == origin.stamp) return FileChange::Unchanged;
  // The remembered bytes whole, or without their final Ctrl-Z (an appender
  // took it off, added its lines and maybe put it back).
  const bool withoutCtrlZ = origin.finalCtrlZ && origin.length > 0;
  const uint64_t compared = std::min(now.size, origin.length);
  // The file may be one byte shorter only if the missing byte can be the final Ctrl-Z. With a
  // remembered length of 100, a size of 99 goes on if there was a Ctrl-Z, and 98 never does.
  if (now.size + (withoutCtrlZ ? 1 : 0) < origin.length) return FileChange::Other;
  RunningDigest digest;
  if (!DigestsOfStart(fd, compared, digest)) return FileChange::Other;
  if (compared == origin.length && digest.all == origin.digest) {
    // A file rewritten with the same content has a new stamp but still counts as Unchanged.
    return now.size == origin.length ? FileChange::Unchanged : FileChange::Grown;
  }
  // Both choices cover the remembered bytes without the Ctrl-Z. For a length of 100, a file of 130
  // bytes has 100 digested and beforeLast covers 99; a file of 99 bytes has all 99 in digest.all.
  const uint64_t head = compared == origin.length ? digest.beforeLast : digest.all;
  if (withoutCtrlZ && head == origin.digestBeforeCtrlZ) {
    if (appendedAt != nullptr) *appendedAt = origin.length - 1;
    return FileChange::Grown;
  }
  return FileChange::Other;
}

}  // namespace detail

}  // namespace kvl::dos
