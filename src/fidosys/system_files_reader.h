// SYSTEMnn.BBS and SYSTEMnn.DAT: one small system file per file area in the
// current directory, nn being the area number (decimal in SYSTEMnn.BBS,
// hexadecimal in SYSTEMnn.DAT; no nn is area 0).
#pragma once

#include <cstddef>
#include <string>

#include "records/settings.h"
#include "records/area_table.h"
#include "fidosys/reader_support.h"

namespace kvl {

// SYSTEMnn.BBS: 206-byte records, the first one read; the path at 164 up to a
// zero byte or the record's end. The description is the first line of the
// area's DIR.BBS.
inline constexpr std::size_t kSystemBbsRecordSize = 206;
inline constexpr std::size_t kSystemBbsPathAt = 164;
inline constexpr int kSystemBbsLastArea = 99;
// SYSTEMnn.DAT: 252-byte records, the first one read; the description at 80
// (up to 39 characters), the path at 210 up to the record's end.
inline constexpr std::size_t kSystemDatRecordSize = 252;
inline constexpr std::size_t kSystemDatDescriptionAt = 80;
inline constexpr std::size_t kSystemDatDescriptionWidth = 39;
inline constexpr std::size_t kSystemDatPathAt = 210;
inline constexpr int kSystemDatLastArea = 255;

// The area number of a SYSTEMnn file name ("SYSTEM12.BBS" 12, "SYSTEM.BBS"
// 0; hexadecimal nn when hex: "SYSTEMAB.DAT" 171). Without hex, nn is read
// as karvel.cfg reads a number ("SYSTEM$F.BBS" 15). -1 when nn is not a
// number of its kind, or a negative one.
int SystemFileArea(const std::string& name, bool hex);

// Both readers: error kReadDone, the table is built; kReadFailed, no matching
// file exists; kReadRecordFailed, opening, reading or closing at least one
// file failed (its line was
// written, the other files were still read). Both give sysop rights.
void ReadSystemBbs(AreaTable& areas, Settings& s, int& error, ReaderNotes* notes = nullptr);
void ReadSystemDat(AreaTable& areas, Settings& s, int& error, ReaderNotes* notes = nullptr);

}  // namespace kvl
