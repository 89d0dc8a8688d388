// Fuzz target: FIDO.SYS with CALLER.SYS. The input is an archive (see
// fuzz_tree.h) of the start directory: FIDO.SYS (the bytes before the first
// part), CALLER.SYS, karvel.cfg (SYSOP = F makes the reader check the caller)
// and the area directories.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fidosys/fido_sys_reader.h"
#include "fuzz/area_check.h"
#include "fuzz/fuzz_tree.h"
#include "records/settings.h"

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzTree& tree = fuzz::FuzzTree::Get();
  tree.Reset();
  tree.Write(fuzz::UnpackArchive(std::string_view(reinterpret_cast<const char*>(data), size), "FIDO.SYS"));
  fuzz::ApplyConfigOfTree();

  AreaTable areas;
  ReaderNotes notes;
  int error = 0;
  const bool sysopBefore = settings.Sysop;
  ReadFidoSys(areas, settings, error, &notes);
  fuzz::Check(error == 0 || error == 1 || error == 11, "FIDO.SYS gives 0, 1 or 11");
  if (error == 1) return 0;
  // Without sysop rights there are no temporary slots, and only a caller of
  // level 7 gets the rights.
  if (!sysopBefore && !settings.Sysop) fuzz::Check(settings.TempAreaCount == 0, "no TEMP slots for a caller");
  fuzz::ResolveAndCheck(areas, notes);
  return 0;
}
