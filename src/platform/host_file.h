// Inside the platform layer: opening DOS paths as host file descriptors, with
// the DOS rules for read-only files, directories and new names.
#pragma once

#include <string>
#include <sys/stat.h>

namespace kvl::dos::detail {

// "Read-only" is a regular file without write permission for its owner.
bool IsReadOnly(const struct stat& info);

// Opens an existing file (flags O_RDONLY or O_RDWR). 0 and fd, or 2 when it
// does not exist, 3 for a missing parent, 5 for a directory or (when
// writing) a read-only file, or another DOS error.
int OpenExisting(const std::string& dosPath, int flags, int& fd);
// Creates or empties a file for writing; a new name is stored in upper case.
// 5 when the name is a directory or an existing read-only file.
int CreateForWriting(const std::string& dosPath, int& fd);

}  // namespace kvl::dos::detail
