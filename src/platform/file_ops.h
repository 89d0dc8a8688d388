// Single file operations on DOS paths. Each sets the I/O result (io_result.h)
// and returns false on failure.
#pragma once

#include <cstdint>
#include <string>

namespace kvl::dos {

enum class NewName { UpperCase, AsGiven };

// Fails with 2 when the file does not exist, 5 for a read-only file.
bool DeleteFile(const std::string& dosPath);
// Never replaces an existing name (in any case): 5 then. 17 across file
// systems. A rename that changes only the case of a name renames the file.
// The new name is stored in upper case unless AsGiven (a catalogue keeps its
// on-disk name).
bool RenameFile(const std::string& from, const std::string& to, NewName naming = NewName::UpperCase);
// True when a regular file of that name exists (does not touch the I/O result).
bool FileExists(const std::string& dosPath);
bool DirectoryExists(const std::string& dosPath);
// The exact name of an existing directory entry on disk ("files.bbs"), "" when
// there is none.
std::string OnDiskName(const std::string& dosPath);
bool GetFileTime(const std::string& dosPath, uint32_t& packed);
bool SetFileTime(const std::string& dosPath, uint32_t packed);
// Makes a directory's entries stable on disk (after a rename into place).
bool SyncDirectory(const std::string& dosDirPath);

}  // namespace kvl::dos
