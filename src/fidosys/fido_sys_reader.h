// FIDO.SYS, the BBS's main system file, and CALLER.SYS, its caller records:
// the file areas listed in FIDO.SYS, and, without sysop rights, only those the
// current caller's privilege level and keys open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/settings.h"
#include "records/area_table.h"
#include "fidosys/reader_support.h"

namespace kvl {

// Layout of FIDO.SYS (little-endian, offsets from 0).
inline constexpr std::size_t kFidoHeaderSize = 3709;       // read as one block
inline constexpr std::size_t kFidoCallerRecordAt = 10;     // 16 bits, from 1
inline constexpr std::size_t kFidoRecordsBeforeAt = 26;    // 16 bits
inline constexpr std::size_t kFidoFileAreaCountAt = 28;    // 16 bits
inline constexpr std::size_t kFidoRecordsStart = 3708;
inline constexpr std::size_t kFidoAreaRecordSize = 224;
// A file-area record.
inline constexpr std::size_t kAreaLevelAt = 1;         // 8 bits, 0..7
inline constexpr std::size_t kAreaKeysAt = 2;          // 32 bits, key k+1 is bit k
inline constexpr std::size_t kAreaPathAt = 30;         // text up to the description
inline constexpr std::size_t kAreaDescriptionAt = 158;  // text up to the record's end

// Layout of CALLER.SYS: one record per caller, record n (from 1) at
// 222 * (n - 1).
inline constexpr std::size_t kCallerRecordSize = 222;
inline constexpr std::size_t kCallerNameAt = 1;  // up to 36 characters
inline constexpr std::size_t kCallerNameWidth = 36;
inline constexpr std::size_t kCallerKeysAt = 210;   // 32 bits
inline constexpr std::size_t kCallerFlagsAt = 218;  // 32 bits; bits 22..24 privilege
inline constexpr int kSysopPrivilege = 7;

// The caller's privilege level, from the flags of a CALLER.SYS record.
inline int PrivilegeOfFlags(uint32_t flags) { return static_cast<int>((flags >> 22) & 7); }

// Builds the table from fido.sys in the current directory. error kReadDone:
// built; kReadFailed: opening, positioning or reading fido.sys or caller.sys
// failed (its line was written); kFidoSysCloseFailed: closing fido.sys after
// the areas failed (the table is complete). May set Sysop (privilege 7) and TempAreaCount (0 without sysop
// rights). notes, when given, receives each area's whole path.
void ReadFidoSys(AreaTable& areas, Settings& s, int& error, ReaderNotes* notes = nullptr);

}  // namespace kvl
