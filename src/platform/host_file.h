// Inside the platform layer: opening DOS paths as host file descriptors, with
// the DOS rules for read-only files, directories and new names. Only regular
// files are opened as files, and no open can block: a FIFO or a device where
// a file is expected is a file that cannot be opened. New files are always
// made new: never through a link, never over an existing entry.
#pragma once

#include <string>
#include <sys/stat.h>

#include "platform/file_ops.h"
#include "platform/file_stamp.h"
#include "platform/held_directories.h"

namespace kvl::dos::detail {

// "Read-only" is a regular file without write permission for its owner.
bool IsReadOnly(const struct stat& info);

// Opens an existing regular file (flags O_RDONLY or O_RDWR). 0 and fd, or 2
// when there is no file of that name (a FIFO, a device or a dangling link
// included), 3 for a missing parent, 5 for a directory or (when writing) a
// read-only file, or another DOS error. With followLinks false a link is
// refused (5). hostPath receives the host path opened, opened (when given)
// the fstat of the file opened. With Reach::HeldDirectories a file that is
// no entry directly in a held directory is closed again (5).
int OpenExisting(const std::string& dosPath, int flags, int& fd, std::string* hostPath = nullptr,
                 bool followLinks = true, struct stat* opened = nullptr, Reach reach = Reach::Anywhere);
// Makes a new file for writing (O_CREAT | O_EXCL | O_NOFOLLOW). 5 when the
// name exists in any form (a file, a directory, a link, a dangling link, in
// any case). A new name is stored in upper case unless AsGiven.
int CreateNew(const std::string& dosPath, int& fd, NewName naming, std::string* hostPath = nullptr);

// The stamp of an open file.
FileStamp StampOfDescriptor(int fd);
// CompareWithOrigin for an open file (read with pread: its offset stays).
FileChange CompareDescriptor(int fd, const FileOrigin& origin, uint64_t* appendedAt);

}  // namespace kvl::dos::detail
