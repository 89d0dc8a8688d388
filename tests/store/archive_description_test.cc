// FILE_ID.DIZ as a description: the text rules as a table, then the loader's
// ADOPT ALL on a real tree under USE DIZ.
#include "store/archive_description.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/held_directories.h"

#include "store_fixture.h"
#include "support/archive_maker.h"

namespace kvl::test {
namespace {

// Turns FILE_ID.DIZ texts into one-line descriptions and checks where such a description may
// appear. The table calls DescriptionOfDiz directly; the later tests build real archives and go
// through Load or AdoptedDescription. Those two depend on the global settings, which the tests
// switch between calls to show each condition on the same files.
TEST(DescriptionOfDizTest, OneLineOfTheText) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* line;
  };
  // Blanks, tabs and line ends collapse into one blank, even around a dropped control byte. Colour
  // sequences vanish, Ctrl-Z ends the text and bytes above 127 stay. The width counts before the
  // trailing blank goes: 11 takes ten digits and a blank, leaving ten.
  const Case cases[] = {
      {"TETRIX 2.1\r\nFalling  blocks\r\n\r\n  for DOS\r\n", 59, "TETRIX 2.1 Falling blocks for DOS"},
      {"LF\nonly\tand\ttabs\n", 59, "LF only and tabs"},
      {"\x1b[1;33mYellow\x1b[0m text\x1b", 59, "Yellow text"},
      {"bell\a and \x01 ctl \x7f bytes", 59, "bell and ctl bytes"},
      {"before Ctrl-Z\x1a after it", 59, "before Ctrl-Z"},
      {"\xb0\xb1\xb2 CP437 \xdb stays", 59, "\xb0\xb1\xb2 CP437 \xdb stays"},
      {"0123456789 0123456789", 15, "0123456789 0123"},
      {"0123456789 0123456789", 11, "0123456789"},  // no blank left at the cut
      {"   \r\n\t ", 59, ""},
      {"", 59, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptionOfDiz(c.text, c.width), c.line) << c.text;
  }
}

class ArchiveDescriptionTest : public StoreTest {};

TEST_F(ArchiveDescriptionTest, AdoptAllTakesTheDescriptionsOnlyUnderUseDiz) {
  const std::string diz = "TETRIX 2.1 - falling blocks\r\nfor DOS and Linux\r\n";
  bbs_.WriteFile("AREA/TETRIX.ZIP", MakeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", diz}, {"T.EXE", "x"}}));
  bbs_.WriteFile("AREA/PLAIN.ZIP", MakeArchive(ArchiveKind::Zip, {{"T.EXE", "x"}}));
  bbs_.WriteFile("AREA/SECRET.ZIP", MakeArchive(ArchiveKind::EncryptedZip, {{"FILE_ID.DIZ", diz}}));
  bbs_.WriteFile("AREA/README.TXT", "FILE_ID.DIZ\r\n");
  // An empty catalogue leaves all four files unlisted, so ADOPT ALL has to take in each one.
  bbs_.WriteFile("AREA/FILES.BBS", "");
  settings.AdoptAll = true;
  for (bool useDiz : {false, true}) {
    settings.UseDiz = useDiz;
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(listing->Count, 4);
    for (int line = 1; line <= listing->Count; ++line) {
      const FileEntry& entry = listing->Entry(line);
      EXPECT_EQ(entry.Kind, EntryKind::Present);
      // The plain archive, the encrypted one and the text file stay without a description in both
      // rounds.
      const bool carries = useDiz && entry.Name == "TETRIX.ZIP";
      EXPECT_EQ(entry.Description.str(), carries ? "TETRIX 2.1 - falling blocks for DOS and Linux" : "")
          << entry.Name.str();
    }
  }
  // Cut to the session's description width.
  settings.ShowDate = true;
  // Showing dates narrows the description to 48 characters; this text has 45 and survives whole.
  EXPECT_EQ(AdoptedDescription("C:\\AREA\\TETRIX.ZIP"), "TETRIX 2.1 - falling blocks for DOS and Linux");
  bbs_.WriteFile("AREA/LONG.ZIP", MakeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", std::string(100, 'w')}}));
  EXPECT_EQ(AdoptedDescription("C:\\AREA\\LONG.ZIP"), std::string(48, 'w'));
}

// Without sysop rights an archive is read only as a file directly in an
// area's directory: a link to one elsewhere gives no description.
TEST_F(ArchiveDescriptionTest, WithoutSysopALinkToAnArchiveOutsideGivesNothing) {
  const std::string diz = "PRIVATE - a description from outside\r\n";
  bbs_.WriteFile("OUTSIDE/PRIVATE.ZIP", MakeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", diz}}));
  bbs_.WriteFile("AREA/OWN.ZIP", MakeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", "OWN - in the area\r\n"}}));
  ASSERT_EQ(symlink(bbs_.Host("OUTSIDE/PRIVATE.ZIP").c_str(), bbs_.Host("AREA/LINK.ZIP").c_str()), 0);
  ASSERT_TRUE(dos::HoldDirectory("C:\\AREA"));
  settings.UseDiz = true;
  settings.Sysop = false;
  // The area's own archive is still read, so losing sysop rights does not by itself stop
  // descriptions.
  EXPECT_EQ(AdoptedDescription("C:\\AREA\\OWN.ZIP"), "OWN - in the area");
  EXPECT_EQ(AdoptedDescription("C:\\AREA\\LINK.ZIP"), "");
  settings.Sysop = true;
  // The same link now works, so the empty answer above came from the missing rights and not from a
  // broken link or archive.
  EXPECT_EQ(AdoptedDescription("C:\\AREA\\LINK.ZIP"), "PRIVATE - a description from outside");
}

}  // namespace
}  // namespace kvl::test
