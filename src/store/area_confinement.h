// Where a caller without sysop rights may reach: the directories of the
// offered areas, judged after every link is resolved, so that no path (a
// link in an area, a ".." through a linked directory) leads out of them.
#pragma once

#include <string>
#include <vector>

#include "platform/held_directories.h"
#include "records/area_table.h"

namespace kvl {

class AreaConfinement {
 public:
  // The resolved directories of every area of the table.
  explicit AreaConfinement(const AreaTable& areas);

  // True when a DOS path, once its links are resolved, names an entry
  // directly inside one of the areas' directories (a free name included).
  bool Holds(const std::string& dosPath) const;
  // The same path through the area's own folder ("C:\FILES\MAIN\LIST.TXT"
  // for a path through a link to that directory), "" when it names no
  // entry directly inside an area's directory. Written through it, a file
  // lands in the area's directory as the start-up check found it (held),
  // whatever the path first given names by then.
  std::string InArea(const std::string& dosPath) const;
  // True when the resolved path is one of the catalogues or temporary files
  // of an area (FILES.BBS, FILES.BAK, DIR.BBS, DIR.BAK, the writers'
  // temporary names, in any case): no export may write there.
  bool IsAreaCatalogue(const std::string& dosPath) const;

 private:
  // True for the resolved directory of an area.
  bool IsAreaFolder(const std::string& resolvedDirectory) const;
  // The index of the area whose resolved directory that is, or -1.
  int AreaOfFolder(const std::string& resolvedDirectory) const;
  std::vector<std::string> folders_;  // resolved, upper case, no trailing backslash
  std::vector<std::string> areaFolders_;  // each area's Folder(), as folders_
};

// How far the caller's reads of an area's files reach: anywhere with sysop
// rights; without them only files directly in the areas' directories (held
// since the start-up check), judged on what was opened. A catalogue or file
// that is a link to anything else cannot be read.
dos::Reach CallerReach();

}  // namespace kvl
