// Lines appended to FILES.BBS while the area was open, taken into the
// listing as the loader would have matched them.
#include "store/catalogue_merge.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/held_directories.h"
#include "store/catalogue_format.h"
#include "store/write_back.h"
#include "store_fixture.h"

namespace kvl {
namespace {

class CatalogueMergeTest : public test::StoreTest {
 protected:
  std::unique_ptr<AreaListing> LoadArea(int capacity = 50) {
    settings.MaxFbbsEntries = static_cast<int16_t>(capacity);
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    EXPECT_EQ(result, 0);
    return listing;
  }
  void Append(const std::string& lines) {
    std::ofstream(bbs_.Host("AREA/FILES.BBS"), std::ios::binary | std::ios::app) << lines;
  }
  // The added lines taken in as the write-back takes them: from the file
  // held open, after what the listing knows of it.
  int TakeIn(AreaListing& listing) {
    dos::TextReader held;
    EXPECT_TRUE(held.Open("C:\\AREA\\FILES.BBS"));
    uint64_t appendedAt = 0;
    EXPECT_EQ(held.Against(listing.Origin, appendedAt), dos::FileChange::Grown);
    dos::FileOrigin read;
    return TakeInAppendedLines(listing, "C:\\AREA", held, listing.Origin, appendedAt, read);
  }
  static std::vector<std::string> Short(const AreaListing& listing) {
    std::vector<std::string> lines;
    for (int i = 1; i <= listing.Count; ++i) {
      const FileEntry& e = listing.Entry(i);
      const char kind = "?CPMOT"[static_cast<int>(e.Kind)];
      lines.push_back(std::string(1, kind) + " " + (e.Kind == EntryKind::Comment ? e.Text.str() : e.Name.str()));
    }
    return lines;
  }
};

TEST_F(CatalogueMergeTest, AddedLinesAreMatchedAsTheLoaderMatches) {
  bbs_.WriteFile("AREA/FILES.BBS", "A.ZIP  listed\r\n\x1a");
  for (const char* name : {"A.ZIP", "ORPHAN.ZIP", "OTHER.ZIP"}) bbs_.WriteFile(std::string("AREA/") + name, name);
  auto listing = LoadArea();
  ASSERT_EQ(Short(*listing), (std::vector<std::string>{"P A.ZIP", "O ORPHAN.ZIP", "O OTHER.ZIP"}));
  bbs_.WriteFile("AREA/NEW.ZIP", "uploaded meanwhile");
  Append("-- added by the BBS\r\nA.ZIP  a second line for it\nORPHAN.ZIP  now listed\r\nNEW.ZIP\r\nGONE.ZIP  not there\r\n");

  EXPECT_EQ(TakeIn(*listing), 5);
  EXPECT_EQ(Short(*listing), (std::vector<std::string>{"P A.ZIP", "O OTHER.ZIP", "C -- added by the BBS", "M A.ZIP",
                                                       "P ORPHAN.ZIP", "P NEW.ZIP", "M GONE.ZIP"}));
  EXPECT_EQ(listing->Entry(5).Description, "now listed");
  EXPECT_EQ(listing->Entry(5).Size, 10);
  EXPECT_EQ(listing->Entry(6).Size, 18);
}

// Under LONG NAMES lines added with long names are matched as the loader
// matches them: ignoring case, an orphan or a file that came meanwhile.
TEST_F(CatalogueMergeTest, AddedLinesWithLongNamesAreMatchedToo) {
  settings.LongNames = true;
  bbs_.WriteFile("AREA/FILES.BBS", "linux-6.1.tar.xz  listed\r\n\x1a");
  for (const char* name : {"linux-6.1.tar.xz", "readme.first.txt"}) bbs_.WriteFile(std::string("AREA/") + name, name);
  auto listing = LoadArea();
  ASSERT_EQ(Short(*listing), (std::vector<std::string>{"P LINUX-6.1.TAR.XZ", "O README.FIRST.TXT"}));
  bbs_.WriteFile("AREA/new.upload.tar.gz", "uploaded meanwhile");
  Append("README.FIRST.TXT  now listed\r\nnew.upload.tar.gz\r\n");

  EXPECT_EQ(TakeIn(*listing), 2);
  EXPECT_EQ(Short(*listing),
            (std::vector<std::string>{"P LINUX-6.1.TAR.XZ", "P README.FIRST.TXT", "P NEW.UPLOAD.TAR.GZ"}));
  EXPECT_EQ(std::string(WrittenName(listing->Entry(2))), "readme.first.txt");
  EXPECT_EQ(listing->Entry(3).Size, 18);
}

// Lines that would not fit the listing are not taken in at all (nor read
// past the room left: a catalogue grown by millions of lines costs no
// memory): the write-back then treats the change as one to ask about. An
// orphan that an added line names makes room for it.
TEST_F(CatalogueMergeTest, LinesThatDoNotFitAreNotTakenIn) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- one\r\n-- two\r\n");
  bbs_.WriteFile("AREA/ORPHAN.ZIP", "o");
  auto listing = LoadArea(4);
  ASSERT_EQ(listing->Count, 3);
  Append("-- three\r\n-- four\r\n");
  EXPECT_EQ(TakeIn(*listing), -1);
  EXPECT_EQ(listing->Count, 3);

  bbs_.WriteFile("AREA/FILES.BBS", "-- one\r\n-- two\r\n");
  listing = LoadArea(4);
  Append("-- three\r\nORPHAN.ZIP  listed now\r\n");
  EXPECT_EQ(TakeIn(*listing), 2);
  EXPECT_EQ(Short(*listing), (std::vector<std::string>{"C -- one", "C -- two", "C -- three", "P ORPHAN.ZIP"}));
}

// Without sysop rights a FILES.BBS that becomes a link out of the areas
// while the area is open is never taken in: the write-back writes the
// listing as a regular file in the link's place; the link's target is
// neither read into it nor touched.
TEST_F(CatalogueMergeTest, ALinkOutOfTheAreasIsNeverTakenIn) {
  bbs_.WriteFile("AREA/A.ZIP", "a");
  bbs_.WriteFile("SECRET/PRIVATE", "SECRET.ZIP  private words\r\n");
  ASSERT_TRUE(dos::HoldDirectory("C:\\AREA"));
  settings.Sysop = false;
  auto listing = LoadArea();
  ASSERT_TRUE(listing->FilesBbsMissing);
  listing->Changed = true;
  ASSERT_EQ(symlink(bbs_.Host("SECRET/PRIVATE").c_str(), bbs_.Host("AREA/FILES.BBS").c_str()), 0);
  InstallScreen("Y");
  int result = -1;
  WriteBackFilesBbs(*listing, "C:\\AREA", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(screen_->Row(24).find("grew meanwhile"), std::string::npos);
  struct stat made {};
  ASSERT_EQ(lstat(bbs_.Host("AREA/FILES.BBS").c_str(), &made), 0);
  EXPECT_TRUE(S_ISREG(made.st_mode));
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS").find("SECRET"), std::string::npos);
  EXPECT_EQ(bbs_.ReadFile("SECRET/PRIVATE"), "SECRET.ZIP  private words\r\n");
}

}  // namespace
}  // namespace kvl
