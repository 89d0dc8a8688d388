// Reads the file areas of FIDO.SYS and checks the caller in CALLER.SYS.
#include "fidosys/fido_sys_reader.h"

#include <algorithm>
#include <string>

#include "records/settings.h"
#include "platform/byte_file.h"
#include "platform/io_result.h"
#include "term/shown_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr const char* kFidoName = "fido.sys";
constexpr const char* kCallerName = "caller.sys";

// What the check against CALLER.SYS needs of the caller.
struct Caller {
  int privilege = 0;
  uint32_t keys = 0;
};

// A failed step: its line, then the file is let go without touching the
// result any further.
void Fail(dos::ByteFile& file, const char* name, int& error) {
  WriteIoErrorLine("", name);
  if (file.IsOpen()) {
    file.Close();
    dos::TakeIoResult();
  }
  error = kReadFailed;
}

void WriteKeysLine(uint32_t keys) {
  Write("     your Keys are: ");
  for (int key = 1; key <= 32; ++key) {
    if (keys & (uint32_t{1} << (key - 1))) {
      WriteInt(key);
      Write(" ");
    }
  }
  WriteLn();
}

// Reads the caller's record and greets the caller. False when a step failed.
bool CheckCaller(uint16_t record, Settings& s, Caller& caller, int& error, ReaderNotes* notes) {
  WriteProgressLine("Checking record number " + std::to_string(record) + " in CALLER.SYS");

  unsigned char bytes[kCallerRecordSize];
  dos::ByteFile file;
  if (!file.OpenRead(kCallerName)) {
    Fail(file, kCallerName, error);
    return false;
  }
  // Records count from 1: a record number of 0 names no record, and reads
  // as a record past the end of the file would.
  if (record == 0) {
    dos::SetIoResult(dos::kDiskRead);
    Fail(file, kCallerName, error);
    return false;
  }
  if (!file.ReadRecord(kCallerRecordSize, record - 1u, bytes)) {
    Fail(file, kCallerName, error);
    return false;
  }
  if (!file.Close()) {
    Fail(file, kCallerName, error);
    return false;
  }

  caller.privilege = PrivilegeOfFlags(LittleEndian32(bytes + kCallerFlagsAt));
  caller.keys = LittleEndian32(bytes + kCallerKeysAt);
  const std::string name = ControlBytesAsDots(FieldText(bytes + kCallerNameAt, kCallerNameWidth));
  if (notes != nullptr) notes->Caller = {record, name, caller.privilege, caller.keys};
  WriteProgressLine("Welcome " + name + "  Priv = " + std::to_string(caller.privilege));
  if (caller.privilege == kSysopPrivilege) {
    WriteProgressLine("     you have SYSOP priviledges");
    s.Sysop = true;
  } else if (!settings.Quiet) {
    WriteKeysLine(caller.keys);
  }
  return true;
}

bool CallerMaySee(const unsigned char* record, const Caller& caller) {
  const int level = record[kAreaLevelAt];
  const uint32_t keys = LittleEndian32(record + kAreaKeysAt);
  return caller.privilege >= level && (keys & ~caller.keys) == 0;
}

}  // namespace

void ReadFidoSys(AreaTable& areas, Settings& s, int& error, ReaderNotes* notes) {
  WriteProgressLine("Reading FIDO.SYS");
  error = kReadDone;

  unsigned char header[kFidoHeaderSize];
  {
    dos::ByteFile file;
    if (!file.OpenRead(kFidoName) || !file.ReadExact(header, sizeof header) || !file.Close()) {
      Fail(file, kFidoName, error);
      return;
    }
  }
  const uint16_t callerRecord = LittleEndian16(header + kFidoCallerRecordAt);
  const uint16_t recordsBefore = LittleEndian16(header + kFidoRecordsBeforeAt);
  const int fileAreas = LittleEndian16(header + kFidoFileAreaCountAt);

  Caller caller;
  if (!s.Sysop && !CheckCaller(callerRecord, s, caller, error, notes)) return;
  if (!s.Sysop) s.TempAreaCount = 0;

  areas.Reset(std::max<int>(s.TempAreaCount, 0) + fileAreas);

  dos::ByteFile file;
  if (!file.OpenRead(kFidoName) ||
      !file.Seek(kFidoRecordsStart + uint64_t{kFidoAreaRecordSize} * recordsBefore)) {
    Fail(file, kFidoName, error);
    return;
  }
  unsigned char record[kFidoAreaRecordSize];
  for (int area = 1; area <= fileAreas; ++area) {
    if (!file.ReadExact(record, sizeof record)) {
      Fail(file, kFidoName, error);
      return;
    }
    // The path field runs up to the description, the description to the end
    // of the record; a field without a zero byte ends there.
    const std::string path =
        StoredAreaPath(FieldText(record + kAreaPathAt, kAreaDescriptionAt - kAreaPathAt));
    if (!s.Sysop && !CallerMaySee(record, caller)) {
      if (notes != nullptr && !path.empty()) {
        notes->Hidden.push_back({area, path, record[kAreaLevelAt], LittleEndian32(record + kAreaKeysAt)});
      }
      continue;
    }
    // A record without a path names no directory: its slot stays empty.
    if (path.empty()) continue;
    auto taken = std::make_unique<AreaRecord>();
    taken->ParentPath = path;
    taken->AreaDescription =
        FieldText(record + kAreaDescriptionAt, kFidoAreaRecordSize - kAreaDescriptionAt);
    areas.Slots[area] = std::move(taken);
    if (notes != nullptr) notes->KeepPath(area, path);
  }
  if (!file.Close()) {
    WriteIoErrorLine("", kFidoName);
    error = kFidoSysCloseFailed;
  }
}

}  // namespace kvl
