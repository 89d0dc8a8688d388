// Reads the SYSTEMnn.BBS or SYSTEMnn.DAT files of the current directory.
#include "fidosys/system_files_reader.h"

#include <cstdint>
#include <vector>

#include "records/config_file.h"
#include "records/settings.h"
#include "platform/byte_file.h"
#include "platform/dir_search.h"
#include "platform/held_directories.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// What tells the two kinds of system file apart.
struct SystemFileKind {
  const char* firstLine;
  const char* pattern;
  std::size_t recordSize;
  std::size_t pathAt;
  int lastArea;
  bool hex;
};

constexpr SystemFileKind kBbs{"Reading SYSTEMnn.BBS Files", "SYSTEM??.BBS", kSystemBbsRecordSize,
                              kSystemBbsPathAt, kSystemBbsLastArea, false};
constexpr SystemFileKind kDat{"Reading SYSTEMnn.DAT Files (Hex nn values)", "SYSTEM??.DAT",
                              kSystemDatRecordSize, kSystemDatPathAt, kSystemDatLastArea, true};

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The first line of the area's DIR.BBS, "" when it cannot be read; origin
// receives what the file was.
std::string DirBbsDescription(const std::string& path, dos::FileOrigin& origin, dos::Reach reach) {
  std::string name = path;
  if (name.empty() || name.back() != '\\') name += '\\';
  name += "dir.bbs";
  name = name.substr(0, 64);
  std::string line;
  dos::TextReader reader;
  if (reader.Open(name, reach)) {
    // A DIR.BBS far larger than a catalogue is unreadable: no description.
    reader.LimitTo(dos::CatalogueByteLimit(settings.MaxFbbsEntries));
    if (!reader.ReadLine(line, 70)) line.clear();
    if (reader.ReadRest()) origin = reader.ReadOrigin();
    reader.Close();
  }
  dos::TakeIoResult();  // a DIR.BBS that cannot be read just gives no description
  return line;
}

// DIR.BBS is read in either case: it is written back where the source calls
// for it, and must then be known. Without sysop rights it is read only from
// the directories of the table's areas: a DIR.BBS that is a link to a file
// elsewhere cannot be read, and gives no description.
// paths: each area's whole path, by slot.
void ReadDirBbsFiles(const SystemFileKind& kind, AreaTable& areas, const std::vector<std::string>& paths) {
  const dos::Reach reach = settings.Sysop ? dos::Reach::Anywhere : dos::Reach::HeldDirectories;
  if (reach == dos::Reach::HeldDirectories) {
    for (int area = 0; area <= areas.LastArea; ++area) {
      if (areas.HasArea(area)) dos::HoldDirectory(paths[static_cast<std::size_t>(area)]);
    }
  }
  for (int area = 0; area <= areas.LastArea; ++area) {
    AreaRecord* record = areas.Area(area);
    if (record == nullptr) continue;
    const std::string dirBbs = DirBbsDescription(paths[static_cast<std::size_t>(area)], record->DirBbsOrigin, reach);
    if (!kind.hex) record->AreaDescription = dirBbs;
  }
}

// Reads the first record of one file; false (and its line written) when a
// step failed.
bool ReadFirstRecord(const std::string& name, std::size_t size, std::vector<unsigned char>& record) {
  dos::ByteFile file;
  if (!file.OpenRead(name)) {
    WriteIoErrorLine("RESET - ", name);
    return false;
  }
  if (!file.ReadRecord(size, 0, record.data())) {
    WriteIoErrorLine("READ - ", name);
    file.Close();
    dos::TakeIoResult();
    return false;
  }
  if (!file.Close()) {
    WriteIoErrorLine("CLOSE - ", name);
    return false;
  }
  return true;
}

void ReadSystemFiles(const SystemFileKind& kind, AreaTable& areas, int& error,
                     ReaderNotes* notes) {
  WriteProgressLine(kind.firstLine);
  error = kReadDone;
  areas.Reset(kind.lastArea);
  // These files carry no caller rights, so they give none: what karvel.cfg
  // and the switches say holds. (Giving sysop rights here whatever switch C
  // said would hand a door's caller the DOS command, a shell.)

  const std::vector<dos::DirEntry> found = dos::FindFiles(kind.pattern);
  dos::TakeIoResult();
  if (found.empty()) {
    error = kReadFailed;
    if (!kind.hex) areas.Reset(-1);
    return;
  }

  std::vector<unsigned char> record(kind.recordSize);
  std::vector<std::string> paths(static_cast<std::size_t>(kind.lastArea) + 1);
  for (const dos::DirEntry& file : found) {
    const int area = SystemFileArea(file.name.str(), kind.hex);
    if (area < 0 || area > kind.lastArea) continue;
    if (!ReadFirstRecord(file.name.str(), kind.recordSize, record)) {
      error = kReadRecordFailed;
      continue;
    }
    const std::string path =
        StoredAreaPath(FieldText(record.data() + kind.pathAt, kind.recordSize - kind.pathAt));
    if (path.empty()) continue;
    auto taken = std::make_unique<AreaRecord>();
    taken->ParentPath = path;
    if (kind.hex) taken->AreaDescription = FieldText(record.data() + kSystemDatDescriptionAt, kSystemDatDescriptionWidth);
    areas.Slots[area] = std::move(taken);
    paths[static_cast<std::size_t>(area)] = path;
    if (notes != nullptr) notes->KeepPath(area, path);
  }
  ReadDirBbsFiles(kind, areas, paths);
}

}  // namespace

int SystemFileArea(const std::string& name, bool hex) {
  const std::size_t point = name.find('.');
  if (point == std::string::npos || point < 6) return -1;
  const std::size_t digits = point - 6;
  if (digits == 0) return 0;
  if (digits > 2) return -1;
  const std::string nn = name.substr(6, digits);
  if (!hex) {
    // Read as karvel.cfg reads its numbers: SYSTEM$F.BBS is area 15, and
    // SYSTEM-1.BBS names no area.
    uint16_t bits = 0;
    if (!ParseConfigNumber(nn, bits)) return -1;
    const int area = static_cast<int16_t>(bits);
    return area < 0 ? -1 : area;
  }
  int area = 0;
  for (char c : nn) {
    const int value = HexDigitValue(c);
    if (value < 0) return -1;
    area = area * 16 + value;
  }
  return area;
}

void ReadSystemBbs(AreaTable& areas, Settings&, int& error, ReaderNotes* notes) {
  ReadSystemFiles(kBbs, areas, error, notes);
}

void ReadSystemDat(AreaTable& areas, Settings&, int& error, ReaderNotes* notes) {
  ReadSystemFiles(kDat, areas, error, notes);
}

}  // namespace kvl
