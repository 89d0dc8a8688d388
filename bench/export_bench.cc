// Batch export: one area of 4,000, 16,000 and 32,000 files and lines, and
// 256 areas of 1,500 files and lines, and a Linux tree of 16,000 and 32,000
// long names under LONG NAMES, exported into one file as a SEND from
// the command line does (each area loaded: directory and FILES.BBS merged).
// The floor reads every directory entry and stats it, reads each FILES.BBS
// and writes the same bytes the export wrote into a new file. The fair floor
// does the same reads and also the export's own work, as a minimal C
// program would: each catalogue line's name found among the directory's
// (a hash of the names read), and each file line formatted with its size
// and date (snprintf) into the bytes written.
//
// Usage: export_bench [repetitions]   (default 5; medians of paired runs)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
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

struct SeenFile {
  long long size;
  time_t modified;
};

// The fair floor for one area: the names read and stated into a hash, the
// catalogue read, and every line written out, a file line with its size
// and date, into out.
void FormatAreaFloor(const std::string& hostDir, std::string& out) {
  static std::unordered_map<std::string, SeenFile> seen;
  seen.clear();
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) Die("fair floor: cannot open a directory");
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  for (const std::string& name : names) {
    struct stat info;
    if (fstatat(dirfd(dir), name.c_str(), &info, 0) == 0) seen[name] = SeenFile{info.st_size, info.st_mtime};
  }
  closedir(dir);
  std::string catalogue;
  const int fd = open((hostDir + "/FILES.BBS").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("fair floor: cannot open a catalogue");
  static char block[65536];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) catalogue.append(block, static_cast<std::size_t>(n));
  close(fd);
  char line[160];
  for (std::size_t at = 0; at < catalogue.size();) {
    std::size_t end = catalogue.find('\n', at);
    if (end == std::string::npos) end = catalogue.size();
    std::string_view text(catalogue.data() + at, end - at);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    at = end + 1;
    const std::size_t blank = text.find(' ');
    const std::string name(text.substr(0, blank));
    const std::string_view description = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    const auto found = seen.find(name);
    if (found == seen.end()) {
      out.append(text);
      out += "\r\n";
      continue;
    }
    struct tm local;
    localtime_r(&found->second.modified, &local);
    const int length = std::snprintf(line, sizeof line, "%-12s %7lld %02d/%02d/%02d  %.*s\r\n", name.c_str(),
                                     found->second.size, local.tm_mon + 1, local.tm_mday, local.tm_year % 100,
                                     static_cast<int>(std::min<std::size_t>(description.size(), 49)),
                                     description.data());
    out.append(line, static_cast<std::size_t>(std::min<int>(length, static_cast<int>(sizeof line) - 1)));
  }
}

struct Measured {
  Paired plain;
  Paired fair;
};

Measured Measure(const kvl::test::TempBbs& bbs, const Row& row, int repetitions) {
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
  const auto fairFloor = [&] {
    std::string formatted;
    formatted.reserve(bytes.size());
    for (int a = 1; a <= row.areas; ++a) {
      FormatAreaFloor(bbs.Host(parent + "/" + areas.Slots[a]->DirName.str()), formatted);
    }
    WriteFloor(output, formatted, /*durable=*/false);
  };
  Measured measured;
  measured.plain = RunPairs(repetitions, [&] { unlink(output.c_str()); }, karvel, floor);
  measured.fair = RunPairs(repetitions, [&] { unlink(output.c_str()); }, karvel, fairFloor);
  return measured;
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
  std::vector<Measured> measured;
  for (const Row& row : rows) {
    measured.push_back(Measure(bbs, row, repetitions));
    PrintRow(row.label, measured.back().plain);
  }
  std::printf("fair floor: the same reads, each line's name found in a hash of the names read, each file line\n"
              "            formatted with its size and date\n");
  PrintHeader("areas x files and lines");
  for (std::size_t i = 0; i < rows.size(); ++i) PrintRow(rows[i].label, measured[i].fair);
  return 0;
}
