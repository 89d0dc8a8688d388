// Archives read under bounds: the description file and the list of entries,
// from archives the tests make with libarchive's writer.
#include "platform/archive_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_time.h"
#include "platform/io_result.h"
#include "support/archive_maker.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::ArchivedFile;
using test::ArchiveKind;
using test::MakeArchive;
using test::TempBbs;

// Builds archives in memory, reads them back and compares both the result code and the output left
// behind. Most are first written into a temporary tree and opened there by DOS path; descriptions
// are also read straight from the bytes. One group of checks looks for the description text, the
// other lists entries with their sizes and dates. A failed reading must leave its output in a
// known state too: no description text, or just the entries met before a bound.
const std::string kDiz = "TETRIX 2.1 - falling blocks\r\nfor DOS and Linux\r\n";

struct DescriptionCase {
  const char* label;
  std::string archive;
  ArchiveResult result;
  std::string bytes;
};

// The size stays the same while bytes are overwritten, since at + 8 is kept below it; the hits
// fall at 40, 104, 168 and so on. The explicit count of 8 is needed because the literal holds zero
// bytes and would otherwise end at the first one.
std::string Damaged(std::string archive) {
  // The middle of every entry's data overwritten, the end cut off.
  for (std::size_t at = 40; at + 8 < archive.size(); at += 64) archive.replace(at, 8, "\xff\x00\xff\x00\xff\x00\xff\x00", 8);
  // An archive of 300 bytes keeps its first 200. Zip and 7z store their index at the end, so the
  // cut removes that as well as data.
  return archive.substr(0, archive.size() * 2 / 3);
}

TEST(ArchiveReaderTest, DescriptionOfEveryKind) {
  const std::vector<ArchivedFile> zipped = {{"TETRIX.EXE", std::string(3000, 'x')}, {"FILE_ID.DIZ", kDiz}};
  // Names match in either case and with a leading ./, and the earlier entry wins when both known
  // names are present. The same name in a folder, above the root or on a link does not count.
  const std::vector<DescriptionCase> cases = {
      {"zip", MakeArchive(ArchiveKind::Zip, zipped), ArchiveResult::Read, kDiz},
      {"7z, lower case", MakeArchive(ArchiveKind::SevenZip, {{"a.txt", "a"}, {"file_id.diz", kDiz}}),
       ArchiveResult::Read, kDiz},
      {"tar.gz, DESC.SDI, ./", MakeArchive(ArchiveKind::TarGz, {{"./Desc.Sdi", "SDI text"}}), ArchiveResult::Read,
       "SDI text"},
      {"the first of the two", MakeArchive(ArchiveKind::Zip, {{"DESC.SDI", "first"}, {"FILE_ID.DIZ", "second"}}),
       ArchiveResult::Read, "first"},
      {"none", MakeArchive(ArchiveKind::Zip, {{"README.TXT", "text"}}), ArchiveResult::NoDescription, ""},
      {"in a folder, above the archive, a link",
       MakeArchive(ArchiveKind::TarGz, {{"DOCS/FILE_ID.DIZ", "no"}, {"../FILE_ID.DIZ", "no"},
                                        {"FILE_ID.DIZ", "", 0, "/etc/passwd"}}),
       ArchiveResult::NoDescription, ""},
      {"encrypted", MakeArchive(ArchiveKind::EncryptedZip, zipped), ArchiveResult::Unreadable, ""},
      {"plain text", "FILE_ID.DIZ is not an archive\r\n", ArchiveResult::NotAnArchive, ""},
      {"empty", "", ArchiveResult::NotAnArchive, ""},
  };
  TempBbs bbs;
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.label);
    bbs.WriteFile("UP.ZIP", c.archive);
    // Filled beforehand so that a failing case proves the text was cleared, not just left alone.
    std::string bytes = "left over";
    EXPECT_EQ(ReadArchiveDescription("C:\\UP.ZIP", bytes), c.result);
    EXPECT_EQ(bytes, c.bytes);
    // Unreadable and NotAnArchive leave the I/O result at kOk as well; only the return value tells
    // about the content.
    EXPECT_EQ(TakeIoResult(), kOk);
    // The same reading in memory gives the same answer.
    EXPECT_EQ(ArchiveDescriptionOfBytes(c.archive, bytes), c.result);
    EXPECT_EQ(bytes, c.bytes);
  }
  // Nothing was unpacked: the tree holds the archive alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Root()), {}), 1);
}

TEST(ArchiveReaderTest, DamagedArchivesGiveNoDescription) {
  const std::string diz(5000, 'd');
  for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip, ArchiveKind::TarGz}) {
    const std::string whole =
        MakeArchive(kind, {{"A.BIN", std::string(20000, 'a')}, {"B.BIN", std::string(9000, 'b')}, {"FILE_ID.DIZ", diz}});
    std::string bytes;
    const ArchiveResult result = ArchiveDescriptionOfBytes(Damaged(whole), bytes);
    // Which failure comes back may differ between the formats, so only success is ruled out.
    EXPECT_NE(result, ArchiveResult::Read) << static_cast<int>(kind);
    EXPECT_EQ(bytes, "");
  }
}

TEST(ArchiveReaderTest, BoundsOnTheDescriptionTheEntriesAndTheUnpacking) {
  TempBbs bbs;
  // A description of a megabyte: its first 64 KiB.
  std::string big;
  while (big.size() < 1024 * 1024) big += "line " + std::to_string(big.size()) + "\n";
  bbs.WriteFile("BIG.ZIP", MakeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", big}}));
  std::string bytes;
  EXPECT_EQ(ReadArchiveDescription("BIG.ZIP", bytes), ArchiveResult::Read);
  EXPECT_EQ(bytes, big.substr(0, kArchiveDescriptionBytes));

  // The description behind more unpacked bytes than are walked through.
  bbs.WriteFile("BOMB.TGZ", test::MakeTarGzBomb(kArchiveUnpackedWalked + (1 << 20), {{"FILE_ID.DIZ", kDiz}}));
  // bytes still holds the 64 KiB from BIG.ZIP here, so the check after this one shows that going
  // over the bound empties it.
  EXPECT_EQ(ReadArchiveDescription("BOMB.TGZ", bytes), ArchiveResult::OverBound);
  EXPECT_EQ(bytes, "");
  ArchiveContents contents;
  EXPECT_EQ(ListArchive("BOMB.TGZ", contents), ArchiveResult::OverBound);
  ASSERT_EQ(contents.members.size(), 1u) << "the entries met before the bound";
  EXPECT_EQ(contents.members[0].name, "ZEROS.BIN");

  // More entries than are read.
  std::vector<ArchivedFile> many;
  // Counting from 0 up to and including the bound makes one file too many, and the description
  // comes only after those.
  for (int i = 0; i <= kArchiveEntriesRead; ++i) many.push_back({"F" + std::to_string(i), ""});
  many.push_back({"FILE_ID.DIZ", kDiz});
  bbs.WriteFile("MANY.ZIP", MakeArchive(ArchiveKind::Zip, many));
  EXPECT_EQ(ReadArchiveDescription("MANY.ZIP", bytes), ArchiveResult::OverBound);
  EXPECT_EQ(ListArchive("MANY.ZIP", contents), ArchiveResult::OverBound);
  // contents is reused, so an exact count also shows that ZEROS.BIN from the listing before was
  // dropped.
  EXPECT_EQ(contents.members.size(), static_cast<std::size_t>(kArchiveEntriesRead));
}

TEST(ArchiveReaderTest, ListsEntriesWithSizesAndDates) {
  TempBbs bbs;
  const int64_t noon = 1262347200;  // 2010-01-01 12:00 UTC
  const std::vector<ArchivedFile> files = {
      {"TETRIX/", "", noon}, {"TETRIX/TETRIX.EXE", std::string(12345, 'x'), noon}, {"FILE_ID.DIZ", kDiz, noon}};
  for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip, ArchiveKind::TarGz}) {
    SCOPED_TRACE(static_cast<int>(kind));
    bbs.WriteFile("LIST.ARC", MakeArchive(kind, files));
    ArchiveContents contents;
    ASSERT_EQ(ListArchive("LIST.ARC", contents), ArchiveResult::Read);
    EXPECT_FALSE(contents.format.empty());
    ASSERT_EQ(contents.members.size(), 3u);
    // 7z keeps its directories apart from its files: found by name.
    auto member = [&contents](std::string_view name) {
      for (const ArchiveMember& m : contents.members) {
        if (m.name == name || m.name == std::string(name) + "/") return m;
      }
      // ASSERT macros need a function returning void, so the lambda records a failure and returns
      // an empty member; the checks after it still run.
      ADD_FAILURE() << name;
      return ArchiveMember{};
    };
    EXPECT_TRUE(member("TETRIX").directory);
    const ArchiveMember exe = member("TETRIX/TETRIX.EXE");
    EXPECT_EQ(exe.size, 12345);
    EXPECT_FALSE(exe.directory);
    EXPECT_EQ(exe.dosTime, DosTimeFromHost(noon));
    EXPECT_EQ(member("FILE_ID.DIZ").size, static_cast<int64_t>(kDiz.size()));
  }
  ArchiveContents contents;
  bbs.WriteFile("TEXT.TXT", "just text\r\n");
  EXPECT_EQ(ListArchive("TEXT.TXT", contents), ArchiveResult::NotAnArchive);
  EXPECT_TRUE(contents.members.empty());
  EXPECT_EQ(ListArchive("GONE.ZIP", contents), ArchiveResult::NotOpened);
  // A file that cannot be opened does set the I/O result, unlike one whose content is no archive.
  EXPECT_EQ(TakeIoResult(), kFileNotFound);
}

}  // namespace
}  // namespace kvl::dos
