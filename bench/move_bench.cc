// Move 1,000 marked entries with their files into another area, out of areas
// of 4,000, 16,000 and 32,000 files and lines: to an area on the same file
// system (each file renamed) and to one on a tmpfs drive (each file copied,
// put on stable storage, its source removed). The other area holds 1,500
// files and lines; its FILES.BBS is rewritten durably with the new lines.
// The floor is what mv(1) does for the same files, done here: on one file
// system a no-replace rename into the directory and a stat of the new name
// for each file; across file systems a read and write copy with fsync and
// the unlink of the source.
//
// Usage: move_bench [repetitions]   (default 5; medians of paired runs)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <filesystem>

#include "bench/bench_support.h"
#include "editor/commands/transfer.h"
#include "editor/core/editor_state.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "records/area_table.h"
#include "records/settings.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/temp_bbs.h"

namespace {

using namespace kvl::bench;

constexpr int kMoved = 1000;
constexpr int kTargetEntries = 1500;
constexpr int kTargetFirst = 900000;

struct Setup {
  std::string sourceHost, targetHost;
  std::string sourceCatalogue, targetCatalogue;  // the original bytes
  std::vector<std::string> moved;                // names of the moved files
};

// Brings both areas back to how they were before a move.
void Restore(const Setup& s) {
  for (const std::string& name : s.moved) {
    const std::string from = s.targetHost + "/" + name;
    const std::string to = s.sourceHost + "/" + name;
    if (rename(from.c_str(), to.c_str()) != 0) {
      // Across file systems: the source is made again, the copy removed.
      WriteWhole(to, "");
      unlink(from.c_str());
    }
  }
  WriteWhole(s.sourceHost + "/FILES.BBS", s.sourceCatalogue);
  WriteWhole(s.targetHost + "/FILES.BBS", s.targetCatalogue);
  unlink((s.targetHost + "/FILES.BAK").c_str());
}

Paired Measure(const std::string& sourceHost, const std::string& targetHost, int entries, bool sameFileSystem,
               int repetitions) {
  Setup s;
  s.sourceHost = sourceHost;
  s.targetHost = targetHost;
  MakeArea(sourceHost, entries, entries);
  MakeArea(targetHost, kTargetEntries, kTargetEntries, kTargetFirst);
  s.sourceCatalogue = ReadWhole(sourceHost + "/FILES.BBS");
  s.targetCatalogue = ReadWhole(targetHost + "/FILES.BBS");

  kvl::settings = kvl::Settings{};
  kvl::settings.Sysop = true;
  kvl::settings.MaxDirEntries = static_cast<int16_t>(entries);
  kvl::settings.MaxFbbsEntries = static_cast<int16_t>(entries);
  kvl::AreaTable areas;
  areas.Reset(3);
  auto area = [](const std::string& folder) {
    auto record = std::make_unique<kvl::AreaRecord>();
    const std::size_t cut = folder.rfind('\\');
    record->ParentPath = folder.substr(0, cut + 1);
    record->DirName = folder.substr(cut + 1);
    return record;
  };
  const std::string sourceFolder = kvl::dos::DosPathOfHost(sourceHost);
  areas.Slots[1] = area(sourceFolder);
  areas.Slots[2] = area(kvl::dos::DosPathOfHost(targetHost));
  kvl::AreaListing listing(kvl::settings.MaxFbbsEntries);

  // Every (entries / 1000)th line is marked.
  const int step = entries / kMoved;
  for (int n = 0; n < kMoved; ++n) s.moved.push_back(FileName(entries - 1 - n * step));

  const auto prepare = [&] {
    Restore(s);
    areas.Slots[2]->BackupMade = false;
    listing.Clear();
    int result = -1;
    kvl::LoadArea(listing, sourceFolder, result);
    if (result != 0) Die("load failed");
    for (int n = 0; n < kMoved; ++n) listing.Entry(1 + n * step).Marked = true;
  };
  const auto karvel = [&] {
    kvl::EditorState state(listing, areas);
    const int result = kvl::TransferEntries(state, 1, listing.Count, 1, 2, /*keep=*/false, /*byRange=*/false);
    if (result != 0 || listing.Count != entries - kMoved) Die("move failed");
    kvl::dos::TakeIoResult();
  };
  const auto floor = [&] {
    const int target = open(targetHost.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    static char block[256 * 1024];
    for (const std::string& name : s.moved) {
      const std::string from = sourceHost + "/" + name;
      if (sameFileSystem) {
        if (renameat2(AT_FDCWD, from.c_str(), target, name.c_str(), RENAME_NOREPLACE) != 0) Die("floor: rename");
        struct stat info;
        fstatat(target, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
        continue;
      }
      const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
      const int out = openat(target, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (in < 0 || out < 0) Die("floor: open");
      for (ssize_t n; (n = read(in, block, sizeof block)) > 0;) {
        if (write(out, block, static_cast<std::size_t>(n)) != n) Die("floor: write");
      }
      fsync(out);
      close(out);
      close(in);
      unlink(from.c_str());
    }
    close(target);
  };
  const Paired p = RunPairs(repetitions, prepare, karvel, floor);
  Restore(s);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  kvl::test::TempBbs bbs;
  // Drive D on a tmpfs, another file system than drive C.
  std::string shm = "/dev/shm/kvlbenchXXXXXX";
  if (mkdtemp(shm.data()) == nullptr) Die("no tmpfs directory");
  setenv("KVLDRIVES", ("C=" + bbs.Root() + ";D=" + shm).c_str(), 1);
  if (!kvl::dos::InitDrives(nullptr)) Die("drives");

  std::printf("move_bench: 1,000 marked entries moved with their files, medians of %d paired runs\n", repetitions);
  std::printf("floor: what mv does: renameat2 + fstatat a file on one file system; across file systems\n"
              "       read/write copy + fsync + unlink of the source\n");
  PrintHeader("source area, target");
  for (int entries : {4000, 16000, 32000}) {
    const std::string label = std::to_string(entries);
    PrintRow(label + ", same file system",
             Measure(bbs.Host("S" + label), bbs.Host("T" + label), entries, true, repetitions));
    PrintRow(label + ", tmpfs", Measure(bbs.Host("X" + label), shm + "/T" + label, entries, false, repetitions));
  }
  std::filesystem::remove_all(shm);
  return 0;
}
