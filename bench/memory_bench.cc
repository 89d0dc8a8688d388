// Peak memory of loading one area of 4,000, 16,000 and 32,000 files and
// lines, against its floor: the process's own size, plus the catalogue's
// bytes and the names of the directory's files (what a program must hold to
// have the listing at all). The process's own size is KARVEL's at its area
// menu (measured by starting it); the load's growth is measured in a child
// of this bench, from its size before the load to its peak. And the refusal of a directory of
// 128,000 files, over MAX DIR ENTRIES: its time, its memory and how many
// directory entries it stats, against the floor of reading and stating
// MAX DIR ENTRIES + 1 of them.
//
// Each load runs in a child process of its own, so that every peak starts
// from the same process size. The child first loads an area of a few files:
// a forked child faults in the code of the load (the loader, the directory
// search, the C++ and C libraries, 64 KiB around each page it touches),
// about 1.2 MiB at every size, which is the program's size and not the
// load's memory; KARVEL has it once it has loaded its first area.
//
// Usage: memory_bench [repetitions]   (default 3; medians)
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "records/settings.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/temp_bbs.h"

namespace {

using namespace kvl::bench;

long ResidentKiB() { return ResidentKiBOf(getpid()); }

long PeakKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Child {
  long baseKiB = 0;
  long peakKiB = 0;
  double ms = 0;
  long stats = 0;
  int result = 0;
};

// The small area each child loads before it measures.
std::string warmUpFolder;

// Runs a load in a child and reads back what it measured.
Child LoadInChild(const std::string& folder, int limit, bool longNames = false) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) Die("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    Child child;
    kvl::settings.MaxDirEntries = static_cast<int16_t>(limit);
    kvl::settings.MaxFbbsEntries = static_cast<int16_t>(limit);
    kvl::settings.LongNames = longNames;
    kvl::AreaListing listing(kvl::settings.MaxFbbsEntries);
    int warmed = -1;
    kvl::LoadArea(listing, warmUpFolder, warmed);
    if (warmed != 0) _exit(3);
    listing.Clear();
    kvl::dos::TakeIoResult();
    child.baseKiB = ResidentKiB();
    kvl::dos::ResetCallCounts();
    const auto start = Clock::now();
    kvl::LoadArea(listing, folder, child.result);
    child.ms = Milliseconds(start, Clock::now());
    child.peakKiB = PeakKiB();
    child.stats = kvl::dos::CallCount(kvl::dos::CountedCall::SearchStat);
    if (write(pipeFds[1], &child, sizeof child) != static_cast<ssize_t>(sizeof child)) _exit(2);
    _exit(0);
  }
  close(pipeFds[1]);
  Child child;
  if (read(pipeFds[0], &child, sizeof child) != static_cast<ssize_t>(sizeof child)) Die("child failed");
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  return child;
}

// The floor's memory: the catalogue's bytes and every file name's bytes (12
// a DOS name, 29 a long one of the bench's Linux tree).
long FloorBytes(const std::string& hostDir, int files, TreeNames names) {
  struct stat info {};
  stat((hostDir + "/FILES.BBS").c_str(), &info);
  return static_cast<long>(info.st_size) + static_cast<long>(FileName(0, names).size()) * files;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  kvl::test::TempBbs bbs;
  // KARVEL's own size: at its menu, with one area.
  mkdir(bbs.Host("own").c_str(), 0777);
  mkdir(bbs.Host("own/area").c_str(), 0777);
  WriteWhole(bbs.Host("own/areas.lst"), "C:\\OWN\\AREA One area\r\n");
  const long ownKiB = StartToPrompt(bbs.Host("own"), "areas.lst", bbs.DriveMap());
  MakeArea(bbs.Host("warm"), 10, 10);
  warmUpFolder = "C:\\warm";
  std::printf("memory_bench: peak resident size of one load, medians of %d runs, each in its own process\n",
              repetitions);
  std::printf("floor: KARVEL's own size at its menu (%ld KiB) + FILES.BBS bytes + the file names' bytes (12 a DOS "
              "name, 29 a long one; \"long\": a Linux tree under LONG NAMES)\n",
              ownKiB);
  std::printf("%-22s | %10s %10s %10s | %7s | %5s\n", "files and lines", "load KiB", "peak KiB", "floor KiB", "ratio",
              "B/entry");
  for (const TreeNames names : {TreeNames::Dos, TreeNames::Long}) {
    for (int entries : {4000, 16000, 32000}) {
      const bool longNames = names == TreeNames::Long;
      const std::string dir = "M" + std::to_string(entries) + (longNames ? "L" : "");
      MakeArea(bbs.Host(dir), entries, entries, 0, names);
      std::vector<double> ratios, peaks, bases, floors;
      for (int i = 0; i < repetitions; ++i) {
        const Child child = LoadInChild("C:\\" + dir, entries, longNames);
        if (child.result != 0) Die("load failed");
        const double grown = static_cast<double>(child.peakKiB - child.baseKiB);
        const double floorKiB = static_cast<double>(ownKiB) + FloorBytes(bbs.Host(dir), entries, names) / 1024.0;
        ratios.push_back((static_cast<double>(ownKiB) + grown) / floorKiB);
        peaks.push_back(static_cast<double>(ownKiB) + grown);
        bases.push_back(grown);
        floors.push_back(floorKiB);
      }
      const double perEntry = Median(bases) * 1024.0 / entries;
      std::printf("%-22s | %10.0f %10.0f %10.0f | %6.2fx | %5.0f\n",
                  (std::to_string(entries) + " x " + std::to_string(entries) + (longNames ? " long" : "")).c_str(),
                  Median(bases), Median(peaks), Median(floors), Median(ratios), perEntry);
      std::fflush(stdout);
    }
  }

  // The refusal: 128,000 files against a limit of 32,000.
  const int limit = 32000;
  const int files = 128000;
  const std::string dir = "R128000";
  MakeArea(bbs.Host(dir), files, 0);
  std::vector<double> karvel, floor, ratios, peaks, bases, stats;
  for (int i = 0; i < repetitions; ++i) {
    const Child child = LoadInChild("C:\\" + dir, limit);
    if (child.result != 1) Die("the directory was not refused");
    // The floor: read entries and stat them until one more than the limit.
    const double floorMs = TimeMs([&] {
      DIR* d = opendir(bbs.Host(dir).c_str());
      int seen = 0;
      while (const dirent* entry = readdir(d)) {
        if (entry->d_name[0] == '.') continue;
        struct stat info;
        fstatat(dirfd(d), entry->d_name, &info, 0);
        if (++seen > limit) break;
      }
      closedir(d);
    });
    karvel.push_back(child.ms);
    floor.push_back(floorMs);
    ratios.push_back(child.ms / floorMs);
    peaks.push_back(static_cast<double>(child.peakKiB));
    bases.push_back(static_cast<double>(child.baseKiB));
    stats.push_back(static_cast<double>(child.stats));
  }
  std::printf("refusing %d files over a limit of %d: %.1f ms (floor %.1f ms, %.2fx), %.0f entries stated, "
              "%.0f KiB above the process's size\n",
              files, limit, Median(karvel), Median(floor), Median(ratios), Median(stats), Median(peaks) - Median(bases));
  return 0;
}
