// The checks after a reader of an area source.
#include "fuzz/area_check.h"

#include "fidosys/area_paths.h"
#include "fuzz/fuzz_tree.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "records/config_file.h"
#include "records/settings.h"

namespace kvl::fuzz {

// Frames the run of an area reader: the tree's settings go in before it, and the table it built is
// resolved and checked after it. The settings are the global ones, so the tree must be written
// first and the reader called afterwards.
void ApplyConfigOfTree() {
  ReadConfigFile(settings);
  dos::TakeIoResult();
}

void ResolveAndCheck(AreaTable& areas, const ReaderNotes& notes) {
  const std::string start = dos::GetCurrentDir(0);
  dos::TakeIoResult();
  bool problem = false;
  const bool restored = ResolveAreaPaths(areas, notes, problem);
  Check(restored, "the start directory can be made current again");
  Check(dos::GetCurrentDir(0) == start, "resolution leaves the start directory current");
  dos::TakeIoResult();
  // Slot 0 and slot LastArea both count. An empty slot is allowed; only areas still present must
  // have a usable path.
  for (int n = 0; n <= areas.LastArea; ++n) {
    const AreaRecord* area = areas.Area(n);
    if (area == nullptr) continue;
    Check(!area->DirName.empty(), "a resolved area has a directory name");
    Check(area->Folder().size() <= 64, "a resolved area's folder fits a DOS path");
  }
}

}  // namespace kvl::fuzz
