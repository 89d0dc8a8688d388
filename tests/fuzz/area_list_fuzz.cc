// Fuzz target: the area list file. The input is an archive (see
// fuzz_tree.h): AREAS.LST (the bytes before the first part) and the
// directories it may name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fidosys/area_list_reader.h"
#include "fuzz/area_check.h"
#include "fuzz/fuzz_tree.h"
#include "records/settings.h"

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzTree& tree = fuzz::FuzzTree::Get();
  tree.Reset();
  tree.Write(fuzz::UnpackArchive(std::string_view(reinterpret_cast<const char*>(data), size), "AREAS.LST"));

  AreaTable areas;
  ReaderNotes notes;
  int error = 0;
  ReadAreaListFile(areas, settings, "AREAS.LST", error, &notes);
  fuzz::Check(error == 0 || error == 1 || error == 10, "the area list gives 0, 1 or 10");
  if (error == 1) return 0;
  fuzz::Check(areas.LastArea == kAreaListLastArea, "the list's table has its 256 slots");
  for (int n = 0; n <= areas.LastArea; ++n) {
    if (const AreaRecord* area = areas.Area(n)) {
      fuzz::Check(area->AreaDescription.str().find('_') == std::string::npos, "no underscore in a description");
    }
  }
  fuzz::ResolveAndCheck(areas, notes);
  return 0;
}
