// Open an area, change one description, write it back as Q does (the check
// that nobody else changed FILES.BBS, a temporary file made new and put on
// stable storage, the old catalogue kept as FILES.BAK by a second name, the
// rename into place, the directory synced), at 4,000, 16,000 and 32,000
// files and lines. The floor: the load's reads (every directory entry read
// and stated, FILES.BBS read), then the same bytes written to a new file and
// fsync'ed, the old backup unlinked, the backup linked, the rename and the
// directory's fsync.
//
// Usage: write_back_bench [repetitions]   (default 5; medians of paired runs)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "platform/io_result.h"
#include "records/settings.h"
#include "store/listing.h"
#include "store/loader.h"
#include "store/write_back.h"
#include "support/temp_bbs.h"

namespace {

using namespace kvl::bench;

Paired Measure(const kvl::test::TempBbs& bbs, int entries, int repetitions) {
  const std::string dir = "W" + std::to_string(entries);
  const std::string host = bbs.Host(dir);
  MakeArea(host, entries, entries);
  const std::string folder = "C:\\" + dir;
  kvl::settings = kvl::Settings{};
  kvl::settings.MaxDirEntries = static_cast<int16_t>(entries);
  kvl::settings.MaxFbbsEntries = static_cast<int16_t>(entries);
  kvl::AreaListing listing(kvl::settings.MaxFbbsEntries);
  int edits = 0;

  const auto karvel = [&] {
    listing.Clear();
    int result = -1;
    kvl::LoadArea(listing, folder, result);
    if (result != 0) Die("load failed");
    listing.Entry(1).Description = "Edited " + std::to_string(++edits % 2);
    listing.Changed = true;
    kvl::WriteBackFilesBbs(listing, folder, result);
    if (result != 0) Die("write-back failed");
    kvl::dos::TakeIoResult();
  };
  karvel();
  const std::string bytes = ReadWhole(host + "/FILES.BBS");

  const auto floor = [&] {
    ScanFloor(host);
    ReadFloor(host + "/FILES.BBS");
    const std::string temporary = host + "/$FILE$.$$$";
    WriteFloor(temporary, bytes, /*durable=*/true);
    unlink((host + "/FILES.BAK").c_str());
    if (link((host + "/FILES.BBS").c_str(), (host + "/FILES.BAK").c_str()) != 0) Die("floor: link");
    if (rename(temporary.c_str(), (host + "/FILES.BBS").c_str()) != 0) Die("floor: rename");
    SyncDirectoryFloor(host);
  };
  return RunPairs(repetitions, [] {}, karvel, floor);
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  kvl::test::TempBbs bbs;
  std::printf("write_back_bench: load, one edit, durable write-back; medians of %d paired runs\n", repetitions);
  std::printf("floor: readdir + fstatat of every entry, FILES.BBS read, new file written + fsync, backup link,\n"
              "       rename, directory fsync\n");
  PrintHeader("files and lines");
  for (int entries : {4000, 16000, 32000}) {
    PrintRow(std::to_string(entries) + " x " + std::to_string(entries), Measure(bbs, entries, repetitions));
  }
  return 0;
}
