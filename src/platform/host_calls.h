// Inside the platform layer: the file system calls that can fail in the
// middle of a writer, each counted and open to the injected fault of
// fault_injection.h. They behave as the system calls of the same name.
//
// Every call that adds, renames or removes a name goes through this file:
// each notes its change for what a lookup scope keeps of the directory, so
// that no way of changing a directory can leave the scope's index wrong.
// tools/host_call_check (run by make test) fails on such a call anywhere
// else in src/.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace kvl::dos::detail {

int OpenCreating(const char* path, int flags, mode_t mode);
ssize_t WriteCall(int fd, const void* bytes, std::size_t size);
int FsyncCall(int fd);
int CloseCall(int fd);
// rename(2) when replace, else a rename that never replaces (renameat2 with
// RENAME_NOREPLACE).
int RenameCall(const char* from, const char* to, bool replace);
int LinkCall(const char* existing, const char* newPath);
int UnlinkCall(const char* path);
// mkdir(2); not counted (no writer makes a directory).
int MakeDirCall(const char* path, mode_t mode);
int TruncateCall(int fd, off_t length);
// open(2) of an existing file (flags without O_CREAT).
int OpenCall(const char* path, int flags);

}  // namespace kvl::dos::detail
