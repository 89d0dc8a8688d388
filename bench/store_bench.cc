// Load and write times of one file area: the default limits (500 files, 1500
// catalogue lines) and growing areas up to the largest limits (32,000 files,
// 32,000 lines), and a Linux tree of 16,000 and 32,000 long names under LONG
// NAMES. Besides LoadArea it times the two reads a load cannot avoid,
// the directory search and reading FILES.BBS line by line, so that the load
// can be compared with the time of reading.
//
// Usage: store_bench [repetitions]   (default 5; the median is reported)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "records/settings.h"
#include "platform/dir_search.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "store/files_bbs_writer.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/temp_bbs.h"

namespace {

using Clock = std::chrono::steady_clock;

double MedianMs(int repetitions, const std::function<void()>& body) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = Clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A DOS tree's name, or (longNames) a Linux tree's, seen under LONG NAMES.
std::string FileName(int i, bool longNames) {
  char name[40];
  std::snprintf(name, sizeof name, longNames ? "upload-%07d.release.tar.gz" : "F%07d.ZIP", i);
  return name;
}

// An area of `files` files and a FILES.BBS of `lines` lines: the first lines
// name the files in the reverse of directory order (the worst order for a
// scan of the table), the rest name files that are missing.
void MakeArea(const kvl::test::TempBbs& bbs, const std::string& dir, int files, int lines, bool longNames) {
  bbs.MakeDir(dir);
  for (int i = 0; i < files; ++i) std::ofstream(bbs.Host(dir + "/" + FileName(i, longNames))) << "x";
  std::string catalogue;
  for (int n = 0; n < lines; ++n) {
    const int file = n < files ? files - 1 - n : files + n;
    catalogue += FileName(file, longNames) + " Description of file number " + std::to_string(file) + "\r\n";
  }
  bbs.WriteFile(dir + "/FILES.BBS", catalogue);
}

struct Figures {
  double scan = 0, read = 0, load = 0, write = 0;
};

Figures Measure(const kvl::test::TempBbs& bbs, int files, int lines, bool longNames, int repetitions) {
  const std::string dir = "A" + std::to_string(files) + "_" + std::to_string(lines) + (longNames ? "L" : "");
  MakeArea(bbs, dir, files, lines, longNames);
  kvl::settings.LongNames = longNames;
  const kvl::dos::NameRule rule = longNames ? kvl::dos::NameRule::Long : kvl::dos::NameRule::Dos83;
  const std::string folder = "C:\\" + dir;
  kvl::settings.MaxDirEntries = static_cast<int16_t>(std::max(files, 1));
  kvl::settings.MaxFbbsEntries = static_cast<int16_t>(std::max(lines, 1));

  Figures f;
  f.scan = MedianMs(repetitions, [&] {
    if (kvl::dos::FindFiles(folder + "\\*.*", rule).size() != static_cast<std::size_t>(files) + 1) std::abort();
  });
  f.read = MedianMs(repetitions, [&] {
    kvl::dos::TextReader reader;
    if (!reader.Open(folder + "\\files.bbs")) std::abort();
    std::string line;
    int count = 0;
    while (!reader.Eof() && reader.ReadLine(line, longNames ? 371 : 128)) ++count;
    if (count != lines) std::abort();
  });
  kvl::AreaListing listing(kvl::settings.MaxFbbsEntries);
  f.load = MedianMs(repetitions, [&] {
    listing.Clear();
    int result = -1;
    kvl::LoadArea(listing, folder, result);
    if (result != 0 || listing.Count != lines) std::abort();
  });
  f.write = MedianMs(repetitions, [&] {
    int result = -1;
    kvl::WriteFilesBbs(listing, folder, result);
    if (result != 0) std::abort();
  });
  kvl::dos::TakeIoResult();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  kvl::test::TempBbs bbs;

  struct Size {
    int files, lines;
    bool longNames = false;  // a Linux tree of long names, under LONG NAMES
  };
  const std::vector<Size> sizes = {{500, 1500},   {4000, 4000},         {8000, 8000},        {16000, 16000},
                                   {32000, 32000}, {16000, 16000, true}, {32000, 32000, true}};
  std::printf("store_bench: median of %d runs, times in milliseconds\n", repetitions);
  std::printf("%7s %7s | %9s %9s %9s | %9s %10s | %9s\n", "files", "lines", "dir scan", "read bbs", "sum",
              "LoadArea", "load/sum", "WriteBbs");
  double load4000 = 0;
  double load32000 = 0;
  for (const Size& size : sizes) {
    const Figures f = Measure(bbs, size.files, size.lines, size.longNames, repetitions);
    const double sum = f.scan + f.read;
    std::printf("%7d %7d | %9.2f %9.2f %9.2f | %9.2f %9.2fx | %9.2f%s\n", size.files, size.lines, f.scan, f.read, sum,
                f.load, f.load / sum, f.write, size.longNames ? "  long names" : "");
    if (size.files == 4000) load4000 = f.load;
    if (size.files == 32000 && !size.longNames) load32000 = f.load;
  }
  std::printf("load time 4,000 -> 32,000 entries (8x the entries): %.1fx\n", load32000 / load4000);
  return 0;
}
