// The file areas of the BBS: one record per area, in numbered slots. An area's
// number is its slot number; slots may be empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bounded_string.h"
#include "platform/file_stamp.h"

namespace kvl {

struct AreaRecord {
  bool IsTemp = false;      // added while the program runs
  bool BackupMade = false;  // a transfer already kept this area's FILES.BAK
  // After start-up: the parent directory with a trailing backslash ("C:\FILES\"),
  // empty for a drive root. Before resolution the readers keep the whole path here.
  BoundedString<56> ParentPath;
  BoundedString<12> DirName;  // "UPLOADS", or "D:" for a drive root
  BoundedString<70> AreaDescription;
  // What the area's DIR.BBS was when its description was read (the
  // SYSTEMnn.BBS source), or last written: its write-back checks that nobody
  // else changed it since.
  dos::FileOrigin DirBbsOrigin;

  // The area's directory without a trailing backslash: C:\FILES\UPLOADS, or D:.
  std::string Folder() const { return ParentPath.str() + DirName.str(); }
};

struct AreaTable {
  int LastArea = -1;
  std::vector<std::unique_ptr<AreaRecord>> Slots;  // 0..LastArea

  // Empties the table and makes slots 0..lastArea, all empty.
  void Reset(int lastArea) {
    LastArea = lastArea;
    Slots.clear();
    Slots.resize(lastArea < 0 ? 0 : lastArea + 1);
  }
  bool HasArea(int n) const { return n >= 0 && n <= LastArea && Slots[n] != nullptr; }
  AreaRecord* Area(int n) const { return HasArea(n) ? Slots[n].get() : nullptr; }
};

}  // namespace kvl
