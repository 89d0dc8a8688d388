// A read or write that fails on a file already open cannot be recovered from:
// the program reports it and stops.
#pragma once

#include <string>

namespace kvl {

// Exit codes of such a stop (the DOS I/O numbers of a read and a write error).
inline constexpr int kExitReadError = 100;
inline constexpr int kExitWriteError = 101;

// Writes label, the file name and the text of ioCode on row 24 in the Error
// colours, e.g. " Read error - C:\FILES\files.bbs disk read error - program
// stopped", gives the terminal back and ends the process with exitCode.
// What an export under way made is taken back before the end
// (TakeBackExportUnderWay).
[[noreturn]] void StopOnFileError(const std::string& label, const std::string& fileName, int ioCode,
                                  int exitCode);

}  // namespace kvl
