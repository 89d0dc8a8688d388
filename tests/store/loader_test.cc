// The area loader on real directories: the merge of the directory and
// FILES.BBS, the messages on row 24 and the limits.
#include "store/loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_ops.h"
#include "platform/held_directories.h"
#include "platform/lookup_scope.h"
#include "store/catalogue_format.h"
#include "store_fixture.h"
#include "support/line_end_names.h"

namespace kvl {
namespace {

using test::DosDate;

// Lays out small area folders in a temporary BBS tree, loads them and compares the listing, the
// result code and row 24 with what the files call for. A test writes its files and changes
// settings first and calls Load last, because Load sizes the listing from settings.MaxFbbsEntries
// at that moment. The result starts at -1, so a 0 or 1 found afterwards was stored by the loader.
// ExpectEntries walks the listing beside a vector of Expected rows, in order. The limit tests
// lower the maxima in the shared settings, which the fixture resets around each test.
struct Expected {
  EntryKind kind;
  // The text of a Comment entry; for the other kinds the name in upper case, as the listing shows
  // it.
  std::string nameOrText;
  // Not compared for Comment entries, so the "" in those rows is only filler.
  std::string description;
};

class LoaderTest : public test::StoreTest {
 protected:
  void ExpectEntries(const AreaListing& listing, const std::vector<Expected>& expected) {
    // The count comes first and is fatal: the loop below indexes both sides by it, and a shorter
    // expected vector would be read past its end.
    ASSERT_EQ(listing.Count, static_cast<int>(expected.size()));
    for (int n = 1; n <= listing.Count; ++n) {
      SCOPED_TRACE("entry " + std::to_string(n));
      const FileEntry& entry = listing.Entry(n);
      // Entries are numbered from 1 and the vector from 0, so entry 1 is held against expected[0].
      const Expected& want = expected[n - 1];
      EXPECT_EQ(entry.Kind, want.kind);
      if (want.kind == EntryKind::Comment) {
        EXPECT_EQ(entry.Text.str(), want.nameOrText);
      } else {
        EXPECT_EQ(entry.Name.str(), want.nameOrText);
        EXPECT_EQ(entry.Description.str(), want.description);
      }
    }
  }
};

TEST_F(LoaderTest, MergesDirectoryAndCatalogue) {
  const uint32_t fooTime = DosDate(1990, 2, 1, 10, 30);
  bbs_.WriteFileDated("FILES/FOO.ZIP", 1234, fooTime);
  bbs_.WriteFileDated("FILES/BAR.ARC", 10, DosDate(2001, 12, 31));
  bbs_.WriteFileDated("FILES/ZED.TXT", 5, DosDate(1999, 7, 4));
  bbs_.WriteFileDated("FILES/AAA.TXT", 7, DosDate(1995, 5, 5));
  // On disk but absent from the orphans below: the catalogues and their backups are not files of
  // the area.
  for (const char* name : {"FILES.BAK", "DIR.BBS", "DIR.BAK"}) bbs_.WriteFile(std::string("FILES/") + name, "x");
  // A directory is no orphan either, and the catalogue line that names it comes out Missing.
  bbs_.MakeDir("FILES/SUBDIR");
  bbs_.WriteFile("FILES/.hidden", "x");
  // The first character sorts the lines: a dash, space, percent, at sign or escape makes a
  // comment, as does an empty line. A tab does not, so that line gives the name "\tTAB.ZIP". Names
  // match without regard to case: "foo.zip" finds FOO.ZIP.
  bbs_.WriteFile("FILES/FILES.BBS",
                 "foo.zip  A program\r\n"
                 "-- comment\r\n"
                 "\r\n"
                 " blank start\r\n"
                 "%percent\r\n"
                 "@at sign\r\n"
                 "\x1b[0mescape\r\n"
                 "GONE.ZIP Lost file\r\n"
                 "FOO.ZIP second line for the same file\r\n"
                 "\tTAB.ZIP tab\r\n"
                 "bar.arc\r\n"
                 "FILES.BBS the catalogue itself\r\n"
                 "DIR.BAK\r\n"
                 "SUBDIR a directory\r\n"
                 ".HIDDEN hidden\r\n");
  int result = -1;
  auto listing = Load("C:\\FILES", result);
  ASSERT_EQ(result, 0);
  // The 15 catalogue lines keep their order and the two orphans follow by name, AAA before ZED
  // although ZED was written first. A file answers to one line only: the first FOO.ZIP line takes
  // it and the second is Missing.
  ExpectEntries(*listing, {
                              {EntryKind::Present, "FOO.ZIP", "A program"},
                              {EntryKind::Comment, "-- comment", ""},
                              {EntryKind::Comment, "", ""},
                              {EntryKind::Comment, " blank start", ""},
                              {EntryKind::Comment, "%percent", ""},
                              {EntryKind::Comment, "@at sign", ""},
                              {EntryKind::Comment, "\x1b[0mescape", ""},
                              {EntryKind::Missing, "GONE.ZIP", "Lost file"},
                              {EntryKind::Missing, "FOO.ZIP", "second line for the same file"},
                              {EntryKind::Missing, "\tTAB.ZIP", "tab"},
                              {EntryKind::Present, "BAR.ARC", ""},
                              {EntryKind::Missing, "FILES.BBS", "the catalogue itself"},
                              {EntryKind::Missing, "DIR.BAK", ""},
                              {EntryKind::Missing, "SUBDIR", "a directory"},
                              {EntryKind::Missing, ".HIDDEN", "hidden"},
                              {EntryKind::Orphan, "AAA.TXT", "Orphan"},
                              {EntryKind::Orphan, "ZED.TXT", "Orphan"},
                          });
  EXPECT_FALSE(listing->FilesBbsMissing);
  EXPECT_FALSE(listing->Changed);

  const FileEntry& foo = listing->Entry(1);
  EXPECT_EQ(foo.Size, 1234);
  EXPECT_EQ(foo.FileTime, fooTime);
  EXPECT_EQ(foo.DateText.str(), "02/01/90");
  // Entry 11 is BAR.ARC from 2001: the year is shown as two digits with its leading zero.
  EXPECT_EQ(listing->Entry(11).DateText.str(), "12/31/01");
  EXPECT_EQ(listing->Entry(16).DateText.str(), "05/05/95");
  EXPECT_EQ(listing->Entry(16).Size, 7);
  // GONE.ZIP, the second FOO.ZIP and the tab name. The second FOO.ZIP must not borrow the 1234
  // bytes of the file that the first line took.
  for (int n : {8, 9, 10}) {
    const FileEntry& missing = listing->Entry(n);
    EXPECT_EQ(missing.Size, 0);
    EXPECT_EQ(missing.FileTime, 0u);
    EXPECT_TRUE(missing.DateText.empty());
  }
  for (int n = 1; n <= listing->Count; ++n) EXPECT_FALSE(listing->Entry(n).Marked);
  // The catalogue was found and no limit was reached, so there is nothing to report.
  EXPECT_EQ(screen_->Row(24), "");
}

// The writers' temporary names are never entries, whatever case they have
// on disk (a crash may leave one behind); names merely like them are.
TEST_F(LoaderTest, TheWritersTemporaryFilesAreNeverListed) {
  // The last character of the extension may be a dollar sign or a digit, and upper or lower case
  // makes no difference.
  for (const char* name : {"$FILE$.$$$", "$file$.$$0", "$FILE$.$$9", "$DIR$.$$$", "$dir$.$$4", "$FILE$.BB$",
                           "$File$.Bb7", "files.bak", "Dir.Bbs"}) {
    bbs_.WriteFile(std::string("AREA/") + name, "left behind");
  }
  // Each misses the pattern in one place: a letter at the end, another stem, BB$ after $DIR$, no
  // leading dollar sign.
  for (const char* name : {"$FILE$.$$A", "$FILE1.$$$", "$DIR$.BB$", "FILE$.$$$"}) {
    bbs_.WriteFile(std::string("AREA/") + name, "an upload");
  }
  // The line itself is kept, but the temporary file on disk does not count as its file, so the
  // entry is Missing.
  bbs_.WriteFile("AREA/FILES.BBS", "$FILE$.$$$ listed by name\r\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  // Orphans sort by character code: "$FILE$" comes before "$FILE1" because the dollar sign is
  // below the digits, and "FILE$" comes last because letters are above both.
  ExpectEntries(*listing, {
                              {EntryKind::Missing, "$FILE$.$$$", "listed by name"},
                              {EntryKind::Orphan, "$DIR$.BB$", "Orphan"},
                              {EntryKind::Orphan, "$FILE$.$$A", "Orphan"},
                              {EntryKind::Orphan, "$FILE1.$$$", "Orphan"},
                              {EntryKind::Orphan, "FILE$.$$$", "Orphan"},
                          });
}

// A present file keeps its on-disk spelling for the catalogue line; a
// missing one the spelling of its line; the listing shows both upper case.
TEST_F(LoaderTest, EntriesKeepTheSpellingTheCatalogueWillWrite) {
  bbs_.WriteFile("AREA/foo.zip", "f");
  bbs_.WriteFile("AREA/Orph.Txt", "o");
  bbs_.WriteFile("AREA/FILES.BBS", "FOO.ZIP upper in the line\ngone.zip lower in the line\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(listing->Count, 3);
  EXPECT_EQ(listing->Entry(1).Name.str(), "FOO.ZIP");
  // The line says FOO.ZIP and the disk foo.zip; the disk wins for a present file.
  EXPECT_EQ(WrittenName(listing->Entry(1)), "foo.zip");
  EXPECT_EQ(WrittenName(listing->Entry(2)), "gone.zip");
  EXPECT_EQ(WrittenName(listing->Entry(3)), "Orph.Txt");
  // The listing remembers the line end it read, here a bare line feed rather than CR LF.
  EXPECT_EQ(listing->LineEnd, "\n");
}

// The same catalogue with every kind of line end reads the same.
class LineEndTest : public LoaderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LineEndTest, EveryLineEndEndsALine) {
  const std::string eol = GetParam();
  bbs_.WriteFile("AREA/FOO.ZIP", "data");
  // Two line ends in a row make one empty comment, and the last line counts without any. If CR and
  // LF each ended a line, the "\r\n" case would give 7 entries instead of 4.
  bbs_.WriteFile("AREA/FILES.BBS", "FOO.ZIP first" + eol + "-- note" + eol + eol + "BAR.ZIP last");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  ExpectEntries(*listing, {{EntryKind::Present, "FOO.ZIP", "first"},
                           {EntryKind::Comment, "-- note", ""},
                           {EntryKind::Comment, "", ""},
                           {EntryKind::Missing, "BAR.ZIP", "last"}});
}

// LineEndName names the three cases, since control characters cannot stand in a test name.
INSTANTIATE_TEST_SUITE_P(LineEnds, LineEndTest, ::testing::Values("\r\n", "\n", "\r"),
                         test::LineEndName);

TEST_F(LoaderTest, CtrlZEndsTheCatalogue) {
  bbs_.WriteFile("AREA/A.ZIP", "a");
  bbs_.WriteFile("AREA/B.ZIP", "b");
  bbs_.WriteFile("AREA/C.ZIP", "c");
  // The Ctrl-Z stands inside the second line: B.ZIP keeps "sec", and the line for C.ZIP is not
  // read, which leaves that file an orphan.
  bbs_.WriteFile("AREA/FILES.BBS", "A.ZIP first\r\nB.ZIP sec\x1aond\r\nC.ZIP never read\r\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  ExpectEntries(*listing, {{EntryKind::Present, "A.ZIP", "first"},
                           {EntryKind::Present, "B.ZIP", "sec"},
                           {EntryKind::Orphan, "C.ZIP", "Orphan"}});
}

// Text after a Ctrl-Z that is whole printable lines was appended by another
// program (a blind >> to a catalogue that ends in Ctrl-Z): it is read as
// catalogue lines. Anything else after a Ctrl-Z is not read: a Ctrl-Z in
// the middle of a line, bytes without a final line end, a NUL or another
// control byte but tab.
TEST_F(LoaderTest, WholeLinesAfterACtrlZAreRead) {
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) bbs_.WriteFile(std::string("AREA/") + name, name);
  struct Case {
    std::string bytes;
    std::vector<std::string> kinds;
  };
  const std::vector<std::string> read{"P A.ZIP", "P B.ZIP", "O C.ZIP"};
  const std::vector<std::string> notRead{"P A.ZIP", "O B.ZIP", "O C.ZIP"};
  const Case cases[] = {
      {"A.ZIP  a\r\n\x1a" "B.ZIP  appended\r\n", read},
      {"A.ZIP  a\n\x1a" "B.ZIP  appended\n", read},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  tab\tand \x82\r\n\x1a", read},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  one\r\n\x1a" "C.ZIP  two\r\n", {"P A.ZIP", "P B.ZIP", "P C.ZIP"}},
      {"\x1a" "A.ZIP  a\r\nB.ZIP  b\r\n", read},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  no line end", notRead},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  a\0NUL\r\n", notRead},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  a bell\a\r\n", notRead},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  a\x1b[2J\r\n", notRead},
      {"A.ZIP  a\r\n\x1a" "B.ZIP  b\r\n\x1a\x1a" "C.ZIP  c\r\n", notRead},
      {"A.ZIP  a\r\n\x1a" + std::string(4096, '\0'), notRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    bbs_.WriteFile("AREA/FILES.BBS", c.bytes);
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    ASSERT_EQ(result, 0);
    std::vector<std::string> kinds;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& entry = listing->Entry(i);
      kinds.push_back(std::string(entry.Kind == EntryKind::Present ? "P " : "O ") + entry.Name.str());
    }
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST_F(LoaderTest, LongLinesAreCutAndTheirRestSkipped) {
  // The first line has 301 characters, of which 128 are kept: the space and 127 letters. The
  // second has only 109, so its description is cut by its own limit of 80.
  bbs_.WriteFile("AREA/FILES.BBS", " " + std::string(300, 'c') + "\r\nNEXT.ZIP " + std::string(100, 'd') + "\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  // A third entry here would mean that the tail of the long line had been read as a line of its
  // own.
  ASSERT_EQ(listing->Count, 2);
  EXPECT_EQ(listing->Entry(1).Text.str(), " " + std::string(127, 'c'));
  EXPECT_EQ(listing->Entry(2).Name.str(), "NEXT.ZIP");
  EXPECT_EQ(listing->Entry(2).Description.str(), std::string(80, 'd'));
}

// The catalogue is found in what the directory search read, in whatever case
// it is spelled on disk: the directory is read once.
TEST_F(LoaderTest, TheDirectoryIsReadOnce) {
  for (const char* catalogue : {"FILES.BBS", "Files.Bbs"}) {
    SCOPED_TRACE(catalogue);
    // Without this the second round could find both spellings of the catalogue side by side on a
    // case-sensitive disk.
    std::filesystem::remove_all(bbs_.Host("AREA"));
    bbs_.WriteFile("AREA/one.zip", "1");
    bbs_.WriteFile(std::string("AREA/") + catalogue, "ONE.ZIP First file\r\n");
    // Reset after the files are written, so that the count covers the load alone.
    dos::ResetCallCounts();
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(listing->Count, 1);
    EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Present);
    EXPECT_EQ(dos::CallCount(dos::CountedCall::DirectoryRead), 1);
  }
}

// Under an outer lookup scope (an export of many areas) a load lets go of
// its area's names when it is done with them: the scope does not hold every
// area's index to its end. A later lookup in the area reads it again.
TEST_F(LoaderTest, AnOuterScopeKeepsNoAreasNamesAfterItsLoad) {
  bbs_.WriteFile("AREA/one.zip", "1");
  bbs_.WriteFile("AREA/FILES.BBS", "ONE.ZIP First file\r\n");
  dos::LookupScope outer;
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  dos::ResetCallCounts();
  EXPECT_TRUE(dos::FileExists("C:\\AREA\\ONE.ZIP"));
  EXPECT_EQ(dos::CallCount(dos::CountedCall::DirectoryRead), 1);
}

TEST_F(LoaderTest, WithoutCatalogueEveryFileIsAnOrphan) {
  bbs_.WriteFileDated("AREA/ONE.ZIP", 1, DosDate(1990, 1, 1));
  bbs_.WriteFileDated("AREA/TWO.ZIP", 2, DosDate(1991, 2, 2));
  bbs_.WriteFileDated("AREA/THREE.ZIP", 3, DosDate(1992, 3, 3));
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  // Sorted by name, not by date or order of writing: THREE comes before TWO, so entry 2 below is
  // the file of 3 bytes from 1992.
  ExpectEntries(*listing, {{EntryKind::Orphan, "ONE.ZIP", "Orphan"},
                           {EntryKind::Orphan, "THREE.ZIP", "Orphan"},
                           {EntryKind::Orphan, "TWO.ZIP", "Orphan"}});
  EXPECT_TRUE(listing->FilesBbsMissing);
  EXPECT_FALSE(listing->Changed);
  EXPECT_EQ(listing->Entry(2).DateText.str(), "03/03/92");
  EXPECT_EQ(listing->Entry(2).Size, 3);
  ExpectMessage(24, "FILES.BBS not found", Error);
  // The message must not leave the Error colours set for whatever is written next.
  EXPECT_EQ(screen_->Fg(), test::ColorsOf(Normal).fg);
  EXPECT_EQ(screen_->Bg(), test::ColorsOf(Normal).bg);
}

// Without sysop rights a FILES.BBS that is a link out of the areas is a
// catalogue that cannot be read: nothing of its target is listed, as if it
// were missing. A link to another area's catalogue is read, and with sysop
// rights every link is.
TEST_F(LoaderTest, WithoutSysopACatalogueLinkedOutOfTheAreasIsNotRead) {
  bbs_.WriteFile("AREA/ONE.ZIP", "1");
  bbs_.WriteFile("SECRET/PRIVATE", "SECRET.ZIP  private words\r\n");
  bbs_.WriteFile("OTHER/FILES.BBS", "ONE.ZIP  shared catalogue\r\n");
  ASSERT_TRUE(dos::HoldDirectory("C:\\AREA"));
  ASSERT_TRUE(dos::HoldDirectory("C:\\OTHER"));
  const struct {
    const char* target;
    bool sysop;
    bool read;
  } cases[] = {{"SECRET/PRIVATE", false, false}, {"OTHER/FILES.BBS", false, true}, {"SECRET/PRIVATE", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.sysop ? " as the sysop" : ""));
    std::remove(bbs_.Host("AREA/FILES.BBS").c_str());
    ASSERT_EQ(symlink(bbs_.Host(c.target).c_str(), bbs_.Host("AREA/FILES.BBS").c_str()), 0);
    settings.Sysop = c.sysop;
    InstallScreen();
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(listing->FilesBbsMissing, !c.read);
    if (c.read) continue;
    ExpectEntries(*listing, {{EntryKind::Orphan, "ONE.ZIP", "Orphan"}});
    ExpectMessage(24, "FILES.BBS not found", Error);
  }
}

TEST_F(LoaderTest, MessageClearsItsRowBeforeTakingTheErrorColours) {
  // Whatever row 24 held goes; only the text itself is in the Error colours.
  SetColor(Normal);
  GotoXY(1, 24);
  Write(std::string(79, 'x'));
  // The cursor leaves row 24, so the message has to find its own place.
  GotoXY(1, 1);
  bbs_.MakeDir("AREA");
  int result = -1;
  Load("C:\\AREA", result);
  ExpectMessage(24, "FILES.BBS not found", Error);
  // The message is 19 characters long: column 20 is the first after it and 79 the last that held
  // an x.
  for (int col : {20, 50, 79}) {
    const test::RecordedCell cell = screen_->At(col, 24);
    EXPECT_EQ(cell.ch, ' ') << "column " << col;
    EXPECT_EQ(cell.bg, test::ColorsOf(Normal).bg) << "column " << col;
  }
}

TEST_F(LoaderTest, AdoptAllMakesOrphansPresentAndTheListingChanged) {
  settings.AdoptAll = true;
  bbs_.WriteFileDated("AREA/ONE.ZIP", 1, DosDate(1990, 1, 1));
  bbs_.WriteFileDated("AREA/TWO.ZIP", 2, DosDate(1991, 2, 2));
  bbs_.WriteFile("AREA/files.bbs", "ONE.ZIP listed\r\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  // An adopted file gets an empty description, not the word "Orphan".
  ExpectEntries(*listing, {{EntryKind::Present, "ONE.ZIP", "listed"}, {EntryKind::Present, "TWO.ZIP", ""}});
  // TWO.ZIP is in the listing but not in the catalogue on disk, so the two now differ.
  EXPECT_TRUE(listing->Changed);
  EXPECT_FALSE(listing->FilesBbsMissing);
  EXPECT_EQ(listing->Entry(2).DateText.str(), "02/02/91");
}

TEST_F(LoaderTest, AdoptAllWithNothingToAdoptLeavesTheListingUnchanged) {
  settings.AdoptAll = true;
  bbs_.WriteFile("AREA/ONE.ZIP", "1");
  bbs_.WriteFile("AREA/FILES.BBS", "ONE.ZIP listed\r\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  // Changed follows an actual adoption, not the setting.
  EXPECT_FALSE(listing->Changed);
}

// A file whose name starts with a comment character ("@", "-", "%") cannot
// be listed: its line would read back as a comment line. It stays an orphan.
TEST_F(LoaderTest, AdoptAllLeavesNamesThatWouldReadAsCommentsOrphans) {
  settings.AdoptAll = true;
  for (const char* name : {"@NOTE.TXT", "-READ.ME", "%X.ZIP"}) bbs_.WriteFile(std::string("AREA/") + name, "x");
  bbs_.WriteFile("AREA/FILES.BBS", " header\r\n");
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  ASSERT_EQ(result, 0);
  ExpectEntries(*listing, {{EntryKind::Comment, " header", ""},
                           {EntryKind::Orphan, "%X.ZIP", "Orphan"},
                           {EntryKind::Orphan, "-READ.ME", "Orphan"},
                           {EntryKind::Orphan, "@NOTE.TXT", "Orphan"}});
  // With all three names refused nothing was adopted, so there is nothing new to write.
  EXPECT_FALSE(listing->Changed);
}

TEST_F(LoaderTest, EmptyAreaWithoutCatalogueHasNoEntries) {
  bbs_.MakeDir("EMPTY");
  int result = -1;
  auto listing = Load("C:\\EMPTY", result);
  // A missing catalogue is reported but is not a failure, even when there are no files.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(listing->Count, 0);
  EXPECT_TRUE(listing->FilesBbsMissing);
}

TEST_F(LoaderTest, DriveRootIsAnArea) {
  bbs_.WriteFile("ROOT.ZIP", "r");
  bbs_.WriteFile("FILES.BBS", "ROOT.ZIP at the root\r\n");
  int result = -1;
  // The root is given without a backslash after the colon.
  auto listing = Load("C:", result);
  ASSERT_EQ(result, 0);
  ExpectEntries(*listing, {{EntryKind::Present, "ROOT.ZIP", "at the root"}});
}

TEST_F(LoaderTest, LoaderLeavesTheRunsFieldsAlone) {
  bbs_.MakeDir("AREA");
  // Built by hand instead of through Load, because the fields need their values before the loader
  // runs.
  AreaListing listing(settings.MaxFbbsEntries);
  listing.AreaNumber = 7;
  listing.DirDescription = "Uploads";
  listing.DirDescriptionChanged = true;
  int result = -1;
  LoadArea(listing, "C:\\AREA", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(listing.AreaNumber, 7);
  EXPECT_EQ(listing.DirDescription.str(), "Uploads");
  EXPECT_TRUE(listing.DirDescriptionChanged);
}

// --- limits -------------------------------------------------------------

class LoaderLimitTest : public LoaderTest {
 protected:
  // Counting from 100 keeps the numbers at three digits, so name order is number order: 60 files
  // run from F100.ZIP to F159.ZIP.
  void MakeFiles(int count) {
    for (int i = 0; i < count; ++i) bbs_.WriteFile("AREA/F" + std::to_string(100 + i) + ".ZIP", "x");
  }
  // Uses the same names as MakeFiles: Lines(2) lists F100.ZIP and F101.ZIP, and both are present
  // after MakeFiles(2).
  std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "F" + std::to_string(100 + i) + ".ZIP line " + std::to_string(i) + "\r\n";
    return text;
  }
};

// Each limit at its bound and one past it: MAX DIR ENTRIES counts the
// directory's files (the catalogue files do not count), MAX FBBS ENTRIES the
// catalogue's lines and then the orphans. Past a limit the load fails with
// its message and keeps the entries stored before the failure, and only
// those.
TEST_F(LoaderLimitTest, EachLimitLoadsAtItsBoundAndFailsOnePast) {
  const std::string kTooManyFiles = " Exceeded Max Directory Entries - use/revise KARVEL.CFG ";
  const std::string kTooManyLines = " Exceeded Max FILES.BBS Entries - use/revise KARVEL.CFG ";
  const struct {
    const char* what;
    int maxDirEntries, maxFbbsEntries, files;
    std::string catalogue;
    int result, count;
    std::string last;  // the last entry: a comment's text, or "ORPHAN" and a name
    std::string message;
  } cases[] = {
      {"as many files as MAX DIR ENTRIES", 5, 1500, 5, "", 0, 5, "ORPHAN F104.ZIP", ""},
      {"one file more", 5, 1500, 6, "-- a comment\r\n", 1, 0, "", kTooManyFiles},
      {"as many lines as MAX FBBS ENTRIES", 5, 4, 2, Lines(2) + "-- one\r\n-- two\r\n", 0, 4, "-- two", ""},
      {"one line more", 5, 4, 1, Lines(1) + "-- one\r\n-- two\r\n-- three\r\n-- four\r\n", 1, 4, "-- three",
       kTooManyLines},
      {"orphans up to the limit", 5, 4, 2, "-- one\r\n-- two\r\n", 0, 4, "ORPHAN F101.ZIP", ""},
      {"orphans past the limit", 5, 4, 3, "-- one\r\n-- two\r\n", 1, 4, "ORPHAN F101.ZIP", kTooManyLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(bbs_.Host("AREA"));
    InstallScreen();
    settings.MaxDirEntries = static_cast<int16_t>(c.maxDirEntries);
    settings.MaxFbbsEntries = static_cast<int16_t>(c.maxFbbsEntries);
    MakeFiles(c.files);
    for (const char* name : {"FILES.BAK", "DIR.BBS", "DIR.BAK"}) bbs_.WriteFile(std::string("AREA/") + name, "");
    bbs_.WriteFile("AREA/FILES.BBS", c.catalogue);
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(listing->Count, c.count);
    if (c.count > 0) {
      const FileEntry& last = listing->Entry(c.count);
      EXPECT_EQ(last.Kind == EntryKind::Comment ? last.Text.str()
                                                : (last.Kind == EntryKind::Orphan ? "ORPHAN " : "") + last.Name.str(),
                c.last);
    }
    if (c.message.empty()) {
      EXPECT_EQ(screen_->Row(24), "");
    } else {
      ExpectMessage(24, c.message, Error);
      EXPECT_EQ(screen_->Fg(), test::ColorsOf(Normal).fg);
    }
  }
}

// A directory far over the limit is refused once the search has found one
// file too many: it does not read and stat all of them first.
TEST_F(LoaderLimitTest, ADirectoryFarOverTheLimitIsRefusedAtTheFirstFileTooMany) {
  settings.MaxDirEntries = 5;
  MakeFiles(60);
  dos::ResetCallCounts();
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(listing->Count, 0);
  ExpectMessage(24, " Exceeded Max Directory Entries - use/revise KARVEL.CFG ", Error);
  // Five files are allowed and the sixth proves the excess, so the other 54 need no stat.
  EXPECT_LE(dos::CallCount(dos::CountedCall::SearchStat), 6);
}

// A catalogue of more bytes than MAX FBBS ENTRIES lines of 255 characters
// can have is refused as one of too many lines, whatever its lines: a sparse
// FILES.BBS of 64 GiB with no line end, or long lines past the bytes. It is
// never read to its end (that would take more than a minute). Up to the
// bytes such lines can have, long lines load.
TEST_F(LoaderLimitTest, ACatalogueTooLargeForItsLinesIsRefusedUnread) {
  settings.MaxFbbsEntries = 300;  // 300 lines of 257 bytes: 77100
  const std::string longLine = "LONG.ZIP " + std::string(246, 'd') + "\r\n";  // 257 bytes
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += longLine;
  bbs_.WriteFile("AREA/FILES.BBS", lines);
  int result = -1;
  auto listing = Load("C:\\AREA", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(listing->Count, 300);

  for (const bool sparse : {false, true}) {
    if (sparse) {
      bbs_.WriteFile("AREA/FILES.BBS", "");
      ASSERT_EQ(truncate(bbs_.Host("AREA/FILES.BBS").c_str(), 64LL << 30), 0);
    } else {
      // Fewer lines than the listing holds, but one byte too many.
      bbs_.WriteFile("AREA/FILES.BBS", lines.substr(0, lines.size() - longLine.size()) + "X" + longLine);
    }
    InstallScreen();
    result = -1;
    listing = Load("C:\\AREA", result);
    EXPECT_EQ(result, 1) << sparse;
    ExpectMessage(24, " Exceeded Max FILES.BBS Entries - use/revise KARVEL.CFG ", Error);
  }
}

// --- a catalogue that cannot be read ---------------------------------------

using LoaderDeathTest = LoaderTest;

TEST_F(LoaderDeathTest, ReadErrorAfterOpeningStopsTheProgram) {
  // Reading the process's own memory from offset 0 fails after the open
  // succeeded: the read error of a damaged disk.
  bbs_.MakeDir("AREA");
  std::filesystem::create_symlink("/proc/self/mem", bbs_.Host("AREA/FILES.BBS"));
  // The child process starts the test program afresh and runs this test from its beginning,
  // instead of going on from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The death test matches its pattern against the child's stderr, which text kept in the
  // recording terminal would not reach.
  screen_->EchoToStderr();
  // If Load returned, the child would end with code 0, so the 100 has to come from the loading
  // itself. The dots in the pattern stand for the backslashes of the path.
  EXPECT_EXIT(
      {
        int result = -1;
        Load("C:\\AREA", result);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(100), "Read error - C:.AREA.files.bbs disk read error - program stopped");
}

}  // namespace
}  // namespace kvl
