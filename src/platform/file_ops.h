// Single file operations on DOS paths. Each sets the I/O result (io_result.h)
// and returns false on failure.
#pragma once

#include <cstdint>
#include <string>

namespace kvl::dos {

enum class NewName { UpperCase, AsGiven };

// Fails with 2 when the file does not exist, 5 for a read-only file.
bool DeleteFile(const std::string& dosPath);

// A file as it was found when it was opened for reading (ByteFile::Seen):
// it can be deleted later without being looked for again, as a copy's source
// is once the copy is final.
class SeenFile {
 public:
  bool Known() const { return !host_.empty(); }

 private:
  friend class ByteFile;
  friend bool DeleteSeenFile(const SeenFile& file);
  std::string host_;
  unsigned mode_ = 0;  // of the file opened (a link followed)
};
// DeleteFile for a file seen when it was opened: the DOS rule for read-only
// files judged by the mode it had then. 2 when it is gone, 5 for a read-only
// file or a directory in its place.
bool DeleteSeenFile(const SeenFile& file);
// Never replaces an existing name (in any case): 5 then. 17 across file
// systems. A rename that changes only the case of a name renames the file.
// The new name is stored in upper case unless AsGiven (a catalogue keeps its
// on-disk name).
bool RenameFile(const std::string& from, const std::string& to, NewName naming = NewName::UpperCase);
// Removes a file the program itself keeps (its own backup, a temporary file it
// made): a regular file or a link (the link itself), read-only or not. 2 when
// there is none, 5 for a directory.
bool RemoveOwnFile(const std::string& dosPath);
// Renames the program's own new catalogue over the old one in one atomic
// step: the one rename that may replace an existing file. Both names are in
// one directory.
bool ReplaceFile(const std::string& from, const std::string& to);
// Gives an existing regular file a second name without touching the first: a
// hard link, or a copy (with the file's mode and date) where the file system
// has no links. 5 when the new name exists in any form. The new name is
// stored as given.
bool LinkOrCopy(const std::string& existing, const std::string& newName);
// Moves an entry (a file, or a link itself) out of sight under a hidden name
// in its own directory, where no directory search sees it, so that it can be
// put back (RenameFile to its old name, AsGiven) or removed (RemoveOwnFile)
// later. aside: the DOS path of the hidden name. A directory is never set
// aside (5).
bool SetAside(const std::string& dosPath, std::string& aside);
// A new hidden name of the program's own in a folder (the DOS path
// folder\.kvl-...): no directory search lists it and nobody can take it in
// advance. Files the writers make before they put them in place go there.
std::string NewHiddenName(const std::string& dosFolder);
// Removes what ended runs of the program left in a folder (a crash, a kill):
// files under names NewHiddenName makes whose process is no longer running
// and that nobody has written for an hour. Every other file stays, whatever
// its name. The folder is read for it only when a directory search there has
// seen such a name since the last time. Does not touch the I/O result.
void RemoveOwnLeftovers(const std::string& dosFolder);
// True when a regular file of that name exists (does not touch the I/O result).
bool FileExists(const std::string& dosPath);
// True when anything at all has that name, in any case: a file, a directory,
// a link, a dangling link (does not touch the I/O result).
bool EntryExists(const std::string& dosPath);
// EntryExists for a name about to be made by a call that never replaces (a
// no-replace rename): in a lookup scope the directory's names are asked,
// without a call of its own for the exact name.
bool NameTaken(const std::string& dosPath);
// True when the name is a symbolic link (does not touch the I/O result).
bool IsSymbolicLink(const std::string& dosPath);
// The DOS path of what a path names once every link is resolved: for an
// existing entry its final target, for a free name the resolved directory
// and the name. "" when that cannot be known (a dangling link, a missing
// directory) or lies outside every drive. Does not touch the I/O result.
std::string ResolvedDosPath(const std::string& dosPath);
bool DirectoryExists(const std::string& dosPath);
// The exact name of an existing directory entry on disk ("files.bbs"), "" when
// there is none.
std::string OnDiskName(const std::string& dosPath);
bool GetFileTime(const std::string& dosPath, uint32_t& packed);
// followLinks false: the date of a link itself, not of the file it names.
bool SetFileTime(const std::string& dosPath, uint32_t packed, bool followLinks = true);
// Makes a directory's entries stable on disk (after a rename into place).
bool SyncDirectory(const std::string& dosDirPath);

}  // namespace kvl::dos
