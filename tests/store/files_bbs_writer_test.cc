// The FILES.BBS writer: byte-exact output, the backup, the on-disk name, the
// failures and the round trip through the loader.
#include "store/files_bbs_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "store_fixture.h"

namespace kvl {
namespace {

using test::AddEntry;

class FilesBbsWriterTest : public test::StoreTest {
 protected:
  int WriteListing(const AreaListing& listing, const std::string& folder = "C:\\AREA") {
    int result = -1;
    WriteFilesBbs(listing, folder, result);
    return result;
  }
  // A listing of one comment line holding text.
  std::unique_ptr<AreaListing> OneLine(const std::string& text) {
    auto listing = std::make_unique<AreaListing>(settings.MaxFbbsEntries);
    AddEntry(*listing, EntryKind::Comment, text);
    listing->Changed = true;
    return listing;
  }
  void ExpectNormalColours() const {
    EXPECT_EQ(screen_->Fg(), test::ColorsOf(Normal).fg);
    EXPECT_EQ(screen_->Bg(), test::ColorsOf(Normal).bg);
  }
};

TEST_F(FilesBbsWriterTest, WritesCommentsAndFileLinesAtColumn14) {
  bbs_.MakeDir("AREA");
  AreaListing listing(settings.MaxFbbsEntries);
  AddEntry(listing, EntryKind::Comment, "-- Comment line --");
  AddEntry(listing, EntryKind::Present, "ABCDEFG", "D");
  AddEntry(listing, EntryKind::Missing, "ABCDEFGH.ZIP");
  AddEntry(listing, EntryKind::Orphan, "ORPHAN.ZIP", "Orphan");
  AddEntry(listing, EntryKind::Transferred, "MOVED.ZIP", "in hand");
  AddEntry(listing, EntryKind::Comment, "");
  AddEntry(listing, EntryKind::Present, "X", "trailing  ");
  EXPECT_EQ(WriteListing(listing), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"),
            "-- Comment line --\r\n"
            "ABCDEFG      D\r\n"
            "ABCDEFGH.ZIP \r\n"
            "\r\n"
            "X            trailing  \r\n"
            "\x1a");
  EXPECT_EQ(listing.Count, 7);  // the listing is not touched
  EXPECT_EQ(screen_->Row(10), "");
  ExpectNormalColours();
}

TEST_F(FilesBbsWriterTest, WithoutEofCharTheFileEndsWithTheLastLineEnd) {
  settings.WriteEof = false;
  bbs_.MakeDir("AREA");
  EXPECT_EQ(WriteListing(*OneLine("-- only")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- only\r\n");
}

TEST_F(FilesBbsWriterTest, AListingOfOrphansOnlyGivesAnEmptyCatalogue) {
  bbs_.MakeDir("AREA");
  AreaListing listing(settings.MaxFbbsEntries);
  AddEntry(listing, EntryKind::Orphan, "A.ZIP", "Orphan");
  AddEntry(listing, EntryKind::Orphan, "B.ZIP", "Orphan");
  EXPECT_EQ(WriteListing(listing), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "\x1a");
  settings.WriteEof = false;
  EXPECT_EQ(WriteListing(listing), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "");
}

TEST_F(FilesBbsWriterTest, NewCatalogueIsUpperCaseAndLeavesNoTemporaryFile) {
  bbs_.MakeDir("AREA");
  EXPECT_EQ(WriteListing(*OneLine("-- first")), 0);
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"FILES.BBS"}));
  EXPECT_EQ(screen_->Row(10), "");
}

TEST_F(FilesBbsWriterTest, AnOldTemporaryFileIsOverwritten) {
  bbs_.WriteFile("AREA/$FILE$.$$$", std::string(5000, 'z'));
  EXPECT_EQ(WriteListing(*OneLine("-- fresh")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- fresh\r\n\x1a");
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"FILES.BBS"}));
}

TEST_F(FilesBbsWriterTest, TwoWritesKeepTheFirstAsBackup) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  EXPECT_EQ(WriteListing(*OneLine("-- first")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), "-- original\r\n");
  EXPECT_EQ(WriteListing(*OneLine("-- second")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- second\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), "-- first\r\n\x1a");
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"FILES.BBS", "FILES.BAK"}));
}

TEST_F(FilesBbsWriterTest, NoBakLeavesNoBackup) {
  settings.NoBak = true;
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  bbs_.WriteFile("AREA/FILES.BAK", "-- an old backup\r\n");
  EXPECT_EQ(WriteListing(*OneLine("-- first")), 0);
  EXPECT_EQ(WriteListing(*OneLine("-- second")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- second\r\n\x1a");
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"FILES.BBS"}));
}

TEST_F(FilesBbsWriterTest, KeepsTheOnDiskNameOfTheCatalogue) {
  struct Case {
    std::string onDisk, backup;
  };
  for (const Case& c : {Case{"files.bbs", "files.bak"}, Case{"Files.Bbs", "Files.Bak"}, Case{"FILES.bbs", "FILES.bak"}}) {
    SCOPED_TRACE(c.onDisk);
    std::filesystem::remove_all(bbs_.Host("AREA"));
    bbs_.WriteFile("AREA/" + c.onDisk, "-- original\r\n");
    bbs_.WriteFile("AREA/FOO.ZIP", "f");
    EXPECT_EQ(WriteListing(*OneLine("-- first")), 0);
    EXPECT_EQ(WriteListing(*OneLine("-- second")), 0);
    EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{c.onDisk, c.backup, "FOO.ZIP"}));
    EXPECT_EQ(bbs_.ReadFile("AREA/" + c.onDisk), "-- second\r\n\x1a");
    EXPECT_EQ(bbs_.ReadFile("AREA/" + c.backup), "-- first\r\n\x1a");
  }
}

TEST_F(FilesBbsWriterTest, BackupInAnotherCaseIsReplaced) {
  bbs_.WriteFile("AREA/files.bbs", "-- original\r\n");
  bbs_.WriteFile("AREA/FILES.BAK", "-- old backup\r\n");
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 0);
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"files.bbs", "files.bak"}));
  EXPECT_EQ(bbs_.ReadFile("AREA/files.bak"), "-- original\r\n");
}

TEST_F(FilesBbsWriterTest, MissingDirectoryFailsWithCode1OnRow10) {
  EXPECT_EQ(WriteListing(*OneLine("-- lost"), "C:\\NOPE"), 1);
  ExpectMessage(10, " Open - C:\\NOPE\\$file$.$$$ path not found  ", Error);
  ExpectNormalColours();
  EXPECT_FALSE(bbs_.Exists("NOPE"));
}

TEST_F(FilesBbsWriterTest, TemporaryThatCannotBeCreatedLeavesTheCatalogueAlone) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  bbs_.WriteFile("AREA/FILES.BAK", "-- backup\r\n");
  bbs_.MakeDir("AREA/$FILE$.$$$");  // a directory where the temporary file goes
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 1);
  EXPECT_EQ(screen_->Row(10).rfind(" Open - C:\\AREA\\$file$.$$$ ", 0), 0u) << screen_->Row(10);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- original\r\n");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), "-- backup\r\n");
  ExpectNormalColours();
}

TEST_F(FilesBbsWriterTest, ReadOnlyDirectoryLeavesTheCatalogueAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  std::filesystem::permissions(bbs_.Host("AREA"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 1);
  ExpectMessage(10, " Open - C:\\AREA\\$file$.$$$ file access denied  ", Error);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- original\r\n");
}

TEST_F(FilesBbsWriterTest, BlockedRenameFailsWithCode5AndKeepsTheNewCatalogue) {
  // A directory named FILES.BAK can be neither deleted nor replaced, so the
  // old catalogue stays where it is and the rename into place fails.
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  bbs_.WriteFile("AREA/FILES.BAK/KEEP.TXT", "k");
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 5);
  EXPECT_EQ(screen_->Row(10).rfind(" Rename - C:\\AREA\\$file$.$$$ ", 0), 0u) << screen_->Row(10);
  EXPECT_EQ(screen_->At(2, 10).bg, test::ColorsOf(Error).bg);
  ExpectNormalColours();
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- original\r\n");
  EXPECT_EQ(bbs_.ReadFile("AREA/$FILE$.$$$"), "-- new\r\n\x1a");
}

// --- round trip -----------------------------------------------------------

class RoundTripTest : public FilesBbsWriterTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoundTripTest, LoadAndWriteGivesTheCanonicalCatalogue) {
  const std::string eol = GetParam();
  bbs_.WriteFile("AREA/FOO.ZIP", "f");
  bbs_.WriteFile("AREA/BAR.ZIP", "b");
  bbs_.WriteFile("AREA/ORPHAN.ZIP", "o");
  const std::vector<std::string> lines = {
      "-*- Uploads -*-",
      "",
      " indented comment  ",
      "foo.zip A program",
      "BAR.ZIP        Spaced out   ",
      "GONE.ZIP",
      "FOO.ZIP duplicate line",
      "%percent",
      "@end of the public part",
      "AVERYLONGNAME.ZIP cut name",
      "\x1b[1mcoloured",
  };
  std::string input;
  for (const std::string& line : lines) input += line + eol;
  bbs_.WriteFile("AREA/FILES.BBS", input);

  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(WriteListing(*listing), 0);
  const std::string canonical =
      "-*- Uploads -*-\r\n"
      "\r\n"
      " indented comment  \r\n"
      "FOO.ZIP      A program\r\n"
      "BAR.ZIP      Spaced out   \r\n"
      "GONE.ZIP     \r\n"
      "FOO.ZIP      duplicate line\r\n"
      "%percent\r\n"
      "@end of the public part\r\n"
      "AVERYLONGNAM cut name\r\n"
      "\x1b[1mcoloured\r\n"
      "\x1a";
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), canonical);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), input);

  // The canonical form is a fixed point.
  auto again = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(again->Count, listing->Count);
  ASSERT_EQ(WriteListing(*again), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), canonical);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, RoundTripTest, ::testing::Values("\r\n", "\n", "\r"));

}  // namespace
}  // namespace kvl
