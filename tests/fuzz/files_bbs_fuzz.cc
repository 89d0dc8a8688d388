// Fuzz target: an area's FILES.BBS together with its directory, through the
// loader that merges them. The input is an archive (see fuzz_tree.h):
// FILES/AREA/FILES.BBS (the bytes before the first part), the files of
// FILES/AREA and a karvel.cfg (ADOPT ALL, the limits, EOF CHAR). A listing
// that loads is written back and loaded again: it must come back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/area_check.h"
#include "fuzz/fuzz_tree.h"
#include "records/settings.h"
#include "store/catalogue_format.h"
#include "store/files_bbs_writer.h"
#include "store/listing.h"
#include "store/loader.h"

using namespace kvl;

namespace {

constexpr const char* kFolder = "C:\\FILES\\AREA";

// What FILES.BBS keeps of a listing: each written line with its kind.
std::vector<std::string> CatalogueOf(const AreaListing& listing) {
  std::vector<std::string> lines;
  for (int n = 1; n <= listing.Count; ++n) {
    const FileEntry& entry = listing.Entry(n);
    std::string line;
    if (CatalogueLineOf(entry, line)) lines.push_back(std::to_string(static_cast<int>(entry.Kind)) + line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzTree& tree = fuzz::FuzzTree::Get();
  tree.Reset();
  std::vector<fuzz::ArchiveFile> files =
      fuzz::UnpackArchive(std::string_view(reinterpret_cast<const char*>(data), size), "FILES/AREA/FILES.BBS");
  files.push_back({"FILES/AREA/", ""});
  tree.Write(files);
  fuzz::ApplyConfigOfTree();

  AreaListing listing(settings.MaxFbbsEntries);
  int result = 0;
  LoadArea(listing, kFolder, result);
  fuzz::Check(result == 0 || result == 1, "the loader gives 0 or 1");
  if (result != 0) return 0;
  fuzz::Check(listing.Count <= listing.Capacity(), "the listing holds no more than its capacity");
  for (int n = 1; n <= listing.Count; ++n) {
    fuzz::Check(listing.Slots[n] != nullptr, "every line of a loaded listing has an entry");
    const FileEntry& entry = listing.Entry(n);
    fuzz::Check(entry.Kind >= EntryKind::Comment && entry.Kind <= EntryKind::Orphan, "a loaded entry has a kind");
    if (entry.Kind != EntryKind::Comment) fuzz::Check(!entry.Name.empty(), "a file line names its file");
  }

  WriteFilesBbs(listing, kFolder, result);
  if (result != 0) return 0;  // a catalogue in the way (a directory of that name)
  AreaListing again(settings.MaxFbbsEntries);
  LoadArea(again, kFolder, result);
  fuzz::Check(result == 0, "a written listing loads again");
  fuzz::Check(CatalogueOf(again) == CatalogueOf(listing), "a written listing loads back the same");
  return 0;
}
