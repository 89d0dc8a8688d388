// Writes the demo BBS that `make demo` starts KARVEL on: a FIDO.SYS with
// several file areas, a CALLER.SYS, an area list file, and areas whose
// FILES.BBS holds comments, present and missing files, with orphans beside
// them and DIR.BBS descriptions. Everything is made here from readable field
// values through the system-file builders of the tests.
//
//   make_demo_tree DIR
//
// DIR is made afresh: an existing DIR is removed first, but only when it is
// empty or an earlier demo tree (it holds the marker file .karvel-demo).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utime.h>
#include <vector>

#include "platform/dos_time.h"
#include "support/system_files.h"

namespace fs = std::filesystem;
using kvl::test::FidoArea;

namespace {

constexpr const char* kMarker = ".karvel-demo";

struct DemoFile {
  std::string name;
  std::size_t size;
  kvl::dos::DateTime date;
};

class Tree {
 public:
  explicit Tree(fs::path root) : root_(std::move(root)) {}

  bool Write(const std::string& relative, const std::string& bytes) {
    const fs::path path = root_ / relative;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_demo_tree: cannot write %s\n", path.c_str());
      ok_ = false;
    }
    return out.good();
  }

  // A file of the given size (a repeating pattern) dated as given, local time.
  void File(const std::string& dir, const DemoFile& file) {
    std::string bytes(file.size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 26);
    const std::string relative = dir + "/" + file.name;
    if (!Write(relative, bytes)) return;
    struct utimbuf times;
    times.actime = times.modtime = kvl::dos::HostTimeFromDos(kvl::dos::PackDosTime(file.date));
    utime((root_ / relative).c_str(), &times);
  }

  void Dir(const std::string& relative) {
    std::error_code error;
    fs::create_directories(root_ / relative, error);
    if (error) ok_ = false;
  }

  bool Ok() const { return ok_; }

 private:
  fs::path root_;
  bool ok_ = true;
};

// FILES.BBS text: CR LF lines and a Ctrl-Z, as the BBS keeps it.
std::string FilesBbs(const std::vector<std::string>& lines) {
  return kvl::test::CrLfLines(lines) + "\x1a";
}

// A catalogue line: the name, then the description from column 14.
std::string Listed(const std::string& name, const std::string& description) {
  return name + std::string(13 - name.size(), ' ') + description;
}

void WriteSystemFiles(Tree& tree) {
  const std::vector<FidoArea> areas = {
      {"C:\\FILES\\UPLOADS", "Fresh uploads from our callers", 0, 0},
      {"C:\\FILES\\GAMES", "Games and puzzles for DOS", 0, 0},
      {"C:\\FILES\\UTILS", "Utilities: archivers, editors, disk tools", 0, 0},
      {"C:\\FILES\\DOCS", "Documents, FAQs and lists", 0, 0},
      {"C:\\FILES\\NEWUP", "A new area, still empty", 0, 0},
  };
  // Two message areas come before the file areas, as on a real board.
  tree.Write("BBS/FIDO.SYS", kvl::test::FidoSysBytes(1, 2, areas));
  tree.Write("BBS/CALLER.SYS", kvl::test::CallerSysBytes({{"Demo Sysop", 7, 0, 0}}));
  tree.Write("BBS/AREAS.LST", kvl::test::CrLfLines({
                                  "C:\\FILES\\UPLOADS Fresh_uploads",
                                  "C:\\FILES\\GAMES Games_and_puzzles",
                                  "C:\\FILES\\UTILS Utilities",
                                  "C:\\FILES\\DOCS Documents",
                              }));
}

void WriteUploads(Tree& tree) {
  const std::string dir = "FILES/UPLOADS";
  tree.Write(dir + "/FILES.BBS",
             FilesBbs({
                 " ========================================================",
                 "  Fresh uploads - thank you for sharing!",
                 " ========================================================",
                 Listed("QEDIT30.ZIP", "Quick text editor, version 3.0"),
                 Listed("PACKER20.EXE", "A file packer for the board, version 2.0"),
                 Listed("MODEMDOC.ZIP", "Setting up a 14400 modem, step by step"),
                 Listed("LOSTFILE.ZIP", "Uploaded last week - where did it go?"),
                 Listed("ANSIART.ZIP", "A pack of ANSI screens for your board"),
                 "-- Sysop: please test new uploads before moving them on --",
             }));
  tree.Write(dir + "/DIR.BBS", kvl::test::DirBbsText("Fresh uploads from our callers"));
  for (const DemoFile& file : {DemoFile{"QEDIT30.ZIP", 61234, {1995, 3, 11, 20, 15, 0}},
                               DemoFile{"PACKER20.EXE", 202574, {1993, 2, 1, 2, 4, 0}},
                               DemoFile{"MODEMDOC.ZIP", 14022, {1995, 9, 28, 9, 0, 0}},
                               DemoFile{"ANSIART.ZIP", 33880, {1996, 1, 5, 23, 42, 0}},
                               // Orphans: in the directory, not in FILES.BBS.
                               DemoFile{"NEWGAME.ZIP", 88411, {1996, 2, 14, 18, 30, 0}},
                               DemoFile{"README.TXT", 2310, {1996, 2, 14, 18, 31, 0}}}) {
    tree.File(dir, file);
  }
}

void WriteGames(Tree& tree) {
  const std::string dir = "FILES/GAMES";
  tree.Write(dir + "/FILES.BBS",
             FilesBbs({
                 " Games and puzzles",
                 "",
                 Listed("CHESS.ZIP", "Chess against the computer, 8 levels"),
                 Listed("BLOCKS.ZIP", "Falling blocks, the classic"),
                 Listed("ADVENT.ZIP", "The original cave adventure"),
                 Listed("SOKOBAN.ZIP", "Push the boxes into place, 50 rooms"),
                 Listed("MINES.ZIP", "Find the mines before they find you"),
                 "% Door games are in the doors area",
                 Listed("GOLF.ZIP", "Mini golf, 18 holes (missing from disk)"),
             }));
  tree.Write(dir + "/DIR.BBS", kvl::test::DirBbsText("Games and puzzles for DOS"));
  for (const DemoFile& file : {DemoFile{"CHESS.ZIP", 120455, {1994, 5, 2, 10, 0, 0}},
                               DemoFile{"BLOCKS.ZIP", 40210, {1992, 11, 20, 14, 22, 0}},
                               DemoFile{"ADVENT.ZIP", 98304, {1991, 7, 7, 7, 7, 0}},
                               DemoFile{"SOKOBAN.ZIP", 27001, {1995, 12, 24, 16, 0, 0}},
                               DemoFile{"MINES.ZIP", 18777, {1995, 8, 8, 8, 8, 0}},
                               DemoFile{"PINBALL.ZIP", 311200, {1996, 1, 30, 21, 10, 0}}}) {
    tree.File(dir, file);
  }
}

void WriteUtils(Tree& tree) {
  const std::string dir = "FILES/UTILS";
  std::vector<std::string> lines = {" Utilities for every day", " ------------------------"};
  std::vector<DemoFile> files;
  // Enough entries for more than one page of the editor.
  const char* tools[] = {"PACKER", "UNPACKER", "SQUEEZE", "LISTER", "VIEWER", "DIRSORT", "DISKFIX",
                         "DISKSCAN", "COPYALL", "TREEVIEW", "HEXED", "CALC", "CLOCK", "FINDDUP",
                         "MEMINFO", "BOOTCFG", "PRNSPOOL", "KEYMAP", "CMDHIST", "UNDEL", "DISKUTIL",
                         "COMTEST", "TERMIN", "XFERPROT"};
  int i = 0;
  for (const char* tool : tools) {
    const std::string name = std::string(tool) + ".ZIP";
    lines.push_back(Listed(name, std::string(tool) + " - handy tool number " + std::to_string(++i)));
    files.push_back({name, static_cast<std::size_t>(5000 + 731 * i), {1994, 1 + i % 12, 1 + i, 12, i, 0}});
  }
  lines.push_back("@ Lines after this one are not exported");
  lines.push_back(" Please report broken archives to the sysop.");
  tree.Write(dir + "/FILES.BBS", FilesBbs(lines));
  tree.Write(dir + "/DIR.BBS", kvl::test::DirBbsText("Utilities: archivers, editors, disk tools"));
  for (const DemoFile& file : files) tree.File(dir, file);
}

void WriteDocs(Tree& tree) {
  const std::string dir = "FILES/DOCS";
  tree.Write(dir + "/FILES.BBS",
             FilesBbs({
                 Listed("FIDOFAQ.TXT", "Frequently asked questions about the network"),
                 Listed("NODELIST.ZIP", "The nodelist of this week"),
                 Listed("RULES.TXT", "Board rules - please read first"),
             }));
  tree.Write(dir + "/DIR.BBS", kvl::test::DirBbsText("Documents, FAQs and lists"));
  for (const DemoFile& file : {DemoFile{"FIDOFAQ.TXT", 45012, {1995, 4, 1, 12, 0, 0}},
                               DemoFile{"RULES.TXT", 3120, {1994, 1, 2, 9, 30, 0}}}) {
    tree.File(dir, file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_tree DIR\n");
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]);
  std::error_code error;
  if (fs::exists(root, error)) {
    const bool earlierDemo = fs::exists(root / kMarker, error);
    if (!earlierDemo && !fs::is_empty(root, error)) {
      std::fprintf(stderr, "make_demo_tree: %s exists and is not a demo tree; not touched\n",
                   root.c_str());
      return 1;
    }
    fs::remove_all(root, error);
    if (error) {
      std::fprintf(stderr, "make_demo_tree: cannot remove %s: %s\n", root.c_str(),
                   error.message().c_str());
      return 1;
    }
  }
  Tree tree(root);
  tree.Write(kMarker, "made by make_demo_tree; removed and made again by `make demo`\n");
  WriteSystemFiles(tree);
  WriteUploads(tree);
  WriteGames(tree);
  WriteUtils(tree);
  WriteDocs(tree);
  tree.Dir("FILES/NEWUP");
  return tree.Ok() ? 0 : 1;
}
