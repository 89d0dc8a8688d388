// Writes the demo BBS that `make demo` starts KARVEL on: file areas whose
// FILES.BBS holds comments, present and missing files, with orphans beside
// them and DIR.BBS descriptions, a real ZIP archive and a long README.TXT
// among the files; and two ways to find the areas: BBS holds a FIDO.SYS, a
// CALLER.SYS and an area list file, SYSBBS one SYSTEMnn.BBS file per area
// (whose descriptions come from DIR.BBS, so that Ctrl-E writes it).
// Everything is made here from readable field values through the
// system-file builders of the tests.
//
//   make_demo_tree DIR
//
// DIR is made afresh: an existing DIR is removed first, but only when it is
// empty or an earlier demo tree (it holds the marker file .karvel-demo).
#include <cstdint>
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
    if (Write(relative, bytes)) Date(relative, file.date);
  }

  // Sets a file's date and time (local time).
  void Date(const std::string& relative, kvl::dos::DateTime date) {
    struct utimbuf times;
    times.actime = times.modtime = kvl::dos::HostTimeFromDos(kvl::dos::PackDosTime(date));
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

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

struct ZipMember {
  std::string name;
  std::string bytes;
};

// A ZIP archive of the members, stored without compression: a real archive
// that unzip lists and tests, and whose headers the hex view shows.
std::string ZipArchive(const std::vector<ZipMember>& members, kvl::dos::DateTime date) {
  const uint32_t dosTime = kvl::dos::PackDosTime(date);
  std::string archive;
  std::string directory;
  for (const ZipMember& member : members) {
    const uint32_t offset = static_cast<uint32_t>(archive.size());
    const uint32_t crc = Crc32(member.bytes);
    const uint32_t size = static_cast<uint32_t>(member.bytes.size());
    std::string common;
    Put16(common, 10);  // version needed: 1.0
    Put16(common, 0);   // flags
    Put16(common, 0);   // stored
    Put16(common, dosTime & 0xFFFF);
    Put16(common, dosTime >> 16);
    Put32(common, crc);
    Put32(common, size);
    Put32(common, size);
    Put16(common, static_cast<uint32_t>(member.name.size()));
    Put16(common, 0);  // no extra field
    Put32(archive, 0x04034B50);
    archive += common + member.name + member.bytes;
    Put32(directory, 0x02014B50);
    Put16(directory, 10);  // made by: version 1.0, MS-DOS
    directory += common;
    Put16(directory, 0);  // comment length
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0x20);  // archive bit
    Put32(directory, offset);
    directory += member.name;
  }
  const uint32_t directoryAt = static_cast<uint32_t>(archive.size());
  archive += directory;
  Put32(archive, 0x06054B50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, static_cast<uint32_t>(members.size()));
  Put16(archive, static_cast<uint32_t>(members.size()));
  Put32(archive, static_cast<uint32_t>(directory.size()));
  Put32(archive, directoryAt);
  Put16(archive, 0);
  return archive;
}

// A README of the kind uploads come with: many lines, to page through in
// the viewer.
std::string ReadmeText() {
  std::vector<std::string> lines = {
      "NEWGAME 1.0 - a game of tiles for DOS",
      "=====================================",
      "",
      "Thank you for trying NEWGAME. This file tells how to install it,",
      "how to play it and what is new in this version.",
      "",
      "CONTENTS",
      "  1. Installing",
      "  2. Playing",
      "  3. Keys",
      "  4. Levels",
      "  5. What is new",
      "  6. Registering",
      "",
  };
  const char* sections[] = {"1. INSTALLING", "2. PLAYING", "3. KEYS", "4. LEVELS", "5. WHAT IS NEW",
                            "6. REGISTERING"};
  int paragraph = 0;
  for (const char* section : sections) {
    lines.push_back(section);
    lines.push_back("");
    for (int i = 1; i <= 12; ++i) {
      ++paragraph;
      lines.push_back("  " + std::to_string(paragraph) + ". A line of the " + std::string(section + 3) +
                      " part, line " + std::to_string(i) + " of 12.");
    }
    lines.push_back("");
  }
  lines.push_back("-- end of README.TXT --");
  return kvl::test::CrLfLines(lines);
}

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
  // The same areas as a board that keeps one SYSTEMnn.BBS file per area.
  int number = 0;
  for (const FidoArea& area : areas) {
    tree.Write("SYSBBS/SYSTEM" + std::to_string(++number) + ".BBS", kvl::test::SystemBbsBytes(area.path));
  }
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
                               DemoFile{"ANSIART.ZIP", 33880, {1996, 1, 5, 23, 42, 0}}}) {
    tree.File(dir, file);
  }
  // Orphans: in the directory, not in FILES.BBS. NEWGAME.ZIP is a real
  // archive (V shows its binary headers), README.TXT a long text.
  const std::string readme = ReadmeText();
  tree.Write(dir + "/NEWGAME.ZIP", ZipArchive({{"README.TXT", readme},
                                               {"NEWGAME.EXE", std::string("MZ") + std::string(600, '\x90')},
                                               {"TILES.DAT", std::string(256, '\x01')}},
                                              {1996, 2, 14, 18, 30, 0}));
  tree.Date(dir + "/NEWGAME.ZIP", {1996, 2, 14, 18, 30, 0});
  tree.Write(dir + "/README.TXT", readme);
  tree.Date(dir + "/README.TXT", {1996, 2, 14, 18, 31, 0});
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
