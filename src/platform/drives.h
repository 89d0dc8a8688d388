// Drive letters and per-drive current directories over the host file system.
// KVLDRIVES ("C=/srv/bbs;D=/mnt/cdrom") maps letters to host directories; C is
// the host root when nothing maps it. The current directory of the current
// drive is always the process's working directory.
#pragma once

#include <string>

namespace kvl::dos {

// Reads the drive map (from the text given, or from KVLDRIVES when null) and
// takes the process's working directory as the current directory of the drive
// whose host directory is its longest prefix. False when that directory lies
// outside every mapped drive (message then says why). May be called again
// (tests do, after changing KVLDRIVES).
bool InitDrives(const char* driveMap, std::string* message = nullptr);

bool DriveExists(char letter);
// The current drive's letter, upper case.
char CurrentDrive();
// Current directory of a drive as DOS reports it: "C:\BBS", a root as "C:\".
// drive 0 is the current drive, 1 is A, 2 is B ... Sets the I/O result (15 for
// a drive that does not exist) and returns "" then.
std::string GetCurrentDir(int drive = 0);
// Changes a drive's current directory; a path with a drive letter also makes
// that drive current. False and an I/O result when the directory is missing.
bool ChangeDir(const std::string& dosPath);
// True when ChangeDir would succeed for the path: it names a directory that
// may be entered. Changes nothing and does not touch the I/O result.
// onDisk (when given) receives the path's DOS form spelled as on disk.
bool CanEnterDirectory(const std::string& dosPath, std::string* onDisk = nullptr);
bool MakeDir(const std::string& dosPath);

// Turns "/" into "\" (paths from outside may use either).
std::string WithBackslashes(std::string path);
// The absolute DOS form of a path ("..", "." and drive-relative forms resolved
// against the current directories); "" and an error for a bad drive. Does not
// touch the I/O result.
std::string FullDosPath(const std::string& dosPath, int* error = nullptr);
// The absolute DOS form of a path with every component that exists spelled as
// it is on disk (C:\FILES\UPLOADS on a tree of files/uploads gives
// C:\files\uploads); components that do not exist stay as written. "" for a
// bad drive. Does not touch the I/O result.
std::string OnDiskDosPath(const std::string& dosPath);
// The host path of a DOS path. Each component is looked up exactly, then
// ignoring ASCII case; components that do not exist are kept as written
// (upper-cased when upperCaseNew, as DOS would store a new name). Returns a DOS
// error (0, 3 for a missing parent, 15 for a bad drive); does not touch the
// I/O result.
int ToHostPath(const std::string& dosPath, std::string& hostPath, bool upperCaseNew = true);
// The DOS form of a host path ("/srv/bbs" -> "C:\srv\bbs"), or "" when it lies
// outside every mapped drive.
std::string DosPathOfHost(const std::string& hostPath);

}  // namespace kvl::dos
