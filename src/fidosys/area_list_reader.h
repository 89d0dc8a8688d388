// The area list file: a text file the operator writes, one area per line
// (line n is area n): the directory path, then anything, then the
// description as the last word, underscores standing for blanks.
#pragma once

#include <string>

#include "platform/text_file.h"
#include "records/settings.h"
#include "records/area_table.h"
#include "fidosys/reader_support.h"

namespace kvl {

inline constexpr int kAreaListLastArea = 256;
inline constexpr std::size_t kAreaListLineLength = 255;

// What one line of the list gives.
struct AreaListLine {
  std::string path;         // "" when the line names no directory
  std::string description;  // the last word, "_" turned into blanks
};
AreaListLine ParseAreaListLine(std::string line);

// error kReadDone: the table is built; kReadFailed: opening or reading the
// file failed (its line was written); kAreaListCloseFailed: closing it after
// reading failed (the table is complete). Lines past the 256th have no slot: they are not read, and a
// line says so when one of them names a directory. opened, when given and
// open, is the file already opened under that name (the start-up opens it to
// tell a list from a directory): it is read from there and closed.
void ReadAreaListFile(AreaTable& areas, Settings& s, const std::string& name, int& error,
                      ReaderNotes* notes = nullptr, dos::TextReader* opened = nullptr);

}  // namespace kvl
