// The one record of configuration values, option switches, colour pairs and
// start-up results that every part of the program reads.
#pragma once

#include <array>
#include <cstdint>

#include "records/color_role.h"

namespace kvl {

enum class AreaSourceKind : uint8_t {
  Unknown = 0,
  ListFile = 10,
  SystemBbs = 11,
  FidoSys = 12,
  SystemDat = 13,
};

struct Settings {
  int16_t MaxDirEntries = 500;
  int16_t MaxFbbsEntries = 1500;
  int16_t TempAreaCount = 5;
  int16_t Delay1 = 300;
  int16_t Delay2 = 300;
  bool AdoptAll = false;
  bool Local = false;
  bool NoBak = false;
  bool ShowDate = false;
  bool EditInsert = false;
  bool Sysop = true;
  bool BatchSend = false;
  AreaSourceKind AreaSource = AreaSourceKind::Unknown;
  bool UseColor = true;
  char EscChar = '~';
  bool WriteEof = true;
  bool HexSystemFiles = false;
  bool LongDesc = false;
  // LONG NAMES: the directory search also sees files whose names have no
  // 8.3 form (up to 255 bytes), and catalogue lines keep such names whole.
  bool LongNames = false;
  // An adopted archive takes its description from its FILE_ID.DIZ (USE DIZ).
  bool UseDiz = false;
  // V shows an archive as the list of its entries (LIST ARCHIVES).
  bool ListArchives = false;
  // The remote caller's terminal speaks UTF-8 (UTF8 CALLER, switch W).
  bool Utf8Callers = false;
  // Nothing is shown and nothing waits for a key: a batch export started
  // with --quiet (from cron), or the set-up check (--check). No banner, no
  // screen, no exit screen and no progress lines; what the program still
  // writes tells what went wrong, one plain line each.
  bool Quiet = false;
  std::array<ColorPair, 8> Colors = {{
      {2, 0},   // Normal
      {3, 0},   // Special
      {0, 3},   // Border
      {2, 0},   // LineNumber
      {10, 0},  // MarkedLineNumber
      {0, 3},   // SelectedLineNumber
      {10, 3},  // MarkedSelectedLineNumber
      {15, 4},  // Error
  }};
};

// The program's settings; tests reset them with `settings = Settings{}`.
extern Settings settings;

}  // namespace kvl
