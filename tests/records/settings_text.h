// Settings as one line of text, so that a test can compare whole records and
// a failure names the field that differs.
#pragma once

#include <sstream>
#include <string>

#include "records/settings.h"

namespace kvl::test {

inline std::string SettingsText(const Settings& s) {
  std::ostringstream out;
  out << "MaxDirEntries=" << s.MaxDirEntries << " MaxFbbsEntries=" << s.MaxFbbsEntries
      << " TempAreaCount=" << s.TempAreaCount << " Delay1=" << s.Delay1 << " Delay2=" << s.Delay2
      << " AdoptAll=" << s.AdoptAll << " Local=" << s.Local << " NoBak=" << s.NoBak
      << " ShowDate=" << s.ShowDate << " EditInsert=" << s.EditInsert << " Sysop=" << s.Sysop
      << " BatchSend=" << s.BatchSend << " AreaSource=" << static_cast<int>(s.AreaSource)
      << " UseColor=" << s.UseColor << " EscChar=" << static_cast<int>(s.EscChar)
      << " WriteEof=" << s.WriteEof << " HexSystemFiles=" << s.HexSystemFiles
      << " LongDesc=" << s.LongDesc << " Colors=";
  for (const ColorPair& pair : s.Colors) {
    out << static_cast<int>(pair.fg) << "/" << static_cast<int>(pair.bg) << ",";
  }
  return out.str();
}

}  // namespace kvl::test
