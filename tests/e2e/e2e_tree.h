// A small BBS for the end-to-end runs: FIDO.SYS in C:\BBS naming three file
// areas, built with the system-file builders.
//   1 C:\FILES\MAIN   a comment and 30 files listed, one of them missing
//   2 C:\FILES\EMPTY  no files, no FILES.BBS
//   3 C:\FILES\NEW    one file listed and two orphans
#pragma once

#include <string>

#include "platform/dos_time.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

namespace kvl::test {

inline std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

inline void BuildSessionTree(const TempBbs& bbs) {
  bbs.WriteFile("BBS/FIDO.SYS",
                FidoSysBytes(1, 2,
                             {{"C:\\FILES\\MAIN", "Main file area", 0, 0},
                              {"C:\\FILES\\EMPTY", "Nothing here yet", 0, 0},
                              {"C:\\FILES\\NEW", "New uploads", 0, 0}}));
  const uint32_t date = dos::PackDosTime({1995, 6, 14, 12, 30, 0});
  std::string main = " Main file area of the session test\r\n";
  for (int i = 1; i <= 29; ++i) {
    const std::string name = "FILE" + TwoDigits(i) + ".ZIP";
    main += name + "   Description of file " + std::to_string(i) + "\r\n";
    bbs.WriteFileDated("FILES/MAIN/" + name, 1000 + i, date);
  }
  main += "GONE.ZIP     This one is missing\r\n\x1a";
  bbs.WriteFile("FILES/MAIN/FILES.BBS", main);
  bbs.MakeDir("FILES/EMPTY");
  bbs.WriteFile("FILES/NEW/FILES.BBS", "LISTED.ZIP   Listed upload\r\n\x1a");
  bbs.WriteFileDated("FILES/NEW/LISTED.ZIP", 300, date);
  bbs.WriteFileDated("FILES/NEW/STRAY1.ZIP", 400, date);
  bbs.WriteFileDated("FILES/NEW/STRAY2.ZIP", 500, date);
}

}  // namespace kvl::test
