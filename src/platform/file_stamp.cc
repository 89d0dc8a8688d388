// File stamps and digests of a file's first bytes.
#include "platform/file_stamp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/digest.h"
#include "platform/host_file.h"
#include "platform/io_result.h"

namespace kvl::dos {

// Tells whether a file is still what it was at an earlier look, from a stamp of its open
// descriptor and a digest of its first bytes. OriginOf records both, and CompareWithOrigin reads
// the content again only when the stamps differ. StampOf and DigestOfStart take the I/O result
// before opening and put it back afterwards, so a check leaves the caller's result alone. A file
// that cannot be opened gets a default stamp.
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
    const ssize_t count = read(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    digest = AddToDigest(digest, std::string_view(buffer, static_cast<std::size_t>(count)));
    left -= static_cast<uint64_t>(count);
  }
  close(fd);
  // False when the file ended or a read failed before length bytes; digest then covers only the
  // part read.
  return left == 0;
}

FileOrigin OriginOf(const std::string& dosPath) {
  FileOrigin origin;
  origin.stamp = StampOf(dosPath);
  origin.length = origin.stamp.size;
  if (origin.stamp.exists && !DigestOfStart(dosPath, origin.length, origin.digest)) origin.stamp.modifiedNs = -1;
  return origin;
}

FileChange CompareWithOrigin(const std::string& dosPath, const FileOrigin& origin) {
  const FileStamp now = StampOf(dosPath);
  if (!origin.stamp.exists) return now.exists ? FileChange::Grown : FileChange::Unchanged;
  if (!now.exists) return FileChange::Other;
  if (now == origin.stamp) return FileChange::Unchanged;
  uint64_t digest = 0;
  // For an origin of 100 bytes, a file of 90 is Other without being read, and one of 140 with the
  // same first 100 is Grown.
  if (now.size < origin.length || !DigestOfStart(dosPath, origin.length, digest) || digest != origin.digest) {
    return FileChange::Other;
  }
  return now.size == origin.length ? FileChange::Unchanged : FileChange::Grown;
}

}  // namespace kvl::dos
