// Builders for the BBS's own system files and the operator's area list, from
// readable field values: FIDO.SYS with its file-area records, CALLER.SYS,
// SYSTEMnn.BBS and SYSTEMnn.DAT, area list files and DIR.BBS. Each returns
// the bytes of the file; TempBbs::WriteFile puts them on disk. Fields are
// written little-endian at the offsets the BBS uses; every byte not named by
// a field is filled so that a reader looking at the wrong offset finds junk
// rather than a zero.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvl::test {

// A set of keys 1..32 (key k is bit k-1): Keys({1, 3}).
uint32_t Keys(std::initializer_list<int> keyNumbers);

// One file area of FIDO.SYS.
struct FidoArea {
  std::string path;         // directory, as the BBS stores it ("C:\FILES\UPLOADS")
  std::string description;  // up to 65 characters
  int level = 0;            // lowest privilege 0..7 that sees the area
  uint32_t keys = 0;        // keys the caller must hold
};

// One 224-byte file-area record (path at 30, description at 158, each ended
// by a zero byte; level at 1, keys at 2).
std::string FidoAreaRecord(const FidoArea& area);

// FIDO.SYS: the 3709-byte block (caller record at 10, records before the file
// areas at 26, file-area count at 28), then `recordsBefore` other 224-byte
// records, then the file-area records from byte 3708 + 224 * recordsBefore.
std::string FidoSysBytes(uint16_t callerRecord, int recordsBefore, const std::vector<FidoArea>& areas);

// The same, with file-area records given as bytes (for damaged records).
std::string FidoSysFromRecords(uint16_t callerRecord, int recordsBefore, const std::vector<std::string>& records);

// One caller of CALLER.SYS.
struct Caller {
  std::string name;         // up to 36 characters (36 leave no zero byte)
  int privilege = 0;        // 0..7, bits 22..24 of the flags at 218
  uint32_t keys = 0;        // keys held, at 210
  uint32_t otherFlags = 0;  // flag bits outside 22..24 (those bits are ignored)
};

// One 222-byte record and the whole file (record n, from 1, at 222 * (n-1)).
std::string CallerRecord(const Caller& caller);
std::string CallerSysBytes(const std::vector<Caller>& callers);

// SYSTEMnn.BBS: one 206-byte record, the path at 164 (up to 42 characters).
std::string SystemBbsBytes(const std::string& path);
// SYSTEMnn.DAT: one 252-byte record, the description at 80 (up to 39
// characters), the path at 210 (up to 42).
std::string SystemDatBytes(const std::string& path, const std::string& description);

// A text file of CR LF lines, as DOS editors write area lists.
std::string CrLfLines(const std::vector<std::string>& lines);
// DIR.BBS as the BBS keeps it: the description, CR LF, Ctrl-Z.
std::string DirBbsText(const std::string& description);

}  // namespace kvl::test
