// Builders for FIDO.SYS, CALLER.SYS, SYSTEMnn.BBS, SYSTEMnn.DAT, area lists
// and DIR.BBS.
#include "support/system_files.h"

#include <cstdlib>

namespace kvl::test {
namespace {

constexpr std::size_t kFidoHeaderSize = 3709;
constexpr std::size_t kFidoRecordsStart = 3708;
constexpr std::size_t kAreaRecordSize = 224;
constexpr std::size_t kCallerRecordSize = 222;

// Bytes that no field of these files may hold by accident.
constexpr char kFill = '\xA5';

void Put16(std::string& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A text of a field: the characters, then a zero byte when there is room.
void PutText(std::string& bytes, std::size_t at, std::size_t width, const std::string& text) {
  if (text.size() > width) std::abort();  // a builder never cuts what a test asked for
  bytes.replace(at, text.size(), text);
  if (text.size() < width) bytes[at + text.size()] = '\0';
}

}  // namespace

uint32_t Keys(std::initializer_list<int> keyNumbers) {
  uint32_t keys = 0;
  for (int key : keyNumbers) keys |= uint32_t{1} << (key - 1);
  return keys;
}

std::string FidoAreaRecord(const FidoArea& area) {
  std::string record(kAreaRecordSize, kFill);
  record[1] = static_cast<char>(area.level);
  Put32(record, 2, area.keys);
  PutText(record, 30, 158 - 30, area.path);
  PutText(record, 158, kAreaRecordSize - 158, area.description);
  return record;
}

std::string FidoSysFromRecords(uint16_t callerRecord, int recordsBefore, const std::vector<std::string>& records) {
  std::string bytes(kFidoHeaderSize, kFill);
  Put16(bytes, 10, callerRecord);
  Put16(bytes, 26, static_cast<uint16_t>(recordsBefore));
  Put16(bytes, 28, static_cast<uint16_t>(records.size()));
  // The records start inside the block's last byte.
  bytes.resize(kFidoRecordsStart);
  for (int i = 0; i < recordsBefore; ++i) {
    // Other areas (message areas): a path of their own that must never show.
    FidoArea other{"C:\\MSGS\\OTHER" + std::to_string(i), "Not a file area", 0, 0};
    bytes += FidoAreaRecord(other);
  }
  for (const std::string& record : records) bytes += record;
  // The block is read whole even when the file has no areas.
  if (bytes.size() < kFidoHeaderSize) bytes.resize(kFidoHeaderSize, kFill);
  return bytes;
}

std::string FidoSysBytes(uint16_t callerRecord, int recordsBefore, const std::vector<FidoArea>& areas) {
  std::vector<std::string> records;
  for (const FidoArea& area : areas) records.push_back(FidoAreaRecord(area));
  return FidoSysFromRecords(callerRecord, recordsBefore, records);
}

std::string CallerRecord(const Caller& caller) {
  std::string record(kCallerRecordSize, kFill);
  PutText(record, 1, 36, caller.name);
  Put32(record, 210, caller.keys);
  const uint32_t privilegeBits = uint32_t{7} << 22;
  Put32(record, 218, (caller.otherFlags & ~privilegeBits) | (static_cast<uint32_t>(caller.privilege & 7) << 22));
  return record;
}

std::string CallerSysBytes(const std::vector<Caller>& callers) {
  std::string bytes;
  for (const Caller& caller : callers) bytes += CallerRecord(caller);
  return bytes;
}

std::string SystemBbsBytes(const std::string& path) {
  std::string record(206, kFill);
  PutText(record, 164, 206 - 164, path);
  return record;
}

std::string SystemDatBytes(const std::string& path, const std::string& description) {
  std::string record(252, kFill);
  PutText(record, 80, 39, description);
  PutText(record, 210, 252 - 210, path);
  return record;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string DirBbsText(const std::string& description) { return description + "\r\n\x1a"; }

}  // namespace kvl::test
