// What identifies a file's state on disk: which file it is, its size and its
// modification time to the nanosecond; and the digest of the first bytes of
// a file, to tell whether an old text is still the start of the new one.
#pragma once

#include <cstdint>
#include <string>

namespace kvl::dos {

struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What a file was when the program read it or last wrote it: its stamp and
// its bytes (how many, and their digest). A stamp with exists false: there
// was no such file.
struct FileOrigin {
  FileStamp stamp;
  uint64_t length = 0;
  uint64_t digest = 0;
  // A text whose last byte is a Ctrl-Z: the digest of the bytes before it.
  // Lines another program put in front of that Ctrl-Z are an addition too.
  bool finalCtrlZ = false;
  uint64_t digestBeforeCtrlZ = 0;
};

// How a file on disk differs from what was remembered of it.
enum class FileChange {
  Unchanged,  // the same stamp, or the same bytes
  Grown,      // the remembered bytes (or all of them but a final Ctrl-Z) are
              // still its start, and more follow (a file that was not there
              // and is now counts as grown)
  Other,      // rewritten, replaced, cut or removed
};
// Does not touch the I/O result. appendedAt (when given) receives where the
// added bytes begin: the remembered length, or one less when the final
// Ctrl-Z was taken off; 0 for a file that was not there.
FileChange CompareWithOrigin(const std::string& dosPath, const FileOrigin& origin, uint64_t* appendedAt = nullptr);

// The stamp of a regular file (a link followed); exists false when there is
// none. Does not touch the I/O result.
FileStamp StampOf(const std::string& dosPath);

// What a file is now: its stamp, length and digest (it is read whole). A
// stamp with exists false when there is no such file.
FileOrigin OriginOf(const std::string& dosPath);

// The digest of the first `length` bytes of a regular file; false when the
// file cannot be read or is shorter. Does not touch the I/O result.
bool DigestOfStart(const std::string& dosPath, uint64_t length, uint64_t& digest);

}  // namespace kvl::dos
