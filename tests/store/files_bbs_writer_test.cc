// The FILES.BBS writer: byte-exact output, the backup, the on-disk name, the
// failures and the round trip through the loader.
#include "store/files_bbs_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "platform/fault_injection.h"
#include "platform/lookup_scope.h"
#include "store/catalogue_names.h"
#include "store_fixture.h"
#include "support/line_end_names.h"
#include "support/ordinary_user.h"

namespace kvl {
namespace {

using test::AddEntry;

// Writes listings to FILES.BBS and checks the bytes, the names left in the directory, the result
// code and the message on row 10. WriteListing passes a listing to WriteFilesBbs with the code
// preset to -1, and OneLine builds the smallest listing that can be told apart from another. Code
// 0 is success, 1 means that no temporary file could be created and 5 that the rename into place
// failed; after both failures the old catalogue must still be whole. RoundTripTest adds the loader
// and runs once for each kind of line end.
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
  // These are the colours for whatever is written next. Messages use the Error colours, so the
  // writer has to switch back after showing one.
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
  // Orphans and transferred entries get no line, so seven entries give five lines. Names are
  // padded to 13 characters: ABCDEFG gets six blanks and ABCDEFGH.ZIP one, even with no
  // description after it.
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

// With nothing to write the file is still created, holding the Ctrl-Z alone or, with WriteEof off,
// no bytes.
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
  // The temporary name is in lower case, but a catalogue with no predecessor gets its name in
  // capitals.
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"FILES.BBS"}));
  EXPECT_EQ(screen_->Row(10), "");
}

// A file under the temporary name is someone else's (an upload, a link
// planted there, what a crash left): it is left alone and the writer takes
// the next free name of the same form.
TEST_F(FilesBbsWriterTest, AFileUnderTheTemporaryNameIsLeftAlone) {
  bbs_.WriteFile("AREA/$FILE$.$$$", std::string(5000, 'z'));
  bbs_.WriteFile("OUT/KEEP.TXT", "outside");
  ASSERT_EQ(symlink("../OUT/KEEP.TXT", bbs_.Host("AREA/$file$.$$0").c_str()), 0);
  // Both links must be passed over, the one with a target and the one without. Creating a file
  // through this one would make OUT/NEW.TXT. They are in lower case while the first file is in
  // capitals, so names have to be matched without regard to case.
  ASSERT_EQ(symlink("../OUT/NEW.TXT", bbs_.Host("AREA/$file$.$$1").c_str()), 0);
  EXPECT_EQ(WriteListing(*OneLine("-- fresh")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- fresh\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/$FILE$.$$$"), std::string(5000, 'z'));
  EXPECT_EQ(bbs_.ReadFile("OUT/KEEP.TXT"), "outside");
  EXPECT_FALSE(bbs_.Exists("OUT/NEW.TXT"));
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"$FILE$.$$$", "$file$.$$0", "$file$.$$1", "FILES.BBS"}));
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
  // Left from an earlier run; NoBak has to remove it too, not just make no new one.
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
  // The backup copies the spelling of the catalogue, extension included: Files.Bbs gives
  // Files.Bak, and FILES.bbs gives FILES.bak.
  for (const Case& c : {Case{"files.bbs", "files.bak"}, Case{"Files.Bbs", "Files.Bak"}, Case{"FILES.bbs", "FILES.bak"}}) {
    SCOPED_TRACE(c.onDisk);
    // The names differ only in case, so a catalogue left from the round before would be found in
    // place of the new one.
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

// The catalogue, its backup, DIR.BBS beside it and the temporary file are
// looked up in one reading of the directory, however many files it holds.
TEST_F(FilesBbsWriterTest, TheDirectoryIsReadOnce) {
  for (int i = 0; i < 40; ++i) bbs_.WriteFile("AREA/f" + std::to_string(i) + ".zip", "x");
  bbs_.WriteFile("AREA/files.bbs", "old\r\n");
  auto listing = OneLine("-- first");
  // The first round has no backup to find and the second has one; neither may cost another
  // reading. The counter is reset each time, so the 1 is per write.
  for (int write = 0; write < 2; ++write) {
    dos::ResetCallCounts();
    EXPECT_EQ(WriteListing(*listing), 0);
    EXPECT_EQ(dos::CallCount(dos::CountedCall::DirectoryRead), 1);
  }
  EXPECT_EQ(bbs_.ReadFile("AREA/files.bbs"), "-- first\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/files.bak"), "-- first\r\n\x1a");
}

TEST_F(FilesBbsWriterTest, BackupInAnotherCaseIsReplaced) {
  bbs_.WriteFile("AREA/files.bbs", "-- original\r\n");
  bbs_.WriteFile("AREA/FILES.BAK", "-- old backup\r\n");
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 0);
  // Without the removal of FILES.BAK the directory would hold two names that are one and the same
  // to DOS.
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"files.bbs", "files.bak"}));
  EXPECT_EQ(bbs_.ReadFile("AREA/files.bak"), "-- original\r\n");
}

TEST_F(FilesBbsWriterTest, MissingDirectoryFailsWithCode1OnRow10) {
  EXPECT_EQ(WriteListing(*OneLine("-- lost"), "C:\\NOPE"), 1);
  // The temporary file is the first one opened, so the message names it and not FILES.BBS.
  ExpectMessage(10, " Open - C:\\NOPE\\$file$.$$$ path not found  ", Error);
  ExpectNormalColours();
  EXPECT_FALSE(bbs_.Exists("NOPE"));
}

// An uploader may send files under every name of the writers' old
// temporary families ($FILE$.$$$, $FILE$.$$0 to $FILE$.$$9, a directory
// too): the write-back works all the same and leaves them as they are.
TEST_F(FilesBbsWriterTest, UploadsUnderTheTemporaryNamesNeverStopAWrite) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  std::vector<std::string> uploads{"$FILE$.$$$"};
  for (char digit = '0'; digit <= '9'; ++digit) uploads.push_back(std::string("$FILE$.$$") + digit);
  for (const std::string& name : uploads) bbs_.WriteFile("AREA/" + name, name);
  bbs_.MakeDir("AREA/$file$.$$5");
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- new\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), "-- original\r\n");
  for (const std::string& name : uploads) EXPECT_EQ(bbs_.ReadFile("AREA/" + name), name);
}

// What ended runs of the program left (a crash during a write-back) goes at
// the next write in that folder after it was opened: hidden files of its own naming, of a
// process no longer running, that nobody has written for an hour. A
// running process's file, a recent one, anything under another name stays.
TEST_F(FilesBbsWriterTest, LeftoversOfEndedRunsAreRemoved) {
  const pid_t child = fork();
  if (child == 0) std::_Exit(0);
  waitpid(child, nullptr, 0);
  const std::string ended = ".kvl-" + std::to_string(child) + "-0123456789abcdef";
  const std::string running = ".kvl-" + std::to_string(getpid()) + "-0123456789abcdef";
  const std::string recent = ".kvl-" + std::to_string(child) + "-fedcba9876543210";
  for (const std::string& name : {ended, running, recent, std::string(".kvl-aside-1-2"), std::string("$FILE$.$$$")}) {
    bbs_.WriteFile("AREA/" + name, "left");
  }
  const auto hoursAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  for (const std::string& name : {ended, running}) std::filesystem::last_write_time(bbs_.Host("AREA/" + name), hoursAgo);
  // The area is opened first: its directory search sees the hidden names.
  int loaded = -1;
  Load("C:\\AREA", loaded);
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 0);
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{running, recent, ".kvl-aside-1-2", "$FILE$.$$$", "FILES.BBS"}));
}

// Permission bits do not stop root: the case runs with the rights dropped.
TEST_F(FilesBbsWriterTest, ReadOnlyDirectoryLeavesTheCatalogueAlone) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  std::string why;
  const int result = test::AsOrdinaryUser(bbs_.Root(), [&] {
    std::filesystem::permissions(bbs_.Host("AREA"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const int code = WriteListing(*OneLine("-- new"));
    const bool message = screen_->Row(10) == " Open - C:\\AREA\\$file$.$$$ file access denied";
    // Packs two findings into one number: code 1 with the right message gives 10, and without it
    // 11.
    return code * 10 + (message ? 0 : 1);
  }, &why);
  // A negative value means that the rights could not be dropped, so the case could not be run.
  if (result < 0) GTEST_SKIP() << why;
  EXPECT_EQ(result, 10) << "code 1 and the message on row 10";
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- original\r\n");
}

// A rename into place that fails leaves the old catalogue where it was and
// no temporary file behind; the colours of the message stay for the caller.
TEST_F(FilesBbsWriterTest, AFailedRenameKeepsTheOldCatalogue) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  bbs_.WriteFile("AREA/FILES.BAK", "-- older\r\n");
  dos::InjectFault({dos::FaultOp::Rename, 1, EIO});
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 5);
  dos::ClearFault();
  ExpectMessage(10, " Rename - C:\\AREA\\$file$.$$$ disk write error  ", Error);
  ExpectNormalColours();
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- original\r\n");
  // The older backup stays: FILES.BAK is only ever a catalogue replaced.
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), "-- older\r\n");
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"FILES.BBS", "FILES.BAK"}));
}

// A directory named FILES.BAK cannot become the backup; the catalogue is
// written all the same.
TEST_F(FilesBbsWriterTest, ADirectoryNamedLikeTheBackupDoesNotStopTheWrite) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- original\r\n");
  // The file inside makes FILES.BAK a directory that is not empty, so it can be neither replaced
  // by a rename nor removed as a plain file.
  bbs_.WriteFile("AREA/FILES.BAK/KEEP.TXT", "k");
  EXPECT_EQ(WriteListing(*OneLine("-- new")), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- new\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK/KEEP.TXT"), "k");
}

// --- round trip -----------------------------------------------------------

class RoundTripTest : public FilesBbsWriterTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoundTripTest, LoadAndWriteGivesTheCanonicalCatalogue) {
  const std::string eol = GetParam();
  bbs_.WriteFile("AREA/FOO.ZIP", "f");
  bbs_.WriteFile("AREA/BAR.ZIP", "b");
  bbs_.WriteFile("AREA/ORPHAN.ZIP", "o");
  // The lines cover what the loader treats differently: comments, blank lines, a name in another
  // case, extra blanks before the text, a file that is gone, a duplicate and a name that is too
  // long. The last is cut to 12 characters, AVERYLONGNAM. ORPHAN.ZIP has no line here and must not
  // gain one.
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
  // The catalogue keeps its line ends and the names their spelling on disk;
  // a Unix catalogue (LF) gets no Ctrl-Z.
  std::string canonical;
  for (const char* line : {"-*- Uploads -*-", "", " indented comment  ", "FOO.ZIP      A program",
                           "BAR.ZIP      Spaced out   ", "GONE.ZIP     ", "FOO.ZIP      duplicate line", "%percent",
                           "@end of the public part", "AVERYLONGNAM cut name", "\x1b[1mcoloured"}) {
    canonical += line + eol;
  }
  if (eol != "\n") canonical += "\x1a";
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), canonical);
  // The backup is the input byte for byte, not a tidied copy.
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), input);

  // The canonical form is a fixed point.
  auto again = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  // The count includes the orphan. A file line that was lost or no longer matched after the
  // rewrite would change it.
  EXPECT_EQ(again->Count, listing->Count);
  ASSERT_EQ(WriteListing(*again), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), canonical);
}

// Under LONG NAMES a file line keeps a name of up to 255 bytes: present,
// missing and orphan as for 8.3 names, written as on disk with one blank
// before the description (column 14 where the name fits).
TEST_F(FilesBbsWriterTest, LongNamesMakeTheRoundTripWhole) {
  settings.LongNames = true;
  const std::string longest = std::string(251, 'k') + ".zip";
  for (const std::string& name : {std::string("linux-6.1.tar.xz"), std::string("GoldenAxe-Remix.zip"),
                                  std::string("file.json"), std::string("new.upload.tar.gz"), longest,
                                  std::string("SHORT.ZIP")}) {
    bbs_.WriteFile("AREA/" + name, "x");
  }
  const std::string description(80, 'd');
  bbs_.WriteFile("AREA/FILES.BBS",
                 "LINUX-6.1.TAR.XZ The kernel\r\n"
                 "GoldenAxe-Remix.zip    Remix\r\n"
                 "FILE.JSON json\r\n"
                 "gone.long.name.tar.gz A missing file\r\n"
                 + std::string(251, 'K') + ".ZIP " + description + "\r\n"
                 + std::string(300, 'c') + " cut to 255\r\n"
                 "short.zip short\r\n");

  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  struct Want {
    EntryKind kind;
    std::string name;
    std::string description;
  };
  const std::vector<Want> want = {
      {EntryKind::Present, "LINUX-6.1.TAR.XZ", "The kernel"},
      {EntryKind::Present, "GOLDENAXE-REMIX.ZIP", "Remix"},
      {EntryKind::Present, "FILE.JSON", "json"},
      {EntryKind::Missing, "GONE.LONG.NAME.TAR.GZ", "A missing file"},
      {EntryKind::Present, std::string(251, 'K') + ".ZIP", description},
      {EntryKind::Missing, std::string(255, 'C'), "cut to 255"},
      {EntryKind::Present, "SHORT.ZIP", "short"},
      {EntryKind::Orphan, "NEW.UPLOAD.TAR.GZ", kOrphanDescription},
  };
  ASSERT_EQ(listing->Count, static_cast<int>(want.size()));
  for (int line = 1; line <= listing->Count; ++line) {
    const FileEntry& entry = listing->Entry(line);
    EXPECT_EQ(entry.Kind, want[line - 1].kind) << line;
    EXPECT_EQ(entry.Name.str(), want[line - 1].name) << line;
    EXPECT_EQ(entry.Description.str(), want[line - 1].description) << line;
  }
  EXPECT_EQ(listing->Entry(1).Size, 1);

  listing->Changed = true;
  ASSERT_EQ(WriteListing(*listing), 0);
  const std::string canonical = "linux-6.1.tar.xz The kernel\r\n"
                                "GoldenAxe-Remix.zip Remix\r\n"
                                "file.json    json\r\n"
                                "gone.long.name.tar.gz A missing file\r\n"
                                + longest + " " + description + "\r\n"
                                + std::string(255, 'c') + " cut to 255\r\n"
                                "SHORT.ZIP    short\r\n\x1a";
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), canonical);
  auto again = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(WriteListing(*again), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), canonical);

  // Without the setting the same catalogue is read as the DOS design reads
  // it: names cut to 12, the long files unseen.
  settings.LongNames = false;
  auto dos = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(dos->Entry(1).Name.str(), "LINUX-6.1.TA");
  EXPECT_EQ(dos->Entry(1).Kind, EntryKind::Missing);
  EXPECT_EQ(dos->Count, 7);
}

// The name generator is needed because gtest accepts only letters, digits and underscores in test
// names, and these parameters are control characters.
INSTANTIATE_TEST_SUITE_P(LineEnds, RoundTripTest, ::testing::Values("\r\n", "\n", "\r"),
                         test::LineEndName);

}  // namespace
}  // namespace kvl
