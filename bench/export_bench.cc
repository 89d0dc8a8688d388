// Batch export: one area of 4,000, 16,000 and 32,000 files and lines, and
// 256 areas of 1,500 files and lines, and a Linux tree of 16,000 and 32,000
// long names under LONG NAMES, exported into one file as a SEND from
// the command line does (each area loaded: directory and FILES.BBS merged).
// The floor reads every directory entry and stats it, reads each FILES.BBS
// and writes the same bytes the export wrote into a new file.
//
// Usage: export_bench [repetitions]   (default 5; medians of paired runs)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/io_result.h"
#include "records/area_table.h"
#include "records/settings.h"
#include "store/export.h"
#include "store/listing.h"
#include "support/temp_bbs.h"

namespace {

using namespace kvl::bench;

struct Row {
  std::string label;
  int areas = 0;
  int entries = 0;
  TreeNames names = TreeNames::Dos;  // Long: a Linux tree, exported under LONG NAMES
};

Paired Measure(const kvl::test::TempBbs& bbs, const Row& row, int repetitions) {
  const bool longNames = row.names == TreeNames::Long;
  const std::string parent =
      "E" + std::to_string(row.areas) + "_" + std::to_string(row.entries) + (longNames ? "L" : "");
  mkdir(bbs.Host(parent).c_str(), 0777);
  kvl::AreaTable areas;
  areas.Reset(row.areas);
  std::string statement = "SEND";
  for (int a = 1; a <= row.areas; ++a) {
    char name[16];
    std::snprintf(name, sizeof name, "A%04d", a);
    MakeArea(bbs.Host(parent + "/" + name), row.entries, row.entries, 0, row.names);
    auto record = std::make_unique<kvl::AreaRecord>();
    record->ParentPath = "C:\\" + parent + "\\";
    record->DirName = name;
    record->AreaDescription = std::string("Area ") + name;
    areas.Slots[a] = std::move(record);
    statement += " " + std::to_string(a);
  }
  statement += " TO C:\\" + parent + "\\LIST.TXT";
  const std::string output = bbs.Host(parent + "/LIST.TXT");

  kvl::settings = kvl::Settings{};
  kvl::settings.BatchSend = true;
  kvl::settings.LongNames = longNames;
  kvl::settings.MaxDirEntries = static_cast<int16_t>(row.entries);
  kvl::settings.MaxFbbsEntries = static_cast<int16_t>(row.entries);
  kvl::AreaListing listing(kvl::settings.MaxFbbsEntries);

  const auto karvel = [&] {
    int result = -1;
    kvl::ExportAreas(statement, areas, listing, result);
    if (result != 0) Die("export failed");
    kvl::dos::TakeIoResult();
  };
  karvel();
  const std::string bytes = ReadWhole(output);
  if (bytes.empty()) Die("export wrote nothing");

  const auto floor = [&] {
    for (int a = 1; a <= row.areas; ++a) {
      const std::string dir = bbs.Host(parent + "/" + areas.Slots[a]->DirName.str());
      ScanFloor(dir);
      ReadFloor(dir + "/FILES.BBS");
    }
    WriteFloor(output, bytes, /*durable=*/false);
  };
  return RunPairs(repetitions, [&] { unlink(output.c_str()); }, karvel, floor);
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  kvl::test::TempBbs bbs;
  std::printf("export_bench: batch export, medians of %d paired runs\n", repetitions);
  std::printf("floor: readdir + fstatat of every entry, FILES.BBS read, the same bytes written\n");
  PrintHeader("areas x files and lines");
  const std::vector<Row> rows = {{"1 x 4,000", 1, 4000},
                                 {"1 x 16,000", 1, 16000},
                                 {"1 x 32,000", 1, 32000},
                                 {"256 x 1,500", 256, 1500},
                                 {"1 x 16,000 long names", 1, 16000, TreeNames::Long},
                                 {"1 x 32,000 long names", 1, 32000, TreeNames::Long}};
  for (const Row& row : rows) PrintRow(row.label, Measure(bbs, row, repetitions));
  return 0;
}
