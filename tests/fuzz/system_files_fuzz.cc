// Fuzz target: the SYSTEMnn.BBS and SYSTEMnn.DAT files of the start
// directory. The input is an archive (see fuzz_tree.h) of the start
// directory: SYSTEM*.BBS and SYSTEM*.DAT files under any names, the areas'
// DIR.BBS files and directories. Both readers run on the same files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fidosys/system_files_reader.h"
#include "fuzz/area_check.h"
#include "fuzz/fuzz_tree.h"
#include "records/settings.h"

using namespace kvl;

namespace {

void ReadAndCheck(void (*reader)(AreaTable&, Settings&, int&, ReaderNotes*), int lastArea) {
  AreaTable areas;
  ReaderNotes notes;
  int error = 0;
  const bool sysop = settings.Sysop;
  reader(areas, settings, error, &notes);
  fuzz::Check(error >= 0 && error <= 2, "a SYSTEMnn reader gives 0, 1 or 2");
  fuzz::Check(settings.Sysop == sysop, "the SYSTEMnn sources leave sysop rights as the switches set them");
  fuzz::Check(areas.LastArea <= lastArea, "no area past the reader's last number");
  if (error == 0) fuzz::ResolveAndCheck(areas, notes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzTree& tree = fuzz::FuzzTree::Get();
  tree.Reset();
  tree.Write(fuzz::UnpackArchive(std::string_view(reinterpret_cast<const char*>(data), size), "SYSTEM.BBS"));
  settings.Sysop = false;  // the readers must give the rights themselves
  ReadAndCheck(ReadSystemBbs, kSystemBbsLastArea);
  settings.Sysop = false;
  ReadAndCheck(ReadSystemDat, kSystemDatLastArea);
  return 0;
}
